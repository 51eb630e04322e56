#pragma once
#include <QString>
#include <array>
#include <vector>

#include "analysis/nutrient_rules.h"

// One row of an intake list (the working table `food`): what was eaten of one food over
// the period, by the whole group or by one child.
struct IntakeRow {
  QString foodid;
  QString foodname;
  QString price;        // unit price text with its unit label, "3.5元/公斤"
  long double grams = 0;  // column sheru
  long double cost = 0;   // yuan, column zprice
  QString id;           // row key "0001"
};

// The food-table values an evaluation needs, per 100 g of edible portion.
struct FoodComposition {
  bool found = false;        // false when the food is no longer in the table: all 0
  long double ediblePercent = 0;  // edible share (column foodish)
  std::array<long double, kNutrientCount> content{};  // NutrientSet order
  long double retinol = 0;
  long double carotene = 0;
  long double fiber = 0;
};

// Edible grams of a row divided by 100: (grams / 100) × (ediblePercent / 100).
long double EdibleOf(long double grams, long double ediblePercent);

// Bar value of a ratio: capped at 2, then the number its "0.00" caption shows.
long double ShownRatioOf(long double ratio);

struct IntakeEvaluation {
  bool empty = true;  // the list had no rows
  // Intake per person and day (the list divided by the divisor) divided by the
  // standard. A nutrient whose standard is 0 (or a divisor of 0) has no ratio:
  // defined[n] is false and ratio and shownRatio stay 0; it shows "—" and an empty bar.
  std::array<long double, kNutrientCount> ratio{};
  std::array<long double, kNutrientCount> shownRatio{};
  std::array<bool, kNutrientCount> defined{};
  // Intake per person and day summed directly (used where the ratio is undefined).
  std::array<long double, kNutrientCount> directIntake{};
  NutrientStandard standard{};
  long double retinol = 0;   // μg per person and day, no standard
  long double carotene = 0;

  // Intake per person and day: ratio × standard, as the dialogs and the report show it.
  long double intake(int n) const { return defined[n] ? ratio[n] * standard[n] : directIntake[n]; }
  // Ratio text "0.00", or "—" when undefined.
  QString ratioText(int n) const;
  QString shownRatioText(int n) const;
};

// The evaluation of an intake list. compositions[i] belongs to rows[i]; the divisor is
// the group's total equivalent head count W, one child's days or a menu's persons.
// Left to right in long double: ratio[n] += content[n] × edible / W / standard[n].
IntakeEvaluation EvaluateIntake(const std::vector<IntakeRow>& rows, const std::vector<FoodComposition>& compositions,
                               long double divisor, const NutrientStandard& standard, bool withRetinol = true);
