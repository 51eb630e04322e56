/*
 * Runs the --menu-report command the way the program's entry would, with "nutrition" prepended as
 * the program name, and checks the PDF it writes and the status and messages of its failures. The
 * fixture gives age group 4 a head count and puts rice at lunch and milk in the evening snack on
 * Monday. The report's text is read back from the PDF and matched against figures worked out by
 * hand. Failures of data or operator checks give status 1; usage errors give status 2.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include "menu/menu_report_cli.h"
#include "menu/menu_store.h"
#include "support/command_capture.h"
#include "support/pdf_text.h"
#include "support/temp_home.h"

namespace {

CapturedRun RunMenuReport(const QStringList& args) {
  return RunCapturing([&] { return RunMenuReportCommand(QStringList{"nutrition"} + args); });
}

class MenuReportCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    // Cleared before and after each test, so an operator password left in the environment cannot
    // make the report refuse.
    qunsetenv("NUTRITION_OPERATOR_PASSWORD");
    SaveHeadCount(home.db(), "4", 10, 10);
    // Lunch and the evening snack (default share 0, ticked because it has lines).
    SaveMenuLine(home.db(), kLunch, "星期一", "4", MenuLine{0, "米饭", "稻米", "011101", 900});
    SaveMenuLine(home.db(), kEveningSnack, "星期一", "4", MenuLine{0, "牛奶", "纯牛奶", "101101", 2000});
  }
  void TearDown() override { qunsetenv("NUTRITION_OPERATOR_PASSWORD"); }
  TempHome home;
};

TEST_F(MenuReportCommand, WritesTheDaysReport) {
  const QString pdf = home.home() + "menu.pdf";
  const CapturedRun r = RunMenuReport({"--menu-report", "星期一", "4", "--pdf", pdf});
  ASSERT_EQ(r.status, 0) << r.errors.toStdString();
  EXPECT_TRUE(r.errors.isEmpty()) << r.errors.toStdString();
  const QString text = PdfText(pdf);
  for (const char* expected : {"营养素评价", "米饭", "稻米", "晚点", "纯牛奶", "午餐"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
  // Lunch at 30 %, evening snack at 0 %: 20 × 0.3 = 6 persons; protein (900 g × 7.4 % +
  // 2000 g × 3.0 %) / 6 = 21.10 g against 30 g; energy standard (1300 + 1250) / 2.
  EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("30\\.00 +21\\.10 +0\\.70")))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("1275.00"))) << text.toStdString();
}

TEST_F(MenuReportCommand, DietNormSectionAssessesTheMealShares) {
  const QString pdf = home.home() + "norm.pdf";
  const CapturedRun r = RunMenuReport({"--menu-report", "星期一", "4", "--pdf", pdf});
  ASSERT_EQ(r.status, 0) << r.errors.toStdString();
  const QString text = PdfText(pdf);
  // The section heading must be present; the rows below pair a meal's energy share with its
  // allowed range and verdict, each matched on its own with spaces between the columns.
  EXPECT_TRUE(text.contains(QStringLiteral("膳食营养评价（托幼机构卫生保健标准）"))) << text.toStdString();
  // Rice 900 g × 346 kcal and milk 2000 g × 54 kcal per 100 g: lunch 3114 of 4194 kcal,
  // the evening snack counts with dinner (1080 kcal), nothing at breakfast.
  for (const char* expected : {"0.00 +25～35 +不达标", "74.25 +35～45 +不达标", "25.75 +25～35 +达标"})
    EXPECT_TRUE(text.contains(QRegularExpression(QString::fromUtf8(expected)))) << expected << "\n" << text.toStdString();
}

TEST_F(MenuReportCommand, FailuresAndUsage) {
  struct Case {
    QStringList args;
    int status;
    const char* message;
  } cases[] = {
      {{"--menu-report", "星期二", "4", "--pdf", "x.pdf"}, 1, "没有可导出的数据！"},
      {{"--menu-report", "星期八", "4", "--pdf", "x.pdf"}, 2, "用法"},
      {{"--menu-report", "星期一", "7", "--pdf", "x.pdf"}, 2, "用法"},
      {{"--menu-report", "星期一", "4"}, 2, "用法"},
      {{"--menu-report", "星期一", "4", "--pdf", "x.pdf", "--operator", "999"}, 1, "此操作员不存在!"},
  };
  // Each case checks the exit status and that the error text contains its message: an empty day or
  // an unknown operator gives 1, while an unknown weekday, an unknown age group or a missing --pdf
  // gives 2.
  for (const Case& c : cases) {
    const CapturedRun r = RunMenuReport(c.args);
    EXPECT_EQ(r.status, c.status) << c.args.join(' ').toStdString();
    EXPECT_TRUE(r.errors.contains(QString::fromUtf8(c.message))) << r.errors.toStdString();
  }
  // A wrong password in the environment must stop the report before any file is written.
  qputenv("NUTRITION_OPERATOR_PASSWORD", "wrong");
  const CapturedRun r = RunMenuReport({"--menu-report", "星期一", "4", "--pdf", home.home() + "y.pdf"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.errors.contains(QStringLiteral("口令不正确,请重新输入!"))) << r.errors.toStdString();
  EXPECT_FALSE(QFile::exists(home.home() + "y.pdf"));

  // No children of that age: the person-count sentence.
  qunsetenv("NUTRITION_OPERATOR_PASSWORD");
  // With zero children in the age group, the command fails with a fixed, space-padded message that
  // is compared exactly.
  SaveHeadCount(home.db(), "4", 0, 0);
  const CapturedRun none = RunMenuReport({"--menu-report", "星期一", "4", "--pdf", home.home() + "z.pdf"});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.errors, QStringLiteral("            没有加入人数!                     \n"));
}

}  // namespace
