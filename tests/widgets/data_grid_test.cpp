/*
 * Exercises DataGrid on small in-memory row sets and on a temporary database. The tests cover
 * value formatting and footer sums, sorting by title clicks, and how the current row and a
 * multi-row selection follow sorting and new rows. They also cover gradual loading from a cursor,
 * the navigator bar's buttons, frozen and hidden columns, speed on ten thousand rows, and sideways
 * scrolling past frozen columns. Foods and FoodColumns supply the four rows and four columns most
 * tests build on, and Column reads one column's displayed text.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QScrollBar>
#include <functional>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QApplication>

#include "support/recording_sink.h"
#include "support/rows.h"
#include "widgets/data_grid.h"
#include "widgets/navigator_bar.h"

namespace {

// The second row has a null day and the last a null energy, so formatting, sums and sorting all
// meet nulls. The third day carries a time that the date format cuts off.
Rows Foods() {
  return MakeRows({"foodid", "foodname", "energy", "day"},
                  {{"0101", "大米", 346.0, "2005-03-01"},
                   {"0102", "小米", 358.5, QVariant()},
                   {"0201", "白菜", 17.0, "2005-03-01 08:30:00"},
                   {"0202", "菠菜", QVariant(), "2006-12-31"}});
}

// Energy is the only column with the extra flag and the right alignment, and the only one whose
// footer shows a sum in the first test.
QList<GridColumn> FoodColumns() {
  return {{"foodid", "食物编号", 70},
          {"foodname", "食物名称", 120},
          {"energy", "能量", 60, "0.00", true, Qt::AlignRight | Qt::AlignVCenter},
          {"day", "日期", 90, "yyyy-MM-dd"}};
}

// Reads the formatted text, not the raw values, in the grid's current row order.
QStringList Column(const DataGrid& g, int c) {
  QStringList out;
  for (int r = 0; r < g.rowCount(); ++r) out << g.cellText(r, c);
  return out;
}

}  // namespace

TEST(DataGridTest, FormatsValuesAndSumsTheFooter) {
  struct Case { QVariant value; QString format; QString text; };
  // Each case is a value, a format and the expected text. A null gives blank, and infinity or NaN
  // gives a dash. A numeric string is formatted as a number, and a date format both drops a time
  // and adds a zero time. Markup-like text without a format comes back unchanged.
  const Case cases[] = {
      {QVariant(), "0.00", ""},
      {3.14159, "0.00", "3.14"},
      {2.0, "0.0", "2.0"},
      {QVariant(qint64(7)), "0", "7"},
      {"12.5", "0.00", "12.50"},
      {std::numeric_limits<double>::infinity(), "0.00", "—"},
      {std::nan(""), "", "—"},
      {"2005-03-01 08:30:00", "yyyy-MM-dd", "2005-03-01"},
      {"2005-03-01", "yyyy-MM-dd hh:mm:ss", "2005-03-01 00:00:00"},
      {"", "yyyy-MM-dd", ""},
      {"<b>&\"", "", "<b>&\""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatGridValue(c.value, c.format), c.text) << c.value.toString().toStdString();

  DataGrid g;
  g.setColumns(FoodColumns());
  g.setRows(Foods());
  EXPECT_EQ(Column(g, 2), QStringList({"346.00", "358.50", "17.00", ""}));
  // The second row's null day shows blank, and yyyy-MM-dd drops the time on the third row.
  EXPECT_EQ(Column(g, 3), QStringList({"2005-03-01", "", "2005-03-01", "2006-12-31"}));
  // 346 + 358.5 + 17 = 721.5; the null energy adds nothing.
  EXPECT_EQ(g.footerText(2), "721.50");
  // A column without a sum has an empty footer until a label is set for it.
  EXPECT_EQ(g.footerText(1), "");
  g.setFooterLabel(1, "合计");
  EXPECT_EQ(g.footerText(1), "合计");
  // A field the rows do not have shows blank rather than failing.
  g.setColumns({{"nosuch", "无"}});
  EXPECT_EQ(g.cellText(0, 0), "");
}

TEST(DataGridTest, TitleClicksSortBothWaysAndKeepTheCurrentRecord) {
  DataGrid g;
  g.setColumns(FoodColumns());
  g.setRows(Foods());
  g.setCurrentRow(1);  // 小米
  // Emitting the header's sectionClicked signal reaches the grid the way a click on the title
  // does.
  g.view()->horizontalHeader()->sectionClicked(2);
  EXPECT_EQ(Column(g, 2), QStringList({"", "17.00", "346.00", "358.50"}));  // null first
  EXPECT_EQ(g.current()->text("foodname"), "小米");
  // 小米's energy of 358.5 is the highest, so the ascending sort moves it from row 1 to row 3 and it
  // stays current.
  EXPECT_EQ(g.currentRow(), 3);
  EXPECT_TRUE(g.view()->horizontalHeader()->isSortIndicatorShown());
  EXPECT_EQ(g.view()->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);

  g.view()->horizontalHeader()->sectionClicked(2);  // same title reverses
  EXPECT_EQ(Column(g, 2), QStringList({"358.50", "346.00", "17.00", ""}));
  EXPECT_EQ(g.view()->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
  EXPECT_EQ(g.current()->text("foodname"), "小米");

  g.view()->horizontalHeader()->sectionClicked(1);  // another title starts ascending
  EXPECT_EQ(g.sortColumn(), 1);
  EXPECT_EQ(g.sortOrder(), Qt::AscendingOrder);

  // With sorting off, a title click changes nothing, so the sort column stays 1.
  g.setSortable(false);
  g.view()->horizontalHeader()->sectionClicked(0);
  EXPECT_EQ(g.sortColumn(), 1);
}

TEST(DataGridTest, SetRowsKeepsThePositionWhenPossible) {
  DataGrid g;
  g.setColumns(FoodColumns());
  QSignalSpy moved(&g, &DataGrid::currentRowChanged);
  // An empty list gives no current row (-1) and no current record.
  g.setRows({});
  EXPECT_EQ(g.currentRow(), -1);
  EXPECT_FALSE(g.current().has_value());
  g.setRows(Foods());
  EXPECT_EQ(g.currentRow(), 0);
  g.setCurrentRow(2);
  g.setRows(Foods());
  EXPECT_EQ(g.currentRow(), 2);
  Rows two = Foods();
  two.resize(2);
  g.setRows(two);
  // Cut to two rows, the kept position 2 is past the end, so the current row drops to the last
  // row, 1, and currentRowChanged reports it.
  EXPECT_EQ(g.currentRow(), 1);
  EXPECT_EQ(moved.last().at(0).toInt(), 1);
}

TEST(DataGridTest, MultiSelectionIsReportedInSelectionOrderAndSurvivesSorting) {
  DataGrid g;
  g.setColumns(FoodColumns());
  g.setRows(Foods());
  g.setMultiSelect(true);
  // Rows are kept in the order they were selected, not in row order, and the last one selected, 3,
  // becomes current.
  g.selectRows({2, 0, 3});
  EXPECT_EQ(g.selectedRows(), QList<int>({2, 0, 3}));
  EXPECT_EQ(g.currentRow(), 3);
  // Ctrl-click style additions and removals.
  auto* sm = g.view()->selectionModel();
  sm->select(g.model()->index(0, 0), QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
  sm->select(g.model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  // Removing row 0 and adding row 1 keeps 2 and 3 in their order and appends 1.
  EXPECT_EQ(g.selectedRows(), QList<int>({2, 3, 1}));
  QStringList names;
  g.sortByColumn(1, Qt::DescendingOrder);
  for (int r : g.selectedRows()) names << g.cellText(r, 1);
  // Rows 2, 3 and 1 were 白菜, 菠菜 and 小米, so the selection follows the records to their new row
  // numbers after the name sort.
  EXPECT_EQ(names, QStringList({"白菜", "菠菜", "小米"}));

  // Navigating clears the multi-row selection.
  NavigatorBar nav(&g);
  nav.lastAction()->trigger();
  EXPECT_EQ(g.selectedRows(), QList<int>({3}));

  g.setMultiSelect(false);
  g.selectRows({3, 1});
  // With multi-select off, asking for two rows leaves a single row selected, row 3 here.
  EXPECT_EQ(g.selectedRows(), QList<int>({3}));
}

TEST(DataGridTest, AFailedQueryEmptiesTheGridAndFails) {
  RecordingSink sink;
  DataGrid g;
  g.setColumns(FoodColumns());
  g.setRowsOrFail([] { return Foods(); }, "查询出错");
  EXPECT_EQ(g.rowCount(), 4);
  // The old list must not pass for the failed query's result.
  EXPECT_THROW(g.setRowsOrFail([]() -> Rows { throw DbError(1, "disk I/O error"); }, "查询出错"), SilentAbort);
  // On a DbError the grid is emptied, the caption passed in is shown once, and SilentAbort is
  // thrown.
  EXPECT_EQ(g.rowCount(), 0);
  EXPECT_EQ(sink.texts(), QStringList{"查询出错"});
}

TEST(DataGridTest, AGradualListShowsItsFirstRowsAtOnceAndTheRestBehind) {
  QTemporaryDir dir;
  Database db(dir.filePath("g.mdb"), "k", Database::Mode::CreateIfMissing);
  db.exec("create table food (foodid text, foodname text, energy real, day text)");
  {
    Transaction tx(db);
    // Ids are zero-padded to six digits, so ordering by the text id matches numeric order and the
    // last id is 004999.
    for (int i = 0; i < 5000; ++i)
      db.exec("insert into food values (?, ?, ?, '2005-03-01')", {QString("%1").arg(i, 6, 10, QChar('0')), "米", i});
    tx.commit();
  }
  const QString sql = "select * from food order by foodid";
  RecordingSink sink;
  DataGrid g;
  g.setColumns(FoodColumns());
  g.setRowsGradually([&] { return db.openCursor(sql); }, "查询出错");
  // The first screenful is there at once, the current row on the first.
  EXPECT_TRUE(g.loading());
  // The view's model holds only what has arrived so far; the grid's rowCount reads everything
  // first, as a later step shows, so the model is counted here.
  const int shown = g.view()->model()->rowCount();
  EXPECT_GE(shown, 100);
  EXPECT_LT(shown, 5000);
  EXPECT_EQ(g.currentRow(), 0);
  // The rest arrives as the event loop turns, in order.
  for (int turns = 0; g.loading() && turns < 1000; ++turns) QApplication::processEvents();
  EXPECT_FALSE(g.loading());
  ASSERT_EQ(g.view()->model()->rowCount(), 5000);
  EXPECT_EQ(g.cellText(4999, 0), QString("004999"));

  // Whatever needs the whole list reads the rest first: sorting, the row count.
  g.setRowsGradually([&] { return db.openCursor(sql); }, "查询出错");
  g.sortByColumn(2, Qt::DescendingOrder);
  EXPECT_FALSE(g.loading());
  // Sorting finishes the load first, and energy equals the row number, so 004999 with energy 4999
  // comes out on top.
  EXPECT_EQ(g.cellText(0, 0), QString("004999"));
  g.setRowsGradually([&] { return db.openCursor(sql); }, "查询出错");
  EXPECT_EQ(g.rowCount(), 5000);
  EXPECT_EQ(g.rows().back().text("foodid"), QString("004999"));

  // New rows replace a list still loading; nothing of the old one arrives later.
  g.setRowsGradually([&] { return db.openCursor(sql); }, "查询出错");
  g.setRows(Foods());
  for (int turns = 0; turns < 20; ++turns) QApplication::processEvents();
  // setRows during a load drops the cursor's remaining rows, so after more event turns only the
  // four new rows are there.
  EXPECT_EQ(g.view()->model()->rowCount(), 4);

  // A query that fails at once leaves no old list behind it.
  EXPECT_THROW(g.setRowsGradually([]() -> std::unique_ptr<RowCursor> { throw DbError(1, "no such table"); }, "查询出错"),
               SilentAbort);
  EXPECT_EQ(g.rowCount(), 0);
  EXPECT_EQ(sink.texts(), QStringList{"查询出错"});
  sink.clear();

  // A closed connection ends the list where it was; no message, no crash.
  g.setRowsGradually([&] { return db.openCursor(sql); }, "查询出错");
  db.close();
  // At most 20 turns are allowed, so the load has to stop promptly once the connection is closed.
  for (int turns = 0; g.loading() && turns < 20; ++turns) QApplication::processEvents();
  EXPECT_FALSE(g.loading());
  EXPECT_TRUE(sink.texts().isEmpty());
}

TEST(DataGridTest, SelectedOrCurrentRows) {
  DataGrid g;
  g.setColumns(FoodColumns());
  g.setMultiSelect(true);
  // With no rows and nothing selected, the list is empty rather than holding -1.
  EXPECT_TRUE(g.selectedOrCurrentRows().isEmpty());  // empty grid
  g.setRows(Foods());
  g.setCurrentRow(2);
  // Without a selection, the current row alone is returned.
  EXPECT_EQ(g.selectedOrCurrentRows(), QList<int>{2});
  g.selectRows({3, 0, 1});
  EXPECT_EQ(g.selectedOrCurrentRows(), (QList<int>{3, 0, 1}));  // in selection order
  g.selectRows({1});
  EXPECT_EQ(g.selectedOrCurrentRows(), QList<int>{1});
}

TEST(DataGridTest, NavigatorEnablesButtonsByPosition) {
  DataGrid g;
  g.setColumns(FoodColumns());
  NavigatorBar nav(&g);
  // Four digits for first, prior, next and last, each 1 when that action is enabled; for example,
  // 0011 means the first row with rows after it.
  auto state = [&] {
    return QString("%1%2%3%4")
        .arg(nav.firstAction()->isEnabled())
        .arg(nav.priorAction()->isEnabled())
        .arg(nav.nextAction()->isEnabled())
        .arg(nav.lastAction()->isEnabled());
  };
  EXPECT_EQ(state(), "0000");
  g.setRows(Foods());
  // Loading rows puts the current row on row 0, so only next and last are enabled.
  EXPECT_EQ(state(), "0011");
  nav.nextAction()->trigger();
  EXPECT_EQ(g.currentRow(), 1);
  EXPECT_EQ(state(), "1111");
  nav.lastAction()->trigger();
  EXPECT_EQ(g.currentRow(), 3);
  EXPECT_EQ(state(), "1100");
  nav.priorAction()->trigger();
  EXPECT_EQ(g.currentRow(), 2);
  g.sortByColumn(0, Qt::DescendingOrder);  // the record moves to the top
  // Sorted by id descending, the current 0201 (row 2) becomes the second of 0202, 0201, 0102,
  // 0101, so the current row is 1.
  EXPECT_EQ(g.currentRow(), 1);
  g.setCurrentRow(0);
  EXPECT_EQ(state(), "0011");
  g.setRows(MakeRows({"foodid"}, {{"1"}}));
  // A single row is both first and last, so all four actions are disabled.
  EXPECT_EQ(state(), "0000");
  QAction* print = nav.addButton("打印");
  EXPECT_EQ(print->text(), "打印");
}

TEST(DataGridTest, FrozenColumnsAndHiddenColumns) {
  DataGrid g;
  auto cols = FoodColumns();
  // Day is hidden and two columns are frozen, so the frozen view should show only the id and name
  // columns.
  cols[3].visible = false;
  g.setColumns(cols);
  g.setFrozenColumns(2);
  g.setFooterVisible(true);
  g.setRows(Foods());
  g.resize(200, 200);
  g.show();
  EXPECT_TRUE(g.view()->isColumnHidden(3));
  // The frozen columns are drawn by a child QTableView of the main view, which findChild picks up.
  auto* frozen = g.view()->findChild<QTableView*>();
  ASSERT_NE(frozen, nullptr);
  EXPECT_TRUE(frozen->isVisible());
  EXPECT_FALSE(frozen->isColumnHidden(0));
  EXPECT_FALSE(frozen->isColumnHidden(1));
  EXPECT_TRUE(frozen->isColumnHidden(2));
  // 190 is 70 + 120, the widths of the two frozen columns.
  EXPECT_EQ(frozen->width(), 190);
  // The fixed titles are drawn like the others: not bold when the current row is selected.
  EXPECT_EQ(frozen->horizontalHeader()->highlightSections(), g.view()->horizontalHeader()->highlightSections());
  EXPECT_TRUE(g.footerVisible());
  g.grab();  // paints the footer and both views without failing
}

TEST(DataGridTest, TenThousandRowsSetAndSortQuickly) {
  QStringList names;
  for (int c = 0; c < 16; ++c) names << QString("c%1").arg(c);
  QList<QVariantList> values;
  for (int r = 0; r < 10000; ++r) {
    QVariantList v;
    // c0 holds the row number as text, and every other column holds r * 0.5 + c, so each numeric
    // column rises with the row.
    for (int c = 0; c < 16; ++c) v << (c == 0 ? QVariant(QString::number(r)) : QVariant(r * 0.5 + c));
    values << v;
  }
  Rows rows = MakeRows(names, values);
  QList<GridColumn> cols;
  for (const QString& n : names) cols.append({n, n, 60, "0.00", true});
  DataGrid g;
  g.setColumns(cols);
  g.setFrozenColumns(2);
  g.setFooterVisible(true);
  QElapsedTimer t;
  t.start();
  g.setRows(std::move(rows));
  // The limits are in milliseconds: 50 to set ten thousand rows and 500 to sort them.
  EXPECT_LT(t.elapsed(), 50);
  g.setCurrentRow(500);
  t.restart();
  g.sortByColumn(1, Qt::DescendingOrder);
  EXPECT_LT(t.elapsed(), 500);
  // Column c1 rises with the row, so the descending sort reverses the rows; the record that was at
  // row 500 is still current, found by its c0 text.
  EXPECT_EQ(g.current()->text("c0"), "500");
}

namespace {

// Scrolling sideways never leaves a column half under the fixed ones (a date column
// showed as "12-14" under the title "检日期").
struct SidewaysMove {
  // Printed for the parameter and used as the instance name's suffix.
  const char* name;
  // Applied to the main view after it is shown, before the column edges are checked.
  std::function<void(QTableView*)> move;
};

// Lets Google Test print a parameter by its name instead of by its bytes.
void PrintTo(const SidewaysMove& m, std::ostream* os) { *os << m.name; }

class DataGridSideways : public ::testing::TestWithParam<SidewaysMove> {};

TEST_P(DataGridSideways, NoColumnIsHalfHiddenUnderTheFixedColumns) {
  // The first three columns, 60 + 70 + 80 wide, are frozen. Twelve more columns of 50 or 60 follow
  // in a 520-wide grid, which leaves room to scroll sideways.
  QList<GridColumn> cols{{"c0", "编号", 60}, {"c1", "班级类别", 70}, {"c2", "幼儿姓名", 80}, {"c3", "体检日期", 90}};
  for (int c = 4; c < 16; ++c) cols.append({QString("c%1").arg(c), QString("列%1").arg(c), c % 2 ? 60 : 50});
  QStringList names;
  for (const GridColumn& c : cols) names << c.field;
  DataGrid g;
  g.setColumns(cols);
  g.setFrozenColumns(3);
  // One row with the same date text in every column, so a half-covered cell would show a cut date.
  g.setRows(MakeRows(names, {QVariantList(16, "2024-12-14")}));
  g.resize(520, 200);
  g.show();
  QApplication::processEvents();
  QTableView* view = g.view();
  GetParam().move(view);
  QApplication::processEvents();
  // Fails a move that did not scroll, which would otherwise pass the edge check without testing
  // anything.
  EXPECT_GT(view->horizontalScrollBar()->value(), 0) << "the move scrolled";
  const int fixedRight = 60 + 70 + 80;
  for (int c = 3; c < 16; ++c) {
    const QRect r = view->visualRect(view->model()->index(0, c));
    // The frozen edge is at 60 + 70 + 80 = 210. A column fails only if it starts left of that edge
    // and ends at or right of it, which means it straddles the edge. Columns wholly under the
    // frozen ones or wholly right of them pass.
    EXPECT_FALSE(r.left() < fixedRight && r.right() >= fixedRight) << "column " << c << " at " << r.left();
  }
}

// Drives the main view's horizontal scroll bar as a click on its arrows or its track would.
void Trigger(QTableView* v, QAbstractSlider::SliderAction a) { v->horizontalScrollBar()->triggerAction(a); }

// Each named move reaches the scroll position a different way: one or two steps, a page, the far
// end, a step back from it, a dragged thumb, or scrollTo on a column.
INSTANTIATE_TEST_SUITE_P(
    Moves, DataGridSideways,
    ::testing::Values(
        SidewaysMove{"OneStepRight", [](QTableView* v) { Trigger(v, QAbstractSlider::SliderSingleStepAdd); }},
        SidewaysMove{"TwoStepsRight",
                     [](QTableView* v) {
                       Trigger(v, QAbstractSlider::SliderSingleStepAdd);
                       Trigger(v, QAbstractSlider::SliderSingleStepAdd);
                     }},
        SidewaysMove{"PageRight", [](QTableView* v) { Trigger(v, QAbstractSlider::SliderPageStepAdd); }},
        SidewaysMove{"ToTheEnd", [](QTableView* v) { Trigger(v, QAbstractSlider::SliderToMaximum); }},
        SidewaysMove{"OneStepBackFromTheEnd",
                     [](QTableView* v) {
                       Trigger(v, QAbstractSlider::SliderToMaximum);
                       Trigger(v, QAbstractSlider::SliderSingleStepSub);
                     }},
        SidewaysMove{"ThumbDraggedHalfWay",
                     [](QTableView* v) { v->horizontalScrollBar()->setValue(v->horizontalScrollBar()->maximum() / 2); }},
        SidewaysMove{"ToTheLastColumn", [](QTableView* v) { v->scrollTo(v->model()->index(0, 15)); }},
        SidewaysMove{"BackToTheFirstScrollingColumn",
                     [](QTableView* v) {
                       v->scrollTo(v->model()->index(0, 15));
                       // Scrolls back left from the last column to column 5, so the edge check
                       // also covers a move toward the frozen columns.
                       v->scrollTo(v->model()->index(0, 5));
                     }}),
    [](const ::testing::TestParamInfo<SidewaysMove>& info) { return std::string(info.param.name); });

}  // namespace
