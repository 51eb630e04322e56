/*
 * Builds the bookkeeping-method diet survey for a period. ReadDietSurvey checks the dates, reads
 * the food issued for meals and its value, the attendance head counts and the food names. It turns
 * the counts into a group set-up with SurveySetup and lists each issued food as an intake row, in
 * food-id order.
 */
#include "storeroom/diet_survey.h"

#include <QHash>
#include <algorithm>

#include "data/messages.h"
#include "data/user_action.h"
#include "storeroom/food_accounts_store.h"
#include "storeroom/store_room_store.h"

GroupSetup SurveySetup(const std::vector<AttendanceHeadCount>& counts, const QDate& from) {
  GroupSetup setup;
  setup.start = from;
  setup.perDay = false;
  setup.perMeal = true;
  WriteGridLabels(setup.cells, from);
  // Sums per age and meal; an age outside 0 to kAges-1 is clamped to the nearest end.
  std::array<std::array<long long, kMealCount>, kAges> ate{};
  int youngest = kAges, oldest = -1;
  for (const AttendanceHeadCount& c : counts) {
    const int age = std::clamp(c.age, 0, kAges - 1);
    for (int m = 0; m < kMealCount; ++m) ate[age][m] += c.ate[m];
    youngest = std::min(youngest, age);
    oldest = std::max(oldest, age);
  }
  // Without counts oldest stays -1, and the set-up keeps only the grid labels.
  if (oldest < 0) return setup;
  setup.youngest = youngest;
  setup.oldest = oldest;
  // Only ticked meals are written, each into its age's total row; with ages 3 and 5 present, age 4
  // gets zeros.
  for (int age = youngest; age <= oldest; ++age)
    for (int m = 0; m < kMealCount; ++m)
      if (setup.meals.ticked[m])
        setup.cells[TotalRowOf(age)][kFirstMealColumn + m] = QString::number(ate[age][m]);
  RecomputeGrid(setup.cells, setup.meals, setup.perDay, setup.perMeal);
  return setup;
}

ReportPeriodNote DietSurvey::note() const { return {from, to, QStringLiteral("记账法"), childDays}; }

DietSurvey ReadDietSurvey(Database& db, const QDate& from, const QDate& to) {
  if (from > to) FailWith(QStringLiteral("开始日期不能晚于结束日期"));
  DietSurvey s;
  s.from = from;
  s.to = to;
  const QHash<QString, qint64> grams =
      FailOnDbError(QStringLiteral("读取库房记录时数据库出错！"), [&] { return IssuedForMeals(db, from, to); });
  if (grams.isEmpty())
    FailWith(QStringLiteral("%1至%2没有膳食出库记录，不能做记账法膳食调查")
                 .arg(from.toString(Qt::ISODate), to.toString(Qt::ISODate)));
  const std::vector<AttendanceHeadCount> counts =
      FailOnDbError(QStringLiteral("读取出勤记录时数据库出错！"), [&] { return AttendanceHeadCounts(db, from, to); });
  // childDays is the sum of each count's present children over the period.
  for (const AttendanceHeadCount& c : counts) s.childDays += c.present;
  if (counts.empty())
    FailWith(QStringLiteral("%1至%2无出勤记录，不能计算人日数").arg(from.toString(Qt::ISODate), to.toString(Qt::ISODate)));
  s.setup = SurveySetup(counts, from);

  QHash<QString, double> values;
  const QHash<QString, QString> names = FailOnDbError(QStringLiteral("读取库房记录时数据库出错！"), [&] {
    for (const MealIssueValue& v : ReadMealIssueValues(db, from, to)) values[v.foodid] += v.value;
    return LoadFoodNames(db);
  });
  QStringList foods = grams.keys();
  std::sort(foods.begin(), foods.end());
  int n = 0;
  for (const QString& food : foods) {
    IntakeRow row;
    row.foodid = food;
    row.foodname = names.value(food.trimmed(), food);
    row.grams = static_cast<long double>(grams.value(food));
    row.cost = static_cast<long double>(values.value(food));
    // Ids run 0001, 0002 and so on in sorted food-id order; a food without a name for its trimmed
    // id shows the id itself.
    row.id = QStringLiteral("%1").arg(++n, 4, 10, QLatin1Char('0'));
    s.rows.push_back(row);
  }
  return s;
}
