/*
 * Turns a food list into three distributions and judges each against fixed ranges. EnergyGroupOf
 * maps the first two characters of a foodid to one of six energy groups. ComputeSources pairs each
 * intake row with its composition by index and sums energy by group, energy from protein and from
 * fat, and protein by quality. It then turns these sums into rounded shares. The three verdict
 * functions take the stored, rounded values and return the lines the form displays.
 */
#include "analysis/energy_source_rules.h"

#include <cmath>

// Surrounding spaces are trimmed before the two-character prefix is taken. For example, " 0812"
// gives "08", which is group 4. Codes 13 to 16, any other prefix, and ids shorter than two
// characters all give -1.
int EnergyGroupOf(const QString& foodid) {
  const QString c = foodid.trimmed().left(2);
  if (c == QLatin1String("01")) return 0;
  if (c == QLatin1String("02")) return 1;
  if (c == QLatin1String("03")) return 2;
  if (c == QLatin1String("04") || c == QLatin1String("05") || c == QLatin1String("06") || c == QLatin1String("07"))
    return 3;
  if (c == QLatin1String("08") || c == QLatin1String("09") || c == QLatin1String("10") || c == QLatin1String("11") ||
      c == QLatin1String("12"))
    return 4;
  if (c == QLatin1String("17") || c == QLatin1String("18") || c == QLatin1String("19")) return 5;
  return -1;
}

// Groups 2 and 4 count as high-quality, so an id that starts with "03" or "10" qualifies.
// Ungrouped ids (-1) count as other protein.
bool IsHighQualityProtein(const QString& foodid) {
  const int g = EnergyGroupOf(foodid);
  return g == 2 || g == 4;
}

// Formats with two decimals and parses the text back. For example, 0.12345 becomes "0.12" and then
// 0.12, the same value a "%.2f" text insert would give.
double RoundTo2(long double v) {
  // Through the decimal text, as a "%.2f" insert would store it.
  return QString::number(static_cast<double>(v), 'f', 2).toDouble();
}

namespace {
// The same text round trip, to four decimals. It is used for the nutrient ratios before they are
// scaled to percentages.
long double round4(long double v) { return QString::number(static_cast<double>(v), 'f', 4).toDouble(); }
}  // namespace

// Rows and compositions are matched by position, and only the first min(sizes) pairs are used.
// Energy from protein and fat weighs each edible unit by 4 and by 9. Total energy, however, comes
// from the composition's own energy content.
SourceDistributions ComputeSources(const std::vector<IntakeRow>& rows, const std::vector<FoodComposition>& compositions) {
  long double group[6] = {0, 0, 0, 0, 0, 0};
  long double proteinGood = 0, proteinOther = 0;
  long double proteinEnergy = 0, fatEnergy = 0, totalEnergy = 0;
  const size_t count = std::min(rows.size(), compositions.size());
  for (size_t i = 0; i < count; ++i) {
    const FoodComposition& f = compositions[i];
    const long double edible = EdibleOf(rows[i].grams, f.ediblePercent);
    const long double protein = f.content[kProtein] * edible;
    if (IsHighQualityProtein(rows[i].foodid))
      proteinGood += protein;
    else
      proteinOther += protein;
    proteinEnergy += f.content[kProtein] * edible * 4;
    fatEnergy += f.content[kFat] * edible * 9;
    totalEnergy += f.content[kEnergy] * edible;
    const int g = EnergyGroupOf(rows[i].foodid);
    // Foods in no group add to totalEnergy but not to any group. The food-group shares are
    // therefore proportions of the grouped energy only.
    if (g >= 0) group[g] += f.content[kEnergy] * edible;
  }

  SourceDistributions d;
  // Example: grouped energies of 600 for cereals, 200 for legumes and 200 for animal foods give
  // groups = 1000. The shares are then 0.60, 0.20 and 0.20, and all other groups are 0.
  const long double groups = group[0] + group[1] + group[2] + group[3] + group[4] + group[5];
  if (groups > 0) {
    d.energy.cereals = RoundTo2(group[0] / groups);
    d.energy.tubers = RoundTo2(group[1] / groups);
    d.energy.legumes = RoundTo2(group[2] / groups);
    d.energy.otherPlants = RoundTo2(group[3] / groups);
    d.energy.animal = RoundTo2(group[4] / groups);
    d.energy.pureEnergy = RoundTo2(group[5] / groups);
  }
  if (totalEnergy > 0) {
    // Example: a ratio of 0.12346 rounds to 0.1235 and becomes 12.35. With a fat ratio of 0.3000
    // giving 30, carbohydrate is the remainder: 100 − 12.35 − 30 = 57.65.
    const long double p = round4(proteinEnergy / totalEnergy) * 100;
    const long double q = round4(fatEnergy / totalEnergy) * 100;
    d.nutrients.protein = RoundTo2(p);
    d.nutrients.fat = RoundTo2(q);
    d.nutrients.carbohydrate = RoundTo2(100 - p - q);
  }
  const long double protein = proteinGood + proteinOther;
  if (protein > 0) {
    // Each share is rounded on its own, so the two stored shares may not add up to exactly 1.
    d.protein.highQuality = RoundTo2(proteinGood / protein);
    d.protein.other = RoundTo2(proteinOther / protein);
  }
  return d;
}

// Example: cereals 0.75 with animal plus legumes 0.15 gives three lines, the "不合理。" line followed
// by both rule lines. Cereals 0.60 with animal plus legumes 0.30 gives the single "合理。" line.
QStringList EnergyByFoodVerdict(const EnergyByFood& e) {
  if (!e.defined()) return {QStringLiteral("—")};
  QStringList lines;
  const double animalAndLegumes = e.animal + e.legumes;
  if (e.cereals > 0.7 || animalAndLegumes < 0.2) lines << QStringLiteral("不合理。");
  if (e.cereals > 0.7) lines << QStringLiteral("一般儿童每天从谷类食物中获得的热量应小于总热能的摄入量的70%。");
  if (animalAndLegumes < 0.2)
    lines << QStringLiteral("一般儿童每天从动物食物性和豆类获得的热量应大于总热能的摄入量的20%。");
  if (e.cereals < 0.7 && animalAndLegumes > 0.2)
    lines << QStringLiteral(
        "合理。一般儿童每天从谷类食物中获得的热量应小于总热能的摄入量的70%,"
        "一般儿童每天从动物食物性和豆类获得的热量应大于总热能的摄入量的20%。");
  return lines;
}

QStringList EnergyByNutrientVerdict(const EnergyByNutrient& e) {
  if (!e.defined()) return {QStringLiteral("—")};
  // The list starts with "不合理。" and is replaced by the single "合理。" line only when all three
  // percentages lie in their closed ranges. In every other case, one rule line is added for each
  // value outside its range.
  QStringList lines{QStringLiteral("不合理。")};
  if (e.protein >= 12 && e.protein <= 15 && e.fat >= 30 && e.fat <= 35 && e.carbohydrate >= 50 && e.carbohydrate <= 60)
    lines = QStringList{QStringLiteral(
        "合理。正常情况下，儿童每天摄入的热能中来源于蛋白质的应为12%~15%，来源于脂肪的应为30%~35%，"
        "来源于碳水化合物的应为50%~60%。")};
  if (e.protein < 12 || e.protein > 15) lines << QStringLiteral("正常情况下，儿童每天摄入的热能中来源于蛋白质的应为12%~15%。");
  if (e.fat < 30 || e.fat > 35) lines << QStringLiteral("正常情况下，来源于脂肪的应为30%~35%。");
  if (e.carbohydrate < 50 || e.carbohydrate > 60) lines << QStringLiteral("正常情况下，来源于碳水化合物的应为50%~60%。");
  return lines;
}

QStringList ProteinSourceVerdict(const ProteinSources& p) {
  if (!p.defined()) return {QStringLiteral("—")};
  // "合理。" needs a high-quality share of at least 0.5 and an other share below 0.5. For example,
  // 0.6 and 0.4 give only that line, while 0.3 and 0.7 give "不合理。" plus both rule lines.
  QStringList lines{QStringLiteral("不合理。")};
  if (p.highQuality >= 0.5 && p.other < 0.5)
    lines = QStringList{QStringLiteral(
        "合理。正常情况下，儿童每天摄入的蛋白质中，优质蛋白(动物蛋白+豆类蛋白)应达到50%或以上，其他蛋白质应<50%。")};
  if (p.highQuality < 0.5)
    lines << QStringLiteral("正常情况下，儿童每天摄入的蛋白质中，优质蛋白(动物蛋白+豆类蛋白)应达到50%或以上。");
  if (p.other > 0.5)
    lines << QStringLiteral(
        "正常情况下，儿童每天摄入的蛋白质中，优质蛋白(动物蛋白+豆类蛋白)应达到50%或以上,其他蛋白质应<50%。");
  return lines;
}
