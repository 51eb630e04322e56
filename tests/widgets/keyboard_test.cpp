/*
 * Checks keyboard handling in the app's tables, grids and dialogs. EntryTable tests build a 3×4
 * table with a fixed label column, a hidden row and a hidden column. They check that Tab and
 * Backtab stop only on editable visible cells and wrap round, and that Tab while typing commits
 * and opens the next cell's editor. Parameterized cases open real windows through Shown, edit a
 * named table cell and press Escape, or press Enter in a named box and count clicks on the default
 * button. Further tests cover Enter walking the password form's boxes, Up and Down from a box
 * moving a DataGrid's row, and grid columns built from dataset fields.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <functional>
#include <memory>

#include "analysis/diet_norm_settings_dialog.h"
#include "analysis/group_analysis_form.h"
#include "analysis/individual_analysis_form.h"
#include "export/excel_object.h"
#include "growth/examination_number_dialog.h"
#include "operators/password_change_form.h"
#include "storeroom/diet_survey_dialog.h"
#include "storeroom/store_lines_dialog.h"
#include "support/rows.h"
#include "support/window_test.h"
#include "widgets/data_grid.h"
#include "widgets/entry_table.h"

namespace {

// The QPoint holds the row in x and the column in y, so QPoint(2, 1) below means row 2, column 1.
QPoint Cell(const QTableWidget& t) { return {t.currentRow(), t.currentColumn()}; }

// The returned pointer owns the window. Processing events after show lets layout and focus settle
// before children are looked up and keys are sent.
std::unique_ptr<QDialog> Shown(const std::function<QDialog*()>& make) {
  std::unique_ptr<QDialog> window(make());
  window->show();
  QApplication::processEvents();
  return window;
}

// Four columns, the first a label; the second row and the last column hidden.
class EntryTableTab : public ::testing::Test {
 protected:
  EntryTableTab() : table(3, 4) {
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 4; ++c) {
        // Each cell holds r*10+c, for example "21" at row 2, column 1. Column 0 is made fixed, so
        // with row 1 and column 3 hidden the editable cells are (0,1), (0,2), (2,1) and (2,2).
        auto* item = new QTableWidgetItem(QString::number(r * 10 + c));
        if (c == 0) MakeCellFixed(item);
        table.setItem(r, c, item);
      }
    table.setRowHidden(1, true);
    table.setColumnHidden(3, true);
    table.show();
    table.setFocus();
  }
  QPoint press(Qt::Key key) {
    // While a cell editor is open, keys must go to it rather than the table.
    QWidget* editor = table.indexWidget(table.currentIndex());
    QTest::keyClick(editor ? editor : static_cast<QWidget*>(&table), key);
    return Cell(table);
  }
  EntryTable table;
};

// Forward order traced over the four editable cells: (0,1) → (0,2) → (2,1) → (2,2), and then back
// to (0,1).
TEST_F(EntryTableTab, TabVisitsOnlyTheCellsOneCanTypeInto) {
  table.setCurrentCell(0, 1);
  EXPECT_EQ(press(Qt::Key_Tab), QPoint(0, 2));
  EXPECT_EQ(press(Qt::Key_Tab), QPoint(2, 1)) << "past the hidden row and column and the label";
  EXPECT_EQ(press(Qt::Key_Tab), QPoint(2, 2));
  EXPECT_EQ(press(Qt::Key_Tab), QPoint(0, 1)) << "round to the first cell";
  EXPECT_EQ(press(Qt::Key_Backtab), QPoint(2, 2)) << "and back";
  EXPECT_EQ(press(Qt::Key_Backtab), QPoint(2, 1));
  EXPECT_EQ(press(Qt::Key_Backtab), QPoint(0, 2));
}

TEST_F(EntryTableTab, TabWhileTypingKeepsTheTextAndTypesOnInTheNextCell) {
  table.setCurrentCell(0, 2);
  table.editItem(table.item(0, 2));
  auto* editor = qobject_cast<QLineEdit*>(table.indexWidget(table.currentIndex()));
  ASSERT_NE(editor, nullptr);
  // Selecting all first makes "7" replace the cell's text "2" instead of adding to it.
  editor->selectAll();
  QTest::keyClicks(editor, "7");
  QTest::keyClick(editor, Qt::Key_Tab);
  EXPECT_EQ(table.item(0, 2)->text(), "7");
  // The move skips hidden row 1 and the fixed column 0, landing on (2,1).
  EXPECT_EQ(Cell(table), QPoint(2, 1));
  auto* next = qobject_cast<QLineEdit*>(table.indexWidget(table.currentIndex()));
  ASSERT_NE(next, nullptr) << "the next cell is open for typing";
  // A new editor for the next cell, not the old one moved across.
  EXPECT_NE(next, editor);
}

// Escape while a cell is being typed in: the cell keeps its old text, the window stays.
struct EscapeCase {
  const char* name;
  std::function<QDialog*()> make;
  // The table's object name, found with findChild. Row and column name an editable cell in it.
  const char* table;
  int row;
  int column;
};

class EscapeInACell : public WindowTest, public ::testing::WithParamInterface<EscapeCase> {};

TEST_P(EscapeInACell, CancelsTheCellNotTheWindow) {
  const EscapeCase& c = GetParam();
  const auto window = Shown(c.make);
  auto* table = window->findChild<QTableWidget*>(QString::fromLatin1(c.table));
  ASSERT_NE(table, nullptr);
  QTableWidgetItem* item = table->item(c.row, c.column);
  ASSERT_NE(item, nullptr);
  const QString before = item->text();
  table->setFocus();
  table->setCurrentCell(c.row, c.column);
  table->editItem(item);
  auto* editor = qobject_cast<QLineEdit*>(table->indexWidget(table->currentIndex()));
  ASSERT_NE(editor, nullptr);
  // The typed text is not selected first, so "99" is added to the old text. Escape must throw it
  // all away.
  QTest::keyClicks(editor, "99");
  QTest::keyClick(editor, Qt::Key_Escape);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(item->text(), before);
  EXPECT_EQ(table->indexWidget(table->currentIndex()), nullptr) << "the editor is closed";
  // Any message that did appear is printed, to explain the failure.
  EXPECT_TRUE(sink.boxes.isEmpty()) << sink.last().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Windows, EscapeInACell,
    ::testing::Values(
        EscapeCase{"GroupHeadCounts", [] { return new GroupAnalysisForm; }, "headCountGrid", 12, 2},
        EscapeCase{"DietNormLimits", [] { return new DietNormSettingsDialog; }, "limitsTable", 0, 2},
        EscapeCase{"ProposedStoreLines",
                   [] {
                     return new StoreLinesDialog(QStringLiteral("入库"), StoreLineKind::Receipt,
                                                 {ProposedLine{QDate(2024, 3, 4), "045101", QStringLiteral("大白菜"),
                                                               2500, qint64(300)}},
                                                 QString());
                   },
                   "linesTable", 0, 3}),
    [](const ::testing::TestParamInfo<EscapeCase>& info) { return std::string(info.param.name); });

// The box stays the typing target while Up and Down move the grid's current row. With three rows,
// Up at row 0 stays at 0 and Down at row 2 stays at 2.
TEST(GridArrowKeys, UpAndDownInTheBoxMoveTheRowAndStopAtTheEnds) {
  QWidget window;
  auto* box = new QLineEdit(&window);
  auto* grid = new DataGrid(&window);
  grid->setColumns({{"name", "名称", 80}});
  grid->setRows(MakeRows({"name"}, {{"甲"}, {"乙"}, {"丙"}}));
  MoveThroughGridFromBox(box, grid);
  grid->setCurrentRow(0);
  const auto press = [&](Qt::Key key) {
    QTest::keyClick(box, key);
    return grid->currentRow();
  };
  EXPECT_EQ(press(Qt::Key_Up), 0);
  EXPECT_EQ(press(Qt::Key_Down), 1);
  EXPECT_EQ(press(Qt::Key_Down), 2);
  EXPECT_EQ(press(Qt::Key_Down), 2);
  EXPECT_EQ(press(Qt::Key_Up), 1);
  QTest::keyClicks(box, "ab");  // other keys still type
  EXPECT_EQ(box->text(), "ab");
}

TEST(GridColumnsOfFields, ShowNumbersInTheFieldsFormatToTheRight) {
  DataGrid grid;
  const QList<DatasetField> fields{{"foodname", QStringLiteral("食物名称"), 16, {}},
                                   {"kg", QStringLiteral("重量(公斤)"), 10, QStringLiteral("0.000")}};
  grid.setColumns(GridColumnsOf(fields));
  grid.setRows(MakeRows({"foodname", "kg"}, {{QStringLiteral("大白菜"), 2.5}}));
  EXPECT_EQ(grid.model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("重量(公斤)"));
  EXPECT_EQ(grid.cellText(0, 1), "2.500");
  const auto align = [&](int column) {
    return Qt::Alignment(grid.model()->data(grid.model()->index(0, column), Qt::TextAlignmentRole).toInt());
  };
  EXPECT_TRUE(align(1) & Qt::AlignRight);
  EXPECT_TRUE(align(0) & Qt::AlignLeft);
  EXPECT_GT(grid.columns()[0].width, grid.columns()[1].width) << "the wider field is the wider column";
}

class EnterInADialog : public WindowTest {};

// Enter goes from box to box and at last presses 确定, as in every dialog.
TEST_F(EnterInADialog, PasswordChangeConfirmsAfterTheLastBox) {
  PasswordChangeForm form;
  form.show();
  QApplication::processEvents();
  auto* old = form.findChild<QLineEdit*>(QStringLiteral("oldPasswordEdit"));
  ASSERT_NE(old, nullptr);
  old->setFocus();
  // Keys go to whichever widget has focus, so each Return must move focus on to the next box.
  // After the three boxes, focus rests on a button.
  for (const char* typed : {"wrong", "new", "new"}) {
    QTest::keyClicks(form.focusWidget(), typed);
    QTest::keyClick(form.focusWidget(), Qt::Key_Return);
  }
  // Moving between the boxes must not have raised any message.
  ASSERT_TRUE(sink.boxes.isEmpty());
  ASSERT_TRUE(qobject_cast<QPushButton*>(form.focusWidget()));
  QTest::keyClick(form.focusWidget(), Qt::Key_Return);
  // "wrong" is not the current password, so confirming raises the error message. This shows the
  // button's action really ran.
  EXPECT_EQ(sink.last(), QStringLiteral("原密码输入错误!"));
}

// Enter in a small dialog's box presses the dialog's 确定.
struct EnterCase {
  const char* name;
  std::function<QDialog*()> make;
  const char* box;
  const char* button;
};

class EnterPressesTheDefault : public WindowTest, public ::testing::WithParamInterface<EnterCase> {};

TEST_P(EnterPressesTheDefault, FromTheFirstBox) {
  const EnterCase& c = GetParam();
  const auto dialog = Shown(c.make);
  auto* box = dialog->findChild<QWidget*>(QString::fromLatin1(c.box));
  ASSERT_NE(box, nullptr);
  // The named widget may be a container, and then its line edit receives the key.
  if (!qobject_cast<QLineEdit*>(box)) box = box->findChild<QLineEdit*>();  // the date box's text
  ASSERT_NE(box, nullptr);
  QAbstractButton* button = findButton(dialog.get(), QString::fromUtf8(c.button));
  ASSERT_NE(button, nullptr);
  // The spy counts clicks. Exactly one click shows that Enter pressed the button once.
  QSignalSpy pressed(button, &QAbstractButton::clicked);
  box->setFocus();
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(pressed.count(), 1);
}

// The button texts differ per dialog. "(&O)" includes the mnemonic marker, so it must match
// exactly.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, EnterPressesTheDefault,
    ::testing::Values(EnterCase{"ExaminationNumber", [] { return new ExaminationNumberDialog; }, "numberBox", "确定(&O)"},
                      EnterCase{"IndividualNumber", [] { return new IndividualNumberDialog; }, "numberEdit", "确定(&O)"},
                      EnterCase{"SurveyPeriod", [] { return new DietSurveyDialog; }, "fromBox", "确定"}),
    [](const ::testing::TestParamInfo<EnterCase>& info) { return std::string(info.param.name); });

}  // namespace
