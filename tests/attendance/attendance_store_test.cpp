/*
 * Tests the attendance store. SaveClassDay replaces one class's day and returns refusal text, or
 * empty text when it saves. The readers tested are AttendanceHeadCounts, ChildDaysOfPeriod,
 * AttendanceOfClassDay and ChildrenOfClassOn, together with adding the table to a database that
 * lacks it and parsing typed temperatures. SetUp pins the clock to 14 March 2025 and adds three
 * children in two classes. TearDown clears the clock so it does not carry over into other tests.
 */
#include <gtest/gtest.h>

#include "attendance/attendance_rules.h"
#include "attendance/attendance_store.h"
#include "children/children_test_support.h"
#include "data/clock.h"
#include "data/schema.h"
#include "data/schema_check.h"
#include "growth/growth_store.h"
#include "support/temp_home.h"

namespace {

// This is the default set of meals for a present child in these tests.
constexpr MealMask kBreakfastLunchSnack = (1 << kBreakfast) | (1 << kLunch) | (1 << kAfternoonSnack);

// The meals default to breakfast, lunch and afternoon snack unless a test passes its own mask.
AttendanceEntry Present(const QString& number, MealMask meals = kBreakfastLunchSnack) {
  AttendanceEntry e;
  e.number = number;
  e.meals = meals;
  return e;
}

AttendanceEntry Absent(const QString& number, const QString& reason, const QString& symptom = {}) {
  AttendanceEntry e;
  e.number = number;
  e.present = false;
  e.absence = reason;
  e.symptom = symptom;
  return e;
}

class AttendanceStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetClockForTests([] { return QDateTime(QDate(2025, 3, 14), QTime(9, 0)); });
    // 0001 turns 4 on Wednesday 12 March; 0002 is 3, 0003 is 5 all week.
    AddChild(db, "0001", "王小明", "中1", ChildStatus::Present, "男", QDate(2021, 3, 12));
    AddChild(db, "0002", "李小红", "中1", ChildStatus::Present, "女", QDate(2021, 6, 1));
    AddChild(db, "0003", "张大山", "大1", ChildStatus::Present, "男", QDate(2019, 12, 31));
  }
  void TearDown() override { SetClockForTests({}); }
  // Counts rows across every class and day, which lets a test see that a refusal, or one class's
  // save, left the other rows alone.
  int rows() { return db.scalar("SELECT count(*) FROM Attendance").toInt(); }

  TempHome home;
  Database& db = home.db();
};

}  // namespace

// Head counts come per day and per age on that day, ordered by day and then age. Absent children
// add nothing, and a day and age with nobody present gets no row.
TEST_F(AttendanceStoreTest, HeadCountsGoByDayAgeOnThatDayAndMealEaten) {
  const QDate mon(2025, 3, 10), wed(2025, 3, 12);
  ASSERT_EQ(SaveClassDay(db, "中1", mon, {Present("0001"), Present("0002", 1 << kLunch)}), "");
  ASSERT_EQ(SaveClassDay(db, "大1", mon, {Absent("0003", kSickLeave, "腹泻")}), "");
  ASSERT_EQ(SaveClassDay(db, "中1", wed, {Present("0001"), Absent("0002", kPersonalLeave)}), "");
  ASSERT_EQ(SaveClassDay(db, "大1", wed, {Present("0003", (1 << kLunch) | (1 << kDinner))}), "");

  const auto counts = AttendanceHeadCounts(db, mon, QDate(2025, 3, 14));
  struct Expected {
    QDate day;
    int age, present, breakfast, lunch, snack, dinner;
  } expected[] = {
      {mon, 3, 2, 1, 2, 1, 0},  // 0001 is still 3 on Monday, 0002 ate lunch only
      {wed, 4, 1, 1, 1, 1, 0},  // 0001's birthday
      {wed, 5, 1, 0, 1, 0, 1},
  };
  // Only three rows appear: Monday has everyone aged 3 once 0003 is away, and Wednesday splits
  // into ages 4 and 5.
  ASSERT_EQ(counts.size(), std::size(expected));
  for (size_t i = 0; i < counts.size(); ++i) {
    const Expected& e = expected[i];
    EXPECT_EQ(counts[i].day, e.day) << i;
    EXPECT_EQ(counts[i].age, e.age) << i;
    EXPECT_EQ(counts[i].present, e.present) << i;
    EXPECT_EQ(counts[i].ate[kBreakfast], e.breakfast) << i;
    EXPECT_EQ(counts[i].ate[kLunch], e.lunch) << i;
    EXPECT_EQ(counts[i].ate[kAfternoonSnack], e.snack) << i;
    EXPECT_EQ(counts[i].ate[kDinner], e.dinner) << i;
  }
  // On Monday 大1's only child was away, so that class gives no row at all.
  EXPECT_EQ(AttendanceHeadCounts(db, mon, mon, "大1").size(), 0u) << "an absent class gives no head count";
}

TEST_F(AttendanceStoreTest, ChildDaysArePresentChildrenAndMealWeightedPerDayAndInTotal) {
  const QDate mon(2025, 3, 10), tue(2025, 3, 11);
  ASSERT_EQ(SaveClassDay(db, "中1", mon, {Present("0001"), Present("0002", 1 << kLunch)}), "");
  ASSERT_EQ(SaveClassDay(db, "中1", tue, {Present("0001"), Absent("0002", kOtherAbsence)}), "");
  // Each present child adds the shares of the meals eaten. On Monday 0001 ate three meals and adds
  // 0.2 + 0.3 + 0.1, while 0002 ate lunch only and adds 0.3.
  const PeriodChildDays days = ChildDaysOfPeriod(db, mon, tue, DefaultGroupMealShares());
  ASSERT_EQ(days.days.size(), 2u);
  // Breakfast 20 %, lunch 30 %, snack 10 %: Monday 0.6 + 0.3, Tuesday 0.6.
  EXPECT_EQ(days.days[0].present, 2);
  EXPECT_NEAR(static_cast<double>(days.days[0].equivalent), 0.9, 1e-12);
  EXPECT_EQ(days.days[1].present, 1);
  EXPECT_NEAR(static_cast<double>(days.days[1].equivalent), 0.6, 1e-12);
  EXPECT_EQ(days.present, 3);
  EXPECT_NEAR(static_cast<double>(days.equivalent), 1.5, 1e-12);
}

TEST_F(AttendanceStoreTest, ACorrectedDayReplacesTheClassRowsOfThatDayOnly) {
  const QDate mon(2025, 3, 10);
  ASSERT_EQ(SaveClassDay(db, "中1", mon, {Present("0001"), Present("0002")}), "");
  ASSERT_EQ(SaveClassDay(db, "大1", mon, {Present("0003")}), "");
  AttendanceEntry fever = Absent("0002", kSickLeave, "发热");
  fever.temperatureTenths = 385;
  fever.finding = "发热";
  // Saving 中1 again replaces both of its Monday rows; 大1's row stays, so there are still 3 rows in
  // all.
  ASSERT_EQ(SaveClassDay(db, "中1", mon, {Present("0001"), fever}), "");
  const auto saved = AttendanceOfClassDay(db, "中1", mon);
  ASSERT_EQ(saved.size(), 2u);
  // What is read back equals what was saved, with className filled in by the store.
  AttendanceEntry expected = fever;
  expected.className = "中1";
  EXPECT_EQ(saved[1], expected);
  EXPECT_EQ(rows(), 3);
}

// Each refusal leaves the one earlier row and its present flag as they were.
TEST_F(AttendanceStoreTest, ARefusedDayChangesNothing) {
  const QDate mon(2025, 3, 10);
  ASSERT_EQ(SaveClassDay(db, "中1", mon, {Present("0001")}), "");
  const struct {
    QDate day;
    std::vector<AttendanceEntry> entries;
    QString sentence;
  } cases[] = {
      {QDate(2025, 3, 15), {Present("0001")}, kFutureAttendance},
      {mon, {Absent("0001", kSickLeave)}, "0001：病假请选择症状（发热、腹泻、呕吐、咳嗽、皮疹或其他）"},
      {mon, {Absent("0001", "旷课")}, "0001：请选择缺勤原因（病假、事假或其他）"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SaveClassDay(db, "中1", c.day, c.entries), c.sentence);
    EXPECT_EQ(rows(), 1);
    EXPECT_TRUE(AttendanceOfClassDay(db, "中1", mon).front().present);
  }
}

// A child is listed from the entry date on, 0004 from the 12th, and up to and including the leave
// date, 0005 on the 11th. 0006 has left with no leave date and is listed on neither day.
TEST_F(AttendanceStoreTest, OnlyChildrenInTheKindergartenOnTheDayAreListed) {
  AddChild(db, "0004", "新来", "中1", ChildStatus::Present, "男", QDate(2021, 5, 5));
  db.exec("UPDATE StudentInfo SET 入园日期 = '2025-03-12' WHERE 编号 = '0004'");
  AddChild(db, "0005", "走了", "中1", ChildStatus::Left, "女", QDate(2021, 5, 5));
  db.exec("UPDATE StudentInfo SET 离园日期 = '2025-03-11' WHERE 编号 = '0005'");
  AddChild(db, "0006", "早走", "中1", ChildStatus::Left, "女", QDate(2021, 5, 5));
  const auto numbers = [&](const QDate& day) {
    QStringList out;
    for (const auto& c : ChildrenOfClassOn(db, "中1", day)) out << c.number;
    return out.join(',');
  };
  EXPECT_EQ(numbers(QDate(2025, 3, 11)), "0001,0002,0005");
  EXPECT_EQ(numbers(QDate(2025, 3, 12)), "0001,0002,0004");
}

// After the table is dropped, AddMissingColumns names it among what it added, the class-and-day
// index comes back with it, and SchemaDifference then reports nothing.
TEST(AttendanceSchema, AnOlderDatabaseGetsTheTableAndItsIndexAtStart) {
  TempHome home;
  Database& db = home.db();
  db.exec("DROP TABLE Attendance");
  EXPECT_TRUE(AddMissingColumns(db).contains("Attendance"));
  EXPECT_EQ(db.scalar("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = 'Attendance_class_day'")
                .toInt(),
            1);
  EXPECT_EQ(SchemaDifference(db), "");
}

struct TemperatureCase {
  const char* name;
  const char* text;
  std::optional<int> tenths;
};
class TypedTemperature : public ::testing::TestWithParam<TemperatureCase> {};
// Accepted text has at most one decimal, with 33.9 and 43.1 outside the limits. A comma as the
// decimal mark is refused, and a whole number such as "38" gives 380.
TEST_P(TypedTemperature, IsReadInWholeTenths) {
  EXPECT_EQ(ParseTemperature(QString::fromUtf8(GetParam().text)), GetParam().tenths);
}
INSTANTIATE_TEST_SUITE_P(Cases, TypedTemperature,
                         ::testing::Values(TemperatureCase{"Normal", "36.8", 368},
                                           TemperatureCase{"FeverLimit", "37.3", 373},
                                           TemperatureCase{"Whole", "38", 380},
                                           TemperatureCase{"TwoDecimals", "37.25", std::nullopt},
                                           TemperatureCase{"TooLow", "33.9", std::nullopt},
                                           TemperatureCase{"TooHigh", "43.1", std::nullopt},
                                           TemperatureCase{"Comma", "36,8", std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });
