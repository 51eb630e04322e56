/*
 * Drives the group report end to end. FormGroupStandard turns a head-count setup into a standard,
 * GroupIntakeAnalysis turns food rows into an analysis, and FillGroupReport writes both into a
 * ReportTemplate whose named objects are then read back and printed to PDF. PDF text is read
 * through PdfText, and in one test through pdftotext's word boxes, so layout can be checked as
 * well as values. TempHome gives each test its own home and template folder, which lets the tests
 * delete templates and watch for the 未加载打印模板 message caught by RecordingSink. The statistics
 * report follows the same fill-then-read path with its own template.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "analysis/group_report.h"
#include "analysis/intake_store.h"
#include "data/paths.h"
#include "support/recording_sink.h"
#include "support/pdf_text.h"
#include "three_year_old_sample.h"
#include "support/temp_home.h"

namespace {

// Twenty 3-year-olds with 20 / 20 / 18 over five days give W = 59; four-year-olds
// typed as an equivalent total of 0 take no part.
GroupSetup SetupOf59(const QDate& start) {
  // The setup is built for start plus five days. The grid is then recomputed after
  // FillThreeYearOldDays so that perDay and perMeal follow the filled cells rather than the
  // defaults.
  GroupSetup s = DefaultGroupSetup(start.addDays(5));
  FillThreeYearOldDays(s.cells);
  RecomputeGrid(s.cells, s.meals, s.perDay, s.perMeal);
  return s;
}

// Three foods with amount, price text and cost: 48 + 30 + 15 = 93 is the total cost behind Memo38,
// and the 2500 of carrot feeds jsl6 and jsl7.
std::vector<IntakeRow> SampleRows() {
  std::vector<IntakeRow> rows(3);
  rows[0] = {"011101", QStringLiteral("稻米"), QStringLiteral("4元/公斤"), 12000, 48, "0001"};
  rows[1] = {"111101", QStringLiteral("鸡蛋"), QStringLiteral("10元/公斤"), 3000, 30, "0002"};
  rows[2] = {"041201", QStringLiteral("胡萝卜"), QStringLiteral("3元/斤"), 2500, 15, "0003"};
  return rows;
}

}  // namespace

TEST(GroupReportFill, RealAnalysisPrintsToPdf) {
  TempHome home;
  RecordingSink sink;
  const GroupSetup setup = SetupOf59(QDate(2024, 3, 4));
  const GroupStandardResult standard = FormGroupStandard(home.db(), setup);
  // Stops at once if the setup does not give 59, since every expected figure below divides by it.
  ASSERT_DOUBLE_EQ(static_cast<double>(standard.W), 59.0);
  const IntakeAnalysis analysis = GroupIntakeAnalysis(home.db(), standard, SampleRows());
  ASSERT_TRUE(analysis.evaluation().defined[kProtein]);

  ReportTemplate report;
  // The band is built from the analysis rows and the analysis's own divisor, the same figure the
  // headings divide by.
  FillGroupReport(report, GroupReportInputOf(analysis, setup, QStringLiteral("管理员")),
                  GroupReportBand(analysis.rows(), analysis.divisor()));
  // Filling must raise no message; if one appears, the last one is streamed into the failure.
  EXPECT_TRUE(sink.texts().isEmpty()) << sink.last().toStdString();
  EXPECT_EQ(report.text("STime"), QStringLiteral("折合人数:59"));
  EXPECT_EQ(report.text("Memo38"), QStringLiteral("1.58/元"));  // 93 / 59
  // 胡萝卜 is a code-04 vegetable named in the green list.
  EXPECT_EQ(report.text("jsl6"), QString::number(2500.0 / 59, 'f', 2));
  EXPECT_EQ(report.text("jsl7"), report.text("jsl6"));
  // MA3 carries the protein ratio exactly as the evaluation formats it, so the report adds no
  // formatting of its own.
  EXPECT_EQ(report.text("MA3"), analysis.evaluation().ratioText(kProtein));

  const QString pdf = home.home() + "report.pdf";
  ASSERT_TRUE(report.writePdf(pdf));
  const QString text = PdfText(pdf);
  for (const QString& expected : {QStringLiteral("幼儿膳食营养分析报告"), QStringLiteral("折合人数:59"),
                                  QStringLiteral("1.58/元"), QStringLiteral("填报人:管理员"), QStringLiteral("鸡蛋"),
                                  QStringLiteral("12000.00"), QStringLiteral("园长签字")})
    EXPECT_TRUE(text.contains(expected)) << expected.toStdString();
  // Under the title: the week and the ages the analysis covers.
  EXPECT_TRUE(text.contains(QStringLiteral("分析时间:2024-03-04至2024-03-08"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("年龄:2岁至6岁")));
  // A filed form, not half-empty pages: three foods and the diet norm section fit on three pages.
  EXPECT_LE(text.count('\f'), 3) << text.toStdString();
  // A zero or missing divisor must print a dash, never the text of a NaN.
  EXPECT_FALSE(text.contains("nan")) << text.toStdString();
}

TEST(GroupReportFill, WorkedFiguresThroughTheRenderedReport) {
  TempHome home;
  GroupReportInput in;
  // Figures are set by hand so each printed value can be traced: 120.5 / 40 = 3.01 per unit, 1250
  // × 4.184 = 5230.00, protein 45.678 rounds to 45.68, and 45.68 × 4 = 182.72.
  in.heading = GroupHeadingText(40);
  in.W = 40;
  in.totalCost = 120.5;
  in.defined.fill(true);
  in.standard.fill(10);
  in.ratio.fill(1);
  in.shownRatio.fill(1);
  in.intake.fill(10);
  in.standard[kEnergy] = in.intake[kEnergy] = 1250;
  in.standard[kProtein] = in.intake[kProtein] = 45.678L;
  // Protein by source 300 / 100 / 100 / 0 gives o1% = 300 of 500 = 60.00; the other source rows
  // stay zero, so T1% prints 0.00 rather than a dash.
  in.tallies.sources[0] = {300, 100, 100, 0};
  in.tallies.groupGrams[10] = in.tallies.groupGrams[11] = 400;  // 猪肝 in jsl11 and jsl12
  in.operatorName = QStringLiteral("王老师");
  ReportTemplate report;
  // An empty band: the report still fills and prints with no food rows.
  FillGroupReport(report, in, {});
  const QString pdf = home.home() + "worked.pdf";
  ASSERT_TRUE(report.writePdf(pdf));
  const QString text = PdfText(pdf);
  for (const char* expected : {"3.01/元", "1250.00", "5230.00", "45.68", "182.72", "300.00", "60.00", "20.00",
                               "10.00", "填报人:王老师"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
  EXPECT_EQ(report.text("o1%"), "60.00");
  EXPECT_EQ(report.text("T1%"), "0.00");
  // 400 grams over W 40 gives 10.00.
  EXPECT_EQ(report.text("jsl12"), "10.00");
}

TEST(GroupReportFill, AdviceKeepsItsBlanksInThePdf) {
  TempHome home;
  // Where the PDF puts the first food of the energy advice, in points from the left.
  auto foodPosition = [&](const QString& advice, const QString& file) {
    GroupReportInput in;
    in.heading = GroupHeadingText(40);
    in.W = 40;
    in.defined.fill(true);
    in.standard.fill(10);
    in.intake.fill(7);
    in.ratio.fill(0.7L);
    in.shownRatio.fill(0.7L);
    in.advice[kEnergy] = advice;
    ReportTemplate report;
    FillGroupReport(report, in, {});
    EXPECT_EQ(report.text("MD4"), advice);
    const QString pdf = home.home() + file;
    EXPECT_TRUE(report.writePdf(pdf));
    QProcess p;
    // pdftotext -bbox lists each word with its box; '-' sends the listing to stdout so no extra
    // file is written.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    const QString boxes = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression word(QStringLiteral("<word xMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
    for (auto it = word.globalMatch(boxes); it.hasNext();) {
      const auto m = it.next();
      // The food may be joined to the next characters in one word, so the match is on the start of
      // the word text.
      if (m.captured(2).startsWith(QStringLiteral("猪排骨肉"))) return m.captured(1).toDouble();
    }
    // No such word: the failure shows the whole box listing and 0.0 is returned.
    ADD_FAILURE() << boxes.toStdString();
    return 0.0;
  };
  // Energy's low text has three blanks after the colon: they stay as wide as written.
  const QString rest = QStringLiteral("猪排骨肉、花生油、芝麻酱、巧克力、VC饼干、苦杏仁、牛肉干、火腿、麻花。");
  const double three = foodPosition(QStringLiteral("摄入低下,建议增加以下食物:   ") + rest, "three.pdf");
  const double one = foodPosition(QStringLiteral("摄入低下,建议增加以下食物: ") + rest, "one.pdf");
  // Two extra blanks must push the food more than three points right; blanks collapsed into one
  // would put both at nearly the same x.
  EXPECT_GT(three - one, 3.0) << three << " " << one;
}

TEST(GroupReportFill, ListChecksAndMissingTemplates) {
  TempHome home;
  RecordingSink sink;
  // Without a list the message has no exclamation mark; a list with zero rows gives the one with
  // it; one row passes.
  EXPECT_FALSE(runUserAction([] { CheckReportList(false, 3); }));
  EXPECT_EQ(sink.last(), QStringLiteral("请先增加食谱"));
  EXPECT_FALSE(runUserAction([] { CheckReportList(true, 0); }));
  EXPECT_EQ(sink.last(), QStringLiteral("请先增加食谱！"));
  EXPECT_TRUE(runUserAction([] { CheckReportList(true, 1); }));

  GroupReportInput in;
  // A template without STime is as good as none.
  QFile f(TemplateDir() + QStringLiteral("食谱11.html"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("<html><body>{{Memo38}}</body></html>");
  f.close();
  ReportTemplate noSTime;
  EXPECT_FALSE(runUserAction([&] { FillGroupReport(noSTime, in, {}); }));
  EXPECT_EQ(sink.last(), QStringLiteral("未加载打印模板"));

  // With the file gone the same message appears, and only once, since the sink was cleared just
  // before.
  ASSERT_TRUE(QFile::remove(TemplateDir() + QStringLiteral("食谱11.html")));
  ReportTemplate missing;
  sink.clear();
  EXPECT_FALSE(runUserAction([&] { FillGroupReport(missing, in, {}); }));
  EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("未加载打印模板")});
}

TEST(GroupReportFill, StatisticsReport) {
  TempHome home;
  RecordingSink sink;
  ReportTemplate report;
  // The statistics band takes the rows and a divisor of 59 directly; memo2 and Memo6 take the
  // heading and operator.
  FillStatisticsReport(report, QStringLiteral("折合人数:59"), QStringLiteral("管理员"),
                       GroupReportBand(SampleRows(), 59));
  EXPECT_EQ(report.text("memo2"), QStringLiteral("折合人数:59"));
  EXPECT_EQ(report.text("Memo6"), QStringLiteral("填报人:管理员"));
  const QString text = report.plainText();
  EXPECT_TRUE(text.contains(QStringLiteral("胡萝卜")));
  EXPECT_TRUE(text.contains(QStringLiteral("59.00")));

  // Without 统计.html the fill refuses even with empty inputs.
  ASSERT_TRUE(QFile::remove(TemplateDir() + QStringLiteral("统计.html")));
  ReportTemplate missing;
  EXPECT_FALSE(runUserAction([&] { FillStatisticsReport(missing, "h", "n", {}); }));
  EXPECT_EQ(sink.last(), QStringLiteral("未加载打印模板"));
}
