/*
 * Tests the command-line reports. RunCommand dispatches to the single or group report command as
 * main() does, and RunCapturing records the exit status and standard error. A saved group file
 * with W = 59 and a saved one-child file are written into the TempHome folder, rendered to PDF and
 * read back with PdfText to check key figures. Refusals must exit non-zero, print their message
 * and leave no PDF: unknown operator, wrong password from NUTRITION_OPERATOR_PASSWORD, bad files,
 * an unwritable PDF path, and missing or conflicting options.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "analysis/group_file_rules.h"
#include "analysis/group_report_cli.h"
#include "analysis/individual_rules.h"
#include "data/text_rules.h"
#include "three_year_old_sample.h"
#include "support/command_capture.h"
#include "support/pdf_text.h"
#include "support/temp_home.h"

namespace {

// The program name is put first so the command sees its arguments as main() would pass them.
CapturedRun RunCommand(const QStringList& args) {
  // As main() dispatches: the single report when it is asked for, else the group report.
  const auto run = args.contains("--single-report") ? RunSingleReportCommand : RunGroupReportCommand;
  return RunCapturing([&] { return run(QStringList{"nutrition"} + args); });
}

// Writes the bytes and returns the path, so a call can be used inline as a command argument.
QString WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(bytes);
  return path;
}

// Twenty 3-year-olds eating breakfast, lunch and the afternoon snack for five days: W = 59.
QByteArray SavedAnalysis() {
  // Costs are 48 + 30 = 78 yuan; with W = 59 from the block, the report shows 78 / 59 = 1.32.
  GroupFileSetup s;
  s.startDate = QDateTime(QDate(2024, 3, 4), QTime(0, 0));
  s.youngestAge = 3;
  s.oldestAge = 3;
  s.mealPercent = {20, 0, 30, 10, 30, 0};
  s.remainder = "10";
  FillThreeYearOldBlock(s);
  return GroupFileBytes(s, {{"011101", QStringLiteral("稻米"), 12000, QStringLiteral("4元/公斤"), 48, "0001"},
                            {"111101", QStringLiteral("鸡蛋"), 3000, QStringLiteral("10元/公斤"), 30, "0002"}});
}

class GroupReportCommand : public ::testing::Test {
 protected:
  // The password variable is cleared before and after each test, so a value from the environment
  // or from another test cannot change the outcome.
  void SetUp() override { qunsetenv("NUTRITION_OPERATOR_PASSWORD"); }
  void TearDown() override { qunsetenv("NUTRITION_OPERATOR_PASSWORD"); }
  TempHome home;
};

}  // namespace

TEST_F(GroupReportCommand, WritesTheReportOfASavedFile) {
  const QString file = WriteFile(home.home() + "a.txt", SavedAnalysis());
  const QString pdf = home.home() + "out.pdf";
  const CapturedRun r = RunCommand({"--group-report", file, "--pdf", pdf});
  EXPECT_EQ(r.status, 0) << r.errors.toStdString();
  EXPECT_TRUE(r.errors.isEmpty()) << r.errors.toStdString();
  const QString text = PdfText(pdf);
  // The report's equivalent count must equal the block total W = 59.
  EXPECT_TRUE(text.contains(QStringLiteral("折合人数:59")));
  EXPECT_TRUE(text.contains(QStringLiteral("1.32/元")));  // 78 / 59
  // With no --operator option the report names the default operator.
  EXPECT_TRUE(text.contains(QStringLiteral("填报人:管理员")));
  EXPECT_TRUE(text.contains(QStringLiteral("鸡蛋")));

  // The same in UTF-8 with bare line feeds, and the operator named.
  QString utf8 = *DecodeSavedText(SavedAnalysis());
  // Decoding and writing back as UTF-8 with bare LF checks that the command also accepts that
  // form.
  utf8.replace("\r\n", "\n");
  const QString file2 = WriteFile(home.home() + "b.txt", utf8.toUtf8());
  const QString pdf2 = home.home() + "out2.pdf";
  EXPECT_EQ(RunCommand({"--group-report", file2, "--pdf", pdf2, "--operator", "001"}).status, 0);
  EXPECT_TRUE(PdfText(pdf2).contains(QStringLiteral("折合人数:59")));
}

TEST_F(GroupReportCommand, RefusalsAndBadFilesGoToStandardError) {
  const QString file = WriteFile(home.home() + "a.txt", SavedAnalysis());
  const QString pdf = home.home() + "out.pdf";

  // An unknown operator code gives a non-zero status.
  CapturedRun r = RunCommand({"--group-report", file, "--pdf", pdf, "--operator", "999"});
  EXPECT_NE(r.status, 0);
  EXPECT_TRUE(r.errors.contains(QStringLiteral("此操作员不存在!"))) << r.errors.toStdString();

  // The password is taken from the environment, and a wrong one is refused.
  qputenv("NUTRITION_OPERATOR_PASSWORD", "wrong");
  r = RunCommand({"--group-report", file, "--pdf", pdf});
  EXPECT_NE(r.status, 0);
  EXPECT_TRUE(r.errors.contains(QStringLiteral("口令不正确,请重新输入!")));
  qunsetenv("NUTRITION_OPERATOR_PASSWORD");

  QByteArray truncated = SavedAnalysis();
  truncated.truncate(truncated.size() / 2);
  // A text where the 3-year total belongs: the window's sentence, not the grid's.
  QByteArray textCount = SavedAnalysis();
  // The surrounding CR LF make the match hit the grid's total line of 59, which becomes words.
  textCount.replace("\r\n59\r\n", "\r\nfifty-nine\r\n");
  ASSERT_NE(textCount, SavedAnalysis());
  // Half a file, an empty file, a binary header and a word for a number all give the same one-line
  // message.
  for (const QByteArray& bad : {truncated, QByteArray(), QByteArray("\x7f" "ELF\x02\x01\x01\0\0\0", 10), textCount}) {
    r = RunCommand({"--group-report", WriteFile(home.home() + "bad.txt", bad), "--pdf", pdf});
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(r.errors.trimmed(), QStringLiteral("选择的群体食谱有错"));
  }
  // The PDF was never written, because every run above was refused.
  EXPECT_FALSE(QFile::exists(pdf)) << "no report after a refusal";

  // Leaving out --pdf is a usage error with status 2, and the message names the option.
  r = RunCommand({"--group-report", file});
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(r.errors.contains("--pdf"));

  // A folder that cannot be written.
  r = RunCommand({"--group-report", file, "--pdf", home.home() + "no/such/folder/out.pdf"});
  // A PDF path whose folders do not exist fails with the write message.
  EXPECT_NE(r.status, 0);
  EXPECT_TRUE(r.errors.contains(QStringLiteral("无法写入PDF文件")));
}

TEST_F(GroupReportCommand, SingleReportOfASavedIndividualFile) {
  // Three days of one 1-year-old boy's meals: 600 g of a food with 20 g protein per 100 g.
  const QString file = WriteFile(home.home() + "child.txt",
                                 SingleFileBytes({"0007", "王小明", "男", 1}, 3,
                                                 {{"121901", "蛋白测试", 600, "10元/公斤", 6, "0001"},
                                                  {"031301", "豆腐测试", 300, "4元/公斤", 1.2, "0002"}}));
  const QString pdf = home.home() + "child.pdf";
  CapturedRun r = RunCommand({"--single-report", file, "--pdf", pdf});
  EXPECT_EQ(r.status, 0) << r.errors.toStdString();
  EXPECT_TRUE(r.errors.isEmpty()) << r.errors.toStdString();
  const QString text = PdfText(pdf);
  // Costs of 6 + 1.2 = 7.2 yuan over 3 days give 2.40.
  for (const char* expected : {"王小明", "0007", "1岁", "2.40/元", "豆腐测试",
                               "48.10"})  // protein per day: (120 + 24.3) / 3 = 48.10 g
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
  // The single report has no equivalent count.
  EXPECT_FALSE(text.contains(QStringLiteral("折合人数")));

  // A group file names no child: the individual report refuses it and says where it belongs.
  const QString pdf2 = home.home() + "group.pdf";
  // A group file given to the single report is refused with status 1 and a message pointing to the
  // group analysis.
  r = RunCommand({"--single-report", WriteFile(home.home() + "g.txt", SavedAnalysis()), "--pdf", pdf2});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.errors.trimmed(), QStringLiteral("这是群体分析文件，请在群体营养分析中打开。"));
  EXPECT_FALSE(QFile::exists(pdf2));

  r = RunCommand({"--single-report", file, "--pdf", pdf2, "--operator", "999"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.errors.contains(QStringLiteral("此操作员不存在!")));

  // One report at a time.
  r = RunCommand({"--single-report", file, "--group-report", file, "--pdf", pdf2});
  // Asking for both reports is a usage error with status 2, and the message names --single-report.
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(r.errors.contains("--single-report"));
}
