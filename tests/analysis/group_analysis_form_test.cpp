/*
 * Drives GroupAnalysisForm through its two pages. The setup page holds the head-count grid, with
 * rows per age and day and columns per meal, along with the meal shares and the date range. The
 * intake page adds, edits and deletes foods in the database table food, rates the list against the
 * group standard in bars and dialogs, and opens pie charts of energy and protein sources. The
 * fixture fixes the clock and replaces the dialog runner so that each analysis dialog opens
 * without blocking and is collected for inspection. Message boxes and their answers go through
 * sink.
 */
#include <gtest/gtest.h>

#include <QChart>
#include <QChartView>
#include <QApplication>
#include <QCheckBox>
#include <QScrollBar>
#include <QStackedWidget>
#include <QPieSeries>
#include <QPieSlice>
#include <QComboBox>
#include <QPushButton>
#include "widgets/date_box.h"
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include "analysis/energy_source_form.h"
#include "analysis/group_analysis_form.h"
#include "analysis/intake_panel.h"
#include "analysis/intake_store.h"
#include "analysis/nutrient_evaluation_dialog.h"
#include "data/clock.h"
#include "food/food_picker.h"
#include <QTest>

#include "support/window_test.h"
#include "widgets/data_grid.h"
#include "analysis/meal_share_panel.h"
#include "analysis/nutrient_bars_widget.h"

namespace {

class GroupAnalysisFormTest : public WindowTestFor<GroupAnalysisForm> {
 protected:
  // The fixed clock makes the default date range predictable: it ends on 2024-03-09, the day
  // before now.
  GroupAnalysisFormTest() {
    setNow(QDateTime(QDate(2024, 3, 10), QTime(9, 0)));
    // Each dialog is kept in shown, so a test reads the newest one through shown.last().
    SetAnalysisDialogRunnerForTests([this](QDialog* d) {
      shown.append(d);
      d->show();  // runs its show handler without blocking
      return 0;
    });
  }

  // Equivalent head count typed straight into an age's total row (no per-day or per-meal entry).
  void groupOf(int age, const QString& equivalent) {
    // With both entry modes off, only the total rows stay, and the equivalent in column 8 is typed
    // directly rather than computed.
    form->setPerDayEntry(false);
    form->setPerMealEntry(false);
    form->setYoungestAge(age);
    form->setOldestAge(age);
    form->setPerDayEntry(false);  // the age range rule switched it on again
    form->typeIntoCell(TotalRowOf(age), 8, equivalent);
  }
  void add(const QString& name, const QString& amount, const QString& unit, const QString& price) {
    // Fills the entry fields, then presses 增加; any refusal message lands in sink.
    form->setEntry(name, amount, unit, price);
    click(form, "增加");
  }
  // A control of the window by its object name (the first of its type without one).
  template <class T>
  T* child(const char* name = nullptr) {
    T* w = name ? form->findChild<T*>(QString::fromLatin1(name)) : form->findChild<T*>();
    EXPECT_NE(w, nullptr) << (name ? name : "");
    return w;
  }
  // The table food holds the intake list, so its row count is the number of listed foods.
  int rowsInFood() { return home.db().scalar("select count(*) from food").toInt(); }

  // Points at the window owned by the fixture; shown collects the dialogs opened through the
  // runner.
  GroupAnalysisForm* form = window.get();
  QList<QDialog*> shown;
};

// Tab in the head-count grid goes from count to count: the age and date cells are the
// grid's own and cannot be typed into.
TEST_F(GroupAnalysisFormTest, TabInTheHeadCountGridSkipsTheAgeAndDateCells) {
  auto* grid = child<QTableWidget>("headCountGrid");
  for (int column : {kAgeColumn, kDateColumn})
    EXPECT_FALSE(grid->item(12, column)->flags() & Qt::ItemIsEditable) << column;
  grid->setFocus();
  grid->setCurrentCell(12, kEquivalentColumn);
  const auto press = [&](Qt::Key key) {
    // The key goes to the open cell editor if there is one, otherwise to the grid. The returned
    // QPoint holds the row in x and the column in y.
    QWidget* editor = grid->indexWidget(grid->currentIndex());
    QTest::keyClick(editor ? editor : static_cast<QWidget*>(grid), key);
    return QPoint(grid->currentRow(), grid->currentColumn());
  };
  // From the equivalent column of row 12, Tab wraps to the first meal of the next row.
  EXPECT_EQ(press(Qt::Key_Tab), QPoint(13, kFirstMealColumn));
  EXPECT_EQ(press(Qt::Key_Backtab), QPoint(12, kEquivalentColumn));
  // Typing goes on in the next count: the typed one is kept.
  const int lastMeal = kFirstMealColumn + kDinner;
  grid->setCurrentCell(13, lastMeal);
  grid->editItem(grid->currentItem());
  auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(grid->currentIndex()));
  ASSERT_NE(editor, nullptr);
  QTest::keyClicks(editor, "3");
  EXPECT_EQ(press(Qt::Key_Tab), QPoint(13, kEquivalentColumn));
  EXPECT_EQ(form->cell(13, lastMeal), "3");
  EXPECT_EQ(press(Qt::Key_Tab), QPoint(14, kFirstMealColumn));
  // Rows of one age run one per day from the start date, so row 14, the third day after row 12's
  // 2024-03-05, reads 2024-03-07.
  EXPECT_EQ(form->cell(14, kDateColumn), "2024-03-07") << "the dates stay";
}

TEST_F(GroupAnalysisFormTest, ShowSetsTheDefaults) {
  // A leftover row in food must be cleared when the window shows again.
  home.db().exec("insert into food(foodid,foodname,sheru,id) values('011101','稻米',100,'0001')");
  form->hide();
  form->show();
  EXPECT_EQ(rowsInFood(), 0);  // every analysis starts with an empty list
  // The range spans five days, from 2024-03-05 to 2024-03-09.
  EXPECT_EQ(child<DateBox>("startDateEdit")->date(), QDate(2024, 3, 5));
  EXPECT_EQ(child<DateBox>("endDateEdit")->date(), QDate(2024, 3, 9));
  EXPECT_EQ(form->remainderText(), "10");
  EXPECT_EQ(form->cell(12, 1), "2024-03-05");
  EXPECT_FALSE(form->gridRowShown(0));
  EXPECT_FALSE(form->gridRowShown(TotalRowOf(1)));
  EXPECT_TRUE(form->gridRowShown(12));
  EXPECT_FALSE(form->gridColumnShown(3));  // 早点 unticked
  EXPECT_FALSE(form->gridColumnShown(7));
  EXPECT_TRUE(form->gridColumnShown(2));
  EXPECT_FALSE(form->onIntakePage());

  // Moving the start keeps the five-day length, and row 40, the fifth day in its block, follows
  // the new end date.
  child<DateBox>("startDateEdit")->setDate(QDate(2024, 1, 1));
  EXPECT_EQ(child<DateBox>("endDateEdit")->date(), QDate(2024, 1, 5));
  EXPECT_EQ(form->cell(40, 1), "2024-01-05");
}

TEST_F(GroupAnalysisFormTest, MealSharesAndTheirColumns) {
  MealSharePanel* meals = child<MealSharePanel>();
  // Raising lunch to 40 takes up the remaining 10, so the remainder is 0 and a further step up is
  // refused.
  meals->shareSpin(kLunch)->setValue(40);
  EXPECT_EQ(form->remainderText(), "0");
  meals->shareSpin(kLunch)->stepUp();
  EXPECT_EQ(meals->shareSpin(kLunch)->value(), 40);
  EXPECT_EQ(form->remainderText(), "0");

  // Unticking dinner zeroes and disables its share and hides column 6; its 30 goes back to the
  // remainder.
  meals->mealTick(kDinner)->click();
  EXPECT_EQ(meals->shareSpin(kDinner)->value(), 0);
  EXPECT_FALSE(meals->shareSpin(kDinner)->isEnabled());
  EXPECT_FALSE(form->gridColumnShown(6));
  EXPECT_EQ(form->remainderText(), "30");

  // Per-meal entry off hides every meal column; a meal tick switches it on again.
  click(form, "每餐人数输入");
  EXPECT_FALSE(form->gridColumnShown(2));
  meals->mealTick(kMorningSnack)->click();
  EXPECT_TRUE(form->perMealEntry());
  EXPECT_TRUE(form->gridColumnShown(2));
  EXPECT_TRUE(form->gridColumnShown(3));
}

TEST_F(GroupAnalysisFormTest, HeadCountGridComputesEquivalents) {
  // Five days, each with 20 in column 2, 20 in column 4 and 18 in column 5.
  for (int d = 0; d < 5; ++d) {
    form->typeIntoCell(18 + d, 2, "20");
    form->typeIntoCell(18 + d, 4, "20");
    form->typeIntoCell(18 + d, 5, "18");
  }
  EXPECT_EQ(form->cell(18, 8), "11.8");
  // The total row sums the days: 5 × 20 = 100, 5 × 18 = 90, and its equivalent is 5 × 11.8 = 59.
  const QStringList expected{"100", "0", "100", "90", "0", "0", "59"};
  for (int c = 2; c <= 8; ++c) EXPECT_EQ(form->cell(23, c), expected[c - 2]) << c;
  EXPECT_TRUE(sink.boxes.isEmpty());

  // A fractional head count is refused with 输入错误, but the typed text stays in the cell.
  form->typeIntoCell(19, 4, "2.5");
  EXPECT_EQ(sink.last(), "输入错误");
  EXPECT_EQ(form->cell(19, 4), "2.5");

  // Per-day entry off: only the total rows stay, cells holding "0" are emptied.
  form->typeIntoCell(19, 4, "20");
  click(form, "每天人数输入");
  EXPECT_FALSE(form->gridRowShown(18));
  EXPECT_TRUE(form->gridRowShown(23));
  EXPECT_TRUE(form->cell(23, 3).isEmpty());
  EXPECT_EQ(form->cell(23, 8), "59");
}

TEST_F(GroupAnalysisFormTest, AgeRangeRule) {
  // A youngest age above the oldest pulls the oldest up to 5, so only age 5's total row shows.
  child<QSpinBox>("oldestAgeSpin")->setValue(4);
  child<QSpinBox>("youngestAgeSpin")->setValue(5);
  EXPECT_EQ(form->oldestAge(), 5);
  for (int age = 0; age < kAges; ++age) EXPECT_EQ(form->gridRowShown(TotalRowOf(age)), age == 5) << age;
  click(form, "每天人数输入");
  EXPECT_FALSE(form->perDayEntry());
  // Lowering the oldest below the youngest lowers the youngest to match and turns per-day entry
  // back on.
  child<QSpinBox>("oldestAgeSpin")->setValue(3);  // lowering the oldest lowers the youngest
  EXPECT_EQ(form->youngestAge(), 3);
  EXPECT_TRUE(form->perDayEntry());
}

TEST_F(GroupAnalysisFormTest, NextStepWithoutHeadCounts) {
  // With no counts, the step still moves to the intake page after warning, but adding a food is
  // then refused and nothing is stored.
  click(form, "下一步");
  EXPECT_EQ(sink.last(), "没有加入人数");
  EXPECT_TRUE(form->onIntakePage());
  EXPECT_EQ(form->W(), 0);
  add("稻米", "2", "公斤", "3");
  EXPECT_EQ(sink.last(), "折合人数不能为0");
  EXPECT_EQ(rowsInFood(), 0);
}

TEST_F(GroupAnalysisFormTest, ImplausibleHeadCountsAreRefusedInChinese) {
  // A tiny positive count is out of range: the form stays on the setup page.
  groupOf(3, "4.9e-324");
  click(form, "下一步");
  EXPECT_EQ(sink.last(), kHeadCountOutOfRange);
  EXPECT_FALSE(form->onIntakePage());
  EXPECT_EQ(form->W(), 0);
  form->setPerDayEntry(true);
  // A per-day count that is too large is refused as it is typed.
  form->typeIntoCell(19, 8, "200000");
  EXPECT_EQ(sink.last(), kHeadCountOutOfRange);
}

TEST_F(GroupAnalysisFormTest, IntakePageReadsWholeAndReopensAtTheTop) {
  // The unit price column fits a long price; the grid draws its cells with its own font.
  const GridColumn price = child<DataGrid>("foodList")->columns().value(3);
  ASSERT_EQ(price.field, "price");
  const QFontMetrics metrics(child<DataGrid>("foodList")->gridFont());
  EXPECT_GE(price.width, metrics.horizontalAdvance(QStringLiteral("12.50元/公斤")) + 8);

  // The hint has two plain lines and keeps clear of the tool buttons.
  child<QStackedWidget>()->setCurrentWidget(child<IntakePanel>());
  // Lets the layout settle before positions are measured.
  QApplication::processEvents();
  auto* hint = child<IntakePanel>()->findChild<QLabel*>("listHint");
  ASSERT_NE(hint, nullptr);
  EXPECT_FALSE(hint->text().contains('|'));
  const int hintBottom = hint->mapTo(form, QPoint(0, hint->height())).y();
  const int toolsTop = findButton(form, "增加")->mapTo(form, QPoint(0, 0)).y();
  EXPECT_GE(toolsTop - hintBottom, 3) << hintBottom << " " << toolsTop;

  // A field shown but not editable keeps dark text.
  const QColor endDate = child<DateBox>("endDateEdit")->palette().color(QPalette::Disabled, QPalette::Text);
  // A grey value below 80 means the disabled end date still reads as dark text.
  EXPECT_LT(qGray(endDate.rgb()), 80);

  // An opening after a scrolled one starts at the top.
  form->showSetupPage();
  // Per-day entry with the youngest age 0 makes the grid long enough to scroll.
  form->setPerDayEntry(true);
  form->setYoungestAge(0);
  QApplication::processEvents();
  QScrollBar* bar = child<QTableWidget>("headCountGrid")->verticalScrollBar();
  bar->setValue(bar->maximum());
  ASSERT_GT(bar->value(), 0);
  form->hide();
  // Reopening the window must reset the scroll position of the head-count grid.
  form->show();
  QApplication::processEvents();
  EXPECT_EQ(child<QTableWidget>("headCountGrid")->verticalScrollBar()->value(), 0);
}

TEST_F(GroupAnalysisFormTest, HiddenOrEmptyTotalRowsTakeNoPart) {
  // Both entry modes are turned off, so only total rows take counts.
  child<QSpinBox>("youngestAgeSpin")->setValue(1);
  click(form, "每天人数输入");
  click(form, "每餐人数输入");
  form->typeIntoCell(TotalRowOf(1), 8, "40");
  form->typeIntoCell(TotalRowOf(4), 8, "30");
  // After age 1 leaves the range, its 40 no longer counts, and only the 30 typed for age 4
  // remains.
  child<QSpinBox>("youngestAgeSpin")->setValue(2);  // age 1 leaves the range
  click(form, "下一步");
  EXPECT_EQ(form->W(), 30);
  EXPECT_EQ(form->headingText(), "折合人数:30");
  EXPECT_EQ(child<QLabel>("headingLabel")->text(), "折合人数:30");
  // Only four-year-olds: exactly that row's boy values.
  EXPECT_EQ(form->groupStandard()[kEnergy], 1300);
  EXPECT_EQ(form->groupStandard()[kProtein], 30);
  EXPECT_FALSE(form->ageWeights().weight[3].has_value());
}

TEST_F(GroupAnalysisFormTest, WorkedExampleAddModifyDeleteAndBars) {
  groupOf(1, "50");  // age 1 of the test seed: protein 40 g
  click(form, "下一步");
  ASSERT_EQ(form->W(), 50);
  ASSERT_EQ(form->groupStandard()[kProtein], 40);
  EXPECT_EQ(child<QComboBox>("unitBox")->currentText(), "公斤");
  EXPECT_EQ(child<QLabel>("unitPriceLabel")->text(), "元/公斤");

  // 2 kg is stored as 2000 in sheru at a cost of 2 × 3.5 = 7. An intake of 8 g protein per head
  // against a standard of 40 g gives 0.20, shown as a bar 20 wide.
  add("蛋白测试", "2", "公斤", "3.5");
  ASSERT_EQ(rowsInFood(), 1);
  EXPECT_NEAR((double)form->evaluation().ratio[kProtein], 0.20, 1e-12);
  EXPECT_EQ(child<NutrientBars>()->barCaption(kProtein), "0.20");
  EXPECT_EQ(child<NutrientBars>()->barWidth(kProtein), 20);
  EXPECT_TRUE(child<QLineEdit>("foodNameBox")->text().isEmpty());
  EXPECT_TRUE(child<QLineEdit>("amountEdit")->text().isEmpty());
  auto row = home.db().queryOne("select * from food");
  // Ids are numbered from 0001 in the order foods are added, and foodid is looked up from the
  // name.
  EXPECT_EQ(row->text("id"), "0001");
  EXPECT_EQ(row->text("foodid"), "121901");
  EXPECT_EQ(row->text("price"), "3.5元/公斤");
  EXPECT_EQ(row->number("sheru"), 2000);
  EXPECT_EQ(row->number("Zprice"), 7);
  EXPECT_NEAR((double)form->totalCost(), 7, 1e-12);
  // No carbohydrate standard in the test seed: "—", empty bar.
  EXPECT_EQ(form->evaluation().ratioText(kCarbohydrate), "—");
  EXPECT_EQ(child<NutrientBars>()->barWidth(kCarbohydrate), 0);

  // A bar click shows intake, standard, ratio and the advice.
  child<NutrientBars>()->clickBar(kProtein);
  ASSERT_FALSE(shown.isEmpty());
  auto* dialog = qobject_cast<NutrientEvaluationDialog*>(shown.last());
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->nutrientName(), "蛋白质");
  EXPECT_EQ(dialog->intakeText(), "8.00");
  EXPECT_EQ(dialog->standardText(), "40.00");
  EXPECT_EQ(dialog->ratioText(), "0.20");
  EXPECT_TRUE(dialog->adviceText().startsWith("摄入低下"));
  dialog->close();

  // Double-click loads the row back; "修改" keeps its key.
  child<DataGrid>("foodList")->setCurrentRow(0);
  // Loading a row swaps 增加 for 修改, so saving rewrites that row rather than adding a new one.
  act([&] { child<IntakePanel>()->onRowDoubleClicked(); });
  EXPECT_EQ(child<QLineEdit>("foodNameBox")->text(), "蛋白测试");
  EXPECT_EQ(child<QLineEdit>("amountEdit")->text(), "2");
  EXPECT_EQ(child<QLineEdit>("unitPriceEdit")->text(), "3.5");
  EXPECT_TRUE(findButton(form, "增加")->isHidden());
  EXPECT_FALSE(findButton(form, "修改")->isHidden());
  child<QLineEdit>("amountEdit")->setText("40");
  child<QComboBox>("unitBox")->setCurrentIndex(2);  // 两: 40 两 = 2000 g
  // The ratio 2.37 goes past the bar's cap: the bar stops at 2.00 and 200 wide, while the dialog
  // shows the full value.
  child<QLineEdit>("amountEdit")->setText("474");          // 474 两 = 23.7 kg: ratio 2.37
  click(form, "修改");
  row = home.db().queryOne("select * from food where id='0001'");
  EXPECT_EQ(row->number("sheru"), 23700);
  EXPECT_EQ(row->text("price"), "3.5元/两");
  EXPECT_FALSE(findButton(form, "增加")->isHidden());
  EXPECT_EQ(child<NutrientBars>()->barCaption(kProtein), "2.00");
  EXPECT_EQ(child<NutrientBars>()->barWidth(kProtein), 200);
  child<NutrientBars>()->clickBar(kProtein);
  dialog = qobject_cast<NutrientEvaluationDialog*>(shown.last());
  EXPECT_EQ(dialog->ratioText(), "2.37");
  EXPECT_EQ(dialog->adviceText(), "蛋白质摄入充裕。");
  dialog->close();

  // An empty unit price is stored as "0" with the unit label.
  add("稻米", "4", "斤", "");
  ASSERT_EQ(rowsInFood(), 2);
  // The second food gets id 0002, and its cost is 0.
  EXPECT_EQ(home.db().scalar("select price from food where id='0002'").toString(), "0元/斤");
  EXPECT_EQ(home.db().scalar("select Zprice from food where id='0002'").toDouble(), 0);

  // "取消" leaves the row as it was.
  child<DataGrid>("foodList")->setCurrentRow(1);
  act([&] { child<IntakePanel>()->onRowDoubleClicked(); });
  // 取消 empties the entry fields and brings back the add and delete buttons.
  click(form, "取消");
  EXPECT_TRUE(child<QLineEdit>("foodNameBox")->text().isEmpty());
  EXPECT_FALSE(findButton(form, "删除")->isHidden());

  // "删除": "no" deletes nothing; yes with two selected rows deletes both; bars empty.
  add("大白菜", "1", "公斤", "1");
  ASSERT_EQ(rowsInFood(), 3);
  // The queued false answers the delete confirmation with no.
  sink.answers.enqueue(false);
  click(form, "删除");
  EXPECT_EQ(sink.last(), "确认要注销所选中的项吗");
  EXPECT_EQ(rowsInFood(), 3);
  // Deleting rows 0 and 2 removes 0001 and 0003, leaving only 0002.
  child<DataGrid>("foodList")->selectRows({0, 2});
  click(form, "删除");
  EXPECT_EQ(rowsInFood(), 1);
  EXPECT_EQ(home.db().scalar("select id from food").toString(), "0002");
  child<DataGrid>("foodList")->setCurrentRow(0);
  click(form, "删除");
  EXPECT_EQ(rowsInFood(), 0);
  // Once the last row is deleted, every bar and the total cost fall back to zero.
  for (int n = 0; n < kNutrientCount; ++n) EXPECT_EQ(child<NutrientBars>()->barWidth(n), 0) << n;
  EXPECT_EQ(form->totalCost(), 0);
}

TEST_F(GroupAnalysisFormTest, EntryChecks) {
  groupOf(3, "40");
  click(form, "下一步");
  sink.clear();
  struct Case {
    QString name, amount, price, message;
  };
  // Each case is a single refusal with its message, and none of them stores a row.
  const QList<Case> cases{{"", "2", "1", "食物名称不能为空"},
                          {"稻米", "", "1", "摄入量不能为空"},
                          {"稻米", "100000.01", "1", "摄入量太大"},
                          {"稻米", "2", "100000.01", "输入单价太大"},
                          {"稻米", ".", "1", "摄入量必须是数字"},
                          {"稻米", "-5", "1", "摄入量必须是数字"},
                          {"稻米", "2", "nan", "单价必须是数字"},
                          {"没有的食物", "2", "1", "食物库中无此名称"}};
  for (const Case& c : cases) {
    sink.clear();
    add(c.name, c.amount, "公斤", c.price);
    EXPECT_EQ(sink.last(), c.message) << c.message.toStdString();
  }
  EXPECT_EQ(rowsInFood(), 0);

  // While typing: a third decimal is taken off, too large a value is named.
  sink.clear();
  child<QLineEdit>("amountEdit")->setText("12.34");
  // The third decimal is dropped from the typed text, and a warning is shown.
  child<QLineEdit>("amountEdit")->setText("12.345");
  EXPECT_EQ(child<QLineEdit>("amountEdit")->text(), "12.34");
  EXPECT_EQ(sink.last(), "小数点最多保留两位");
  child<QLineEdit>("amountEdit")->setText("100000.01");
  EXPECT_EQ(sink.last(), "输入摄入量太大");
  child<QLineEdit>("unitPriceEdit")->setText("200000");
  EXPECT_EQ(sink.last(), "输入单价太大");

  // The food name comes from the picker; leaving it without a choice empties the box.
  SetFoodPicker([](QWidget*) { return PickedFood{"011101", "稻米"}; });
  act([&] { child<IntakePanel>()->onFoodNameDoubleClicked(); });
  EXPECT_EQ(child<QLineEdit>("foodNameBox")->text(), "稻米");
  SetFoodPicker([](QWidget*) { return PickedFood{}; });
  act([&] { child<IntakePanel>()->onFoodNameDoubleClicked(); });
  EXPECT_TRUE(child<QLineEdit>("foodNameBox")->text().isEmpty());

  // Deleting from an empty list asks nothing.
  sink.clear();
  click(form, "删除");
  EXPECT_TRUE(sink.boxes.isEmpty());
}

TEST_F(GroupAnalysisFormTest, PreviousStepKeepsTheListAndNextStepReevaluates) {
  groupOf(3, "40");
  click(form, "下一步");
  add("稻米", "10", "公斤", "2");
  // Doubling the head count from 40 to 80 must halve the per-head energy ratio of the same list.
  const long double before = form->evaluation().ratio[kEnergy];
  click(form, "上一步");
  EXPECT_FALSE(form->onIntakePage());
  form->typeIntoCell(TotalRowOf(3), 8, "80");
  click(form, "下一步");
  EXPECT_EQ(rowsInFood(), 1);
  EXPECT_NEAR((double)form->evaluation().ratio[kEnergy], (double)before / 2, 1e-12);
  // "退出" asks about the list, which was never saved to a file; dropping it empties it.
  sink.saveAnswers.enqueue(SaveAnswer::Discard);
  click(form, "退出");
  EXPECT_EQ(sink.last(), QString::fromUtf8(kUnsavedQuestion));
  EXPECT_EQ(rowsInFood(), 0);
}

TEST_F(GroupAnalysisFormTest, ClosingOverAnUnsavedListAsksFirst) {
  groupOf(3, "40");
  click(form, "下一步");
  add("稻米", "10", "公斤", "2");
  // 取消 keeps the window and its list, whichever way out was taken.
  for (const QString& way : {QStringLiteral("退出"), QStringLiteral("close"), QStringLiteral("取 消")}) {
    sink.clear();
    sink.saveAnswers.enqueue(SaveAnswer::Cancel);
    if (way == "close")
      form->close();
    else if (way == "退出")
      click(form, way);
    else {
      click(form, "上一步");
      click(form, way);
    }
    // Each way asks the unsaved-list question exactly once, and Cancel keeps the window open and
    // its one row.
    EXPECT_EQ(sink.texts(), QStringList{QString::fromUtf8(kUnsavedQuestion)}) << way.toStdString();
    EXPECT_TRUE(form->isVisible()) << way.toStdString();
    EXPECT_EQ(rowsInFood(), 1) << way.toStdString();
    // Goes back to the intake page so the next way starts from the same place.
    if (!form->onIntakePage()) click(form, "下一步");
  }
  // A list as saved (or as opened) closes without a question.
  form->markListSaved();
  sink.clear();
  click(form, "退出");
  EXPECT_TRUE(sink.texts().isEmpty());
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(rowsInFood(), 0);
}

TEST_F(GroupAnalysisFormTest, EnterOnTheSetUpPageGoesOnToTheList) {
  groupOf(3, "40");
  // Left to Qt, the first button in the tab order ("word打印") took Enter and wrote a document.
  QStringList defaults;
  // Exactly one button may be the default, so that Return means 下一步.
  for (QPushButton* b : form->findChildren<QPushButton*>())
    if (b->isDefault()) defaults << b->text();
  EXPECT_EQ(defaults, QStringList{QStringLiteral("下一步")});
  QTest::keyClick(form->focusWidget() ? form->focusWidget() : form, Qt::Key_Return);
  EXPECT_TRUE(form->onIntakePage());
}

TEST_F(GroupAnalysisFormTest, PieChartsOfTheList) {
  groupOf(3, "40");
  click(form, "下一步");
  // With an empty list, only a message appears and no chart dialog opens.
  click(form, "饼图");
  EXPECT_EQ(sink.last(), "您未加入食物!");
  EXPECT_TRUE(shown.isEmpty());

  add("稻米", "1", "公斤", "");
  click(form, "饼图");
  ASSERT_EQ(shown.size(), 1);
  auto* pies = qobject_cast<EnergySourceForm*>(shown.last());
  ASSERT_NE(pies, nullptr);
  EXPECT_TRUE(child<QLabel>("analysingNotice")->isHidden());
  // A list of rice alone writes 1.0 to gu in foodre, and opens on chart 1 with the same three
  // verdict lines as a cereals-only list.
  EXPECT_EQ(home.db().scalar("select gu from foodre").toDouble(), 1.0);
  EXPECT_EQ(pies->visibleChart(), 1);
  EXPECT_EQ(pies->verdictLines().first(), "不合理。");
  EXPECT_EQ(pies->verdictLines().size(), 3);
  // The button switches to chart 3, and the figures for it are written to foodyou.
  click(pies, "蛋白质的食物来源分布");
  EXPECT_EQ(pies->visibleChart(), 3);
  EXPECT_EQ(home.db().scalar("select fei from foodyou").toDouble(), 1.0);
  pies->close();
}

TEST_F(GroupAnalysisFormTest, PieSlicesDifferInColourAndInGrey) {
  groupOf(3, "40");
  click(form, "下一步");
  add("稻米", "1", "公斤", "");
  click(form, "饼图");
  auto* pies = qobject_cast<EnergySourceForm*>(shown.last());
  ASSERT_NE(pies, nullptr);
  // Chart 1 has six slices. Every pair must differ both in colour and by at least 24 in grey
  // value.
  const auto* series = qobject_cast<QPieSeries*>(pies->chart(1)->series().value(0));
  ASSERT_NE(series, nullptr);
  ASSERT_EQ(series->count(), 6);
  for (int i = 0; i < series->count(); ++i)
    for (int j = i + 1; j < series->count(); ++j) {
      const QColor a = series->slices()[i]->brush().color(), b = series->slices()[j]->brush().color();
      EXPECT_GE(std::abs(qGray(a.rgb()) - qGray(b.rgb())), 24) << i << " " << j;
      EXPECT_NE(a, b);
    }
  pies->close();
}

TEST_F(GroupAnalysisFormTest, FoodsWithoutEnergyOrProteinShowADash) {
  groupOf(3, "40");
  click(form, "下一步");
  // A food with no energy or protein leaves both distributions undefined, so each verdict is a
  // single "—".
  add("无能量测试", "1", "公斤", "");
  click(form, "饼图");
  auto* pies = qobject_cast<EnergySourceForm*>(shown.last());
  ASSERT_NE(pies, nullptr);
  EXPECT_EQ(pies->verdictLines(), QStringList({"—"}));
  click(pies, "热能的营养素来源分布");
  EXPECT_EQ(pies->verdictLines(), QStringList({"—"}));
  EXPECT_EQ(home.db().scalar("select count(*) from fooddbz").toInt(), 1);
  pies->close();
}

}  // namespace

#include "app/app_rules.h"
#include "app/form_registry.h"

TEST(GroupAnalysisEntryTest, MenuAndTreeEntryHaveAnOpener) {
  // Forms are registered before the opener for the group-analysis tree entry is looked up.
  RegisterAllForms();
  EXPECT_TRUE(HasFormOpener(TreeCode::GroupAnalysis));
}
