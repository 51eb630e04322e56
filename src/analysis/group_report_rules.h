#pragma once
#include <QString>
#include <array>
#include <utility>
#include <vector>

// The figures that only the group analysis report prints: amounts per food group,
// the sources of protein, minerals, fat and vitamin A, and the sources of energy.
// They are gathered from the same food rows as the evaluation, row by row.

inline constexpr int kReportFoodGroups = 15;  // jsl1 … jsl15
inline constexpr int kReportSources = 4;      // animal, legume, plant, other
inline constexpr int kReportNutrientCount = 14;

// Nutrients whose sources the report shows, in the order of its objects O, P, Q, R, S, T.
enum class SourceNutrient { Protein = 0, Calcium, Iron, Zinc, Fat, VitaminA };
inline constexpr int kSourceNutrientCount = 6;

// Composition of a food per 100 g of edible portion (FoodNutrition), as far as the
// tallies read it. foodish is the edible share in percent.
struct ReportComposition {
  double foodish = 0;
  double protein = 0;
  double fat = 0;
  double carbohydra = 0;
  double fiber = 0;
  double ca = 0;
  double fe = 0;
  double zn = 0;
  double vita = 0;
  double carotene = 0;
};

// One row of the food list: sheru is the raw amount in grams for the whole group.
struct ReportFoodRow {
  QString foodid;
  QString foodname;
  double sheru = 0;
};

// Source of a food by its code: 0 animal (08 … 12), 1 legume (03), 2 plant
// (01, 02, 04 … 07), 3 other (codes after "12"); -1 for codes that fall in none.
int NutrientSourceOf(const QString& foodid);

// Which of the fifteen food groups (index 0 = jsl1) a row counts in.
std::array<bool, kReportFoodGroups> FoodGroupsOf(const QString& foodid, const QString& foodname, double carotene);

struct GroupReportTallies {
  // Raw grams per food group over the period, for the whole group (not divided by W).
  std::array<double, kReportFoodGroups> groupGrams{};
  // sources[nutrient][source]: content × edible summed over the period.
  std::array<std::array<double, kReportSources>, kSourceNutrientCount> sources{};
  double energyFromProtein = 0;       // kcal
  double energyFromFat = 0;           // kcal
  double energyFromCarbohydrate = 0;  // kcal

  void clear() { *this = GroupReportTallies(); }
  // Adds one food row; edible = sheru / 100 × foodish / 100.
  void add(const ReportFoodRow& row, const ReportComposition& food);
};

GroupReportTallies TallyGroupReport(const std::vector<std::pair<ReportFoodRow, ReportComposition>>& rows);

// What the report needs beyond the tallies: the evaluation's state.
struct GroupReportInput {
  QString heading;     // the intake page's heading, "折合人数:" and W
  double W = 0;        // total equivalent head count
  double totalCost = 0;  // zpr, yuan over the period
  std::array<double, kReportNutrientCount> ratio{};       // uncapped
  std::array<double, kReportNutrientCount> shownRatio{};  // capped at 2, rounded to 0.01
  std::array<double, kReportNutrientCount> standard{};    // group standard
  std::array<QString, kReportNutrientCount> advice;       // advice sentence for shownRatio
  double retinolIntake = 0;   // per person and day
  double caroteneIntake = 0;  // per person and day
  GroupReportTallies tallies;
  QString operatorName;
};

// A named text object of a report template and the text it receives.
struct ReportObjectText {
  QString name;
  QString text;
};

// "0.00"; "—" for a value that has no meaning (a division by zero).
QString ReportNumber(double value);
// "折合人数:" followed by W in the shortest number format.
QString GroupHeadingText(double W);
// Row letters of the lettered objects, in nutrient order ("A" protein … "c" carbohydrate … "N" selenium).
const std::array<QString, kReportNutrientCount>& ReportRowLetters();

// Every object of the "分析报告打印" report, in the order they are set.
std::vector<ReportObjectText> GroupReportObjects(const GroupReportInput& in);
// The hidden "统计" report: memo2 (heading) and Memo6 (operator).
std::vector<ReportObjectText> StatisticsReportObjects(const QString& heading, const QString& operatorName);
