/*
 * Tests the growth statistics tally, the register of children at risk, the two windows that show
 * them and the statistics command against one kindergarten whose figures are worked out by hand
 * above. The fixture seeds that database once for the whole suite, and each test fixes the clock
 * at 2025-01-10 so due and overdue dates stay the same. Tests that add examinations or follow-up
 * notes delete them before ending, because every later test expects the seeded counts. The window
 * tests drive the forms through their click handlers, and they wait on the forms' background
 * loading before reading the grids.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QValueAxis>
#include <cmath>
#include <QCheckBox>
#include <QComboBox>
#include "widgets/date_box.h"
#include <QFile>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <memory>

#include "data/clock.h"
#include "data/data_module.h"
#include "export/print_preview.h"
#include "export/report_template.h"
#include "growth/at_risk_form.h"
#include "growth/growth_statistics_form.h"
#include "growth/growth_statistics_store.h"
#include "growth/growth_store.h"
#include "growth/statistics_cli.h"
#include "growth_test_support.h"
#include "operators/operator_store.h"
#include "support/command_capture.h"
#include "support/recording_sink.h"
#include "support/temp_home.h"
#include "widgets/data_grid.h"

// The statistics and the register over a class worked out by hand (period 2024):
//   0001 boy  中1 born 2020-06-01: 2024-03-01 underweight, 2024-09-01 overweight (WHZ 2.5)
//   0002 girl 中1 born 2020-06-01: 2024-09-01 WAZ exactly −2, HAZ −3.2, Hb 105
//   0003 boy  中1 born 2020-12-01: 2024-12-01 96 cm 12.6 kg, Hb 120 (rated: underweight)
//   0004 girl 中1 born 2020-12-01: the same measurements (rated: normal)
//   0005 boy  中1 born 2021-03-01: examined only in 2023 (WAZ −3.5)
//   0006 girl 大1 born 2019-01-01: 2024-06-01 normal, Hb 120
//   0007 boy  中1 left the kindergarten: not counted
namespace {

// Inserts an examination whose z-scores are given directly instead of computed. Height 100 and
// weight 15 are fixed and BAZ is always 0, so only HAZ, WAZ, WHZ and the haemoglobin value decide
// each child's rating.
void AddRated(Database& db, const QString& number, const QDate& date, std::optional<double> haz,
              std::optional<double> waz, std::optional<double> whz, int hb) {
  // A missing score is passed as an empty QVariant, so 0006's weight-for-height stays without a
  // value.
  auto v = [](std::optional<double> z) { return z ? QVariant(*z) : QVariant(); };
  db.exec("INSERT INTO TGFY (编号, TJRQ, SG, TZ, XSS, HAZ, WAZ, WHZ, BAZ) VALUES (?, ?, 100, 15, ?, ?, ?, ?, 0)",
          {number, date.toString(Qt::ISODate), hb, v(haz), v(waz), v(whz)});
}

class GrowthStatisticsFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // One home serves every test in the suite, so any rows a test adds must be removed again for
    // the hand count to keep holding.
    home_ = std::make_unique<TempHome>(TempHome::FullSeedDir());
    Database& db = home_->db();
    AddChild(db, "0003", "丙", "男", {2020, 12, 1}, "中1");
    AddChild(db, "0004", "丁", "女", {2020, 12, 1}, "中1");
    // 0003 and 0004 get real measurements and are re-rated from the reference tables. Their equal
    // measures then rate the boy underweight and the girl normal.
    AddExamination(db, "0003", {2024, 12, 1}, 96.0, 12.6, 120);
    AddExamination(db, "0004", {2024, 12, 1}, 96.0, 12.6, 120);
    RerateExaminations(db, false);  // the z-scores of the boy and the girl from the WHO tables
    // The remaining children are added after the re-rating, with their z-scores set by hand
    // through AddRated.
    AddChild(db, "0001", "甲", "男", {2020, 6, 1}, "中1");
    AddChild(db, "0002", "乙", "女", {2020, 6, 1}, "中1");
    AddChild(db, "0005", "戊", "男", {2021, 3, 1}, "中1");
    AddChild(db, "0006", "己", "女", {2019, 1, 1}, "大1");
    // Status 2 marks 0007 as having left. Although it has an underweight 2024 examination, it must
    // appear in neither the counts nor the register.
    AddChild(db, "0007", "庚", "男", {2020, 6, 1}, "中1", 2);
    // 0001 has two 2024 examinations, and the statistics must rate it only once, by the one of
    // 2024-09-01.
    AddRated(db, "0001", {2024, 3, 1}, 0, -2.5, 0, 120);
    AddRated(db, "0001", {2024, 9, 1}, 0, 1.5, 2.5, 120);
    AddRated(db, "0002", {2024, 9, 1}, -3.2, -2.0, 0, 105);
    AddRated(db, "0005", {2023, 6, 1}, 0, -3.5, 0, 120);
    AddRated(db, "0006", {2024, 6, 1}, 0, 0, std::nullopt, 120);
    AddRated(db, "0007", {2024, 6, 1}, -3.5, -3.5, 0, 90);
  }
  static void TearDownTestSuite() { home_.reset(); }
  // A fixed now makes Today() 2025-01-10, which the overdue checks depend on. TearDown clears both
  // the clock and the preview hook so other suites are unaffected.
  void SetUp() override { SetClockForTests([] { return QDateTime(QDate(2025, 1, 10), QTime(9, 0)); }); }
  void TearDown() override {
    SetClockForTests({});
    SetPreviewHookForTests({});
  }
  static Database& db() { return home_->db(); }
  // The period is all of 2024, and ages are taken on its last day. The pattern "%" covers the
  // whole kindergarten.
  static GrowthStatistics Class(const QString& pattern) {
    return TallyStatistics(LoadStatisticsChildren(db(), pattern, {2024, 1, 1}, {2024, 12, 31}), {2024, 12, 31});
  }
  // Finds a line by age group and sex, where "小计" is the subtotal of both sexes. It throws instead
  // of returning a reference to nothing.
  static const StatisticsLine& Line(const GrowthStatistics& s, const QString& group, const QString& sex) {
    for (const StatisticsLine& l : s.lines)
      if (l.ageGroup == group && l.sex == sex) return l;
    throw std::runtime_error("no line");
  }
  // An inline static needs no definition outside the class.
  static inline std::unique_ptr<TempHome> home_;
};

TEST_F(GrowthStatisticsFixture, RatesOfAClassAgreeWithTheHandCount) {
  const GrowthStatistics s = Class("中1");
  // five children in the class, four examined in the period
  EXPECT_EQ(s.total.expected, 5);
  EXPECT_EQ(s.total.examined, 4);
  // The examination rate is 4 examined of 5 expected, so 80 %.
  EXPECT_DOUBLE_EQ(s.total.examinationRate(), 80.0);
  EXPECT_EQ(s.boys.expected, 3);
  EXPECT_EQ(s.boys.examined, 2);
  // Of the three boys, 0001 and 0003 were examined (0005 only in 2023), so 2 / 3 = 66.67 %.
  EXPECT_NEAR(s.boys.examinationRate(), 66.6667, 1e-3);
  // 0001 counted once, by the latest examination: overweight, not underweight;
  // 0002 exactly at −2 SD is not underweight; of 0003 and 0004 only the boy is
  using C = GrowthCondition;
  EXPECT_EQ(s.total.count[size_t(C::Underweight)], 1);
  // Condition rates are taken over the children examined: 1 of 4 in total is 25 %, and 1 of the 2
  // boys examined is 50 %.
  EXPECT_DOUBLE_EQ(s.total.rate(C::Underweight), 25.0);
  EXPECT_DOUBLE_EQ(s.boys.rate(C::Underweight), 50.0);
  EXPECT_DOUBLE_EQ(s.girls.rate(C::Underweight), 0.0);
  // 0002's HAZ of −3.2 counts once as stunting and also as severe. Among the 2 girls examined,
  // that gives 50 %.
  EXPECT_EQ(s.total.count[size_t(C::Stunting)], 1);
  EXPECT_EQ(s.total.severe[size_t(C::Stunting)], 1);
  EXPECT_DOUBLE_EQ(s.girls.rate(C::Stunting), 50.0);
  EXPECT_EQ(s.total.count[size_t(C::Wasting)], 0);
  EXPECT_EQ(s.total.count[size_t(C::Overweight)], 1);
  EXPECT_DOUBLE_EQ(s.boys.rate(C::Overweight), 50.0);
  EXPECT_EQ(s.total.count[size_t(C::Obesity)], 0);
  // All four examined children have a haemoglobin value, and only 0002 (105) is anaemic, so 1 / 4
  // = 25 %.
  EXPECT_EQ(s.total.haemoglobinTested, 4);
  EXPECT_DOUBLE_EQ(s.total.rate(C::Anaemia), 25.0);
  // age groups by completed years on 2024-12-31: 0001–0004 are 4, 0005 is 3
  EXPECT_EQ(Line(s, "4岁", "男").cell.examined, 2);
  // The 4-year subtotal expects 0001 through 0004. 0005 is three on 2024-12-31 and appears there,
  // unexamined.
  EXPECT_EQ(Line(s, "4岁", "小计").cell.expected, 4);
  EXPECT_EQ(Line(s, "3岁", "男").cell.expected, 1);
  EXPECT_EQ(Line(s, "3岁", "男").cell.examined, 0);
  EXPECT_EQ(Line(s, "5岁", "小计").cell.expected, 0);

  // the whole kindergarten adds the girl of 大1 (5 years, normal)
  const GrowthStatistics all = Class("%");
  EXPECT_EQ(all.total.expected, 6);
  EXPECT_EQ(all.total.examined, 5);
  // With 0006 added, one underweight child among 5 examined gives 20 %.
  EXPECT_DOUBLE_EQ(all.total.rate(C::Underweight), 20.0);
  EXPECT_EQ(Line(all, "5岁", "女").cell.examined, 1);

  // the sheet's rows carry the same figures
  const Rows rows = StatisticsRows(s);
  // The total is the last row of the sheet, with the same 4 examined.
  const Row& total = rows.back();
  EXPECT_EQ(total.text("nlz"), "合计");
  EXPECT_EQ(total.integer("sjrs"), 4);
  EXPECT_DOUBLE_EQ(total.number("c0r"), 25.0);
  EXPECT_EQ(total.integer("c1s"), 1);
  EXPECT_EQ(total.integer("c1m"), 0);
}

TEST_F(GrowthStatisticsFixture, RegisterListsTheChildrenAtRiskWithTheirFollowUp) {
  QList<AtRiskEntry> entries = LoadAtRiskRegister(db(), "中1");
  QStringList numbers;
  for (const AtRiskEntry& e : entries) numbers << e.number;
  // 0001 (underweight, then overweight), 0002, 0003, 0005; the girl 0004 and the child who left are not
  EXPECT_EQ(numbers, (QStringList{"0003", "0001", "0002", "0005"}));
  // Given that order, index 1 is 0001.
  const AtRiskEntry& first = entries[1];
  // The stay dates from the first at-risk examination, while its conditions come from the latest
  // one, the overweight of 2024-09-01.
  EXPECT_EQ(first.stay.found, QDate(2024, 3, 1));
  EXPECT_EQ(first.stay.conditions, QString("超重"));
  // 51 months at the last examination: quarterly
  const Rows rows = AtRiskRows(entries, Today(), false);
  EXPECT_EQ(rows[1].text("xcsf"), "2024-12-01");
  EXPECT_EQ(rows[1].text("sfjg"), "每季度");
  EXPECT_EQ(rows[1].text("yq"), "逾期");
  EXPECT_EQ(rows[0].text("xcsf"), "2025-03-01");
  EXPECT_EQ(rows[0].text("yq"), "");

  // a follow-up note moves the next due date
  AddFollowUpNote(db(), "0001", {2025, 1, 5}, "复查体重，饮食指导", "管理员");
  entries = LoadAtRiskRegister(db(), "中1");
  EXPECT_EQ(AtRiskRows(entries, Today(), false)[1].text("xcsf"), "2025-04-05");
  const Rows notes = FollowUpNotes(db(), "0001");
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].text("SFJL"), "复查体重，饮食指导");
  // Removes the notes so later tests see no follow-up.
  db().exec("DELETE FROM TWRSF");
}

TEST_F(GrowthStatisticsFixture, ThreeNormalExaminationsCloseTheStayWhichStaysVisibleOnRequest) {
  // Gives 0005 normal examinations on 2024-07-01, 08-01 and 09-01. The third closes its stay, so
  // the default view drops it to 3 rows.
  for (int m : {1, 2, 3}) AddRated(db(), "0005", QDate(2024, 6, 1).addMonths(m), 0, -1.0, 0, 120);
  const QList<AtRiskEntry> entries = LoadAtRiskRegister(db(), "中1");
  EXPECT_EQ(AtRiskRows(entries, Today(), false).size(), 3u);
  // Asking for closed stays as well brings 0005 back as the last row, with its closing date and no
  // overdue mark.
  const Rows all = AtRiskRows(entries, Today(), true);
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[3].text("编号"), "0005");
  EXPECT_EQ(all[3].text("zt"), "已结案");
  EXPECT_EQ(all[3].text("jarq"), "2024-09-01");
  EXPECT_EQ(all[3].text("yq"), "");
  // Deletes only 0005's 2024 rows, so it is again examined in 2023 alone.
  db().exec("DELETE FROM TGFY WHERE 编号 = '0005' AND substr(TJRQ, 1, 4) = '2024'");
}

TEST_F(GrowthStatisticsFixture, StatisticsWindowShowsTablePrintsAndCharts) {
  RecordingSink sink;
  std::shared_ptr<ReportTemplate> printed;
  // The hook keeps the document that would be previewed, so its text can be read instead of a
  // window being shown.
  SetPreviewHookForTests([&](std::shared_ptr<PagedDocument> d, const QString&) {
    printed = std::dynamic_pointer_cast<ReportTemplate>(d);
  });
  GrowthStatisticsForm form;
  form.fromEdit()->setDate({2024, 1, 1});
  form.toEdit()->setDate({2024, 12, 31});
  form.classBox()->setCurrentText("中1");
  runUserAction([&] { form.onRunClicked(); });
  // The grid has three rows per age group and three more, the last of which is the total.
  ASSERT_EQ(form.grid()->rowCount(), int(StatisticsAgeGroups().size() * 3 + 3));
  const int last = form.grid()->rowCount() - 1;
  EXPECT_EQ(form.grid()->value(last, "sjrs").toInt(), 4);
  EXPECT_EQ(form.grid()->value(last, "c5r").toDouble(), 25.0);
  auto* bars = qobject_cast<QBarSeries*>(form.chart()->series().value(0));
  ASSERT_NE(bars, nullptr);
  // There are three bar sets.
  ASSERT_EQ(bars->count(), 3);
  EXPECT_DOUBLE_EQ(bars->barSets()[0]->at(0), 50.0);  // boys' underweight rate

  runUserAction([&] { form.onPrintClicked(); });
  ASSERT_TRUE(printed);
  const QString text = printed->plainText();
  EXPECT_TRUE(text.contains("体格检查统计分析表"));
  EXPECT_TRUE(text.contains("范围：中1"));
  EXPECT_TRUE(text.contains("25.00"));

  // A start date after the end date is refused with a message, and the grid keeps the previous
  // result.
  form.fromEdit()->setDate({2025, 1, 1});
  runUserAction([&] { form.onRunClicked(); });
  EXPECT_EQ(sink.last(), QString("开始日期不能晚于结束日期"));
  EXPECT_EQ(form.grid()->value(last, "sjrs").toInt(), 4);  // the last result stays
}

// The chart's rates read as the table's, over their bars in dark type, with room above
// the tallest for its label.
TEST_F(GrowthStatisticsFixture, ChartLabelsStandOverTheBarsAsTheTableRoundsThem) {
  GrowthStatisticsForm form;
  form.fromEdit()->setDate({2024, 1, 1});
  form.toEdit()->setDate({2024, 12, 31});
  form.classBox()->setCurrentText("全部");
  runUserAction([&] { form.onRunClicked(); });
  auto* bars = qobject_cast<QBarSeries*>(form.chart()->series().value(0));
  ASSERT_NE(bars, nullptr);
  EXPECT_TRUE(bars->isLabelsVisible());
  EXPECT_EQ(bars->labelsPosition(), QAbstractBarSeries::LabelsOutsideEnd);
  // Six children examined: thirds and sixths, 16.666… % shown 16.67 as in the table.
  double tallest = 0;
  bool repeating = false;
  for (QBarSet* set : bars->barSets()) {
    EXPECT_EQ(set->labelColor(), QColor(Qt::black));
    for (int i = 0; i < set->count(); ++i) {
      tallest = std::max(tallest, set->at(i));
      // Each bar value equals itself rounded to two decimals, the rounding the table uses.
      EXPECT_DOUBLE_EQ(set->at(i), std::round(set->at(i) * 100) / 100);
      repeating |= set->at(i) == 16.67 || set->at(i) == 33.33;
    }
  }
  // At least one rate must be a repeating fraction, so the rounding is really exercised.
  EXPECT_TRUE(repeating);
  auto* y = qobject_cast<QValueAxis*>(form.chart()->axes(Qt::Vertical).value(0));
  ASSERT_NE(y, nullptr);
  // The axis reaches at least 10 % above the tallest bar, which leaves room for its label outside
  // the end.
  EXPECT_GE(y->max(), tallest * 1.1);
}

TEST_F(GrowthStatisticsFixture, RegisterWindowAddsNotesAndRefusesAnEmptyOne) {
  RecordingSink sink;
  // The operator name set here is the one expected in the note's CZY column.
  CurrentOperator.OperatorName = "管理员";
  AtRiskForm form;
  form.classBox()->setCurrentText("中1");
  runUserAction([&] { form.onRefreshClicked(); });
  ASSERT_EQ(form.registerGrid()->rowCount(), 4);
  form.registerGrid()->setCurrentRow(1);
  // With no text, the note is refused with a message and nothing is stored.
  runUserAction([&] { form.onAddNoteClicked(); });
  EXPECT_EQ(sink.last(), QString("请输入随访记录"));
  EXPECT_EQ(db().query("SELECT * FROM TWRSF").size(), 0u);
  form.noteDateEdit()->setDate({2025, 1, 5});
  form.noteTextEdit()->setText("电话随访");
  runUserAction([&] { form.onAddNoteClicked(); });
  EXPECT_EQ(form.notesGrid()->rowCount(), 1);
  // After the note, 0001's next visit is 2025-04-05 and it is no longer overdue.
  EXPECT_EQ(form.registerGrid()->value(1, "xcsf").toString(), QString("2025-04-05"));
  EXPECT_EQ(form.registerGrid()->value(1, "yq").toString(), QString());
  EXPECT_EQ(db().query("SELECT CZY FROM TWRSF")[0].text("CZY"), "管理员");
  db().exec("DELETE FROM TWRSF");
}

// A child with several conditions: the 体弱情况 column shows all of them, on opening and
// after a refresh.
TEST_F(GrowthStatisticsFixture, RegisterShowsSeveralConditionsWhole) {
  RecordingSink sink;
  AtRiskForm form;
  form.classBox()->setCurrentText("全部");
  form.show();
  form.waitUntilLoaded();
  QApplication::processEvents();
  auto check = [&] {
    QTableView* view = form.registerGrid()->view();
    int column = 0;
    // Looks up the 体弱情况 column by its header text.
    while (column < view->model()->columnCount() &&
           view->model()->headerData(column, Qt::Horizontal).toString() != QStringLiteral("体弱情况"))
      ++column;
    bool several = false;
    for (int r = 0; r < form.registerGrid()->rowCount(); ++r) {
      const QString text = form.registerGrid()->value(r, "qk").toString();
      several |= text.contains(QStringLiteral("、"));
      // Every condition text, including those joined with 、, must fit within the column's width.
      EXPECT_LE(view->fontMetrics().horizontalAdvance(text), view->columnWidth(column))
          << text.toStdString();
    }
    EXPECT_TRUE(several);
  };
  check();
  runUserAction([&] { form.onRefreshClicked(); });
  check();
}

TEST_F(GrowthStatisticsFixture, StatisticsWindowShowsAtOnceAndTalliesBesideIt) {
  RecordingSink sink;
  GrowthStatisticsForm form;
  form.fromEdit()->setDate({2024, 1, 1});
  form.toEdit()->setDate({2024, 12, 31});
  form.classBox()->setCurrentText("中1");
  form.show();
  // Right after show, the form is still loading, and waitUntilLoaded blocks until the tally is in.
  EXPECT_TRUE(form.loading());
  form.waitUntilLoaded();
  ASSERT_EQ(form.grid()->rowCount(), int(StatisticsAgeGroups().size() * 3 + 3));
  EXPECT_EQ(form.grid()->value(form.grid()->rowCount() - 1, "sjrs").toInt(), 4);
  EXPECT_EQ(form.reportHead().classText, QString("中1"));
  // Opening must not raise any message.
  EXPECT_TRUE(sink.texts().isEmpty());
}

TEST_F(GrowthStatisticsFixture, RegisterWindowShowsAtOnceAndFillsBesideIt) {
  RecordingSink sink;
  AtRiskForm form;
  form.classBox()->setCurrentText("中1");
  form.show();
  // The opening's register comes from a connection of its own; the window is there first.
  EXPECT_TRUE(form.loading());
  form.waitUntilLoaded();
  EXPECT_FALSE(form.loading());
  EXPECT_EQ(form.registerGrid()->rowCount(), 4);
  EXPECT_TRUE(sink.texts().isEmpty());

  // A refresh by hand while an opening's register is still pending wins over it.
  form.hide();
  form.classBox()->setCurrentText("全部");
  form.show();
  form.classBox()->setCurrentText("托班");
  // This hand refresh for 托班 starts while the opening's load for 全部 is still pending.
  runUserAction([&] { form.onRefreshClicked(); });
  const int byHand = form.registerGrid()->rowCount();
  EXPECT_EQ(byHand, 0);  // nobody in 托班; the whole kindergarten's register must not replace it
  // Once the pending load finishes, its larger register must not overwrite the empty hand result.
  form.waitUntilLoaded();
  EXPECT_EQ(form.registerGrid()->rowCount(), byHand);
}

TEST_F(GrowthStatisticsFixture, CommandWritesTheReportAndRefusesBadInput) {
  QTemporaryDir dir;
  const QString pdf = dir.filePath("tj.pdf");
  CapturedRun r = RunCapturing(
      [&] { return RunStatisticsCommand({"nutrition", "--statistics", "2024-01-01", "2024-12-31", "--class", "中1", "--pdf", pdf}); });
  EXPECT_EQ(r.status, 0) << r.errors.toStdString();
  EXPECT_TRUE(QFile::exists(pdf));
  EXPECT_TRUE(r.output.contains("应检 5 人，实检 4 人"));

  // A month of 13 is rejected with status 1 and names the bad date.
  r = RunCapturing([&] { return RunStatisticsCommand({"nutrition", "--statistics", "2024-13-01", "2024-12-31", "--pdf", pdf}); });
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.errors.contains("日期“2024-13-01”不对"));
  // Reversed dates and, below, an unknown class also return 1.
  r = RunCapturing([&] { return RunStatisticsCommand({"nutrition", "--statistics", "2024-12-31", "2024-01-01", "--pdf", pdf}); });
  EXPECT_EQ(r.status, 1);
  r = RunCapturing(
      [&] { return RunStatisticsCommand({"nutrition", "--statistics", "2024-01-01", "2024-12-31", "--class", "火星班", "--pdf", pdf}); });
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.errors.contains("没有班级“火星班”"));
  // Leaving out --pdf is a usage error, status 2, with the usage text.
  r = RunCapturing([&] { return RunStatisticsCommand({"nutrition", "--statistics", "2024-01-01", "2024-12-31"}); });
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(r.errors.contains("用法: nutrition --statistics"));
}

}  // namespace
