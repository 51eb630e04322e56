/*
 * Drives ExaminationForm the way a user would, through WindowTestFor over the full seed directory.
 * The clock is fixed at 2024-03-05 09:00 and three children are registered. Tests click buttons by
 * caption and type into named edits. They read the outcome back from the TGFY and OperationLog
 * tables, from the message sink, and from test hooks that capture print previews, file opens and
 * growth dialogs instead of showing them. Every new examination starts through add(), which must
 * queue its answer to the modal number dialog before clicking 增加.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QChart>
#include <QXYSeries>
#include <QComboBox>
#include "widgets/date_box.h"
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QTest>
#include <QTimer>
#include <memory>

#include "data/clock.h"
#include "data/desktop.h"
#include "export/print_preview.h"
#include "export/report_template.h"
#include "growth/examination_form.h"
#include "growth/examination_number_dialog.h"
#include "growth/growth_chart_form.h"
#include "growth/growth_store.h"
#include "growth/growth_window.h"
#include "growth/rating_distribution_form.h"
#include "growth_test_support.h"
#include "support/window_test.h"
#include "widgets/data_grid.h"

// The examination window driven as a user would, over the delivered reference tables.
namespace {

class ExaminationWindow : public WindowTestFor<ExaminationForm> {
 protected:
  // 0001 and 0002 are three at the usual 2023-03-01 examination. 0003, born 2023-08-01, is only
  // seven months old on 2024-03-01, which the under-one check relies on.
  ExaminationWindow() : WindowTestFor(TempHome::FullSeedDir()) {
    setNow(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
    AddChild(db(), "0001", "王小明", "男", {2020, 3, 1}, "中1");
    AddChild(db(), "0002", "李小红", "女", {2020, 3, 1}, "中2");
    AddChild(db(), "0003", "张婴", "女", {2023, 8, 1}, "托班");
  }
  Database& db() { return home.db(); }

  // 增加 with the number typed into the number dialog; cancel when the number is unknown.
  void add(const QString& number) {
    // Clicking 增加 blocks in the modal dialog, so the answer is queued with a zero-delay timer and
    // runs inside the dialog's event loop. If 确定 leaves the dialog open because the number is
    // unknown, 取消 closes it; without that the click would never return.
    QTimer::singleShot(0, [number] {
      auto* dialog = qobject_cast<ExaminationNumberDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      WindowTest::type(dialog->findChild<QLineEdit*>("numberBox"), number);
      WindowTest::click(dialog, "确定(&O)");
      if (dialog->isVisible()) WindowTest::click(dialog, "取消");
    });
    // A failed ASSERT here ends only this helper, not the calling test.
    ASSERT_TRUE(click(window.get(), "增加"));
  }
  void enter(const QString& box, const QString& text) {
    auto* edit = window->findChild<QLineEdit*>(box);
    ASSERT_NE(edit, nullptr) << box.toStdString();
    type(edit, text);
  }
  // Sets the date on the DateBox directly rather than typing it.
  void setDate(const QDate& d) { window->findChild<DateBox*>("examDate")->setDate(d); }
  QString box(const QString& name) const { return window->findChild<QLineEdit*>(name)->text(); }
  QString rating(const QString& column) const { return window->findChild<QLabel*>("rating_" + column)->text(); }
  QComboBox* finding(const QString& column) const { return window->findChild<QComboBox*>(column); }
  // One whole new examination: TZ is the weight and SG the height, and the save button's caption
  // carries a leading space.
  void addAndSave(const QString& number, const QDate& date, const QString& weight, const QString& height) {
    add(number);
    setDate(date);
    enter("TZ", weight);
    enter("SG", height);
    ASSERT_TRUE(click(window.get(), " 保存"));
  }

};

// add() has already cancelled the dialog, so the form is back in Browse with nothing added.
TEST_F(ExaminationWindow, UnknownNumberKeepsTheDialogOpen) {
  add("9999");
  EXPECT_TRUE(sink.texts().contains("无此编号!"));
  EXPECT_EQ(window->state(), RecordEditor::State::Browse);
}

// What the detail page's buttons allow at each step: 取消 also stays usable on an
// examination just saved (it shows it afresh), not on one merely browsed to.
TEST_F(ExaminationWindow, TheButtonsFollowTheExaminationBeingTyped) {
  // Joins the captions of the enabled buttons in a fixed order, so one string comparison checks
  // the whole set of buttons.
  auto enabled = [&] {
    QStringList on;
    for (const char* caption : {"增加", "编辑", "删除", " 保存", "取消", "体重生长发育评价", "身高生长发育评价", "打印体检表"})
      if (findButton(window.get(), QString::fromUtf8(caption))->isEnabled()) on << QString::fromUtf8(caption);
    return on.join('|');
  };
  const QString browsing = "增加|编辑|删除|体重生长发育评价|身高生长发育评价|打印体检表";
  EXPECT_EQ(enabled(), browsing) << "opened";
  add("0001");
  EXPECT_EQ(enabled(), " 保存|取消") << "adding";
  setDate({2023, 3, 1});
  enter("TZ", "16");
  enter("SG", "100");
  ASSERT_TRUE(click(window.get(), " 保存"));
  EXPECT_EQ(enabled(), "增加|编辑|删除|取消|体重生长发育评价|身高生长发育评价|打印体检表") << "saved";
  act([&] { window->onEditClicked(); });
  EXPECT_EQ(enabled(), " 保存|取消") << "changing";
  ASSERT_TRUE(click(window.get(), "取消"));
  // Cancelling an edit of the examination just saved keeps it marked as just saved.
  EXPECT_TRUE(window->justSaved());
  EXPECT_EQ(enabled(), "增加|编辑|删除|取消|体重生长发育评价|身高生长发育评价|打印体检表") << "cancelled";
  // Leaving the detail page and coming back clears that mark, and with it 取消.
  act([&] { window->showSearchPage(); });
  act([&] { window->showDetailPage(); });
  EXPECT_FALSE(window->justSaved());
  EXPECT_EQ(enabled(), browsing) << "browsed to";
}

TEST_F(ExaminationWindow, NewExaminationStartsWithTheDefaultsAndTheLastUnit) {
  addAndSave("0001", {2024, 3, 1}, "16", "100");
  // The unit is typed, then edited and saved onto the first examination, so the next new
  // examination can take it from the last one.
  window->findChild<QPlainTextEdit*>("tjdw")->setPlainText("青禾社区医院");
  act([&] { window->onEditClicked(); });
  act([&] { window->onSaveClicked(); });
  add("0002");
  EXPECT_EQ(window->state(), RecordEditor::State::Adding);
  EXPECT_EQ(box("child_幼儿姓名"), "李小红");
  // XSS, MS and JKXJ start at their defaults. The date starts at the fixed clock's day, not at the
  // last examination's date.
  EXPECT_EQ(box("XSS"), "110");
  EXPECT_EQ(finding("MS")->currentText(), "红润");
  EXPECT_EQ(finding("JKXJ")->currentText(), "健康");
  EXPECT_EQ(window->findChild<QPlainTextEdit*>("tjdw")->toPlainText(), "青禾社区医院");
  EXPECT_EQ(window->findChild<DateBox*>("examDate")->date(), QDate(2024, 3, 5));
  QTest::keyClick(window.get(), Qt::Key_Escape);  // the new examination stays
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->state(), RecordEditor::State::Adding);
}

TEST_F(ExaminationWindow, SaveRoundsRatesAndShowsTheZScores) {
  // The stored values are rounded as they are shown: 102.36 cm becomes 102.4 and 16.555 kg becomes
  // 16.56. The age is 36 months, coded "0300".
  addAndSave("0001", {2023, 3, 1}, "16.555", "102.36");
  ASSERT_TRUE(sink.texts().isEmpty()) << sink.last().toStdString();
  const Row r = db().queryOne("SELECT * FROM TGFY").value();
  EXPECT_DOUBLE_EQ(r.number("SG"), 102.4);
  EXPECT_DOUBLE_EQ(r.number("TZ"), 16.56);
  EXPECT_EQ(r.text("age"), "0300");
  // XSZPJ comes from the default XSS of 110, the lowest value still rated normal.
  EXPECT_EQ(r.text("XSZPJ"), "正常");
  EXPECT_EQ(r.text("TJRQ"), "2023-03-01");
  EXPECT_FALSE(r.text("SGPJ").isEmpty());
  EXPECT_FALSE(r.text("SGTZ").isEmpty());
  // the detail page shows what is stored, the list has moved to the new row
  for (const char* c : {"SGPJ", "TZPJ", "NLSG", "NLTZ", "SGTZ", "XSZPJ"}) EXPECT_EQ(rating(c), r.text(c)) << c;
  // The detail page shows HAZ with two decimals.
  EXPECT_EQ(rating("HAZ"), QString::number(r.number("HAZ"), 'f', 2));
  EXPECT_FALSE(rating("WHZ").isEmpty());
  EXPECT_EQ(window->state(), RecordEditor::State::Browse);
  EXPECT_TRUE(window->justSaved());
  // After saving, the list's current row is the new record.
  EXPECT_EQ(window->examinationList()->current()->integer("id"), r.integer("id"));
  EXPECT_EQ(r.text("MS"), "红润");
}

TEST_F(ExaminationWindow, BadInputIsRefusedAndNothingIsStored) {
  // Each case must stop the save with its message and leave the form in Adding. The last two cases
  // give a 7-month age and a birth after the examination, and both get the under-one message.
  const struct {
    const char* number;
    QDate date;
    const char* weight;
    const char* height;
    const char* message;
  } cases[] = {
      {"0001", {2023, 3, 1}, "", "100", "体重(kg)：不能为空!"},
      {"0001", {2023, 3, 1}, "16", "", "身高(cm)：不能为空!"},
      {"0001", {2023, 3, 1}, "16", "abc", "身高(cm)：请输入数字!"},
      {"0001", {2023, 3, 1}, "16", "0", "身高(cm)：请输入大于0的身高!"},
      {"0001", {2023, 3, 1}, "0", "100", "体重(kg)：请输入大于0的体重!"},
      {"0003", {2024, 3, 1}, "9", "70", "出生年月小于一岁!"},  // 7 months
      {"0001", {2019, 3, 1}, "9", "70", "出生年月小于一岁!"},  // born after the examination
  };
  for (const auto& c : cases) {
    sink.clear();
    add(c.number);
    setDate(c.date);
    enter("TZ", c.weight);
    enter("SG", c.height);
    // The save is expected to fail, so the click's result is not checked.
    click(window.get(), " 保存");
    EXPECT_EQ(sink.last(), QString::fromUtf8(c.message)) << c.message;
    EXPECT_EQ(window->state(), RecordEditor::State::Adding);
    click(window.get(), "取消");
  }
  // None of the seven refused saves wrote a row.
  EXPECT_EQ(db().scalar("SELECT count(*) FROM TGFY").toInt(), 0);
}

TEST_F(ExaminationWindow, ImplausibleMeasuresAskBeforeSaving) {
  // Answers No to the plausibility question, so the first save of 300 cm stores nothing.
  sink.answers.enqueue(false);
  addAndSave("0001", {2023, 3, 1}, "16", "300");
  ASSERT_FALSE(sink.boxes.isEmpty());
  EXPECT_EQ(sink.boxes.last().kind, MessageKind::QuestionDefaultNo);
  EXPECT_TRUE(sink.last().contains("与年龄不符")) << sink.last().toStdString();
  EXPECT_TRUE(sink.boxes.last().defaultNo);
  EXPECT_EQ(db().scalar("SELECT count(*) FROM TGFY").toInt(), 0);
  click(window.get(), " 保存");  // answered Yes
  const Row r = db().queryOne("SELECT * FROM TGFY").value();
  // The second save stores the height, rated high for the child's age.
  EXPECT_EQ(r.text("NLSG"), "高");
  EXPECT_TRUE(r.isNull("SGTZ"));  // 300 cm has no weight-for-height row
  EXPECT_TRUE(r.isNull("WHZ"));
}

// Two examinations of 0001. 删除 on the detail page removes the current one, which is the 2024
// examination just saved. The list removes the remaining 2023 one.
TEST_F(ExaminationWindow, DeletingOnTheDetailPageAndFromTheList) {
  addAndSave("0001", {2023, 3, 1}, "16", "100");
  addAndSave("0001", {2024, 3, 1}, "18", "107");
  ASSERT_EQ(window->examinationList()->rowCount(), 2);
  click(window.get(), "删除");
  EXPECT_TRUE(sink.texts().contains("您确认要删除'王小明''2024-03-01'的体检信息吗"));
  EXPECT_EQ(db().scalar("SELECT count(*) FROM TGFY").toInt(), 1);
  EXPECT_EQ(window->examinationList()->rowCount(), 2);  // until the next search
  // A search refreshes the list so that it shows the deletion.
  act([&] { window->search(); });
  ASSERT_EQ(window->examinationList()->rowCount(), 1);
  window->examinationList()->setCurrentRow(0);
  act([&] { window->onListDeleteClicked(); });
  EXPECT_TRUE(sink.texts().contains("确认要注销所选中的项吗"));
  // The list's delete question defaults to No, yet the row goes once it is answered.
  EXPECT_TRUE(sink.boxes.last().defaultNo);
  EXPECT_EQ(window->examinationList()->rowCount(), 0);
  // Each change wrote its line with it.
  EXPECT_EQ(db().scalar("SELECT count(*) FROM OperationLog WHERE what='增加体检'").toInt(), 2);
  EXPECT_EQ(db().scalar("SELECT group_concat(record, '|') FROM OperationLog WHERE what='删除体检'").toString(),
            "0001 2024-03-01|0001 2023-03-01");
}

// Removing the child from StudentInfo removes their examinations from the search results, though
// their TGFY rows stay.
TEST_F(ExaminationWindow, ChildrenGoneFromTheRegisterNeverAppear) {
  addAndSave("0001", {2023, 3, 1}, "16", "100");
  addAndSave("0002", {2023, 3, 1}, "15", "99");
  db().exec("DELETE FROM StudentInfo WHERE 编号 = '0002'");
  act([&] { window->search(); });
  ASSERT_EQ(window->examinationList()->rowCount(), 1);
  EXPECT_EQ(window->examinationList()->current()->text("幼儿姓名"), "王小明");
}

TEST_F(ExaminationWindow, SheetListAndSpreadsheet) {
  addAndSave("0001", {2023, 3, 1}, "12", "90");
  std::shared_ptr<PagedDocument> printed;
  QString caption;
  // Captures the document and caption instead of opening a preview.
  SetPreviewHookForTests([&](std::shared_ptr<PagedDocument> d, const QString& c) {
    printed = d;
    caption = c;
  });
  click(window.get(), "打印体检表");
  ASSERT_TRUE(printed);
  EXPECT_EQ(caption, "儿童健康体检表");
  const QString sheet = static_cast<ReportTemplate*>(printed.get())->plainText();
  // Height prints with one decimal (90.0) and weight with two (12.00). The age prints as "3岁", not
  // as its code "0300".
  for (const char* text : {"儿童健康体检表", "王小明", "中1", "2020-03-01", "父王小明", "青禾路1号", "90.0", "12.00",
                           "红润", "-1.6", "健康", "3岁"})
    EXPECT_TRUE(sheet.contains(QString::fromUtf8(text))) << text;
  EXPECT_FALSE(sheet.contains("0300")) << "the age in words, not its code";

  printed.reset();
  act([&] { window->onPrintListClicked(); });
  ASSERT_TRUE(printed);
  EXPECT_TRUE(static_cast<ReportTemplate*>(printed.get())->plainText().contains("幼儿体检信息"));

  QString opened;
  // Records the exported file's path and reports success instead of opening the file.
  SetDesktopOpenerForTests([&](const QString& f) {
    opened = f;
    return true;
  });
  act([&] { window->onExportClicked(); });
  EXPECT_TRUE(opened.contains("幼儿体检信息")) << opened.toStdString();
  EXPECT_TRUE(QFileInfo::exists(opened));

  // With no rows found, both the export and the distribution report instead of producing output.
  window->findChild<QComboBox*>("statusBox")->setCurrentIndex(1);  // 已离园: nothing
  act([&] { window->search(); });
  sink.clear();
  act([&] { window->onExportClicked(); });
  EXPECT_EQ(sink.last(), "没有可导出的数据！");
  act([&] { window->onWeightDistributionClicked(); });
  EXPECT_EQ(sink.last(), "请先查询出数据");
}

// Three examinations of girl 0002. The label "4岁" comes from her last examination at 48 months,
// and her height of 102 cm selects the V2 weight-for-height table.
TEST_F(ExaminationWindow, GrowthChartShowsTheWholeHistory) {
  addAndSave("0002", {2022, 3, 1}, "12", "86");
  addAndSave("0002", {2023, 3, 1}, "14", "95");
  addAndSave("0002", {2024, 3, 1}, "16", "102");
  int charts = 0;
  SetGrowthDialogHookForTests([&](QDialog& d) {
    auto& chart = static_cast<GrowthChartForm&>(d);
    ++charts;
    EXPECT_EQ(chart.labelText(0), "编号:0002");
    EXPECT_EQ(chart.labelText(1), "女");
    EXPECT_EQ(chart.labelText(2), "4岁");
    EXPECT_EQ(chart.weightForHeightTable(), "WHOSGTZV2");
    const int visible = chart.visibleChart();
    // The weight chart opens on chart 0 and the height chart on chart 2; the history series holds
    // all three examinations, the current-point series one.
    EXPECT_EQ(visible, charts == 1 ? 0 : 2);
    for (QAbstractSeries* s : chart.chart(visible)->series()) {
      if (s->name() == "历次体检") EXPECT_EQ(static_cast<QXYSeries*>(s)->count(), 3);
      if (s->name() == "实际点") EXPECT_EQ(static_cast<QXYSeries*>(s)->count(), 1);
    }
    // "打印" prints the visible chart
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(home.home() + "chart.pdf");
    chart.printChart(printer);
    // A printed chart should give a PDF above 1000 bytes.
    EXPECT_GT(QFileInfo(home.home() + "chart.pdf").size(), 1000);
  });
  act([&] { window->onWeightChartClicked(); });
  act([&] { window->onHeightChartClicked(); });
  EXPECT_EQ(charts, 2);
}

TEST_F(ExaminationWindow, DistributionAfterAOneClassSearch) {
  addAndSave("0001", {2023, 3, 1}, "14.3", "80");
  addAndSave("0001", {2024, 3, 1}, "16", "150");
  addAndSave("0002", {2023, 3, 1}, "14", "95");
  // Restricting the search to 中1 leaves only 0001's two examinations. Of these, 80 cm is rated 下等
  // and 150 cm 上等, each 1 of 2 (50.00%).
  window->findChild<QComboBox*>("classBox")->setCurrentText("中1");
  act([&] { window->search(); });
  QStringList legend;
  SetGrowthDialogHookForTests([&](QDialog& d) { legend = static_cast<RatingDistributionForm&>(d).legendTexts(); });
  act([&] { window->onHeightDistributionClicked(); });
  // One legend entry for each of the seven bands, lowest first.
  ASSERT_EQ(legend.size(), 7);
  EXPECT_EQ(legend[0], "下等  1  (50.00%)");
  EXPECT_EQ(legend[3], "标准  0  (0.00%)");
  EXPECT_EQ(legend[6], "上等  1  (50.00%)");
}

}  // namespace
