#include "analysis/diet_norm_rules.h"

#include <cmath>

#include "analysis/energy_source_rules.h"
#include "analysis/meal_rules.h"
#include "analysis/number_text.h"

namespace {

QString Figure(double v) { return QString::number(v, 'f', 2); }

QString LimitNumber(double v) { return QString::number(v, 'g', 6); }

// The nutrient behind an item measured against the recommended intake, or -1.
int NutrientOfItem(const QString& item) {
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
  for (size_t i = 0; i < rows.size() && i < compositions.size() && i < mealOfRow.size(); ++i) {
    const int meal = mealOfRow[i];
    if (meal < 0 || meal >= kMealCount) continue;
    const long double e = compositions[i].content[kEnergy] * EdibleOf(rows[i].sheru, compositions[i].foodish);
    energy[meal / 2] += e;  // breakfast and morning snack, lunch and afternoon snack, dinner and evening snack
    total += e;
  }
  if (total <= 0) return std::nullopt;
  MealGroupShares out{};
  for (int g = 0; g < 3; ++g) out[g] = RoundTo2(energy[g] * 100 / total);
  return out;
}

QString NormLimitText(const DietNormLimit& limit) {
  if (limit.lower && limit.upper) return LimitNumber(*limit.lower) + QStringLiteral("～") + LimitNumber(*limit.upper);
  if (limit.lower) return QStringLiteral("≥") + LimitNumber(*limit.lower);
  if (limit.upper) return QStringLiteral("≤") + LimitNumber(*limit.upper);
  return QStringLiteral("—");
}

NormMark MarkOf(double figure, const DietNormLimit& limit) {
  if (!limit.lower && !limit.upper) return NormMark::NotAssessed;
  // The figure is compared as shown (two decimals), so 79.995 shown as 80.00 meets 80.
  const double shown = RoundTo2(figure);
  if (limit.lower && shown < *limit.lower - 1e-9) return NormMark::NotMet;
  if (limit.upper && shown > *limit.upper + 1e-9) return NormMark::NotMet;
  return NormMark::Met;
}

std::vector<DietNormRow> CheckDietNorms(const std::vector<DietNormLimit>& limits, const IntakeAnalysis& analysis,
                                        const std::optional<MealGroupShares>& meals) {
  const IntakeEvaluation& ev = analysis.evaluation();
  const bool hasIntake = !analysis.empty() && !ev.empty;
  const SourceDistributions sources = hasIntake ? analysis.sources() : SourceDistributions{};
  std::vector<DietNormRow> out;
  for (const DietNormLimit& limit : limits) {
    DietNormRow row;
    row.item = limit.item;
    row.caption = limit.caption;
    row.limit = NormLimitText(limit);
    std::optional<double> figure;
    if (hasIntake) {
      const int n = NutrientOfItem(limit.item);
      const int g = MealGroupOfItem(limit.item);
      if (n >= 0) {
        if (ev.defined[n]) figure = RoundTo2(ev.ratio[n] * 100);
      } else if (g >= 0) {
        if (meals) figure = (*meals)[g];
      } else if (limit.item == QLatin1String("protein_energy")) {
        if (sources.nutrients.defined()) figure = sources.nutrients.dbz;
      } else if (limit.item == QLatin1String("fat_energy")) {
        if (sources.nutrients.defined()) figure = sources.nutrients.zf;
      } else if (limit.item == QLatin1String("carbohydrate_energy")) {
        if (sources.nutrients.defined()) figure = sources.nutrients.tsh;
      } else if (limit.item == QLatin1String("quality_protein")) {
        if (sources.protein.defined()) figure = RoundTo2(sources.protein.you * 100.0L);
      }
    }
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
  if (t.isEmpty()) return std::optional<double>();
  bool ok = false;
  const double v = t.toDouble(&ok);
  if (!ok || !std::isfinite(v) || v < 0 || v > 1000) return std::nullopt;
  return std::optional<double>(v);
}

QString NormLimitText(const std::optional<double>& limit) { return limit ? FormatGeneral(*limit) : QString(); }
