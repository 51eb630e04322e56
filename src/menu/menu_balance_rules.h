#pragma once
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "analysis/diet_norm_rules.h"
#include "analysis/intake_analysis.h"

// Balancing a menu: the grams of a day's (or a week's) lines that meet the diet norms
// as far as these foods allow, at the least cost where every food has a price and with
// the least change otherwise. A linear programme over one share of today's grams per
// line (or per dish): every nutrient figure, energy source share and meal share of the
// ordinary analysis is linear in the grams, so each limit is one row. A limit the foods
// cannot reach gets a penalty column; the violations are minimised first, then the cost.

// One line the balancing may change, in the order the analysis reads the lines.
struct BalanceLine {
  int day = 0;        // which day of the scope (a week has up to seven)
  int meal = 0;       // Meal index
  qint64 rowid = 0;   // the meal table's row key
  QString dish;       // caiming
  IntakeRow row;      // foodid, foodname, sheru = grams for the whole group
  FoodComposition composition;
  std::optional<double> price;  // yuan per 公斤, as FoodPrice keeps it
  bool locked = false;
};

struct BalanceProblem {
  std::vector<BalanceLine> lines;
  NutrientStandard standard{};
  long double divisor = 0;  // the persons of the analysis (a week: summed over its days)
  std::vector<DietNormLimit> limits;  // the table DietNorm in its order
  bool mealsKnown = true;
};

struct BalanceOptions {
  double lowerShare = 0.5;  // of today's grams
  double upperShare = 1.5;
  // A dish's lines (same day, meal and caiming) in fixed proportion; a locked line then holds its dish.
  bool keepDishes = false;
};

// The energy of the day is held between these percentages of the recommended intake.
constexpr double kBalanceEnergyLower = 90;
constexpr double kBalanceEnergyUpper = 110;

// The limits the balancing aims at, in table order: the table's rows with a limit that
// an analysis measures, energy between kBalanceEnergyLower and kBalanceEnergyUpper,
// meal shares only when the meals are known.
std::vector<DietNormLimit> BalanceTargets(const std::vector<DietNormLimit>& limits, bool mealsKnown);

// The ordinary analysis of the lines at the given grams (grams[i] for lines[i]).
IntakeAnalysis BalanceAnalysis(const BalanceProblem& problem, const std::vector<double>& grams);
// The meal shares of the lines at those grams; nullopt when the meals are not known.
std::optional<MealGroupShares> BalanceMealShares(const BalanceProblem& problem, const IntakeAnalysis& analysis);
// The cost of the lines at those grams in yuan; nullopt unless every line with grams has a price.
std::optional<long double> BalanceCost(const BalanceProblem& problem, const std::vector<double>& grams);

// A limit the proposal does not meet.
struct MissedTarget {
  QString item;
  QString caption;
  QString figure;   // "62.40", as the check shows it
  QString limit;    // "≥80"
  QString gap;      // "17.60": how far the figure stays from the limit
  bool below = true;
  QStringList richGroups;  // the food groups richest in what is missing (filled by the store)
};

struct BalanceProposal {
  bool solved = false;
  std::vector<double> oldGrams;
  std::vector<double> newGrams;  // to one decimal; locked and unchanged lines exactly as before
  std::vector<DietNormLimit> targets;
  IntakeAnalysis before;
  IntakeAnalysis after;
  std::vector<DietNormRow> checkBefore;
  std::vector<DietNormRow> checkAfter;  // of the rounded new grams, as the analysis will show them
  bool byCost = false;                  // the objective was the cost
  std::optional<long double> costBefore;
  std::optional<long double> costAfter;
  std::vector<MissedTarget> missed;  // from checkAfter
  int changedLines() const;
};

BalanceProposal ProposeBalance(const BalanceProblem& problem, const BalanceOptions& options);

// The nutrient whose richest foods would supply a target that stays below its limit
// (energy, protein, fat, carbohydrate or a micronutrient); -1 for meal shares.
int NutrientSupplying(const QString& item);

// "钙（占推荐摄入量%）：调整后 62.40，要求 ≥80，还差 17.60。可增加：乳类及制品、…"
QString MissedTargetText(const MissedTarget& missed);
// The proposal in one sentence for the top of a window or a command's last line.
QString BalanceSummaryText(const BalanceProposal& proposal);
// "12.50元" or "—（未定价）".
QString BalanceCostText(const std::optional<long double>& cost);
