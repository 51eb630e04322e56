#pragma once
#include <QDate>
#include <QString>
#include <array>
#include <utility>
#include <vector>

#include "analysis/nutrient_rules.h"

// The figures that only the group analysis report prints: amounts per food group,
// the sources of protein, minerals, fat and vitamin A, and the sources of energy.
// They are gathered from the same food rows as the evaluation, row by row.

inline constexpr int kReportFoodGroups = 15;  // jsl1 … jsl15
inline constexpr int kReportSources = 4;      // animal, legume, plant, other

// Nutrients whose sources the report shows, in the order of its objects O, P, Q, R, S, T.
enum class SourceNutrient { Protein = 0, Calcium, Iron, Zinc, Fat, VitaminA };
inline constexpr int kSourceNutrientCount = 6;

// Composition of a food per 100 g of edible portion (FoodNutrition), as far as the
// tallies read it. ediblePercent is the edible share (column foodish).
struct ReportComposition {
  long double ediblePercent = 0;
  long double protein = 0;
  long double fat = 0;
  long double carbohydra = 0;
  long double fiber = 0;
  long double ca = 0;
  long double fe = 0;
  long double zn = 0;
  long double vita = 0;
  long double carotene = 0;
};

// One row of the food list: grams is the raw amount for the whole group.
struct ReportFoodRow {
  QString foodid;
  QString foodname;
  long double grams = 0;
};

// Source of a food by its code: 0 animal (08 … 12), 1 legume (03), 2 plant
// (01, 02, 04 … 07), 3 other (codes after "12"); -1 for codes that fall in none.
int NutrientSourceOf(const QString& foodid);

// Which of the fifteen food groups (index 0 = jsl1) a row counts in.
std::array<bool, kReportFoodGroups> FoodGroupsOf(const QString& foodid, const QString& foodname, long double carotene);

// Whether legume foods (03) also count with the animal foods in the first source
// group, as one child's report shows them, or only in their own (the group's report).
enum class LegumeSource { OwnGroupOnly, AlsoWithAnimal };

struct ReportTallies {
  // Raw grams per food group over the period, for the whole group (not divided by W).
  std::array<long double, kReportFoodGroups> groupGrams{};
  // sources[nutrient][source]: content × edible summed over the period.
  std::array<std::array<long double, kReportSources>, kSourceNutrientCount> sources{};
  long double energyFromProtein = 0;       // kcal
  long double energyFromFat = 0;           // kcal
  long double energyFromCarbohydrate = 0;  // kcal

  void clear() { *this = ReportTallies(); }
  // Adds one food row; edible = grams / 100 × ediblePercent / 100.
  void add(const ReportFoodRow& row, const ReportComposition& food,
           LegumeSource legumes = LegumeSource::OwnGroupOnly);
};

ReportTallies TallyGroupReport(const std::vector<std::pair<ReportFoodRow, ReportComposition>>& rows);

// What the report needs beyond the tallies: the evaluation's state.
struct GroupReportInput {
  QString heading;            // the intake page's heading, "折合人数:" and W
  long double W = 0;          // total equivalent head count
  long double totalCost = 0;  // zpr, yuan over the period
  // Per nutrient: the uncapped ratio, whether it has one (a standard of 0 or a head
  // count of 0 leaves it undefined, printed "—"), the bar value, the group standard,
  // the intake per person and day and the advice sentence for the bar value.
  std::array<long double, kNutrientCount> ratio{};
  std::array<bool, kNutrientCount> defined{};
  std::array<long double, kNutrientCount> shownRatio{};
  std::array<long double, kNutrientCount> standard{};
  std::array<long double, kNutrientCount> intake{};
  std::array<QString, kNutrientCount> advice;
  long double retinolIntake = 0;   // per person and day
  long double caroteneIntake = 0;  // per person and day
  ReportTallies tallies;
  QString operatorName;
  // What the report covers, printed under its title: the analysis period and the ages.
  QDate periodStart, periodEnd;
  int youngestAge = 0, oldestAge = 0;
};

// A named text object of a report template and the text it receives.
struct ReportObjectText {
  QString name;
  QString text;
};

// "折合人数:" followed by W in the shortest number format, as the intake page's heading shows it.
QString GroupHeadingText(long double W);

// A group analysis of a period other than the set-up's five days (a dietary survey by the
// bookkeeping method): its days, method and child-days head the page and the report.
struct ReportPeriodNote {
  QDate from, to;
  QString method;  // "记账法"
  long long childDays = 0;
};
// "膳食调查（记账法）2024-03-01至2024-03-31，人日数 120　折合人数:98.5".
QString PeriodNoteHeading(const ReportPeriodNote& note, long double W);
// "膳食调查（记账法）2024-03-01至2024-03-31，人日数 120", the window's caption while it shows the survey.
QString PeriodNoteCaption(const ReportPeriodNote& note);
// The report's heading and period from the note.
void ApplyPeriodNote(GroupReportInput& input, const ReportPeriodNote& note);

// "分析时间:2024-03-04至2024-03-08" and "年龄:2岁至6岁" ("年龄:3岁" for one age).
QString ReportPeriodText(const QDate& start, const QDate& end);
QString ReportAgesText(int youngest, int oldest);

// Every object of the "分析报告打印" report, in the order they are set; the period
// (SPeriod) and the ages (SAges) come last.
std::vector<ReportObjectText> GroupReportObjects(const GroupReportInput& in);
// The hidden "统计" report: memo2 (heading) and Memo6 (operator).
std::vector<ReportObjectText> StatisticsReportObjects(const QString& heading, const QString& operatorName);
