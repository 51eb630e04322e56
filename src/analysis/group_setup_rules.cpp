/*
 * Keeps the set-up page's head-count grid consistent and turns it into per-age weights and a group
 * standard. The grid is a fixed 42 × 9 array of texts. WriteGridLabels fills its label columns,
 * and RecomputeGrid derives the equivalent column and the total rows from whatever the entry modes
 * let the user type. WeightsOfAges reads the equivalent counts of the visible total rows, and
 * GroupStandard mixes the age standards by them. Every number read from a cell passes
 * ParseHeadCount or ParseEquivalent and then HeadCountInRange, and the first bad cell stops a pass
 * with its position.
 */
#include "analysis/group_setup_rules.h"

#include <cmath>
#include <vector>

#include "analysis/number_text.h"

// Puts seven spaces between the first character and the rest, so "年龄" becomes "年" + 7 spaces +
// "龄"; unnamed columns get an empty title.
QString GridColumnTitle(int column) {
  // Two characters spread over the column: "早       餐".
  auto spread = [](const QString& two) { return two.left(1) + QString(7, QLatin1Char(' ')) + two.mid(1); };
  if (column == kAgeColumn) return spread(QStringLiteral("年龄"));
  if (column == kDateColumn) return spread(QStringLiteral("日期"));
  if (column == kEquivalentColumn) return spread(QStringLiteral("折合"));
  if (column >= kFirstMealColumn && column < kFirstMealColumn + kMealCount) return spread(MealName(column - kFirstMealColumn));
  return QString();
}

QString AgeLabel(int age) { return QStringLiteral("  %1岁").arg(age); }
QString TotalLabel() { return QStringLiteral("  合  计"); }

GroupSetup DefaultGroupSetup(const QDate& today) {
  GroupSetup s;
  // With five period days, start five days back makes end() yesterday.
  s.start = today.addDays(-5);
  s.meals = DefaultGroupMealShares();
  s.remainderText = QString::number(MealRemainder(s.meals));
  WriteGridLabels(s.cells, s.start);
  return s;
}

void ClearGrid(HeadCountCells& cells) {
  for (auto& row : cells)
    for (QString& c : row) c.clear();
}

// The block of age a starts at row 6a. Rows 6a to 6a+4 get the dates, and row 6a also gets the age
// label. The total row 6a+5 gets the age and total labels. Count cells are not touched, so typed
// counts survive a new start date.
void WriteGridLabels(HeadCountCells& cells, const QDate& start) {
  for (int age = 0; age < kAges; ++age) {
    const int first = 6 * age;
    cells[first][kAgeColumn] = AgeLabel(age);
    for (int d = 0; d < kPeriodDays; ++d)
      cells[first + d][kDateColumn] = start.addDays(d).toString(QStringLiteral("yyyy-MM-dd"));
    cells[TotalRowOf(age)][kAgeColumn] = AgeLabel(age);
    cells[TotalRowOf(age)][kDateColumn] = TotalLabel();
  }
}

// Only the bound the user did not change moves: raising youngest to 5 while oldest is 3 sets
// oldest to 5.
void ApplyAgeRange(int& youngest, int& oldest, AgeBound changed) {
  if (youngest <= oldest) return;
  if (changed == AgeBound::Youngest)
    oldest = youngest;
  else
    youngest = oldest;
}

// Row 17 is age 2's total row, so it shows for the range 2 to 6 in either mode; row 12 of the same
// age shows only with perDay.
bool GridRowVisible(int row, int youngest, int oldest, bool perDay) {
  const int age = AgeOfRow(row);
  if (age < youngest || age > oldest) return false;
  return perDay || IsTotalRow(row);
}

// Age, date and equivalent columns always show.
bool GridColumnVisible(int column, const MealShares& meals, bool perMeal) {
  if (column < kFirstMealColumn || column >= kFirstMealColumn + kMealCount) return true;
  return perMeal && meals.ticked[column - kFirstMealColumn];
}

void EmptyZeroCells(HeadCountCells& cells) {
  for (auto& row : cells)
    for (QString& c : row)
      if (c == QLatin1String("0")) c.clear();
}

// The text is trimmed first, so " 12 " reads 12, while "12.5" or empty text give nullopt.
std::optional<long long> ParseHeadCount(const QString& text) {
  bool ok = false;
  const long long v = text.trimmed().toLongLong(&ok);
  // A number of children is never negative.
  if (!ok || v < 0) return std::nullopt;
  return v;
}

std::optional<long double> ParseEquivalent(const QString& text) {
  bool ok = false;
  const double v = text.trimmed().toDouble(&ok);
  // "inf" and "nan" parse as numbers; they and negative counts would turn every
  // ratio into nonsense.
  if (!ok || !std::isfinite(v) || v < 0) return std::nullopt;
  return static_cast<long double>(v);
}

bool HeadCountInRange(long double count) {
  // !(count >= 0) also rejects NaN. 0, 0.01 and 100000 pass; 0.005 and 100001 do not.
  if (!(count >= 0) || count > kMaxHeadCount) return false;
  return count == 0 || count >= kMinEquivalent;
}

namespace {
bool empty(const QString& s) { return s.trimmed().isEmpty(); }

// Equivalent head count of one row from its meal cells; false on a bad cell.
bool rowEquivalent(const HeadCountCells& cells, int row, const MealShares& meals, long double& out, int& badColumn,
                   bool& outOfRange) {
  // Each ticked meal adds count × percent / 100: 20 children at a 30 % meal and a 40 % meal give 6
  // + 8 = 14. Unticked meals are still checked but add nothing. outOfRange separates a parsable
  // but implausible count from text that is no number.
  long double sum = 0;
  for (int m = 0; m < kMealCount; ++m) {
    const QString& cell = cells[row][kFirstMealColumn + m];
    if (empty(cell)) continue;
    const auto count = ParseHeadCount(cell);
    if (!count || !HeadCountInRange(*count)) {
      badColumn = kFirstMealColumn + m;
      outOfRange = count.has_value();
      return false;
    }
    if (meals.ticked[m]) sum += static_cast<long double>(*count) * meals.percent[m] / 100;
  }
  out = sum;
  return true;
}
// Writes the sum of an age block's equivalent counts into its total row.
bool sumEquivalents(HeadCountCells& cells, int age, int& badRow, bool& outOfRange) {
  // Empty rows are skipped. The block sum must itself be in range, and a failing sum reports the
  // total row.
  const int total = TotalRowOf(age);
  long double eq = 0;
  for (int row = 6 * age; row < total; ++row) {
    if (empty(cells[row][kEquivalentColumn])) continue;
    const auto v = ParseEquivalent(cells[row][kEquivalentColumn]);
    if (!v || !HeadCountInRange(*v)) {
      badRow = row;
      outOfRange = v.has_value();
      return false;
    }
    eq += *v;
  }
  if (!HeadCountInRange(eq)) {
    badRow = total;
    outOfRange = true;
    return false;
  }
  cells[total][kEquivalentColumn] = FormatGeneral(eq);
  return true;
}
}  // namespace

// With per-day and per-meal entry, each day row's equivalent is recomputed, then each meal column
// is summed as whole numbers into the total row, then equivalents are summed. Per-day only sums
// the typed equivalents. Per-meal only turns each total row's meal counts into its equivalent.
// With neither, nothing changes.
GridRecomputeResult RecomputeGrid(HeadCountCells& cells, const MealShares& meals, bool perDay, bool perMeal) {
  GridRecomputeResult result;
  bool outOfRange = false;
  auto fail = [&](int row, int column) {
    result.ok = false;
    result.outOfRange = outOfRange;
    result.badRow = row;
    result.badColumn = column;
    return result;
  };

  if (perDay && perMeal) {
    // If a later cell fails, the total rows of blocks not yet reached keep this "0".
    for (int age = 0; age < kAges; ++age)
      for (int c = kFirstMealColumn; c <= kEquivalentColumn; ++c) cells[TotalRowOf(age)][c] = QStringLiteral("0");
    for (int row = 0; row < kGridRows; ++row) {
      if (IsTotalRow(row)) continue;
      long double eq = 0;
      int badColumn = -1;
      if (!rowEquivalent(cells, row, meals, eq, badColumn, outOfRange)) return fail(row, badColumn);
      cells[row][kEquivalentColumn] = FormatGeneral(eq);
    }
    for (int age = 0; age < kAges; ++age) {
      const int total = TotalRowOf(age);
      for (int c = kFirstMealColumn; c < kEquivalentColumn; ++c) {
        // The sum is checked only after it is complete, so a block adding up to more than 100000
        // reports its total row as out of range.
        long long sum = 0;
        for (int row = 6 * age; row < total; ++row) {
          if (empty(cells[row][c])) continue;
          const auto v = ParseHeadCount(cells[row][c]);
          if (!v || !HeadCountInRange(*v)) {
            outOfRange = v.has_value();
            return fail(row, c);
          }
          sum += *v;
        }
        if (!HeadCountInRange(sum)) {
          outOfRange = true;
          return fail(total, c);
        }
        cells[total][c] = QString::number(sum);
      }
      int badRow = -1;
      if (!sumEquivalents(cells, age, badRow, outOfRange)) return fail(badRow, kEquivalentColumn);
    }
  } else if (perDay) {
    for (int age = 0; age < kAges; ++age) {
      const int total = TotalRowOf(age);
      int badRow = -1;
      if (!sumEquivalents(cells, age, badRow, outOfRange)) return fail(badRow, kEquivalentColumn);
    }
  } else if (perMeal) {
    for (int age = 0; age < kAges; ++age) {
      const int total = TotalRowOf(age);
      long double eq = 0;
      int badColumn = -1;
      if (!rowEquivalent(cells, total, meals, eq, badColumn, outOfRange)) return fail(total, badColumn);
      cells[total][kEquivalentColumn] = FormatGeneral(eq);
    }
  }
  return result;
}

// Ages without a weight add nothing, so no taking-part age gives 0.
long double AgeWeights::total() const {
  long double w = 0;
  for (const auto& v : weight)
    if (v) w += *v;
  return w;
}

// Empty or hidden total rows take no part. A visible, non-empty one must hold a plausible count,
// or its age is returned in badAge and the remaining ages are not read.
AgeWeights WeightsOfAges(const HeadCountCells& cells, int youngest, int oldest, bool perDay) {
  AgeWeights w;
  for (int age = 0; age < kAges; ++age) {
    const int row = TotalRowOf(age);
    const QString& cell = cells[row][kEquivalentColumn];
    if (empty(cell) || !GridRowVisible(row, youngest, oldest, perDay)) continue;
    const auto v = ParseEquivalent(cell);
    if (!v || !HeadCountInRange(*v)) {
      w.ok = false;
      w.outOfRange = v.has_value();
      w.badAge = age;
      return w;
    }
    w.weight[age] = *v;
  }
  return w;
}

// Ages with a weight join the mix, a weight of 0 included; when MixByWeights gives no value, a
// default NutrientStandard is returned.
NutrientStandard GroupStandard(const AgeWeights& weights, const std::array<NutrientStandard, kAges>& ageStandards) {
  std::vector<std::pair<long double, NutrientStandard>> parts;
  for (int age = 0; age < kAges; ++age)
    if (weights.weight[age]) parts.emplace_back(*weights.weight[age], ageStandards[age]);
  return MixByWeights(parts).value_or(NutrientStandard{});
}
