/*
 * Drives the individual analysis windows end to end against a test database: the number dialog
 * that looks a child up, the form that lists intake, divides it by the days and evaluates it
 * against the child's age and sex standard, the print preview, and saving and opening single-child
 * files. The fixture fixes the clock, replaces the dialog runner, preview and file-dialog hooks
 * with recorders, and inserts two children. Tests then drive buttons by their captions and check
 * the recorded dialogs, previews and the messages collected in sink.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

#include "analysis/group_file_rules.h"
#include "analysis/group_report_preview.h"
#include "analysis/individual_analysis_form.h"
#include "analysis/individual_report.h"
#include "analysis/intake_panel.h"
#include "analysis/nutrient_evaluation_dialog.h"
#include "data/clock.h"
#include "data/text_rules.h"
#include "export/print_preview.h"
#include "export/report_template.h"
#include "support/window_test.h"
#include "widgets/data_grid.h"
#include "analysis/nutrient_bars_widget.h"

namespace {

// Fixture whose window is the number dialog; its hooks record each dialog, preview and file dialog
// instead of blocking on them.
class IndividualAnalysisTest : public WindowTestFor<IndividualNumberDialog> {
 protected:
  IndividualAnalysisTest() {
    // Ages are computed against this moment, so the child born 2023-05-01 is 1 and the one born
    // 2020-07-15 is 4.
    setNow(QDateTime(QDate(2024, 3, 10), QTime(9, 0)));
    // Each analysis dialog is shown and listed in shown, and 0 is returned at once so no test
    // waits on it.
    SetAnalysisDialogRunnerForTests([this](QDialog* d) {
      shown.append(d);
      d->show();  // runs its show handler without blocking
      return 0;
    });
    // Previews are kept as ReportTemplate, and dynamic_pointer_cast leaves a null entry for any
    // other document kind.
    SetPreviewHookForTests([this](std::shared_ptr<PagedDocument> d, const QString&) {
      previews.append(std::dynamic_pointer_cast<ReportTemplate>(d));
    });
    // Each file dialog is logged with its kind, folder and proposed name and answers with chosen,
    // so an empty chosen acts as a cancel.
    SetGroupFileDialogForTests([this](bool save, const QString& folder, const QString& proposed) {
      dialogs.append({save ? "save" : "open", folder, proposed});
      return chosen;
    });
    addChild("0007", "王小明", "男", "2023-05-01");  // age 1 in 2024: protein 40 g
    addChild("0008", "李小红", "女", "2020-07-15");  // age 4
  }

  void addChild(const QString& number, const QString& name, const QString& sex, const QString& birth) {
    // Each child is inserted in class 小一班 with 状态 1.
    home.db().exec("insert into StudentInfo(编号, 幼儿姓名, 班级类别, 性别, 出生年月, 状态) values(?, ?, '小一班', ?, ?, 1)",
                   {number, name, sex, birth});
  }
  // Types the number and confirms; the analysis window when it opened.
  IndividualAnalysisForm* choose(const QString& number) {
    numberDialog->setNumber(number);
    click(numberDialog, "确定(&O)");
    // Null when the form was never created or stayed hidden, as after a refusal.
    IndividualAnalysisForm* w = numberDialog->analysisWindow();
    return w && w->isVisible() ? w : nullptr;
  }
  void add(IndividualAnalysisForm* w, const QString& name, const QString& amount, const QString& unit, const QString& price) {
    // Fills the intake panel's name, amount, unit and price, then presses 增加.
    w->intakePanel()->setEntry(name, amount, unit, price);
    click(w, "增加");
  }
  // Tests use the food table's row count as the length of the form's intake list.
  int rowsInFood() { return home.db().scalar("select count(*) from food").toInt(); }

  struct Dialog {
    QString kind, folder, proposed;
  };
  IndividualNumberDialog* numberDialog = window.get();
  QList<QDialog*> shown;
  QList<std::shared_ptr<ReportTemplate>> previews;
  QList<Dialog> dialogs;
  QString chosen;
};

}  // namespace

TEST_F(IndividualAnalysisTest, NumberDialogFindsTheChildOrRefuses) {
  // An empty number, an unknown one and "00%" are refused alike, and "00%" does not match 0007 or
  // 0008 although both begin with 00.
  for (const QString& typed : {QString(), QStringLiteral("9999"), QStringLiteral("00%")}) {
    sink.clear();
    EXPECT_EQ(choose(typed), nullptr) << typed.toStdString();
    EXPECT_EQ(sink.texts(), QStringList{"无此编号!"}) << typed.toStdString();
  }
  // A child without a birth date has no age to analyse.
  home.db().exec("insert into StudentInfo(编号, 幼儿姓名, 班级类别, 性别) values('0011', '无生日', '小一班', '男')");
  sink.clear();
  EXPECT_EQ(choose("0011"), nullptr);
  // A child without 出生年月 fails the lookup with this database message and opens no dialog.
  EXPECT_EQ(sink.texts(), QStringList{"查询体检信息时数据库出错!"});
  EXPECT_TRUE(shown.isEmpty());

  // Surrounding spaces are trimmed before the lookup.
  IndividualAnalysisForm* w = choose(" 0007 ");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), "个体分析");
  EXPECT_EQ(w->size(), QSize(792, 526));
  EXPECT_EQ(w->childText(), "0007 王小明 男 1岁");
  EXPECT_EQ(w->analysis().standard()[kProtein], 40);
  // A new window counts its intake over one day.
  EXPECT_EQ(w->days(), 1);
  EXPECT_TRUE(numberDialog->isVisible()) << "the number dialog stays behind the analysis";

  // The number box is emptied whenever the dialog opens.
  numberDialog->hide();
  numberDialog->setNumber("0007");
  numberDialog->show();
  EXPECT_TRUE(numberDialog->findChild<QLineEdit*>("numberEdit")->text().isEmpty());
}

TEST_F(IndividualAnalysisTest, DaysDivideEveryIntakeAndNoHeadCountIsAsked) {
  IndividualAnalysisForm* w = choose("0007");
  ASSERT_NE(w, nullptr);
  // 40 g of a food with 20 g protein per 100 g against 40 g: 8 / 40 (200 g would be 1.00).
  add(w, "蛋白测试", "40", "克", "");
  ASSERT_EQ(rowsInFood(), 1);
  EXPECT_TRUE(sink.texts().isEmpty()) << sink.texts().join('|').toStdString();
  auto* bars = w->findChild<NutrientBars*>();
  // A ratio of 0.20 shows as the caption "0.20" and a bar 20 wide, so the width is the ratio times
  // 100.
  EXPECT_NEAR((double)w->analysis().evaluation().ratio[kProtein], 0.20, 1e-12);
  EXPECT_EQ(bars->barCaption(kProtein), "0.20");
  EXPECT_EQ(bars->barWidth(kProtein), 20);

  // Two days halve the daily intake, giving 4 g of 40 g, a ratio of 0.10 and a bar 10 wide.
  w->setDays(2);
  EXPECT_NEAR((double)w->analysis().evaluation().ratio[kProtein], 0.10, 1e-12);
  EXPECT_EQ(bars->barCaption(kProtein), "0.10");
  EXPECT_EQ(bars->barWidth(kProtein), 10);

  // The days are changed by the arrows only, from 1 to 31.
  auto* spin = w->findChild<QSpinBox*>("daysSpin");
  EXPECT_EQ(spin->minimum(), 1);
  EXPECT_EQ(spin->maximum(), 31);
  // The spin's editor is read-only, so typed days cannot leave 1 to 31.
  EXPECT_TRUE(spin->findChild<QLineEdit*>()->isReadOnly());

  // Retinol and carotene are not summed for one child.
  add(w, "鸡蛋", "50", "克", "");
  EXPECT_EQ(w->analysis().evaluation().retinol, 0);
  EXPECT_EQ(w->analysis().evaluation().carotene, 0);

  // The list shows the unit price before the amount.
  QStringList titles;
  for (const GridColumn& c : w->findChild<DataGrid*>("foodList")->columns()) titles << c.title;
  EXPECT_EQ(titles, (QStringList{"编号", "食物名称", "单价", "摄入量(克)", "总价(元)"}));
}

TEST_F(IndividualAnalysisTest, AmountsAreGramsAndAnImplausibleOneIsAskedAbout) {
  IndividualAnalysisForm* w = choose("0007");
  ASSERT_NE(w, nullptr);
  // A typed 150 is meant as grams: with 公斤 first it was 150 kg of rice for one child.
  EXPECT_EQ(w->findChild<QComboBox*>("unitBox")->currentText(), QStringLiteral("克"));
  // With unit and price left empty, 150 is taken as 150 g and added without a question.
  w->intakePanel()->setEntry(QStringLiteral("稻米"), "150", QString(), QString());
  click(w, "增加");
  EXPECT_TRUE(sink.texts().isEmpty()) << sink.texts().join('|').toStdString();
  // The food table stores the amount in grams in sheru.
  EXPECT_EQ(home.db().scalar("select sheru from food").toDouble(), 150.0);

  // 150 公斤 on one day: asked, No (the default) adds nothing.
  sink.answers.enqueue(false);
  // 150 公斤 over one day is 150000 g a day, which raises the question.
  add(w, "稻米", "150", "公斤", "");
  ASSERT_FALSE(sink.boxes.isEmpty());
  EXPECT_EQ(sink.last(), QStringLiteral("每人每日150000克，是否确认？"));
  // The question defaults to No.
  EXPECT_EQ(sink.boxes.last().kind, MessageKind::QuestionDefaultNo);
  EXPECT_EQ(rowsInFood(), 1);
  // Over two days 4 公斤 is 2,000 g a day: not asked; 4.01 公斤 is.
  w->setDays(2);
  sink.clear();
  add(w, "稻米", "4", "公斤", "");
  EXPECT_TRUE(sink.texts().isEmpty()) << sink.texts().join('|').toStdString();
  EXPECT_EQ(rowsInFood(), 2);
  sink.answers.enqueue(true);
  // Over two days, 4.01 公斤 is 4010 / 2 g a day, so it is asked about, and Yes adds the row.
  add(w, "稻米", "4.01", "公斤", "");
  EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("每人每日2005克，是否确认？")});
  EXPECT_EQ(rowsInFood(), 3);
}

TEST_F(IndividualAnalysisTest, AgeIsTheCalendarYearDifference) {
  setNow(QDateTime(QDate(2024, 1, 1), QTime(9, 0)));
  addChild("0009", "张小雨", "女", "2023-12-31");
  IndividualAnalysisForm* w = choose("0009");
  ASSERT_NE(w, nullptr);
  // A child one day old across New Year is still age 1, because only the years are subtracted.
  EXPECT_EQ(w->child().age, 1);
  EXPECT_EQ(w->analysis().standard()[kProtein], 40) << "the YYbz row of age 1";
  // 1 January 2023 to 31 December 2024 gives 1, not nearly 2, and the same date gives 0.
  EXPECT_EQ(CalendarYearAge(QDate(2023, 1, 1), QDate(2024, 12, 31)), 1);
  EXPECT_EQ(CalendarYearAge(QDate(2024, 12, 31), QDate(2024, 12, 31)), 0);
}

TEST_F(IndividualAnalysisTest, GirlsAndBoysDifferOnlyWhereTheStandardIsSplit) {
  // Separate boys' and girls' values for the four split nutrients of age 4.
  home.db().exec("update YYbz set dbzn=30, dbzv=25, zfn=40, zfv=35, tshhwn=180, tshhwv=170, nlkn=1300, nlkv=1250, "
                 "ca=800, fe=10, zn=5.5, va=500 where nl=4");
  addChild("0010", "赵小刚", "男", "2020-02-02");
  const std::vector<IntakeRow> rows = {{"011101", "稻米", "0元/公斤", 150, 0, "0001"},
                                       {"111101", "鸡蛋", "0元/公斤", 60, 0, "0002"}};
  const ChildData girl{"0008", "李小红", "女", 4}, boy{"0010", "赵小刚", "男", 4};
  // The same two rows over one day are analysed for a girl and a boy of age 4.
  const IntakeAnalysis g = IndividualIntakeAnalysis(home.db(), girl, 1, rows);
  const IntakeAnalysis b = IndividualIntakeAnalysis(home.db(), boy, 1, rows);
  // Only the four split nutrients may differ between the two evaluations.
  for (int n = 0; n < kNutrientCount; ++n) {
    const bool split = n == kProtein || n == kFat || n == kCarbohydrate || n == kEnergy;
    if (split)
      EXPECT_NE(g.evaluation().ratio[n], b.evaluation().ratio[n]) << n;
    else
      EXPECT_EQ(g.evaluation().ratio[n], b.evaluation().ratio[n]) << n;
  }
  // The window takes the child's own sex.
  IndividualAnalysisForm* w = choose("0008");
  ASSERT_NE(w, nullptr);
  // Opened through the window, the girl gets the v value of 25 as her protein standard.
  EXPECT_EQ(w->analysis().standard()[kProtein], 25);
}

TEST_F(IndividualAnalysisTest, ReportHasTheChildAndLegumesInTheFirstSourceGroup) {
  IndividualAnalysisForm* w = choose("0007");
  ASSERT_NE(w, nullptr);
  // Printing with no rows warns and opens no preview.
  click(w, "打印");
  EXPECT_EQ(sink.last(), "请先增加食谱！");
  EXPECT_TRUE(previews.isEmpty());

  w->setDays(2);
  add(w, "豆腐测试", "100", "克", "12");  // legume: 8.1 g protein
  add(w, "蛋白测试", "100", "克", "30");  // animal (12): 20 g protein
  add(w, "稻米", "100", "克", "4");      // plant: 7.4 g protein
  sink.clear();
  click(w, "打印");
  EXPECT_TRUE(sink.texts().isEmpty()) << sink.texts().join('|').toStdString();
  ASSERT_EQ(previews.size(), 1);
  const ReportTemplate& r = *previews.first();
  EXPECT_EQ(r.text("w3"), "0007");
  EXPECT_EQ(r.text("w4"), "王小明");
  EXPECT_EQ(r.text("w1"), "男");
  EXPECT_EQ(r.text("w2"), "1岁");
  EXPECT_EQ(r.text("Memo38"), "2300.00/元");  // unit prices per gram: (1200 + 3000 + 400) / 2 days
  // The source sums O1 to O3 cover the whole period and are not halved by the two days, unlike A2.
  EXPECT_EQ(r.text("O1"), "28.10");        // animal and legume: 20 + 8.1
  EXPECT_EQ(r.text("O2"), "8.10");         // legume
  EXPECT_EQ(r.text("O3"), "7.40");
  EXPECT_EQ(r.text("o1%"), "64.45");       // 28.1 of 43.6: the legume counts in both groups
  EXPECT_EQ(r.text("A1"), "40.00");
  EXPECT_EQ(r.text("A2"), "17.75");        // 35.5 g over 2 days
  // 17.75 of the standard 40 is 44.375 %, shown rounded as 44.38, and MA3 shows the same as a
  // ratio.
  EXPECT_EQ(r.text("A3"), "44.38");
  EXPECT_EQ(r.text("MA3"), "0.44");
  EXPECT_FALSE(r.text("MA4").isEmpty());
  EXPECT_TRUE(r.text("AA1").startsWith("142.00"));  // 35.5 g × 4 kcal
  // Objects that belong only to the group report are absent from the child's template.
  for (const char* groupOnly : {"STime", "jsl1", "srl1", "rl2", "dbzly2", "Memo41", "SPeriod"})
    EXPECT_FALSE(r.hasObject(groupOnly)) << groupOnly;
  // The report has one row for each added food.
  EXPECT_EQ(r.rows().size(), 3u);
}

TEST_F(IndividualAnalysisTest, SavingAndOpeningFiles) {
  IndividualAnalysisForm* w = choose("0007");
  ASSERT_NE(w, nullptr);
  click(w, "保存");
  // Saving an empty list warns before any file dialog appears.
  EXPECT_EQ(sink.last(), "食谱不能为空");
  EXPECT_TRUE(dialogs.isEmpty());

  w->setDays(3);
  add(w, "蛋白测试", "600", "克", "30");
  add(w, "豆腐测试", "150", "克", "");
  // Cancelled: nothing is written.
  chosen.clear();
  // The dialog proposes a name built from the child's name, and with chosen empty nothing is
  // written to its folder.
  click(w, "保存");
  ASSERT_EQ(dialogs.size(), 1);
  EXPECT_EQ(dialogs.last().proposed, "王小明的个人食谱资料.txt");
  EXPECT_TRUE(QDir(dialogs.last().folder).entryList(QDir::Files).isEmpty());

  chosen = dialogs.last().folder + "王小明的个人食谱资料.txt";
  click(w, "保存");
  QFile saved(chosen);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  // The saved bytes are decoded and split on CRLF, and the first 13 lines are the header, the
  // child's fields, the days and the first food's code.
  const QStringList lines = DecodeSavedText(saved.readAll())->split("\r\n");
  EXPECT_EQ(lines.mid(0, 13), (QStringList{"[SINGLEFOODMAP]", "编号", "0007", "姓名", "王小明", "性别", "男", "年龄", "1",
                                           "天数", "3", "食谱信息", "121901"}));
  saved.close();

  // Answering no to the overwrite question leaves the file as it was.
  const QByteArray before = [&] { QFile f(chosen); f.open(QIODevice::ReadOnly); return f.readAll(); }();
  add(w, "稻米", "100", "克", "");
  // The next Yes/No answer is No.
  sink.answers.enqueue(false);
  click(w, "保存");
  EXPECT_EQ(sink.last(), "有相同的文件名要覆盖吗");
  { QFile f(chosen); f.open(QIODevice::ReadOnly); EXPECT_EQ(f.readAll(), before); }

  // Another child's file: child, standard and days switch to the file's.
  const QString other = dialogs.last().folder + "other.txt";
  {
    QFile f(other);
    f.open(QIODevice::WriteOnly);
    // A file for child 0008, aged 4, over five days with 1000 g of the food that has 20 g of
    // protein per 100 g.
    f.write(SingleFileBytes({"0008", "李小红", "女", 4}, 5,
                            {{"121901", "蛋白测试", 1000, "0元/公斤", 0, "0001"}}));
  }
  chosen = other;
  sink.clear();
  click(w, "打开");
  EXPECT_TRUE(sink.texts().isEmpty()) << sink.texts().join('|').toStdString();
  EXPECT_EQ(w->childText(), "0008 李小红 女 4岁");
  EXPECT_EQ(w->days(), 5);
  EXPECT_EQ(w->analysis().standard()[kProtein], 30);
  EXPECT_EQ(rowsInFood(), 1);
  // 1000 g gives 200 g of protein, spread over 5 days and set against the age-4 standard of 30.
  EXPECT_NEAR((double)w->analysis().evaluation().ratio[kProtein], 200.0 / 5 / 30, 1e-12);

  // A group file is refused by its content whatever its name; nothing changes.
  GroupFileSetup setup;
  // The group file needs only a start date here.
  setup.startDate = QDateTime(QDate(2024, 3, 4), QTime(0, 0));
  const QString group = dialogs.last().folder + "group.txt";
  {
    QFile f(group);
    f.open(QIODevice::WriteOnly);
    f.write(GroupFileBytes(setup, {{"011101", "稻米", 500, "4元/公斤", 2, "0001"},
                                   {"111101", "鸡蛋", 100, "10元/公斤", 1, "0002"}}));
  }
  chosen = group;
  click(w, "打开");
  // The refusal points to the group analysis, and the child, days and list stay as they were.
  EXPECT_EQ(sink.last(), QStringLiteral("这是群体分析文件，请在群体营养分析中打开。"));
  EXPECT_EQ(w->childText(), "0008 李小红 女 4岁");
  EXPECT_EQ(w->days(), 5);
  EXPECT_EQ(rowsInFood(), 1);

  // A broken file changes nothing.
  const QString broken = dialogs.last().folder + "broken.txt";
  {
    QFile f(broken);
    f.open(QIODevice::WriteOnly);
    // 40 days lies past 31, so this otherwise complete file is refused.
    f.write("[SINGLEFOODMAP]\r\n编号\r\n0007\r\n姓名\r\n王小明\r\n性别\r\n男\r\n年龄\r\n1\r\n天数\r\n40\r\n食谱信息\r\n");
  }
  chosen = broken;
  click(w, "打开");
  EXPECT_EQ(sink.last(), "选择的个体食谱有错");
  EXPECT_EQ(w->days(), 5);
  EXPECT_EQ(rowsInFood(), 1);
}

TEST_F(IndividualAnalysisTest, EveryWayOutEmptiesTheListAndClosesTheNumberDialog) {
  // There are three ways out: the 上一步 and 退出 buttons and closing the window.
  for (const QString& way : {QStringLiteral("上一步"), QStringLiteral("退出"), QStringLiteral("close")}) {
    // The previous pass hid the number dialog, so it is shown again.
    if (!numberDialog->isVisible()) numberDialog->show();
    IndividualAnalysisForm* w = choose("0007");
    ASSERT_NE(w, nullptr) << way.toStdString();
    add(w, "稻米", "100", "克", "");
    ASSERT_EQ(rowsInFood(), 1);
    // Escape is no way out of a working window.
    QTest::keyClick(w, Qt::Key_Escape);
    ASSERT_TRUE(w->isVisible());
    ASSERT_EQ(rowsInFood(), 1);
    // The typed list was never saved to a file: 取消 keeps it, 否 drops it.
    for (const SaveAnswer answer : {SaveAnswer::Cancel, SaveAnswer::Discard}) {
      sink.clear();
      // Cancel comes first and keeps the window and list; Discard then lets the way out go ahead.
      sink.saveAnswers.enqueue(answer);
      if (way == "close")
        w->close();
      else
        click(w, way);
      // Each attempt asks kUnsavedQuestion once, because the list was never saved.
      EXPECT_EQ(sink.texts(), QStringList{QString::fromUtf8(kUnsavedQuestion)}) << way.toStdString();
      if (answer == SaveAnswer::Cancel) {
        EXPECT_TRUE(w->isVisible()) << way.toStdString();
        EXPECT_EQ(rowsInFood(), 1) << way.toStdString();
      }
    }
    // After Discard the list is emptied and both the form and the number dialog close.
    EXPECT_EQ(rowsInFood(), 0) << way.toStdString();
    EXPECT_FALSE(w->isVisible()) << way.toStdString();
    EXPECT_FALSE(numberDialog->isVisible()) << way.toStdString();
    EXPECT_EQ(w->findChild<DataGrid*>("foodList")->rowCount(), 0);
  }
  // The days keep their last value; the list starts empty at the next opening.
  numberDialog->show();
  IndividualAnalysisForm* w = choose("0007");
  w->setDays(4);
  click(w, "退出");
  numberDialog->show();
  w = choose("0007");
  EXPECT_EQ(w->days(), 4);
  EXPECT_TRUE(w->analysis().empty());
}
