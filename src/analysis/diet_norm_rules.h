#pragma once
#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "analysis/group_report_rules.h"
#include "analysis/intake_analysis.h"

// The diet norm check of the kindergarten health-care standard: each figure of an
// analysis against the limits of the table `DietNorm` (percent, read by the store).

// "膳食营养评价（托幼机构卫生保健标准）"
QString DietNormTitle();

// One row of `DietNorm`: item key (xm), caption (mc), lower and upper limit (xx, sx).
struct DietNormLimit {
  QString item;
  QString caption;
  std::optional<double> lower;
  std::optional<double> upper;
};

// A limit as typed in percent: empty means no limit; otherwise a number from 0 to 1000.
// nullopt (outer) when the text is not such a number.
std::optional<std::optional<double>> ParseNormLimit(const QString& text);
// The text a limit is shown with: "" for none, else the shortest number ("80", "12.5").
QString NormLimitText(const std::optional<double>& limit);

enum class NormMark { Met, NotMet, NotAssessed };
// "达标", "不达标", "—".
QString NormMarkText(NormMark mark);

struct DietNormRow {
  QString item;
  QString caption;
  QString figure;  // "85.30", or "—" when there is nothing to measure
  QString limit;   // "≥80", "12～15"
  NormMark mark = NormMark::NotAssessed;
};

// Energy shares in percent of breakfast with the morning snack, lunch with the
// afternoon snack, dinner with the evening snack, unrounded.
using MealGroupShares = std::array<long double, 3>;

// The shares of a list whose rows belong to known meals (mealOfRow[i] is the Meal of
// rows[i]), unrounded; nullopt when the list has no energy.
std::optional<MealGroupShares> MealEnergyShares(const std::vector<IntakeRow>& rows,
                                                const std::vector<FoodComposition>& compositions,
                                                const std::vector<int>& mealOfRow);

// The text of a limit: "≥80", "≤15", "12～15".
QString NormLimitText(const DietNormLimit& limit);
// An unrounded figure against a limit, judged as shown: the figure rounded once to two
// decimals and compared in whole hundredths, met when lower ≤ shown ≤ upper.
NormMark MarkOf(long double figure, const DietNormLimit& limit);

// Energy from protein, fat and carbohydrate (without fibre) in percent of their sum,
// unrounded: the one definition of the reports' 能量来源 and of the norm check.
struct EnergyShares {
  long double protein = 0, fat = 0, carbohydrate = 0;
};
std::optional<EnergyShares> MacronutrientEnergyShares(const IntakeAnalysis& analysis);
// Protein from animal foods and legumes in percent of all protein, unrounded.
std::optional<long double> QualityProteinPercent(const IntakeAnalysis& analysis);

// Every limit in table order with the analysis's figure, each computed unrounded and
// rounded once for display: nutrients as intake over the recommended intake (percent),
// energy sources as MacronutrientEnergyShares, high-quality protein as QualityProteinPercent, meal shares only when given (otherwise "—"). An
// empty analysis, an undefined ratio or an unknown item is not assessed.
std::vector<DietNormRow> CheckDietNorms(const std::vector<DietNormLimit>& limits, const IntakeAnalysis& analysis,
                                        const std::optional<MealGroupShares>& meals = std::nullopt);

// The report objects of the section: DN<i>a caption, DN<i>b figure, DN<i>c limit,
// DN<i>d mark for i = 1 … rows.
std::vector<ReportObjectText> DietNormReportObjects(const std::vector<DietNormRow>& rows);
