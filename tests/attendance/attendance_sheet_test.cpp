/*
 * Covers the monthly attendance sheet in its window and on the command line, the rule that flags a
 * cluster of sick leaves, and the sick-leave follow-up window. RecordMarch saves three days for
 * class 中1, and the sheet form and command tests share it, along with the hand-counted rates in
 * its comment. The command test runs RunAttendanceCommand through RunCapturing and checks the exit
 * status, the printed text and the text pulled from the written PDF. The outbreak cases feed
 * SickRecord lists straight to OutbreakSignals. The follow-up test saves its own days and reads
 * three widgets found by name.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QTableWidget>

#include "attendance/attendance_cli.h"
#include "attendance/attendance_sheet_form.h"
#include "attendance/attendance_store.h"
#include "attendance/sick_leave_form.h"
#include "attendance/sick_leave_rules.h"
#include "children/children_test_support.h"
#include "support/command_capture.h"
#include "support/pdf_text.h"
#include "support/window_test.h"

namespace {

// A present child who ate lunch only, which is enough to count as here on the sheet.
AttendanceEntry Here(const QString& number) {
  AttendanceEntry e;
  e.number = number;
  e.meals = 1 << kLunch;
  return e;
}
// The symptom is optional because only a sick leave needs one.
AttendanceEntry Away(const QString& number, const QString& reason, const QString& symptom = {}) {
  AttendanceEntry e;
  e.number = number;
  e.present = false;
  e.absence = reason;
  e.symptom = symptom;
  return e;
}

// March 2025 of 中1: the 3rd all three here; the 4th 0002 sick (腹泻); the 5th 0003 on
// personal leave. By hand: days present 3, 2, 2; rates 100, 66.7, 66.7; the month 7 / 9 = 77.8 %.
void RecordMarch(Database& db) {
  AddChild(db, "0001", "王小明", "中1");
  AddChild(db, "0002", "李小红", "中1", ChildStatus::Present, "女");
  AddChild(db, "0003", "张大山", "中1");
  ASSERT_EQ(SaveClassDay(db, "中1", QDate(2025, 3, 3), {Here("0001"), Here("0002"), Here("0003")}), "");
  ASSERT_EQ(SaveClassDay(db, "中1", QDate(2025, 3, 4), {Here("0001"), Away("0002", kSickLeave, "腹泻"), Here("0003")}), "");
  ASSERT_EQ(SaveClassDay(db, "中1", QDate(2025, 3, 5), {Here("0001"), Here("0002"), Away("0003", kPersonalLeave)}), "");
}

// The records are saved in the constructor, ahead of any test body that reads the window's sheets.
class AttendanceSheet : public WindowTestFor<AttendanceSheetForm> {
 protected:
  AttendanceSheet() {
    setNow(QDateTime(QDate(2025, 3, 20), QTime(9, 0)));
    RecordMarch(home.db());
  }
};

}  // namespace

TEST_F(AttendanceSheet, MarksDaysPresentAndRatesAsCountedByHand) {
  const auto& sheets = window->sheets();
  ASSERT_EQ(sheets.size(), 1u);
  const ClassMonthSheet& s = sheets.front();
  // March has 31 days, so the sheet has a column for each of them, recorded or not.
  EXPECT_EQ(s.days, 31);
  ASSERT_EQ(s.children.size(), 3u);
  // Marks are indexed from zero by day of month, so marks[2] is 3 March and marks[5] is the
  // unrecorded 6th, which stays blank.
  EXPECT_EQ(s.children[1].marks[2], "√");
  EXPECT_EQ(s.children[1].marks[3], "病");
  EXPECT_EQ(s.children[2].marks[4], "事");
  EXPECT_EQ(s.children[0].marks[5], "");
  EXPECT_EQ(s.children[0].daysPresent, 3);
  EXPECT_EQ(s.children[1].daysPresent, 2);
  // Index 3 is 4 March, when 2 of 3 children were present: 66.7 %.
  EXPECT_EQ(RateText(s.dayRate(3)), "66.7%");
  EXPECT_EQ(RateText(s.monthRate()), "77.8%");
  EXPECT_TRUE(window->findChild<QLabel*>("summaryLabel")->text().contains("中1 77.8%"));

  // A month with no records gives no sheets, and printing reports the same sentence as the summary
  // instead of printing an empty sheet.
  window->setMonth(2025, 2);
  EXPECT_TRUE(window->sheets().empty());
  EXPECT_EQ(window->findChild<QLabel*>("summaryLabel")->text(), "中1 2025年2月没有出勤记录");
  ASSERT_TRUE(click(window.get(), "打印"));
  EXPECT_EQ(sink.last(), "中1 2025年2月没有出勤记录");
}

TEST(AttendanceCommand, WritesTheMonthsSheetAndSpreadsheetOrSaysThereIsNone) {
  TempHome home;
  RecordMarch(home.db());
  const QString pdf = home.home() + "sheet.pdf", xlsx = home.home() + "sheet.xlsx";
  CapturedRun r = RunCapturing(
      [&] { return RunAttendanceCommand({"nutrition", "--attendance", "2025-03", "--pdf", pdf, "--xlsx", xlsx}); });
  ASSERT_EQ(r.status, 0) << r.errors.toStdString();
  EXPECT_TRUE(r.output.contains("中1 出勤率 77.8%")) << r.output.toStdString();
  EXPECT_TRUE(QFile::exists(xlsx));
  // The PDF is matched with patterns, where " +" allows any run of spaces between cells; the PDF
  // shows the rates as whole numbers, 67, while the screen shows 66.7.
  const QString text = PdfText(pdf);
  for (const char* expected : {"幼儿出勤月报表", "2025年3月", "李小红 +√ +病 +√ +2", "出勤率\\(%\\) +100 +67 +67"})
    EXPECT_TRUE(text.contains(QRegularExpression(QString::fromUtf8(expected)))) << expected << "\n" << text.toStdString();

  const struct {
    QStringList args;
    int status;
    const char* message;
  } cases[] = {
      {{"--attendance", "2025-02", "--pdf", pdf}, 1, "2025年2月没有出勤记录"},
      {{"--attendance", "2025-03", "--class", "大1", "--pdf", pdf}, 1, "大1 2025年3月没有出勤记录"},
      {{"--attendance", "2025-13", "--pdf", pdf}, 2, "用法"},
      {{"--attendance", "2025-03"}, 2, "用法"},
  };
  // A month without records exits with 1, and a bad month or a missing output file exits with 2
  // and the usage text.
  for (const auto& c : cases) {
    r = RunCapturing([&] { return RunAttendanceCommand(QStringList{"nutrition"} + c.args); });
    EXPECT_EQ(r.status, c.status) << c.args.join(' ').toStdString();
    EXPECT_TRUE(r.errors.contains(QString::fromUtf8(c.message))) << r.errors.toStdString();
  }
}

namespace {
struct OutbreakCase {
  const char* name;
  std::vector<SickRecord> records;
  QStringList expected;
};
// Every record falls in March 2025 and is marked as sick leave, so only the day, class, child and
// symptom vary from case to case.
SickRecord Sick(int day, const char* cls, const char* number, const char* symptom) {
  SickRecord r;
  r.day = QDate(2025, 3, day);
  r.className = cls;
  r.number = number;
  r.sickLeave = true;
  r.symptom = symptom;
  return r;
}
class Outbreak : public ::testing::TestWithParam<OutbreakCase> {};
}  // namespace

// A signal needs three different children in one class with the same symptom within three days.
// ThreeDays shows that a run carrying on past the window merges into one signal: four children
// from the 3rd to the 6th. FourDaysApart, OneChildManyDays, OtherSymptom and OtherClass each break
// one condition and give nothing.
TEST_P(Outbreak, ThreeChildrenOfAClassWithOneSymptomWithinThreeDaysAreASignal) {
  QStringList texts;
  for (const OutbreakSignal& s : OutbreakSignals(GetParam().records)) texts << OutbreakText(s);
  EXPECT_EQ(texts, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Outbreak,
    ::testing::Values(
        OutbreakCase{"OneDay",
                     {Sick(3, "中1", "0001", "腹泻"), Sick(3, "中1", "0002", "腹泻"), Sick(3, "中1", "0003", "腹泻")},
                     {"中1 2025-03-03 腹泻 3人，请按规定报告"}},
        OutbreakCase{"ThreeDays",
                     {Sick(3, "中1", "0001", "腹泻"), Sick(4, "中1", "0002", "腹泻"), Sick(5, "中1", "0003", "腹泻"),
                      Sick(6, "中1", "0004", "腹泻")},
                     {"中1 2025-03-03至2025-03-06 腹泻 4人，请按规定报告"}},
        OutbreakCase{"FourDaysApart",
                     {Sick(3, "中1", "0001", "腹泻"), Sick(4, "中1", "0002", "腹泻"), Sick(6, "中1", "0003", "腹泻")},
                     {}},
        OutbreakCase{"OneChildManyDays",
                     {Sick(3, "中1", "0001", "发热"), Sick(4, "中1", "0001", "发热"), Sick(5, "中1", "0001", "发热")},
                     {}},
        OutbreakCase{"OtherSymptom",
                     {Sick(3, "中1", "0001", "腹泻"), Sick(3, "中1", "0002", "腹泻"), Sick(3, "中1", "0003", "呕吐")},
                     {}},
        OutbreakCase{"OtherClass",
                     {Sick(3, "中1", "0001", "腹泻"), Sick(3, "中1", "0002", "腹泻"), Sick(3, "中2", "0003", "腹泻")},
                     {}}),
    [](const auto& info) { return std::string(info.param.name); });

class SickLeaveFollowUp : public WindowTestFor<SickLeaveForm> {
 protected:
  SickLeaveFollowUp() { setNow(QDateTime(QDate(2025, 3, 20), QTime(9, 0))); }
};

TEST_F(SickLeaveFollowUp, ListsSickLeavesAndFeversWarnsOfAClusterAndCountsEachChildsDays) {
  Database& db = home.db();
  for (const char* n : {"0001", "0002", "0003", "0004"}) AddChild(db, n, n, "小1");
  // 0004 is present with 37.3, which puts a fever row in the record table without a sick leave.
  AttendanceEntry warm = Here("0004");
  warm.temperatureTenths = 373;
  ASSERT_EQ(SaveClassDay(db, "小1", QDate(2025, 3, 10),
                         {Away("0001", kSickLeave, "腹泻"), Away("0002", kSickLeave, "腹泻"), Here("0003"), warm}), "");
  ASSERT_EQ(SaveClassDay(db, "小1", QDate(2025, 3, 11),
                         {Away("0001", kSickLeave, "腹泻"), Here("0002"), Away("0003", kSickLeave, "腹泻"), Here("0004")}),
            "");
  // 0001 on both days, 0002 on the 10th and 0003 on the 11th are three children with the same
  // symptom, so a warning follows.
  window->setPeriod(QDate(2025, 3, 1), QDate(2025, 3, 20));
  EXPECT_EQ(window->findChild<QLabel*>("warningLabel")->text(), "警示：小1 2025-03-10至2025-03-11 腹泻 3人，请按规定报告");
  auto* records = window->findChild<QTableWidget*>("recordTable");
  // The record table has four sick-leave days plus 0004's fever, but the child table lists only
  // the three on sick leave; 0001 has 2 days in column 3.
  EXPECT_EQ(records->rowCount(), 5) << "four sick days and one fever";
  auto* children = window->findChild<QTableWidget*>("childTable");
  ASSERT_EQ(children->rowCount(), 3);
  EXPECT_EQ(children->item(0, 0)->text(), "0001");
  EXPECT_EQ(children->item(0, 3)->text(), "2");
}
