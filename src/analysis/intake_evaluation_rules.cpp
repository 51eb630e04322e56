/*
 * Turns an intake list into per-person-per-day nutrient ratios against a standard. EvaluateIntake
 * walks rows and compositions in step and converts each row's grams to edible hundreds of grams.
 * It then adds both a direct intake and a ratio per nutrient and caps each defined ratio for its
 * bar. The text helpers render the stored values, or a dash when a ratio is undefined.
 */
#include "analysis/intake_evaluation_rules.h"

#include "analysis/number_text.h"

long double EdibleOf(long double grams, long double ediblePercent) { return (grams / 100) * (ediblePercent / 100); }

long double ShownRatioOf(long double ratio) {
  const long double capped = ratio >= 2 ? 2.0L : ratio;
  // Going through the two-decimal text makes the bar equal its caption: 1.234 becomes 1.23, and
  // 2.7 is first capped to 2.
  return FormatFixed2(capped).toDouble();
}

QString IntakeEvaluation::ratioText(int n) const {
  return defined[n] ? FormatFixed2(ratio[n]) : QStringLiteral("—");
}

QString IntakeEvaluation::shownRatioText(int n) const {
  return defined[n] ? FormatFixed2(shownRatio[n]) : QStringLiteral("—");
}

IntakeEvaluation EvaluateIntake(const std::vector<IntakeRow>& rows, const std::vector<FoodComposition>& compositions,
                               long double divisor, const NutrientStandard& standard, bool withRetinol) {
  IntakeEvaluation ev;
  ev.standard = standard;
  ev.empty = rows.empty();
  for (int n = 0; n < kNutrientCount; ++n) ev.defined[n] = divisor != 0 && standard[n] != 0;
  if (ev.empty) return ev;

  // A row without a composition at the same index, or a composition without a row, is left out of
  // the sums.
  const size_t count = std::min(rows.size(), compositions.size());
  for (size_t i = 0; i < count; ++i) {
    const FoodComposition& food = compositions[i];
    const long double edible = EdibleOf(rows[i].grams, food.ediblePercent);
    for (int n = 0; n < kNutrientCount; ++n) {
      if (divisor == 0) continue;
      ev.directIntake[n] += food.content[n] * edible / divisor;
      if (ev.defined[n]) ev.ratio[n] += food.content[n] * edible / divisor / standard[n];
    }
    if (withRetinol && divisor != 0) {
      ev.retinol += food.retinol * edible / divisor;
      ev.carotene += food.carotene * edible / divisor;
    }
  }
  for (int n = 0; n < kNutrientCount; ++n)
    if (ev.defined[n]) ev.shownRatio[n] = ShownRatioOf(ev.ratio[n]);
  return ev;
}
