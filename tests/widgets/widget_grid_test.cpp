/*
 * Checks two grid helpers. WidgetGrid turns rows of widget pointers into a QGridLayout: a widget
 * repeated down a column or along a row gets one spanning cell, and a column that is null in the
 * rows gets the spare width. LabelledGrid lays out label and field pairs with the chosen label
 * alignment and sets each label's buddy.
 */
#include <gtest/gtest.h>

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include "widgets/form_layout.h"

namespace {

// A grid position as getItemPosition reports it; the defaulted == lets EXPECT_EQ compare all four
// numbers at once.
struct Cells {
  int row, column, rowSpan, columnSpan;
  bool operator==(const Cells&) const = default;
};

Cells CellsOf(QGridLayout* grid, QWidget* w) {
  Cells c{};
  // Finds the widget's layout item by index and reads its row, column and both spans.
  grid->getItemPosition(grid->indexOf(w), &c.row, &c.column, &c.rowSpan, &c.columnSpan);
  return c;
}

// A filter block as the register draws it: a box over two rows, a check box and a box
// over two columns each, the spare width before the buttons, a shorter second row.
TEST(WidgetGrid, RepeatedWidgetsSpanAndTheEmptyColumnTakesTheSpareWidth) {
  QWidget page;
  auto* box = new QWidget(&page);
  auto* check = new QWidget(&page);
  auto* name = new QLineEdit(&page);
  auto* from = new QLineEdit(&page);
  auto* to = new QLineEdit(&page);
  auto* search = new QWidget(&page);
  auto* import = new QWidget(&page);
  auto* close = new QWidget(&page);
  // box appears in column 0 of both rows, so it spans two rows. check appears twice in row 0 and
  // to twice in row 1, so each spans two columns. The second row has six entries, so column 6 is
  // empty there.
  QGridLayout* grid = WidgetGrid({
      {box, name, check, check, nullptr, search, import},
      {box, from, to, to, nullptr, close},
  });
  page.setLayout(grid);
  EXPECT_EQ(CellsOf(grid, box), (Cells{0, 0, 2, 1}));
  EXPECT_EQ(CellsOf(grid, check), (Cells{0, 2, 1, 2}));
  EXPECT_EQ(CellsOf(grid, name), (Cells{0, 1, 1, 1}));
  EXPECT_EQ(CellsOf(grid, from), (Cells{1, 1, 1, 1}));
  // Starts at column 2 because from takes column 1 below name.
  EXPECT_EQ(CellsOf(grid, to), (Cells{1, 2, 1, 2}));
  EXPECT_EQ(CellsOf(grid, close), (Cells{1, 5, 1, 1}));
  EXPECT_EQ(CellsOf(grid, import), (Cells{0, 6, 1, 1}));
  // Eight distinct widgets give eight items, because repeats merge into one spanning item.
  EXPECT_EQ(grid->count(), 8);  // each widget once
  for (int c = 0; c < grid->columnCount(); ++c)
    EXPECT_EQ(grid->columnStretch(c), c == 4 ? 1 : 0) << "column " << c;
}

TEST(LabelledGrid, LabelsFollowTheAlignmentAndReachTheirField) {
  QWidget page;
  auto* first = new QLineEdit(&page);
  auto* second = new QLineEdit(&page);
  LabelledGrid grid(&page, 2);
  // add returns the grid, so calls chain. With 2 passed to the constructor, the second pair shares
  // row 0, and its label sits at column 2 after first's label and field.
  grid.setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter).add("1.身高", first).add("2.体重", second);
  page.setLayout(grid.layout());
  auto* label = qobject_cast<QLabel*>(grid.layout()->itemAtPosition(0, 2)->widget());
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "2.体重");
  EXPECT_EQ(label->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
  // The buddy links the label to its own field, so the label's mnemonic reaches that field.
  EXPECT_EQ(label->buddy(), second);
}

}  // namespace
