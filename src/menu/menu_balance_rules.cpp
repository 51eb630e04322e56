/*
 * Computes the balance of a menu as a linear programme. Each line's new grams are today's grams
 * times a share, and every diet norm limit the shares can move becomes a constraint with a
 * non-negative penalty column. Stage one minimises the total penalty. Stage two keeps that penalty
 * and minimises the food cost when every line with grams has a price, or otherwise the weighted
 * change from today's grams. ProposeBalance then rounds the grams, re-runs the analysis and norm
 * check before and after, and lists each limit still not met with its gap, which the text helpers
 * turn into sentences.
 */
#include "menu/menu_balance_rules.h"

#include <QHash>
#include <algorithm>
#include <cmath>

#include "analysis/energy_source_rules.h"
#include "analysis/meal_rules.h"
#include "analysis/number_text.h"
#include "menu/linear_programme.h"

namespace {

// Limits are aimed at this far inside (percentage points), so that grams rounded to a
// tenth of a gram still meet them as the check shows them (two decimals).
constexpr double kMargin = 0.05;

// Maps limit items measured as a percent of the recommended intake to their nutrient index; any
// other item gives -1.
int NutrientOfRatioItem(const QString& item) {
  static const QHash<QString, int> kItems = {
      {QStringLiteral("energy"), kEnergy},       {QStringLiteral("protein"), kProtein},
      {QStringLiteral("vitamin_a"), kVitaminA},  {QStringLiteral("thiamin"), kThiamin},
      {QStringLiteral("riboflavin"), kRiboflavin}, {QStringLiteral("vitamin_c"), kVitaminC},
      {QStringLiteral("calcium"), kCalcium},     {QStringLiteral("iron"), kIron},
      {QStringLiteral("zinc"), kZinc}};
  return kItems.value(item, -1);
}

// Energy-share limits of the meal groups; -1 for any other item.
int MealGroupOf(const QString& item) {
  if (item == QLatin1String("breakfast")) return 0;
  if (item == QLatin1String("lunch")) return 1;
  if (item == QLatin1String("dinner")) return 2;
  return -1;
}

bool IsShareItem(const QString& item) {
  return item == QLatin1String("protein_energy") || item == QLatin1String("fat_energy") ||
         item == QLatin1String("carbohydrate_energy") || item == QLatin1String("quality_protein");
}

// Whole hundredths of a figure shown with two decimals.
qint64 Hundredths(const QString& twoDecimals) {
  // Works on the text the check shows: "12.34" becomes 1234, so figures compare exactly as
  // displayed rather than as doubles.
  QString digits = twoDecimals;
  digits.remove(QLatin1Char('.'));
  return digits.toLongLong();
}
qint64 Hundredths(double v) { return Hundredths(QString::number(v, 'f', 2)); }

// Turns hundredths back into text for non-negative values: 13 gives "0.13" and 1205 gives "12.05".
QString HundredthsText(qint64 h) {
  return QStringLiteral("%1.%2").arg(h / 100).arg(h % 100, 2, 10, QLatin1Char('0'));
}

// A line's part of one target: the numerator share and the weight of the whole it is
// measured against (for ratios to the recommended intake the whole is 1).
struct Part {
  long double part = 0;
  long double whole = 0;
};

// Macronutrient items use factors 4, 9 and 4 on the edible protein, fat and carbohydrate less
// fibre, and the whole is their sum. Quality protein counts a line's protein only when
// IsHighQualityProtein holds for its food. Meal groups count energy when the line's meal divided
// by two equals the group, so meals 0 and 1 fall in group 0, 2 and 3 in group 1, and 4 and 5 in
// group 2.
Part PartOf(const QString& item, const BalanceLine& line, long double edible) {
  const auto& c = line.composition.content;
  if (item == QLatin1String("protein_energy") || item == QLatin1String("fat_energy") ||
      item == QLatin1String("carbohydrate_energy")) {
    const long double p = c[kProtein] * edible * 4;
    const long double f = c[kFat] * edible * 9;
    const long double h = (c[kCarbohydrate] - line.composition.fiber) * edible * 4;
    const long double part = item == QLatin1String("protein_energy") ? p : item == QLatin1String("fat_energy") ? f : h;
    return {part, p + f + h};
  }
  if (item == QLatin1String("quality_protein")) {
    const long double protein = c[kProtein] * edible;
    return {IsHighQualityProtein(line.row.foodid) ? protein : 0, protein};
  }
  const int g = MealGroupOf(item);
  const long double energy = c[kEnergy] * edible;
  return {line.meal / 2 == g ? energy : 0, energy};
}

}  // namespace

// Keeps only the limits the shares can act on: nutrient ratios, macronutrient and quality-protein
// shares, and meal-group shares when the lines' meals are known. Energy's bounds are replaced by
// the balance's own range, and a limit left with neither bound is dropped.
std::vector<DietNormLimit> BalanceTargets(const std::vector<DietNormLimit>& limits, bool mealsKnown) {
  std::vector<DietNormLimit> out;
  for (DietNormLimit l : limits) {
    const bool ratio = NutrientOfRatioItem(l.item) >= 0;
    const bool meal = MealGroupOf(l.item) >= 0;
    if (!ratio && !meal && !IsShareItem(l.item)) continue;
    if (meal && !mealsKnown) continue;
    if (l.item == QLatin1String("energy")) {
      l.lower = kBalanceEnergyLower;
      l.upper = kBalanceEnergyUpper;
    }
    if (!l.lower && !l.upper) continue;
    out.push_back(l);
  }
  return out;
}

// Rebuilds an analysis of the problem's lines with the given grams in place of today's, keeping
// each composition, the standard and the divisor; lines past the end of grams keep today's grams.
IntakeAnalysis BalanceAnalysis(const BalanceProblem& problem, const std::vector<double>& grams) {
  std::vector<IntakeRow> rows;
  std::vector<FoodComposition> compositions;
  rows.reserve(problem.lines.size());
  compositions.reserve(problem.lines.size());
  for (size_t i = 0; i < problem.lines.size(); ++i) {
    IntakeRow r = problem.lines[i].row;
    if (i < grams.size()) r.grams = grams[i];
    rows.push_back(r);
    compositions.push_back(problem.lines[i].composition);
  }
  IntakeAnalysis a;
  a.setSumsRetinol(false);
  a.setStandard(problem.standard);
  a.setDivisor(problem.divisor);
  a.setRows(std::move(rows), std::move(compositions));
  return a;
}

// Meal energy shares exist only when the lines' meals are known; otherwise nullopt is passed to
// the check.
std::optional<MealGroupShares> BalanceMealShares(const BalanceProblem& problem, const IntakeAnalysis& analysis) {
  if (!problem.mealsKnown) return std::nullopt;
  std::vector<int> meals;
  meals.reserve(problem.lines.size());
  for (const BalanceLine& l : problem.lines) meals.push_back(l.meal);
  return MealEnergyShares(analysis.rows(), analysis.compositions(), meals);
}

// Cost is grams over 1000 times the line's price, so 250 g at price 8 costs 2.0. Zero-gram lines
// need no price, but any other unpriced line makes the whole cost unknown.
std::optional<long double> BalanceCost(const BalanceProblem& problem, const std::vector<double>& grams) {
  long double sum = 0;
  for (size_t i = 0; i < problem.lines.size() && i < grams.size(); ++i) {
    if (grams[i] == 0) continue;
    if (!problem.lines[i].price) return std::nullopt;
    sum += static_cast<long double>(grams[i]) / 1000 * *problem.lines[i].price;
  }
  return sum;
}

int BalanceProposal::changedLines() const {
  int n = 0;
  for (size_t i = 0; i < oldGrams.size() && i < newGrams.size(); ++i)
    if (oldGrams[i] != newGrams[i]) ++n;
  return n;
}

BalanceProposal ProposeBalance(const BalanceProblem& problem, const BalanceOptions& options) {
  BalanceProposal out;
  out.targets = BalanceTargets(problem.limits, problem.mealsKnown);
  const size_t count = problem.lines.size();
  // newGrams starts as a copy, so every path below, the unsolved one included, leaves unchanged
  // lines at today's grams.
  for (const BalanceLine& l : problem.lines) out.oldGrams.push_back(l.row.grams);
  out.newGrams = out.oldGrams;

  // One column per line, or per dish when dishes move as a whole; a share of today's grams.
  LinearProgramme lp;
  std::vector<int> columnOf(count, -1);
  std::vector<int> linesOfColumn;
  std::vector<bool> columnFixed;
  QHash<QString, int> dishColumn;
  for (size_t i = 0; i < count; ++i) {
    const BalanceLine& l = problem.lines[i];
    // A zero-gram line stays at zero whatever its share, so it gets no dish key and its column is
    // fixed.
    const bool movable = l.row.grams > 0;
    QString key;
    // Dishes are told apart by day, meal and trimmed name, so the same dish name on another day or
    // meal moves on its own.
    if (options.keepDishes && movable && !l.dish.trimmed().isEmpty())
      key = QStringLiteral("%1|%2|%3").arg(l.day).arg(l.meal).arg(l.dish.trimmed());
    if (!key.isEmpty() && dishColumn.contains(key)) {
      columnOf[i] = dishColumn.value(key);
    } else {
      columnOf[i] = lp.addColumn(options.lowerShare, options.upperShare);
      linesOfColumn.push_back(0);
      columnFixed.push_back(false);
      if (!key.isEmpty()) dishColumn.insert(key, columnOf[i]);
    }
    ++linesOfColumn[size_t(columnOf[i])];
    // One locked or zero-gram line fixes its whole column, so locking one line of a grouped dish
    // keeps the entire dish at today's grams.
    if (!movable || l.locked) columnFixed[size_t(columnOf[i])] = true;
  }
  const int shareColumns = lp.columnCount();
  // Fixed columns are pinned by an equality row at share 1; their bounds alone would still let
  // them move.
  for (int c = 0; c < shareColumns; ++c)
    if (columnFixed[size_t(c)]) lp.addRow({{c, 1.0}}, 1.0, 1.0);

  std::vector<long double> edible(count);
  // Edible amounts come from today's grams, so a line's contribution at share s is s times today's
  // contribution, which keeps every constraint linear in the shares.
  for (size_t i = 0; i < count; ++i)
    edible[i] = EdibleOf(problem.lines[i].row.grams, problem.lines[i].composition.ediblePercent);

  // Each limit: a row with a penalty column for each side it has.
  std::vector<std::pair<int, double>> penalties;
  for (const DietNormLimit& t : out.targets) {
    std::vector<std::pair<int, double>> terms;
    const int n = NutrientOfRatioItem(t.item);
    auto addSide = [&](const std::optional<double>& bound, bool lower, const std::vector<std::pair<int, double>>& expr,
                       double target) {
      if (!bound) return;
      std::vector<std::pair<int, double>> row = expr;
      // Each bound has its own penalty column, unbounded above, that absorbs the shortfall: a
      // lower row reads expr + penalty ≥ target + margin, an upper row expr − penalty ≤ target −
      // margin.
      const int penalty = lp.addColumn(0.0, std::nullopt);
      row.push_back({penalty, lower ? 1.0 : -1.0});
      if (lower)
        lp.addRow(row, target + kMargin, std::nullopt);
      else
        lp.addRow(row, std::nullopt, target - kMargin);
      penalties.push_back({penalty, 1.0});
    };
    // A zero divisor or zero standard would divide by zero, so such a limit stays out of the
    // programme, though it is still checked before and after.
    if (n >= 0) {
      // Percent of the recommended intake per person and day.
      if (problem.divisor == 0 || problem.standard[n] == 0) continue;
      for (size_t i = 0; i < count; ++i) {
        // The coefficient is the line's percent of the recommended intake per person today: a line
        // giving 30 per person against a standard of 600 contributes 5, and 6 at share 1.2.
        const long double a = problem.lines[i].composition.content[n] * edible[i] / problem.divisor /
                              problem.standard[n] * 100;
        terms.push_back({columnOf[i], static_cast<double>(a)});
      }
      addSide(t.lower, true, terms, t.lower.value_or(0));
      addSide(t.upper, false, terms, t.upper.value_or(0));
      continue;
    }
    // A share: 100 × part − limit × whole ≥ 0 (≤ 0), scaled by today's whole so that a
    // penalty reads as percentage points.
    long double whole = 0;
    std::vector<Part> parts(count);
    for (size_t i = 0; i < count; ++i) {
      parts[i] = PartOf(t.item, problem.lines[i], edible[i]);
      whole += parts[i].whole;
    }
    // With no whole today, such as no protein in any line for quality protein, the share is
    // undefined and the limit is skipped.
    if (!(whole > 0)) continue;
    for (const bool lower : {true, false}) {
      const std::optional<double> bound = lower ? t.lower : t.upper;
      if (!bound) continue;
      std::vector<std::pair<int, double>> expr;
      // Trace: with lower bound 12 and today's part at 10% of the whole, the row at all shares 1
      // is (100·P − 12·W)/W = 10 − 12 = −2, so its penalty must reach 2.05 once the margin is
      // added.
      for (size_t i = 0; i < count; ++i)
        expr.push_back({columnOf[i], static_cast<double>((100 * parts[i].part - *bound * parts[i].whole) / whole)});
      addSide(bound, lower, expr, 0);
    }
  }

  // Stage one: the least violation.
  lp.setObjective(penalties);
  // If stage one has no solution, the proposal returns unsolved, with new grams equal to old and
  // the analyses, checks and costs left at their defaults.
  if (!lp.minimise()) return out;
  // Shares default to 1; if stage two fails, stage one's values stand.
  std::vector<double> shares(size_t(shareColumns), 1.0);
  for (int c = 0; c < shareColumns; ++c) shares[size_t(c)] = lp.value(c);

  // Stage two: that violation kept, the least cost or the least change.
  const double violation = std::max(0.0, lp.objective());
  // Stage two may not exceed stage one's violation, plus a small absolute and relative slack so
  // the solver's rounding cannot make that optimum infeasible: a violation of 2.5 allows about
  // 2.5000035.
  lp.addRow(penalties, std::nullopt, violation + 1e-6 + violation * 1e-6);
  const std::optional<long double> costNow = BalanceCost(problem, out.oldGrams);
  // Cost is the goal only when today's cost is known, that is, when every line with grams has a
  // price.
  out.byCost = costNow.has_value();
  std::vector<std::pair<int, double>> objective;
  if (out.byCost) {
    // Each coefficient is the line's cost today, so the share times it is the new cost; a dish
    // column collects one term per line.
    for (size_t i = 0; i < count; ++i)
      if (problem.lines[i].price)
        objective.push_back({columnOf[i], problem.lines[i].row.grams / 1000.0 * *problem.lines[i].price});
  } else {
    // |share − 1| per line as up − down with share − up + down = 1.
    for (int c = 0; c < shareColumns; ++c) {
      // Fixed columns are already pinned at 1 and need no change terms.
      if (columnFixed[size_t(c)]) continue;
      const int up = lp.addColumn(0.0, std::nullopt);
      const int down = lp.addColumn(0.0, std::nullopt);
      lp.addRow({{c, 1.0}, {up, -1.0}, {down, 1.0}}, 1.0, 1.0);
      // A dish column's change weighs as many times as it has lines, so moving a dish of three
      // lines costs three times as much as moving a single line.
      objective.push_back({up, double(linesOfColumn[size_t(c)])});
      objective.push_back({down, double(linesOfColumn[size_t(c)])});
    }
  }
  lp.setObjective(objective);
  if (lp.minimise())
    for (int c = 0; c < shareColumns; ++c) shares[size_t(c)] = lp.value(c);
  // solved is set once stage one has succeeded, whether or not stage two did.
  out.solved = true;

  for (size_t i = 0; i < count; ++i) {
    const int c = columnOf[i];
    // Fixed columns and shares within 1e-9 of 1 keep the exact old grams, so rounding never shows
    // them as changed.
    if (columnFixed[size_t(c)] || std::fabs(shares[size_t(c)] - 1) < 1e-9) continue;
    // Clamping keeps solver slack from carrying a share just outside the chosen range.
    const double share = std::clamp(shares[size_t(c)], options.lowerShare, options.upperShare);
    // For example, 80 g at share 1.234 gives 98.72, which is stored as 98.7.
    out.newGrams[i] = std::round(out.oldGrams[i] * share * 10) / 10;  // grams to one decimal, as typed
  }

  out.before = BalanceAnalysis(problem, out.oldGrams);
  out.after = BalanceAnalysis(problem, out.newGrams);
  out.checkBefore = CheckDietNorms(out.targets, out.before, BalanceMealShares(problem, out.before));
  out.checkAfter = CheckDietNorms(out.targets, out.after, BalanceMealShares(problem, out.after));
  out.costBefore = costNow;
  out.costAfter = BalanceCost(problem, out.newGrams);
  // Each row of the after check is paired with the target at the same index; only met rows are
  // left out of the list.
  for (size_t k = 0; k < out.checkAfter.size() && k < out.targets.size(); ++k) {
    const DietNormRow& row = out.checkAfter[k];
    const DietNormLimit& t = out.targets[k];
    if (row.mark == NormMark::Met) continue;
    MissedTarget m;
    m.item = row.item;
    m.caption = row.caption;
    m.figure = row.figure;
    m.limit = row.limit;
    // The gap is counted in displayed hundredths: a figure "11.87" against lower bound 12 gives
    // 1200 − 1187 = 13, shown as "0.13" below; an excess over the upper bound is counted the same
    // way. Other marks that are not met keep an empty gap.
    if (row.mark == NormMark::NotMet) {
      const qint64 shown = Hundredths(row.figure);
      m.below = t.lower && shown < Hundredths(*t.lower);
      m.gap = HundredthsText(m.below ? Hundredths(*t.lower) - shown : shown - Hundredths(t.upper.value_or(0)));
    }
    out.missed.push_back(m);
  }
  return out;
}

// Gives the nutrient whose supply drives an item: ratio items map to their own nutrient, energy
// shares to their macronutrient, quality protein to protein; meal groups give -1.
int NutrientSupplying(const QString& item) {
  const int n = NutrientOfRatioItem(item);
  if (n >= 0) return n;
  if (item == QLatin1String("protein_energy") || item == QLatin1String("quality_protein")) return kProtein;
  if (item == QLatin1String("fat_energy")) return kFat;
  if (item == QLatin1String("carbohydrate_energy")) return kCarbohydrate;
  return -1;
}

QString MissedTargetText(const MissedTarget& m) {
  QString text;
  // An empty gap means the limit could not be evaluated, so only the caption and the limit are
  // given.
  if (m.gap.isEmpty())
    text = QStringLiteral("%1：无法评价（%2）。").arg(m.caption, m.limit);
  else
    text = QStringLiteral("%1：调整后 %2，要求 %3，%4 %5。")
               .arg(m.caption, m.figure, m.limit, m.below ? QStringLiteral("还差") : QStringLiteral("超出"), m.gap);
  // Food groups are suggested only for a shortfall, never for an excess.
  if (m.below && !m.richGroups.isEmpty())
    text += QStringLiteral("这些食物达不到，可增加：%1。").arg(m.richGroups.join(QStringLiteral("、")));
  return text;
}

// Summarises the number of changed lines, which goal stage two used and how many limits are still
// missed.
QString BalanceSummaryText(const BalanceProposal& p) {
  if (!p.solved) return QStringLiteral("无法求得调整方案。");
  QString text = QStringLiteral("调整 %1 条配料，").arg(p.changedLines());
  text += p.byCost ? QStringLiteral("以伙食费最低为目标") : QStringLiteral("以改动最小为目标（有食物未定价）");
  text += p.missed.empty() ? QStringLiteral("，全部指标达标。")
                           : QStringLiteral("，%1 项指标仍未达标。").arg(p.missed.size());
  return text;
}

QString BalanceCostText(const std::optional<long double>& cost) {
  // An unknown cost prints a dash with the unpriced note instead of a number.
  return cost ? FormatFixed2(*cost) + QStringLiteral("元") : QStringLiteral("—（未定价）");
}
