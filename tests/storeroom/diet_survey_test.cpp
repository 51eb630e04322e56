/*
 * Tests the bookkeeping-method diet survey against a week worked by hand. HandWeek seeds one rice
 * receipt, daily rice issues and the attendance of four children into the home database.
 * DietSurveyStore checks that seed three ways: the figures ReadDietSurvey returns, the one-line
 * summary and PDF of the survey command, and the refusal sentences when issues or attendance are
 * missing. DietSurveyWindow feeds the same survey into the group analysis form, then checks the
 * heading and title, the printed report, and that showing the window again clears the survey.
 */
#include <gtest/gtest.h>


#include "analysis/group_analysis_form.h"
#include "analysis/group_report_preview.h"
#include "analysis/nutrient_rules.h"
#include "export/print_preview.h"
#include "export/report_template.h"
#include "storeroom/diet_survey.h"
#include "storeroom/diet_survey_cli.h"
#include "storeroom/diet_survey_dialog.h"
#include "storeroom/store_room_store.h"
#include "support/command_capture.h"
#include "support/pdf_text.h"
#include "support/temp_home.h"
#include "support/window_test.h"

namespace {

// A week by hand (2024-03-04 … 03-08): four children of 4 years each day, each eating
// breakfast, lunch, the afternoon snack and dinner (20 + 30 + 10 + 30 % of a day), so the
// equivalent head count is 5 × 4 × 0.9 = 18 child-days; rice issued 360 g a day = 1800 g,
// 100 g per child-day, which at 346 kcal per 100 g (edible share 100 %) is 346 kcal.
// Lunch-only milk on a weekend day (03-09) lies outside the week.
class HandWeek {
 public:
  // The receipt on 03-01 comes before every issue, so none is refused as earlier than the first
  // receipt; 10 kg for 5000 fen prices rice at 5.00 元 per kg.
  explicit HandWeek(Database& db) {
    std::vector<StoreLine> lines;
    StoreLine in;
    in.kind = StoreLineKind::Receipt;
    in.day = QDate(2024, 3, 1);
    in.foodid = QStringLiteral("011101");
    in.grams = 10000;
    in.amountFen = 5000;
    lines.push_back(in);
    // Six issues of 360 g, 03-04 to 03-09; only the 03-09 one is booked as loss ("损耗"), so it
    // never counts as a meal issue.
    for (int d = 4; d <= 9; ++d) {
      StoreLine out;
      out.kind = StoreLineKind::Issue;
      out.day = QDate(2024, 3, d);
      out.foodid = in.foodid;
      out.grams = 360;
      out.purpose = QString::fromUtf8(d == 9 ? "损耗" : kIssueForMeals);
      lines.push_back(out);
    }
    // AddStoreLines answers an empty string when it accepts the batch and a refusal sentence
    // otherwise.
    EXPECT_EQ(AddStoreLines(db, lines), QString());
    for (int child = 1; child <= 4; ++child) {
      // The two-digit, zero-padded child number after "90" gives "9001" … "9004".
      const QString number = QStringLiteral("90%1").arg(child, 2, 10, QLatin1Char('0'));
      db.exec("insert into StudentInfo (编号, 幼儿姓名, 班级类别, 性别, 出生年月, 入园日期, 状态) values (?, ?, '中1', '男', "
              "'2019-06-01', '2022-09-01', 0)",
              {number, QStringLiteral("幼儿%1").arg(child)});
      // Present on each weekday 03-04 … 03-08 with meal bits 0, 2, 3 and 4 set (1 + 4 + 8 + 16 =
      // 29); 4 children × 5 days = 20 child-days.
      for (int d = 4; d <= 8; ++d)
        db.exec("insert into Attendance (day, number, class, present, meals, absence) values (?, ?, '中1', 1, ?, '')",
                {QDate(2024, 3, d).toString(Qt::ISODate), number, (1 << 0) | (1 << 2) | (1 << 3) | (1 << 4)});
    }
  }
};

class DietSurveyStore : public ::testing::Test {
 protected:
  TempHome home;
  // Declared after home, so the database exists before HandWeek writes into it.
  HandWeek week{home.db()};
};

TEST_F(DietSurveyStore, OneWeekByHand) {
  // The range runs to 03-10 and so takes in the 03-09 loss issue, yet rice stays at 5 × 360 = 1800
  // g: only meal issues count.
  const DietSurvey s = ReadDietSurvey(home.db(), QDate(2024, 3, 4), QDate(2024, 3, 10));
  EXPECT_EQ(s.childDays, 20);
  ASSERT_EQ(s.rows.size(), 1u);
  EXPECT_EQ(s.rows[0].foodname, QStringLiteral("稻米"));
  EXPECT_EQ(static_cast<double>(s.rows[0].grams), 1800.0);
  EXPECT_NEAR(static_cast<double>(s.rows[0].cost), 9.0, 1e-9);  // 1.8 kg at 5.00 元
  EXPECT_EQ(s.setup.youngest, 4);
  EXPECT_EQ(s.setup.oldest, 4);
  EXPECT_EQ(s.setup.cells[TotalRowOf(4)][kEquivalentColumn], QStringLiteral("18"));
}

TEST_F(DietSurveyStore, CommandReportsTheIntakeAndTheHeading) {
  const QString pdf = home.home() + "survey.pdf";
  const CapturedRun r =
      RunCapturing([&] { return RunSurveyCommand({"nutrition", "--survey", "2024-03-04", "2024-03-08", "--pdf", pdf}); });
  ASSERT_EQ(r.status, 0) << r.errors.toStdString();
  EXPECT_EQ(r.output.trimmed(), QStringLiteral("膳食调查（记账法）2024-03-04至2024-03-08，人日数 20　折合人数:18"));
  const QString text = PdfText(pdf);
  for (const char* s : {"膳食调查（记账法）2024-03-04至2024-03-08", "折合人数:18", "年龄:4岁", "346.00",
                        "平均每人每日伙食费：0.50"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
}

// The first range has no issues at all; the second holds only the loss issue; both get the "no
// meal issue" sentence, status 1 and no PDF file.
TEST_F(DietSurveyStore, DaysWithoutIssuesOrAttendanceSaySo) {
  struct Case {
    const char* from;
    const char* to;
    const char* sentence;
  } cases[] = {{"2024-03-11", "2024-03-15", "2024-03-11至2024-03-15没有膳食出库记录，不能做记账法膳食调查"},
               {"2024-03-09", "2024-03-09", "2024-03-09至2024-03-09没有膳食出库记录，不能做记账法膳食调查"}};
  for (const Case& c : cases) {
    const QString pdf = home.home() + "none.pdf";
    const CapturedRun r =
        RunCapturing([&] { return RunSurveyCommand({"nutrition", "--survey", c.from, c.to, "--pdf", pdf}); });
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.errors.trimmed(), QString::fromUtf8(c.sentence));
    EXPECT_FALSE(QFile::exists(pdf));
  }
  // With issues still present but attendance gone, the refusal turns to the missing head count.
  home.db().exec("delete from Attendance");
  const CapturedRun r = RunCapturing(
      [&] { return RunSurveyCommand({"nutrition", "--survey", "2024-03-04", "2024-03-08", "--pdf", home.home() + "x.pdf"}); });
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.errors.trimmed(), QStringLiteral("2024-03-04至2024-03-08无出勤记录，不能计算人日数"));
}

class DietSurveyWindow : public WindowTestFor<GroupAnalysisForm> {
 protected:
  HandWeek week{home.db()};
};

TEST_F(DietSurveyWindow, OpensInTheGroupAnalysisWithItsRowsAndHeadCounts) {
  // Unlike the store tests, the range ends on 03-08, the last attended day.
  const DietSurvey survey = ReadDietSurvey(home.db(), QDate(2024, 3, 4), QDate(2024, 3, 8));
  act([&] { FillGroupAnalysisFromSurvey(*window, survey); });
  ASSERT_TRUE(window->onIntakePage());
  EXPECT_EQ(static_cast<double>(window->W()), 18.0);
  ASSERT_EQ(window->intakeRows().size(), 1u);
  // 1800 g over 18 equivalent children is 100 g each, and 100 g × 346 kcal / 100 g = 346 kcal.
  EXPECT_NEAR(static_cast<double>(window->evaluation().intake(kEnergy)), 346.0, 1e-9);
  EXPECT_TRUE(window->headingText().startsWith(QStringLiteral("膳食调查（记账法）2024-03-04至2024-03-08，人日数 20")));
  EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral("膳食调查（记账法）2024-03-04至2024-03-08，人日数 20")));
  // The report of the window carries the survey's period and heading.
  InstallGroupReportActions();
  QString printed;
  // The hook keeps the report's plain text instead of opening a preview.
  SetPreviewHookForTests([&](std::shared_ptr<PagedDocument> d, const QString&) {
    printed = static_cast<ReportTemplate*>(d.get())->plainText();
  });
  act([&] { window->onReportClicked(); });
  EXPECT_TRUE(printed.contains(QStringLiteral("2024-03-04至2024-03-08"))) << printed.toStdString();
  EXPECT_TRUE(printed.contains(QStringLiteral("人日数 20"))) << printed.toStdString();
  // Showing the window again starts afresh, without the survey's heading.
  window->hide();
  window->show();
  QApplication::processEvents();
  EXPECT_FALSE(window->periodNote().has_value());
  EXPECT_EQ(window->windowTitle(), QStringLiteral("儿童群体营养分析"));
}

}  // namespace
