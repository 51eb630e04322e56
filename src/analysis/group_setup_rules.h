#pragma once
#include <QDate>
#include <QString>
#include <array>
#include <optional>

#include "analysis/meal_rules.h"
#include "analysis/nutrient_rules.h"

// The head-count grid of the group analysis: seven age blocks (ages 0 to 6) of six
// rows each (five days, then the block's total row) and nine columns.
constexpr int kGridRows = 42;
constexpr int kGridColumns = 9;
constexpr int kAges = 7;
constexpr int kPeriodDays = 5;
constexpr int kAgeColumn = 0;
constexpr int kDateColumn = 1;
constexpr int kFirstMealColumn = 2;  // meal m sits in column 2 + m
constexpr int kEquivalentColumn = 8;

using HeadCountCells = std::array<std::array<QString, kGridColumns>, kGridRows>;

inline int TotalRowOf(int age) { return 6 * age + 5; }
inline bool IsTotalRow(int row) { return row % 6 == 5; }
inline int AgeOfRow(int row) { return row / 6; }

// Titles of the column-title grid.
QString GridColumnTitle(int column);
// "0岁" ... "6岁" padded as the grid shows it; the "合  计" label of a total row.
QString AgeLabel(int age);
QString TotalLabel();

// Everything the set-up page holds.
struct GroupSetup {
  QDate start;        // first day; the period is start .. start + 4
  int youngest = 2;   // age range, 0 to 6
  int oldest = 6;
  MealShares meals = DefaultGroupMealShares();
  QString remainderText = QStringLiteral("10");
  bool perDay = true;   // head counts typed per day (else per period)
  bool perMeal = true;  // head counts typed per meal (else equivalent counts)
  HeadCountCells cells;

  QDate end() const { return start.addDays(kPeriodDays - 1); }
};

// The set-up as the page shows it when it opens: the period ending yesterday
// (today - 5 .. today - 1), ages 2 to 6, the default meals, an empty grid with labels.
GroupSetup DefaultGroupSetup(const QDate& today);

// Writes the age labels, the "合  计" labels and the dates of every block.
void WriteGridLabels(HeadCountCells& cells, const QDate& start);
// Empties every cell.
void ClearGrid(HeadCountCells& cells);

// Age range rule: the other bound follows when the youngest passes the oldest.
enum class AgeBound { Youngest, Oldest };
void ApplyAgeRange(int& youngest, int& oldest, AgeBound changed);

// Whether a grid row is shown: its age lies in the range and, without per-day entry,
// only the total rows are shown. Only visible total rows take part in the analysis.
bool GridRowVisible(int row, int youngest, int oldest, bool perDay);
// Whether a grid column is shown: meal columns need per-meal entry and a ticked meal.
bool GridColumnVisible(int column, const MealShares& meals, bool perMeal);

// Empties every cell that holds "0" (after an entry mode is switched off).
void EmptyZeroCells(HeadCountCells& cells);

// Plausible head counts: no cell of the grid, typed or summed, holds more than
// 100000 (a thousand children over a hundred days), and an equivalent count other
// than 0 is at least 0.01 (shares are whole percents of whole children).
inline constexpr long long kMaxHeadCount = 100000;
inline constexpr long double kMinEquivalent = 0.01L;
inline const QString kHeadCountOutOfRange = QStringLiteral("人数必须在0到100000之间");

// Whole number (0 or more) in a head-count cell; nullopt when the text is not one.
std::optional<long long> ParseHeadCount(const QString& text);
// Finite number, 0 or more, in an equivalent-count cell ("." decimals); nullopt if none.
std::optional<long double> ParseEquivalent(const QString& text);
// Whether a count read from a cell lies in the plausible range above.
bool HeadCountInRange(long double count);

struct GridRecomputeResult {
  bool ok = true;
  bool outOfRange = false;  // the bad cell is a number, but not a plausible count
  int badRow = -1;     // first row with a cell that is not a whole number
  int badColumn = -1;
};

// Recomputes the equivalent head counts and the total rows for the entry modes.
// On a bad cell ("输入错误") the cells computed before it keep their new values and
// the bad cell keeps what was typed.
GridRecomputeResult RecomputeGrid(HeadCountCells& cells, const MealShares& meals, bool perDay, bool perMeal);

// Per-age weights of "下一步": the equivalent count of each visible total row whose
// column 8 is not empty; nullopt for an age that takes no part.
struct AgeWeights {
  std::array<std::optional<long double>, kAges> weight;
  bool ok = true;   // false when a taking-part cell holds no number (or no plausible count)
  bool outOfRange = false;
  int badAge = -1;
  long double total() const;
  long double of(int age) const { return weight[age].value_or(0.0L); }
};
AgeWeights WeightsOfAges(const HeadCountCells& cells, int youngest, int oldest, bool perDay);

// Group standard from the ages' weights and their standards (StandardForBoys of each
// taking-part age's row). All zero when the weights add up to 0.
NutrientStandard GroupStandard(const AgeWeights& weights, const std::array<NutrientStandard, kAges>& ageStandards);
