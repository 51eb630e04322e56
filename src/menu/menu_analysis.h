#pragma once
#include <QString>
#include <optional>
#include <vector>

#include "analysis/diet_norm_rules.h"
#include "analysis/intake_analysis.h"
#include "data/database.h"
#include "export/report_template.h"
#include "menu/menu_rules.h"

// The analysis of a menu day, shared by the weekly menu window, its report and the
// commands: stored lines → evaluation → diet norms → "分析参考报告". Every step ends
// the action with the window's sentences (FailWith).

// The evaluation of a menu: the persons and the standard (one age from the equivalents,
// "全部" from renshu), then the foods of the lines. The person-count message,
// "查询数据库出错！", "打开人数库错误", "打开食物库出错".
IntakeAnalysis AnalyseMenu(Database& db, const QString& ageGroup, long double boyEquivalent,
                           long double girlEquivalent, std::vector<IntakeRow> rows);

// One day analysed: the lines at their shares, the evaluation, the meals' energy shares
// for the diet norm check, and the listing the report prints.
struct MenuDayAnalysis {
  MealLists lists;
  MealShares shares;
  IntakeAnalysis analysis;
  std::optional<MealGroupShares> mealEnergyShares;
  Rows listing;
};
// The day as the window shows it: its lists, ticks and shares, the equivalents typed.
// "打开早餐表出错，请再查" when the listing cannot be read.
MenuDayAnalysis AnalyseMenuDay(Database& db, const QString& weekday, const QString& ageGroup, MealLists lists,
                               const MealShares& shares, long double boyEquivalent, long double girlEquivalent);
// A stored day as the commands read it: every meal with lines ticked at the default
// shares, the persons from the saved head counts. nullopt when the day has no lines.
std::optional<MenuDayAnalysis> AnalyseStoredDay(Database& db, const QString& weekday, const QString& ageGroup);
// The listing of a day's included meals ("打开早餐表出错，请再查").
Rows ReadDayListing(Database& db, const QString& weekday, const QString& ageGroup, const MealLists& lists,
                    const MealShares& shares);
// "分析参考报告" of an analysed day ("读取膳食评价标准出错", "未加载打印模板").
void FillMenuDayReport(Database& db, ReportTemplate& report, const MenuDayAnalysis& day);

// "            没有加入人数!                     " (twelve blanks before, twenty-one after).
QString NoPersonsMessage();
