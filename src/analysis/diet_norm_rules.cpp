/*
 * Computes the diet norm check. CheckDietNorms walks the limits in order and finds a figure for
 * each item key: a nutrient ratio, a meal group share, a macronutrient energy share or the
 * high-quality protein share. It rounds that figure once and builds a row with the limit text and
 * a mark. MarkOf judges the same rounded text in whole hundredths, so the shown number and its
 * mark never disagree.
 */
#include "analysis/diet_norm_rules.h"

#include <cmath>

#include "analysis/energy_source_rules.h"
#include "analysis/meal_rules.h"
#include "analysis/number_text.h"

namespace {

// The one rounding of a figure: two decimals, as shown.
QString Figure(long double v) { return QString::number(static_cast<double>(v), 'f', 2); }

// A shown figure or a limit in whole hundredths, so that 79.99 and 80 compare exactly.
qint64 Hundredths(const QString& twoDecimals) {
  // Expects exactly two decimals. "79.99" becomes 7999 and "80.00" becomes 8000, so comparisons
  // are exact integers.
  QString digits = twoDecimals;
  digits.remove(QLatin1Char('.'));
  return digits.toLongLong();
}
// A limit goes through the same two-decimal text, so 80 becomes 8000 and 12.5 becomes 1250.
qint64 Hundredths(double limit) { return Hundredths(QString::number(limit, 'f', 2)); }

// Gives up to six significant digits without trailing zeros: 80 shows as "80" and 12.5 as "12.5".
QString LimitNumber(double v) { return QString::number(v, 'g', 6); }

// The nutrient behind an item measured against the recommended intake, or -1.
int NutrientOfItem(const QString& item) {
  // These nine keys are measured against the recommended intake. Any other key gives -1 and is
  // then tried as a meal group or energy item.
  static const struct {
    const char* item;
    int nutrient;
  } kItems[] = {{"energy", kEnergy},     {"protein", kProtein},        {"vitamin_a", kVitaminA},
                {"thiamin", kThiamin},   {"riboflavin", kRiboflavin}, {"vitamin_c", kVitaminC},
                {"calcium", kCalcium},   {"iron", kIron},             {"zinc", kZinc}};
  for (const auto& i : kItems)
    if (item == QLatin1String(i.item)) return i.nutrient;
  return -1;
}

int MealGroupOfItem(const QString& item) {
  if (item == QLatin1String("breakfast")) return 0;
  if (item == QLatin1String("lunch")) return 1;
  if (item == QLatin1String("dinner")) return 2;
  return -1;
}

}  // namespace

QString DietNormTitle() { return QStringLiteral("膳食营养评价（托幼机构卫生保健标准）"); }

QString NormMarkText(NormMark mark) {
  switch (mark) {
    case NormMark::Met: return QStringLiteral("达标");
    case NormMark::NotMet: return QStringLiteral("不达标");
    case NormMark::NotAssessed: break;
  }
  return QStringLiteral("—");
}

std::optional<MealGroupShares> MealEnergyShares(const std::vector<IntakeRow>& rows,
                                                const std::vector<FoodComposition>& compositions,
                                                const std::vector<int>& mealOfRow) {
  std::array<long double, 3> energy{};
  long double total = 0;
  // Stops at the shortest of the three lists. A row whose meal lies outside 0 to kMealCount - 1
  // adds to neither a group nor the total.
  for (size_t i = 0; i < rows.size() && i < compositions.size() && i < mealOfRow.size(); ++i) {
    const int meal = mealOfRow[i];
    if (meal < 0 || meal >= kMealCount) continue;
    const long double e = compositions[i].content[kEnergy] * EdibleOf(rows[i].grams, compositions[i].ediblePercent);
    energy[meal / 2] += e;  // breakfast and morning snack, lunch and afternoon snack, dinner and evening snack
    total += e;
  }
  // No energy gives nullopt. Otherwise each group is its percent of the total, so 300, 500 and 200
  // give 30, 50 and 20.
  if (total <= 0) return std::nullopt;
  MealGroupShares out{};
  for (int g = 0; g < 3; ++g) out[g] = energy[g] * 100 / total;
  return out;
}

QString NormLimitText(const DietNormLimit& limit) {
  if (limit.lower && limit.upper) return LimitNumber(*limit.lower) + QStringLiteral("～") + LimitNumber(*limit.upper);
  if (limit.lower) return QStringLiteral("≥") + LimitNumber(*limit.lower);
  if (limit.upper) return QStringLiteral("≤") + LimitNumber(*limit.upper);
  return QStringLiteral("—");
}

NormMark MarkOf(long double figure, const DietNormLimit& limit) {
  if (!limit.lower && !limit.upper) return NormMark::NotAssessed;
  // The figure is judged as shown (two decimals): 79.995 shown as 80.00 meets 80.
  const qint64 shown = Hundredths(Figure(figure));
  // Both bounds are inclusive. 79.99 is 7999, which falls below a lower limit of 80 (8000), while
  // 80.00 meets it.
  if (limit.lower && shown < Hundredths(*limit.lower)) return NormMark::NotMet;
  if (limit.upper && shown > Hundredths(*limit.upper)) return NormMark::NotMet;
  return NormMark::Met;
}

std::optional<EnergyShares> MacronutrientEnergyShares(const IntakeAnalysis& analysis) {
  const ReportTallies t = analysis.reportTallies();
  const long double sum = t.energyFromProtein + t.energyFromFat + t.energyFromCarbohydrate;
  // NaN or a non-positive sum gives nullopt. Otherwise protein 15, fat 30 and carbohydrate 55 give
  // shares of 15, 30 and 55.
  if (!(sum > 0)) return std::nullopt;
  return EnergyShares{t.energyFromProtein * 100 / sum, t.energyFromFat * 100 / sum,
                      t.energyFromCarbohydrate * 100 / sum};
}

std::optional<long double> QualityProteinPercent(const IntakeAnalysis& analysis) {
  long double good = 0, all = 0;
  const auto& rows = analysis.rows();
  const auto& foods = analysis.compositions();
  for (size_t i = 0; i < rows.size() && i < foods.size(); ++i) {
    const long double protein = foods[i].content[kProtein] * EdibleOf(rows[i].grams, foods[i].ediblePercent);
    all += protein;
    // Protein counts as high quality by food id alone. Rows beyond the shorter of the two lists
    // are ignored.
    if (IsHighQualityProtein(rows[i].foodid)) good += protein;
  }
  if (!(all > 0)) return std::nullopt;
  return good * 100 / all;
}

std::vector<DietNormRow> CheckDietNorms(const std::vector<DietNormLimit>& limits, const IntakeAnalysis& analysis,
                                        const std::optional<MealGroupShares>& meals) {
  const IntakeEvaluation& ev = analysis.evaluation();
  // Without intake no figure is computed. Every row then shows "—" and is not assessed, though it
  // still carries its caption and limit text.
  const bool hasIntake = !analysis.empty() && !ev.empty;
  // Every figure unrounded here; Figure() rounds it once, and the mark reads that.
  const std::optional<EnergyShares> energy = hasIntake ? MacronutrientEnergyShares(analysis) : std::nullopt;
  const std::optional<long double> quality = hasIntake ? QualityProteinPercent(analysis) : std::nullopt;
  std::vector<DietNormRow> out;
  for (const DietNormLimit& limit : limits) {
    DietNormRow row;
    row.item = limit.item;
    row.caption = limit.caption;
    row.limit = NormLimitText(limit);
    std::optional<long double> figure;
    if (hasIntake) {
      // Nutrient keys are tried first. An undefined ratio leaves the figure empty, and a defined
      // ratio of 0.853 gives 85.3.
      const int n = NutrientOfItem(limit.item);
      const int g = MealGroupOfItem(limit.item);
      if (n >= 0) {
        if (ev.defined[n]) figure = ev.ratio[n] * 100;
      } else if (g >= 0) {
        // Meal shares exist only when the caller passed them; otherwise these rows stay "—".
        if (meals) figure = (*meals)[g];
      } else if (limit.item == QLatin1String("protein_energy")) {
        if (energy) figure = energy->protein;
      } else if (limit.item == QLatin1String("fat_energy")) {
        if (energy) figure = energy->fat;
      } else if (limit.item == QLatin1String("carbohydrate_energy")) {
        if (energy) figure = energy->carbohydrate;
      } else if (limit.item == QLatin1String("quality_protein")) {
        figure = quality;
      }
    }
    // A row without a figure is not assessed even when its limit is set.
    if (figure) {
      row.figure = Figure(*figure);
      row.mark = MarkOf(*figure, limit);
    } else {
      row.figure = QStringLiteral("—");
      row.mark = NormMark::NotAssessed;
    }
    out.push_back(row);
  }
  return out;
}

std::vector<ReportObjectText> DietNormReportObjects(const std::vector<DietNormRow>& rows) {
  std::vector<ReportObjectText> out;
  for (size_t i = 0; i < rows.size(); ++i) {
    // Keys count from 1: the first row gives DN1a to DN1d.
    const QString p = QStringLiteral("DN%1").arg(i + 1);
    out.push_back({p + 'a', rows[i].caption});
    out.push_back({p + 'b', rows[i].figure});
    out.push_back({p + 'c', rows[i].limit});
    out.push_back({p + 'd', NormMarkText(rows[i].mark)});
  }
  return out;
}

std::optional<std::optional<double>> ParseNormLimit(const QString& text) {
  const QString t = text.trimmed();
  // Blank text is a valid "no limit": the outer optional is set and the inner one is empty.
  if (t.isEmpty()) return std::optional<double>();
  bool ok = false;
  const double v = t.toDouble(&ok);
  // Text that is not a number, or that is infinite, negative or above 1000, gives the outer
  // nullopt. "12.5" gives 12.5.
  if (!ok || !std::isfinite(v) || v < 0 || v > 1000) return std::nullopt;
  return std::optional<double>(v);
}

// Gives empty text for no limit, so an empty settings cell matches a missing limit in edited().
QString NormLimitText(const std::optional<double>& limit) { return limit ? FormatGeneral(*limit) : QString(); }
