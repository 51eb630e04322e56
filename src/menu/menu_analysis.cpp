/*
 * Builds the nutrient analysis of a menu day from its meal lines. AnalyseMenu picks the standard
 * and the number of persons: for one age it uses the typed boy and girl equivalents, and for "全部"
 * it uses the stored head counts of ages 2 to 6. It then loads the foods. AnalyseMenuDay adds the
 * meals' energy shares and the printed listing, AnalyseStoredDay first reads the lines and head
 * counts from the database, and FillMenuDayReport turns an analysed day into the report. Each
 * database step is wrapped in FailOnDbError with its own sentence, so any failure ends the action.
 */
#include "menu/menu_analysis.h"

#include "analysis/diet_norm_store.h"
#include "analysis/intake_store.h"
#include "analysis/nutrient_store.h"
#include "data/messages.h"
#include "data/user_action.h"
#include "menu/menu_report.h"
#include "menu/menu_store.h"

QString NoPersonsMessage() { return QStringLiteral("            没有加入人数!                     "); }

IntakeAnalysis AnalyseMenu(Database& db, const QString& ageGroup, long double boyEquivalent,
                           long double girlEquivalent, std::vector<IntakeRow> rows) {
  std::optional<MenuStandard> formed;
  if (!IsAllAges(ageGroup)) {
    // A single age needs persons: with both equivalents at zero there is nothing to scale the
    // standard by, so the action ends with the no-persons message before any database read.
    if (boyEquivalent + girlEquivalent == 0) FailWith(NoPersonsMessage());
    const StandardRow row = FailOnDbError(QStringLiteral("查询数据库出错！"),
                                          [&] { return ReadStandardRow(db, ageGroup.trimmed().toInt()); });
    formed = MenuStandardForAge(row, boyEquivalent, girlEquivalent);
  } else {
    std::vector<AgeHeadCount> ages;
    // Ages with no saved counts, or with zero boys and zero girls, are skipped and their standard
    // row is never read; when no standard is formed at all, the check after the branch ends the
    // action with the no-persons message.
    for (int age = 2; age <= 6; ++age) {
      AgeHeadCount a;
      if (const auto counts = FailOnDbError(QStringLiteral("打开人数库错误"),
                                            [&] { return ReadHeadCount(db, QString::number(age)); })) {
        a.boys = counts->first;
        a.girls = counts->second;
      }
      if (a.boys + a.girls == 0) continue;
      a.row = FailOnDbError(QStringLiteral("查询数据库出错！"), [&] { return ReadStandardRow(db, age); });
      ages.push_back(a);
    }
    formed = MenuStandardForAll(ages);
  }
  if (!formed) FailWith(NoPersonsMessage());

  IntakeAnalysis analysis;
  analysis.setSumsRetinol(false);
  analysis.setStandard(formed->standard);
  analysis.setDivisor(formed->persons);
  FailOnDbError(QStringLiteral("打开食物库出错"), [&] { LoadIntakeRows(db, analysis, std::move(rows)); });
  return analysis;
}

MenuDayAnalysis AnalyseMenuDay(Database& db, const QString& weekday, const QString& ageGroup, MealLists lists,
                               const MealShares& shares, long double boyEquivalent, long double girlEquivalent) {
  MenuDayAnalysis day;
  day.lists = std::move(lists);
  day.shares = shares;
  // The analysis must exist before the energy shares, which read its rows and compositions.
  day.analysis = AnalyseMenu(db, ageGroup, boyEquivalent, girlEquivalent, MenuIntakeRows(day.lists, shares));
  day.mealEnergyShares = MealEnergyShares(day.analysis.rows(), day.analysis.compositions(),
                                          MenuIntakeMeals(day.lists, shares));
  day.listing = ReadDayListing(db, weekday, ageGroup, day.lists, shares);
  return day;
}

Rows ReadDayListing(Database& db, const QString& weekday, const QString& ageGroup, const MealLists& lists,
                    const MealShares& shares) {
  return FailOnDbError(QStringLiteral("打开早餐表出错，请再查"),
                       [&] { return ReadMenuListing(db, weekday, ageGroup, MealsInListing(lists, shares)); });
}

std::optional<MenuDayAnalysis> AnalyseStoredDay(Database& db, const QString& weekday, const QString& ageGroup) {
  MealLists lists;
  MealShares shares = DefaultGroupMealShares();
  for (int m = 0; m < kMealCount; ++m) {
    lists[m] = FailOnDbError(MealListFailure(m), [&] { return LoadMealLines(db, m, weekday, ageGroup); });
    // A meal is ticked exactly when it has stored lines, so the default shares only count meals
    // that have something in them.
    shares.ticked[m] = !lists[m].empty();
  }
  // A day with no intake rows at these shares is reported as nullopt rather than as an error.
  if (MenuIntakeRows(lists, shares).empty()) return std::nullopt;
  long double boys = 0, girls = 0;
  if (!IsAllAges(ageGroup)) {
    // A missing head count leaves both equivalents at zero, so AnalyseMenu then ends with the
    // no-persons message; for "全部" zeros are passed on and AnalyseMenu reads the counts per age
    // itself.
    if (const auto counts = FailOnDbError(QStringLiteral("打开人数库出错"), [&] { return ReadHeadCount(db, ageGroup); })) {
      boys = MealEquivalent(counts->first, shares);
      girls = MealEquivalent(counts->second, shares);
    }
  }
  return AnalyseMenuDay(db, weekday, ageGroup, std::move(lists), shares, boys, girls);
}

void FillMenuDayReport(Database& db, ReportTemplate& report, const MenuDayAnalysis& day) {
  const std::vector<DietNormRow> norms = FailOnDbError(
      QStringLiteral("读取膳食评价标准出错"), [&] { return DietNormsOf(db, day.analysis, day.mealEnergyShares); });
  FillMenuReport(report, day.analysis.evaluation(), day.listing, norms);
}
