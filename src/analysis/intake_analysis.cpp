/*
 * Implements IntakeAnalysis: each setter stores its value and marks the cached evaluation stale,
 * and evaluation() recomputes only when it is stale. Cost, tallies and sources are computed anew
 * on each call from the rows and compositions.
 */
#include "analysis/intake_analysis.h"

namespace {
ReportComposition ReportCompositionOf(const FoodComposition& food) {
  ReportComposition c;
  c.ediblePercent = food.ediblePercent;
  c.protein = food.content[kProtein];
  c.fat = food.content[kFat];
  c.carbohydra = food.content[kCarbohydrate];
  c.fiber = food.fiber;
  c.ca = food.content[kCalcium];
  c.fe = food.content[kIron];
  c.zn = food.content[kZinc];
  c.vita = food.content[kVitaminA];
  c.carotene = food.carotene;
  return c;
}
}  // namespace

void IntakeAnalysis::setStandard(const NutrientStandard& standard) {
  standard_ = standard;
  markStale();
}

void IntakeAnalysis::setDivisor(long double divisor) {
  divisor_ = divisor;
  markStale();
}

void IntakeAnalysis::setSumsRetinol(bool on) {
  sumsRetinol_ = on;
  markStale();
}

void IntakeAnalysis::setRows(std::vector<IntakeRow> rows, std::vector<FoodComposition> compositions) {
  rows_ = std::move(rows);
  compositions_ = std::move(compositions);
  markStale();
}

void IntakeAnalysis::clearRows() { setRows({}, {}); }

// The cache is mutable so that a const read can refresh it; three setters followed by one read
// give a single evaluation, and evaluationCount rises by one.
const IntakeEvaluation& IntakeAnalysis::evaluation() const {
  if (stale_) {
    evaluation_ = EvaluateIntake(rows_, compositions_, divisor_, standard_, sumsRetinol_);
    stale_ = false;
    ++evaluations_;
  }
  return evaluation_;
}

long double IntakeAnalysis::totalCost() const {
  long double sum = 0;
  // Each row's cost is summed as stored, with no division by the divisor.
  for (const IntakeRow& r : rows_) sum += r.cost;
  return sum;
}

ReportTallies IntakeAnalysis::reportTallies(LegumeSource legumes) const {
  ReportTallies t;
  // Rows past the shorter of the two lists are skipped, so a row without a composition adds
  // nothing to the tallies.
  const size_t count = std::min(rows_.size(), compositions_.size());
  for (size_t i = 0; i < count; ++i)
    t.add({rows_[i].foodid, rows_[i].foodname, rows_[i].grams}, ReportCompositionOf(compositions_[i]), legumes);
  return t;
}

SourceDistributions IntakeAnalysis::sources() const { return ComputeSources(rows_, compositions_); }
