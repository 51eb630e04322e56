/*
 * Runs the group analysis window through its buttons. Head counts are typed into the grid and
 * foods added on the intake page, then the report, statistics, diet norm, save, open and word
 * print actions are checked by what they hand to test hooks. The fixture swaps HOME for a
 * temporary folder, pins the clock, captures each preview's report instead of showing it, and
 * answers every file dialog with chosen, so an empty chosen acts as a cancel. Saving writes a
 * group file that opening must restore in full, while a malformed file must leave the setup, the
 * list and the food table as they were.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QToolButton>
#include <QPushButton>

#include "analysis/diet_norm_dialog.h"
#include "analysis/diet_norm_panel.h"
#include "analysis/group_analysis_form.h"
#include "analysis/group_report.h"
#include "analysis/group_report_preview.h"
#include "analysis/intake_store.h"
#include "analysis/nutrient_evaluation_dialog.h"
#include "data/clock.h"
#include "data/desktop.h"
#include "data/paths.h"
#include "data/text_rules.h"
#include "export/word_document.h"
#include "export/print_preview.h"
#include "operators/operator_store.h"
#include "support/window_test.h"
#include "three_year_old_sample.h"

namespace {

class GroupReportWindowTest : public WindowTestFor<GroupAnalysisForm> {
 protected:
  // Pins the clock to 2024-03-10 09:00, which also sets the proposed save name, and installs hooks
  // so that no preview or file dialog is shown.
  GroupReportWindowTest() {
    qputenv("HOME", user.path().toLocal8Bit());
    setNow(QDateTime(QDate(2024, 3, 10), QTime(9, 0)));
    // A document that is not a ReportTemplate is kept with a null report.
    SetPreviewHookForTests([this](std::shared_ptr<PagedDocument> d, const QString& caption) {
      previews.append({caption, std::dynamic_pointer_cast<ReportTemplate>(d)});
    });
    SetGroupFileDialogForTests([this](bool save, const QString& folder, const QString& proposed) {
      dialogs.append({save, folder, proposed});
      return chosen;
    });
    InstallGroupReportActions();
    CurrentOperator.OperatorName = QStringLiteral("管理员");
  }
  ~GroupReportWindowTest() override { qputenv("HOME", oldHome); }

  // Twenty 3-year-olds: 20 / 20 / 18 on each of five days, W = 59.
  void fillSetup() {
    // Rows 18 to 22, columns 2, 4 and 5 are copied from the sample grid, then recomputed so that W
    // becomes 59.
    form->setYoungestAge(3);
    form->setOldestAge(3);
    HeadCountCells cells;
    FillThreeYearOldDays(cells);
    for (int r = 18; r < 23; ++r)
      for (int c : {2, 4, 5}) form->setCell(r, c, cells[r][c]);
    form->recomputeGrid();
  }
  void add(const QString& name, const QString& amount) {
    // Each food is entered in 公斤 with price field 4, so 12 of rice costs 48.
    form->setEntry(name, amount, QStringLiteral("公斤"), "4");
    click(form, "增加");
  }

  struct Dialog {
    bool save;
    QString folder;
    QString proposed;
  };
  struct Preview {
    QString caption;
    std::shared_ptr<ReportTemplate> report;
  };
  // Read during member initialisation, before the constructor body replaces HOME, so the
  // destructor can put it back.
  QByteArray oldHome = qgetenv("HOME");
  QTemporaryDir user;
  GroupAnalysisForm* form = window.get();
  QList<Preview> previews;
  QList<Dialog> dialogs;
  // Returned by every file dialog; left empty, the dialog counts as cancelled.
  QString chosen;
};

}  // namespace

TEST_F(GroupReportWindowTest, ReportButtonsPreviewTheFilledReports) {
  fillSetup();
  click(form, "下一步");
  ASSERT_TRUE(form->onIntakePage());
  // Without foods the report refuses with the list message and no preview opens.
  click(form, "分析报告打印");
  EXPECT_EQ(sink.last(), QStringLiteral("请先增加食谱！"));
  EXPECT_TRUE(previews.isEmpty());

  add(QStringLiteral("稻米"), "12");
  add(QStringLiteral("鸡蛋"), "3");
  sink.clear();
  click(form, "分析报告打印");
  ASSERT_EQ(previews.size(), 1) << sink.last().toStdString();
  const auto& report = previews[0].report;
  EXPECT_EQ(report->text("STime"), QStringLiteral("折合人数:59"));
  EXPECT_EQ(report->text("Memo38"), QStringLiteral("1.02/元"));  // (48 + 12) / 59
  EXPECT_EQ(report->text("Memo41"), QStringLiteral("填报人:管理员"));
  EXPECT_EQ(report->text("MA3"), form->evaluation().ratioText(0));
  // One band row per food added.
  EXPECT_EQ(report->rows().size(), 2u);
  // The diet norm section: the analysis's own energy ratio; no meals known in a group analysis.
  EXPECT_EQ(report->text("DN1a"), QStringLiteral("能量（占推荐摄入量%）"));
  EXPECT_EQ(report->text("DN1b"), QString::number(static_cast<double>(form->evaluation().ratio[kEnergy] * 100), 'f', 2));
  EXPECT_EQ(report->text("DN14d"), QStringLiteral("—"));

  // Called directly inside act, so its preview follows the first.
  act([&] { form->onStatisticsClicked(); });
  ASSERT_EQ(previews.size(), 2);
  EXPECT_EQ(previews[1].report->text("memo2"), QStringLiteral("折合人数:59"));
  EXPECT_EQ(previews[1].report->text("Memo6"), QStringLiteral("填报人:管理员"));
}

TEST_F(GroupReportWindowTest, DietNormButtonShowsTheCheckOfTheList) {
  QList<QStringList> shown;
  // The runner reads the panel's rows instead of running the dialog and returns 0.
  SetAnalysisDialogRunnerForTests([&](QDialog* d) {
    if (auto* n = qobject_cast<DietNormDialog*>(d))
      for (int r = 0; r < n->panel()->rowCount(); ++r) shown << n->panel()->rowTexts(r);
    return 0;
  });
  fillSetup();
  click(form, "下一步");
  add(QStringLiteral("稻米"), "12");
  add(QStringLiteral("鸡蛋"), "3");
  click(form, "膳食评价");
  // Sixteen rows: the energy row shows the analysis ratio × 100, row 9 the range 12～15, and the
  // last three have no value in column 3.
  ASSERT_EQ(shown.size(), 16) << sink.last().toStdString();
  EXPECT_EQ(shown[0][1], QString::number(static_cast<double>(form->evaluation().ratio[kEnergy] * 100), 'f', 2));
  EXPECT_EQ(shown[9][2], QStringLiteral("12～15"));
  for (int r = 13; r < 16; ++r) EXPECT_EQ(shown[r][3], QStringLiteral("—"));
}

TEST_F(GroupReportWindowTest, SaveCloseAndOpenRestoresTheAnalysis) {
  form->setMeal(kMorningSnack, 5);
  fillSetup();
  // One cell is changed by hand so the restored grid must match more than the sample.
  form->setCell(18, 3, "19");
  form->recomputeGrid();
  click(form, "下一步");
  // An empty list is refused before any dialog opens, as the dialog count below shows.
  click(form, "保存");
  EXPECT_EQ(sink.last(), QStringLiteral("食谱不能为空"));

  add(QStringLiteral("稻米"), "12");
  add(QStringLiteral("胡萝卜"), "2.5");
  const GroupSetup before = form->currentSetup();
  const auto ratios = form->evaluation().ratio;
  const long double W = form->W();

  // The folder ysfx/food under HOME does not exist beforehand; the save creates it.
  chosen = user.path() + "/ysfx/food/" + QStringLiteral("2024-03-10的群体食谱资料.txt");
  click(form, "保存");
  ASSERT_EQ(dialogs.size(), 1);
  EXPECT_TRUE(dialogs[0].save);
  EXPECT_EQ(dialogs[0].proposed, QStringLiteral("2024-03-10的群体食谱资料.txt"));
  EXPECT_TRUE(QDir(user.path() + "/ysfx/food").exists());
  ASSERT_TRUE(QFile::exists(chosen));

  // Saving again over it asks first; "no" leaves the file alone.
  sink.answers.enqueue(false);
  // Truncated to 10 bytes so that an overwrite shows as a larger file.
  QFile::resize(chosen, 10);
  click(form, "保存");
  EXPECT_EQ(sink.last(), QStringLiteral("有相同的文件名要覆盖吗"));
  EXPECT_EQ(QFileInfo(chosen).size(), 10);
  sink.answers.enqueue(true);
  click(form, "保存");
  EXPECT_GT(QFileInfo(chosen).size(), 300);

  // Close (退出 empties the list), show again, open the file.
  click(form, "退出");
  form->show();
  // 退出 leaves the food table empty, so the rows after opening must come from the file.
  EXPECT_EQ(home.db().scalar("select count(*) from food").toInt(), 0);
  sink.clear();
  click(form, "打开");
  EXPECT_TRUE(sink.texts().isEmpty()) << sink.last().toStdString();
  ASSERT_TRUE(form->onIntakePage());
  const GroupSetup after = form->currentSetup();
  EXPECT_EQ(after.start, before.start);
  EXPECT_EQ(after.youngest, 3);
  EXPECT_EQ(after.meals.ticked, before.meals.ticked);
  EXPECT_EQ(after.meals.percent, before.meals.percent);
  EXPECT_EQ(after.remainderText, before.remainderText);
  for (int r = 0; r < kGridRows; ++r)
    for (int c = 2; c < kGridColumns; ++c) EXPECT_EQ(after.cells[r][c], before.cells[r][c]) << r << "," << c;
  EXPECT_EQ(form->W(), W);
  ASSERT_EQ(form->intakeRows().size(), 2u);
  EXPECT_EQ(form->intakeRows()[1].id, "0002");
  // Ratios must match exactly, so the file carries every figure the analysis needs.
  for (int n = 0; n < kNutrientCount; ++n) EXPECT_EQ(form->evaluation().ratio[n], ratios[n]) << n;

  // A malformed file changes nothing.
  QFile bad(user.path() + "/bad.txt");
  bad.open(QIODevice::WriteOnly);
  // A header and one key without its value, which opening rejects with 选择的群体食谱有错.
  bad.write("[GROUPFOODMAP]\r\n起始时间\r\n");
  bad.close();
  chosen = bad.fileName();
  form->setYoungestAge(2);
  click(form, "打开");
  EXPECT_EQ(sink.last(), QStringLiteral("选择的群体食谱有错"));
  // The age changed before opening survives, and the two foods remain in the table.
  EXPECT_EQ(form->youngestAge(), 2);
  EXPECT_EQ(home.db().scalar("select count(*) from food").toInt(), 2);

  // Cancelled dialogs do nothing.
  chosen.clear();
  sink.clear();
  click(form, "打开");
  click(form, "保存");
  EXPECT_TRUE(sink.texts().isEmpty());
}

TEST_F(GroupReportWindowTest, FileWithoutHeaderKeepsTheSetUp) {
  fillSetup();
  chosen = user.path() + "/list.txt";
  QFile f(chosen);
  f.open(QIODevice::WriteOnly);
  // A GB18030 list with no setup section: the foods load and the setup on screen, with W 59,
  // stays.
  f.write(EncodeGb18030(QStringLiteral("食谱\r\n食谱信息\r\n011101\r\n稻米\r\n6000\r\n4元/公斤\r\n24\r\n0001\r\n")));
  f.close();
  click(form, "打开");
  ASSERT_TRUE(form->onIntakePage());
  EXPECT_EQ(form->W(), 59);
  EXPECT_EQ(form->youngestAge(), 3);
  ASSERT_EQ(form->intakeRows().size(), 1u);
  EXPECT_EQ(form->intakeRows()[0].foodname, QStringLiteral("稻米"));
}

TEST_F(GroupReportWindowTest, WordPrintWritesTheSetUpIntoTheDocumentAndOpensIt) {
  QStringList opened;
  SetDesktopOpenerForTests([&](const QString& path) {
    opened << path;
    return true;
  });
  SetClockForTests([] { return QDateTime(QDate(2024, 3, 10), QTime(9, 0)); });
  form->setStartDate(QDate(2024, 3, 4));
  fillSetup();
  form->setCell(41, 8, QStringLiteral("最后一格"));  // hidden cells go into the document too
  click(form, "word打印");
  // The document is written to 1.docx in the template folder and handed to the desktop opener.
  ASSERT_EQ(opened, QStringList{TemplateDir() + "1.docx"}) << sink.last().toStdString();
  EXPECT_TRUE(findButton(form, "word打印")->isEnabled());

  WordDocument doc;
  ASSERT_TRUE(doc.open(opened[0]));
  const QString text = doc.text();
  // The dates run from the start date to four days after it; each meal share follows its meal
  // name, and the remainder follows 剩余.
  for (const char* expected : {"2024-03-04", "2024-03-08", "早餐20", "早点0", "午餐30", "午点10", "晚餐30", "晚点0", "剩余10"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
  EXPECT_FALSE(text.contains("#date1#"));
  EXPECT_FALSE(text.contains("#剩余#"));
  const GroupSetup setup = form->currentSetup();
  for (int r : {0, 18, 22, 41})
    for (int c = 0; c < 9; ++c) EXPECT_EQ(doc.cellText(2, r + 1, c + 1), setup.cells[r][c]) << r << "," << c;
  EXPECT_EQ(doc.cellText(2, 42, 9), QStringLiteral("最后一格"));

  // Failures name what failed and write nothing.
  opened.clear();
  QFile::remove(TemplateDir() + "1.docx");
  QDir().mkpath(TemplateDir() + "1.docx");  // a folder in the way: the file cannot be written
  click(form, "word打印");
  EXPECT_TRUE(sink.last().startsWith(QStringLiteral("无法写入文件"))) << sink.last().toStdString();
  QDir(TemplateDir() + "1.docx").removeRecursively();
  // With word.docx gone the template is missing, and nothing is written or opened.
  QFile::remove(TemplateDir() + "word.docx");
  click(form, "word打印");
  EXPECT_TRUE(sink.last().startsWith(QStringLiteral("找不到模板文件")));
  EXPECT_TRUE(opened.isEmpty());
  EXPECT_FALSE(QFile::exists(TemplateDir() + "1.docx"));
  // The button is enabled again after each failure.
  EXPECT_TRUE(findButton(form, "word打印")->isEnabled());
  // Resets the opener so it no longer refers to this test's local list.
  SetDesktopOpenerForTests({});
}

// A saved file whose set-up differs from the one on screen.
TEST_F(GroupReportWindowTest, OpeningRestoresSharesThatPassThroughAFullDay) {
  // Breakfast 20, morning snack 11, lunch 30, afternoon snack 10, dinner 29: setting the
  // shares one by one over the defaults would reach 101 % at the morning snack.
  GroupSetup saved = DefaultGroupSetup(QDate(2024, 3, 4));
  saved.youngest = 3;
  saved.oldest = 3;
  saved.meals.ticked[kMorningSnack] = true;
  saved.meals.percent = {20, 11, 30, 10, 29, 0};
  saved.remainderText = "0";
  for (int r = 18; r < 23; ++r) saved.cells[r][2] = "20";
  RecomputeGrid(saved.cells, saved.meals, saved.perDay, saved.perMeal);
  std::vector<IntakeRow> rows(1);
  rows[0] = {"011101", QStringLiteral("稻米"), QStringLiteral("4元/公斤"), 6000, 24, "0001"};
  chosen = user.path() + "/shares.txt";
  // Written directly with shares summing to 100 and a remainder of 0, unlike the setup on screen.
  WriteGroupFile(chosen, saved, rows);

  // A bad cell left in the grid on screen is replaced by the file without a message.
  form->setCell(20, 2, QStringLiteral("abc"));
  sink.clear();
  click(form, "打开");
  ASSERT_TRUE(form->onIntakePage()) << sink.last().toStdString();
  EXPECT_FALSE(sink.texts().contains(QStringLiteral("输入错误")));
  const GroupSetup after = form->currentSetup();
  EXPECT_EQ(after.meals.percent, saved.meals.percent);
  EXPECT_EQ(after.cells[20][2], QStringLiteral("20"));
  EXPECT_EQ(after.remainderText, "0");
  // Applied over a default setup for another date, SetupFromFile still yields the saved shares.
  EXPECT_EQ(SetupFromFile(DefaultGroupSetup(QDate(2025, 1, 1)), FileSetupOf(saved)).meals.percent,
            saved.meals.percent);
}

TEST_F(GroupReportWindowTest, AFileWithATextForAHeadCountChangesNothing) {
  fillSetup();
  click(form, "下一步");
  add(QStringLiteral("稻米"), "12");
  const GroupSetup before = form->currentSetup();

  GroupSetup saved = DefaultGroupSetup(QDate(2024, 3, 4));
  saved.youngest = 4;
  saved.oldest = 4;
  saved.cells[29][8] = QStringLiteral("二十");  // the 4-year total where a number belongs
  std::vector<IntakeRow> rows(1);
  rows[0] = {"111101", QStringLiteral("鸡蛋"), QStringLiteral("4元/公斤"), 3000, 12, "0001"};
  chosen = user.path() + "/text.txt";
  WriteGroupFile(chosen, saved, rows);

  sink.clear();
  click(form, "打开");
  // Exactly one message, then no change: start, ages, grid, W, rows and food table all stay as
  // before the open.
  EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("选择的群体食谱有错")});
  const GroupSetup after = form->currentSetup();
  EXPECT_EQ(after.start, before.start);
  EXPECT_EQ(after.youngest, 3);
  EXPECT_TRUE(after.cells == before.cells);
  EXPECT_EQ(form->W(), 59);
  ASSERT_EQ(form->intakeRows().size(), 1u);
  EXPECT_EQ(form->intakeRows()[0].foodname, QStringLiteral("稻米"));
  EXPECT_EQ(home.db().scalar("select foodname from food").toString(), QStringLiteral("稻米"));
}
