/*
 * Builds and prints the week judgement of one age group. Each menu weekday is analysed from the
 * database, and the days that have an analysis go to JudgeWeek. The average is then checked
 * against the diet norms. FillWeekReport writes the judgement from JudgeStoredWeek into the "本周评价"
 * template.
 */
#include "menu/week_evaluation_store.h"

#include "analysis/diet_norm_store.h"
#include "data/messages.h"
#include "data/settings.h"
#include "data/user_action.h"
#include "export/report_template.h"
#include "menu/menu_rules.h"
#include "menu/menu_analysis.h"
#include "menu/menu_store.h"

std::optional<StoredWeekJudgement> JudgeStoredWeek(Database& db, const QString& ageGroup) {
  std::vector<WeekDayInput> days;
  for (const QString& weekday : MenuWeekdays()) {
    const std::optional<MenuDayAnalysis> day = AnalyseStoredDay(db, weekday, ageGroup);
    // A weekday with no analysis is left out of the week, not counted as zero.
    if (!day) continue;
    days.push_back({weekday, day->analysis, MenuIntakeMeals(day->lists, day->shares)});
  }
  StoredWeekJudgement judgement;
  judgement.ageGroup = ageGroup;
  judgement.week = JudgeWeek(days);
  // No norms are read when JudgeWeek kept no day, even if some weekdays had analyses.
  if (judgement.week.days.empty()) return std::nullopt;
  // The norms judge the average per child and day, together with its meal shares, not any single
  // day.
  judgement.norms = FailOnDbError(QStringLiteral("读取膳食评价标准出错"), [&] {
    return DietNormsOf(db, judgement.week.average, judgement.week.mealShares);
  });
  return judgement;
}

void FillWeekReport(ReportTemplate& report, const StoredWeekJudgement& judgement) {
  // A single group gets "岁" appended to its name, for example "3" becomes "3岁"; the all-ages name
  // is shown as it is.
  const QString group = IsAllAges(judgement.ageGroup) ? judgement.ageGroup : judgement.ageGroup + QStringLiteral("岁");
  LoadReportOrFail(report, QStringLiteral("本周评价"), QStringLiteral("Title"),
                   QStringLiteral("本周膳食评价（%1）").arg(group));
  // Both objects must exist in the loaded template before any text is written into it.
  for (const char* name : {"Kindergarten", "Heads"})
    if (!report.hasObject(QString::fromLatin1(name))) FailWith(QStringLiteral("未加载打印模板"));
  QStringList days;
  for (const WeekDayFigures& d : judgement.week.days) days << d.weekday;
  report.setText(QStringLiteral("Kindergarten"), KindergartenName());
  // The line gives the group, the number of days served and their names joined by "、", taken from
  // the judgement's days in order.
  report.setText(QStringLiteral("Heads"), QStringLiteral("年龄段：%1　供餐%2天（%3）")
                                              .arg(group)
                                              .arg(days.size())
                                              .arg(days.join(QStringLiteral("、"))));
  report.setRows(WeekTableRows(judgement.week));
  for (const ReportObjectText& o : DietNormReportObjects(judgement.norms)) report.setText(o.name, o.text);
}
