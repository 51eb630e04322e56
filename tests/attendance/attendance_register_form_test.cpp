/*
 * Drives AttendanceRegisterForm through its own table, as a user would. The fixture finds the
 * list, day box and class box by object name, and it ticks cells, types into them and picks from
 * their combo boxes. The clock is pinned to Friday 14 March 2025, which makes that the day shown
 * and the 15th a future day. Three children are spread over two classes, and the first class opens
 * by default. The tests cover saving what was entered, refusing a future day or an incomplete row
 * without writing anything, and the question about unsaved work. The answer to that question is
 * queued in sink.saveAnswers before the action that asks it.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QTableWidget>

#include "attendance/attendance_register_form.h"
#include "attendance/attendance_store.h"
#include "children/children_test_support.h"
#include "support/window_test.h"
#include "widgets/date_box.h"

namespace {

using Form = AttendanceRegisterForm;

class AttendanceRegisterTest : public WindowTestFor<Form> {
 protected:
  AttendanceRegisterTest() {
    setNow(QDateTime(QDate(2025, 3, 14), QTime(8, 30)));
    AddChild(db, "0001", "王小明", "中1", ChildStatus::Present, "男", QDate(2021, 3, 12));
    AddChild(db, "0002", "李小红", "中1", ChildStatus::Present, "女", QDate(2021, 6, 1));
    AddChild(db, "0003", "张大山", "大1", ChildStatus::Present, "男", QDate(2019, 12, 31));
  }
  QTableWidget* list() { return form.findChild<QTableWidget*>("attendanceList"); }
  DateBox* dayBox() { return form.findChild<DateBox*>("dayBox"); }
  QComboBox* classBox() { return form.findChild<QComboBox*>("classBox"); }
  // Reason, symptom and finding cells are combo boxes set as cell widgets, so they are reached
  // through cellWidget instead of item.
  QComboBox* choice(int row, int column) { return static_cast<QComboBox*>(list()->cellWidget(row, column)); }
  // Setting the check state directly sets off the form's reaction to the cell, as a click would;
  // the next test relies on this when un-ticking presence clears the meals.
  void tick(int row, int column, bool on) { list()->item(row, column)->setCheckState(on ? Qt::Checked : Qt::Unchecked); }
  bool ticked(int row, int column) { return list()->item(row, column)->checkState() == Qt::Checked; }
  void setTemperature(int row, const QString& text) { list()->item(row, Form::kTemperatureColumn)->setText(text); }

  // These references are bound after the base fixture has made home and window, since a base class
  // is built before any member.
  Database& db = home.db();
  Form& form = *window;
};

// A meal's tick column is the first meal column of the list plus the meal's index.
constexpr int kLunchColumn = Form::kFirstMealColumnOfList + kLunch;
constexpr int kBreakfastColumn = Form::kFirstMealColumnOfList + kBreakfast;

}  // namespace

TEST_F(AttendanceRegisterTest, TodaysClassIsListedPresentWithTheServedMealsAndSavedAsTyped) {
  EXPECT_EQ(items(classBox()), (QStringList{"中1", "大1"}));
  EXPECT_EQ(dayBox()->date(), QDate(2025, 3, 14));
  ASSERT_EQ(list()->rowCount(), 2);
  EXPECT_EQ(list()->item(1, Form::kNameColumn)->text(), "李小红");
  EXPECT_TRUE(ticked(0, Form::kPresentColumn));
  EXPECT_TRUE(ticked(0, kLunchColumn));
  // The list hides the columns of meals the kindergarten does not serve.
  EXPECT_TRUE(list()->isColumnHidden(Form::kFirstMealColumnOfList + kMorningSnack)) << "a meal not served";

  tick(1, Form::kPresentColumn, false);
  EXPECT_FALSE(ticked(1, kLunchColumn)) << "an absent child ate nothing";
  ASSERT_TRUE(choose(choice(1, Form::kReasonColumn), "病假"));
  ASSERT_TRUE(choose(choice(1, Form::kSymptomColumn), "腹泻"));
  tick(0, kBreakfastColumn, false);
  setTemperature(0, "37.3");
  EXPECT_EQ(list()->item(0, Form::kTemperatureColumn)->foreground().color(), QColor(Qt::red)) << "37.3 is a fever";
  ASSERT_TRUE(choose(choice(0, Form::kFindingColumn), "发热"));
  ASSERT_TRUE(click(&form, "保存"));
  EXPECT_TRUE(sink.boxes.isEmpty()) << sink.last().toStdString();

  const auto saved = AttendanceOfClassDay(db, "中1", QDate(2025, 3, 14));
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_TRUE(saved[0].present);
  // 0001 keeps lunch, snack and dinner after breakfast is un-ticked, so the saved mask holds
  // exactly what stayed ticked.
  EXPECT_EQ(saved[0].meals, (1 << kLunch) | (1 << kAfternoonSnack) | (1 << kDinner));
  // The typed "37.3" is stored as whole tenths, 373.
  EXPECT_EQ(saved[0].temperatureTenths, 373);
  EXPECT_EQ(saved[0].finding, "发热");
  EXPECT_FALSE(saved[1].present);
  EXPECT_EQ(saved[1].meals, 0);
  EXPECT_EQ(saved[1].absence, "病假");
  EXPECT_EQ(saved[1].symptom, "腹泻");

  // The day shown again is the day as saved.
  dayBox()->setDate(QDate(2025, 3, 13));
  // Nothing is unsaved at this point, so the day changes without a question; the 13th has no
  // record and shows every child present.
  EXPECT_TRUE(ticked(1, Form::kPresentColumn));
  dayBox()->setDate(QDate(2025, 3, 14));
  EXPECT_FALSE(ticked(1, Form::kPresentColumn));
  EXPECT_EQ(choice(1, Form::kSymptomColumn)->currentText(), "腹泻");
  EXPECT_FALSE(ticked(0, kBreakfastColumn));
}

// A future day is refused both when it is picked and when it is saved, and the database stays
// empty.
TEST_F(AttendanceRegisterTest, AFutureDayIsRefusedAndListsNobody) {
  dayBox()->setDate(QDate(2025, 3, 15));
  EXPECT_EQ(sink.last(), "不能登记将来的出勤");
  EXPECT_EQ(list()->rowCount(), 0);
  sink.clear();
  ASSERT_TRUE(click(&form, "保存"));
  EXPECT_EQ(sink.last(), "不能登记将来的出勤");
  EXPECT_EQ(db.scalar("SELECT count(*) FROM Attendance").toInt(), 0);
}

TEST_F(AttendanceRegisterTest, AnAbsenceWithoutReasonOrABadTemperatureIsRefusedAndNothingSaved) {
  const struct {
    std::function<void()> edit;
    QString sentence;
  } cases[] = {
      {[&] { tick(1, Form::kPresentColumn, false); }, "0002：请选择缺勤原因（病假、事假或其他）"},
      {[&] { setTemperature(0, "373"); }, "0001 王小明：体温必须在34.0到43.0℃之间，保留一位小数"},
  };
  for (const auto& c : cases) {
    sink.clear();
    // Each case starts on a fresh unrecorded day, the 11th, and the queued Discard answers the
    // unsaved-work question if one is asked on the way.
    dayBox()->setDate(QDate(2025, 3, 10));
    sink.saveAnswers.enqueue(SaveAnswer::Discard);
    dayBox()->setDate(QDate(2025, 3, 11));
    c.edit();
    ASSERT_TRUE(click(&form, "保存"));
    EXPECT_EQ(sink.last(), c.sentence);
    // No row is written even though the other child's row was valid, so a refusal holds back the
    // whole class day.
    EXPECT_EQ(db.scalar("SELECT count(*) FROM Attendance").toInt(), 0);
  }
}

TEST_F(AttendanceRegisterTest, AnotherDayAsksBeforeDroppingUnsavedTicks) {
  tick(0, Form::kPresentColumn, false);
  ASSERT_TRUE(choose(choice(0, Form::kReasonColumn), "事假"));
  // Cancel must keep both the day shown and the absence that was ticked.
  sink.saveAnswers.enqueue(SaveAnswer::Cancel);
  dayBox()->setDate(QDate(2025, 3, 13));
  EXPECT_EQ(sink.last(), QString::fromUtf8(kUnsavedQuestion));
  EXPECT_EQ(dayBox()->date(), QDate(2025, 3, 14)) << "cancel keeps the day and its work";
  EXPECT_FALSE(ticked(0, Form::kPresentColumn));

  // Save writes the pending work under the 14th before the form moves on to the 13th.
  sink.saveAnswers.enqueue(SaveAnswer::Save);
  dayBox()->setDate(QDate(2025, 3, 13));
  EXPECT_EQ(AttendanceOfClassDay(db, "中1", QDate(2025, 3, 14)).front().absence, "事假") << "saved under its own day";
  EXPECT_TRUE(AttendanceOfClassDay(db, "中1", QDate(2025, 3, 13)).empty());
  // The 13th has no record, so the child shows as present again.
  EXPECT_TRUE(ticked(0, Form::kPresentColumn));
}
