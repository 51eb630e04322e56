#pragma once
#include <vector>

#include "analysis/energy_source_rules.h"
#include "analysis/group_report_rules.h"
#include "analysis/intake_evaluation_rules.h"
#include "analysis/nutrient_rules.h"

// One analysis of a food list against a standard, the same for every analysis window,
// report and command: the group analysis divides by its equivalent head count W, the
// individual analysis by its days, the weekly menu by the persons it feeds. It holds
// the standard, the divisor, the rows and their foods' compositions, and gives the
// evaluation, the total cost, the report tallies and the energy and protein sources.
// Setting anything marks the evaluation stale; the first read of a result evaluates, once,
// however many things were set before. Reading never touches the database (the store fills it).
class IntakeAnalysis {
 public:
  IntakeAnalysis() = default;

  void setStandard(const NutrientStandard& standard);
  void setDivisor(long double divisor);
  // Retinol and carotene intakes are summed by the group analysis only.
  void setSumsRetinol(bool on);
  // compositions[i] belongs to rows[i].
  void setRows(std::vector<IntakeRow> rows, std::vector<FoodComposition> compositions);
  void clearRows();

  const NutrientStandard& standard() const { return standard_; }
  long double divisor() const { return divisor_; }
  bool sumsRetinol() const { return sumsRetinol_; }
  const std::vector<IntakeRow>& rows() const { return rows_; }
  const std::vector<FoodComposition>& compositions() const { return compositions_; }
  bool empty() const { return rows_.empty(); }

  const IntakeEvaluation& evaluation() const;
  // How often the list was evaluated, for tests and benchmarks.
  int evaluationCount() const { return evaluations_; }
  // Sum of the rows' total prices (Zprice), yuan over the period.
  long double totalCost() const;
  // What only the printed reports show: food-group amounts, nutrient sources, energy sources.
  ReportTallies reportTallies(LegumeSource legumes = LegumeSource::OwnGroupOnly) const;
  // The energy and protein distributions of the pie charts.
  SourceDistributions sources() const;

 private:
  void markStale() { stale_ = true; }

  NutrientStandard standard_{};
  long double divisor_ = 0;
  bool sumsRetinol_ = true;
  std::vector<IntakeRow> rows_;
  std::vector<FoodComposition> compositions_;
  mutable IntakeEvaluation evaluation_;
  mutable bool stale_ = true;
  mutable int evaluations_ = 0;
};
