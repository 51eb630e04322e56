/*
 * Checks that saved attendance becomes head counts for each day and age, and how those counts feed
 * the group-analysis grid and the weekly menu's proposed numbers of boys and girls. RecordWeek
 * seeds three children and two recorded days, and every test here builds on it. The grid test
 * chains AttendanceHeadCounts, HeadCountGridFromAttendance, RecomputeGrid and WeightsOfAges. The
 * window tests click buttons and read the form's cells and the message sink. The clock is pinned
 * to 20 March 2025, so each child's age on each day and the default period are fixed.
 */
#include <gtest/gtest.h>

#include "analysis/group_analysis_form.h"
#include "attendance/attendance_grid_rules.h"
#include "attendance/attendance_store.h"
#include "children/children_test_support.h"
#include "data/clock.h"
#include "menu/weekly_menu_form.h"
#include "support/window_test.h"

namespace {

// Builds a record of a child who came and ate the meals whose bits are set in meals.
AttendanceEntry Ate(const QString& number, MealMask meals) {
  AttendanceEntry e;
  e.number = number;
  e.meals = meals;
  return e;
}
// Builds an absence on personal leave with no meals; the reason is filled because a save refuses
// an absence that has none.
AttendanceEntry Away(const QString& number) {
  AttendanceEntry e;
  e.number = number;
  e.present = false;
  e.absence = kPersonalLeave;
  return e;
}

// Leaves out the morning snack and dinner, so only the 20 %, 30 % and 10 % shares add up in the
// hand sums below.
constexpr MealMask kThreeMeals = (1 << kBreakfast) | (1 << kLunch) | (1 << kAfternoonSnack);
// Tuesday 11 March sits between these two days and is never recorded, so the grid can be checked
// for a blank row.
const QDate kMonday(2025, 3, 10), kWednesday(2025, 3, 12);

// 0001 turns 4 on Wednesday; 0002 is 3; 0003 is 5. Monday: 0001 three meals, 0002 lunch
// only, 0003 away. Wednesday: 0001 three meals, 0002 away, 0003 lunch and dinner.
void RecordWeek(Database& db) {
  AddChild(db, "0001", "王小明", "中1", ChildStatus::Present, "男", QDate(2021, 3, 12));
  AddChild(db, "0002", "李小红", "中1", ChildStatus::Present, "女", QDate(2021, 6, 1));
  AddChild(db, "0003", "张大山", "大1", ChildStatus::Present, "男", QDate(2019, 12, 31));
  // SaveClassDay returns the refusal text, and empty text means the day was saved; an ASSERT
  // inside this void helper ends only the helper, not the test that called it.
  ASSERT_EQ(SaveClassDay(db, "中1", kMonday, {Ate("0001", kThreeMeals), Ate("0002", 1 << kLunch)}), "");
  ASSERT_EQ(SaveClassDay(db, "大1", kMonday, {Away("0003")}), "");
  ASSERT_EQ(SaveClassDay(db, "中1", kWednesday, {Ate("0001", kThreeMeals), Away("0002")}), "");
  ASSERT_EQ(SaveClassDay(db, "大1", kWednesday, {Ate("0003", (1 << kLunch) | (1 << kDinner))}), "");
}

}  // namespace

TEST(AttendanceGrid, FillsTheDaysAndAgesThatHadChildrenAndTheEquivalentsFollow) {
  // The clock has to be set before the counts are read, because the age on each day and the
  // default setup both depend on today.
  SetClockForTests([] { return QDateTime(QDate(2025, 3, 20), QTime(9, 0)); });
  TempHome home;
  RecordWeek(home.db());
  // The default setup is anchored on the 20th, then started on Monday so that its period covers
  // both recorded days.
  GroupSetup setup = DefaultGroupSetup(QDate(2025, 3, 20));
  setup.start = kMonday;
  const auto counts = AttendanceHeadCounts(home.db(), kMonday, setup.end());
  SetClockForTests({});
  AttendanceGridFill fill = HeadCountGridFromAttendance(setup, counts);
  // Child-days count the children who were present: 0001 and 0002 on Monday, 0001 and 0003 on
  // Wednesday, which gives 4.
  EXPECT_EQ(fill.childDays, 4);
  EXPECT_EQ(fill.youngest, 3);
  EXPECT_EQ(fill.oldest, 5);
  // Monday, age 3: breakfast 1, lunch 2, snack 1, dinner 0; the morning snack is not ticked.
  EXPECT_EQ(fill.cells[6 * 3 + 0][kFirstMealColumn + kBreakfast], "1");
  EXPECT_EQ(fill.cells[6 * 3 + 0][kFirstMealColumn + kLunch], "2");
  EXPECT_EQ(fill.cells[6 * 3 + 0][kFirstMealColumn + kDinner], "0");
  EXPECT_EQ(fill.cells[6 * 3 + 0][kFirstMealColumn + kMorningSnack], "");
  // A day with no record stays blank, not "0", so it can be told apart from a day when nobody ate.
  EXPECT_EQ(fill.cells[6 * 3 + 1][kFirstMealColumn + kLunch], "") << "Tuesday was not recorded";

  // The weights are read from the cells as they stand after this recompute.
  ASSERT_TRUE(RecomputeGrid(fill.cells, setup.meals, true, true).ok);
  // By hand, shares 20/30/10/30: age 3 1×0.2 + 2×0.3 + 1×0.1 = 0.9; age 4 (Wednesday)
  // 0.2 + 0.3 + 0.1 = 0.6; age 5 0.3 + 0.3 = 0.6; W = 2.1.
  const AgeWeights weights = WeightsOfAges(fill.cells, fill.youngest, fill.oldest, true);
  ASSERT_TRUE(weights.ok);
  EXPECT_NEAR(static_cast<double>(weights.of(3)), 0.9, 1e-12);
  EXPECT_NEAR(static_cast<double>(weights.of(4)), 0.6, 1e-12);
  EXPECT_NEAR(static_cast<double>(weights.of(5)), 0.6, 1e-12);
  EXPECT_NEAR(static_cast<double>(weights.total()), 2.1, 1e-12);
}

// GroupAnalysisForm under the window fixture, with the same pinned day as the counts test.
class GroupSetupFromAttendance : public WindowTestFor<GroupAnalysisForm> {
 protected:
  GroupSetupFromAttendance() { setNow(QDateTime(QDate(2025, 3, 20), QTime(9, 0))); }
};

// The first click comes before any records exist and must change nothing; the second, after
// RecordWeek, fills the grid from the same database.
TEST_F(GroupSetupFromAttendance, TheButtonFillsTheGridOrSaysThePeriodHasNoRecords) {
  window->setStartDate(kMonday);
  ASSERT_TRUE(click(window.get(), "按出勤填人数"));
  EXPECT_EQ(sink.last(), "2025-03-10至2025-03-14没有出勤记录，请先在“出勤登记”中登记");
  EXPECT_EQ(window->cell(TotalRowOf(3), kEquivalentColumn), "");

  RecordWeek(home.db());
  // The sink is cleared so that the empty-box check sees only the second click.
  sink.clear();
  ASSERT_TRUE(click(window.get(), "按出勤填人数"));
  EXPECT_TRUE(sink.boxes.isEmpty()) << sink.last().toStdString();
  EXPECT_EQ(window->youngestAge(), 3);
  EXPECT_EQ(window->oldestAge(), 5);
  // The equivalents match the hand sums of the grid test: 0.9 for age 3 and 0.6 for age 5.
  EXPECT_EQ(window->cell(TotalRowOf(3), kEquivalentColumn), "0.9");
  EXPECT_EQ(window->cell(TotalRowOf(5), kEquivalentColumn), "0.6");
}

// Each byAge entry is an age, then boy-days, then girl-days. Each is divided by days and halves
// round up: 10/4 = 2.5 gives 3. An age that is not listed gives 0 and 0, and a presence with no
// days gives no value at all.
TEST(AttendanceProposal, AveragesTheBoysAndGirlsPresentPerRecordedDayHalvesUp) {
  PeriodPresence p;
  p.days = 4;
  p.byAge = {{3, 10, 6}, {4, 2, 2}};
  EXPECT_EQ(AverageHeadCount(p, 3), std::make_pair(qint64{3}, qint64{2})) << "2.5 and 1.5 go up";
  EXPECT_EQ(AverageHeadCount(p, 4), std::make_pair(qint64{1}, qint64{1}));  // 0.5
  EXPECT_EQ(AverageHeadCount(p, std::nullopt), std::make_pair(qint64{3}, qint64{2}));  // 12/4, 8/4
  EXPECT_EQ(AverageHeadCount(p, 5), std::make_pair(qint64{0}, qint64{0}));
  EXPECT_FALSE(AverageHeadCount(PeriodPresence{}, 3));
}

class MenuHeadCountsFromAttendance : public WindowTestFor<WeeklyMenuForm> {
 protected:
  MenuHeadCountsFromAttendance() { setNow(QDateTime(QDate(2025, 3, 20), QTime(9, 0))); }
};

// Only Monday and Wednesday had children present, so every average is over 2 days.
TEST_F(MenuHeadCountsFromAttendance, ProposesTheAgeGroupsBoysAndGirlsFromTheLastFourWeeks) {
  RecordWeek(home.db());
  window->setAgeGroup("3");
  ASSERT_TRUE(click(window.get(), "按出勤估计人数"));
  // Two days with children present: age 3 one boy (Monday) and one girl (Monday) → 0.5 each, halves up.
  EXPECT_EQ(window->boysEdit()->text(), "1");
  EXPECT_EQ(window->girlsEdit()->text(), "1");
  window->setAgeGroup("5");
  ASSERT_TRUE(click(window.get(), "按出勤估计人数"));
  EXPECT_EQ(window->boysEdit()->text(), "1");  // 0003 on Wednesday: 1 / 2 days = 0.5
  EXPECT_EQ(window->girlsEdit()->text(), "0");
  // The all-ages choice is refused with a message instead of a sum of rounded averages.
  window->setAgeGroup("全部");
  ASSERT_TRUE(click(window.get(), "按出勤估计人数"));
  EXPECT_EQ(sink.last(), "“全部”的人数是各年龄段人数之和，请选择一个年龄段");
}
