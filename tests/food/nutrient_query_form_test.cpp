/*
 * Drives the nutrient query window through its widgets on the seeded home. The tests check the
 * defaults and query run on showing, the unit label, the grid results, the messages for refused
 * input, the key filter on the value box, and what survives a hide and show. Messages land in the
 * fixture's sink, so a test can read the last text or check that none appeared.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "food/nutrient_query_form.h"
#include "food/food_store.h"
#include "support/window_test.h"
#include "widgets/data_grid.h"

namespace {
class QueryTest : public WindowTestFor<NutrientQueryForm> {
 protected:
  QueryTest() : WindowTestFor(TempHome::FixtureSeedDir("food_seed")) {}
  // Reads the grid's foodname column top to bottom.
  QStringList shownNames() const { return gridValues(form.foodGrid(), "foodname"); }
  NutrientQueryForm& form = *window;
};
}  // namespace

// Each showing resets the nutrient to 蛋白质 and the condition to 含量大于, then runs the query. Seven of
// the nine seed foods have protein above 0. The value text survives a hide and show, but the
// nutrient does not, so the query after re-showing is protein > 10, which leaves only 鸡蛋.
TEST_F(QueryTest, ShowingSelectsProteinGreaterThanAndRuns) {
  EXPECT_EQ(form.nutrientBox()->currentText(), QStringLiteral("蛋白质"));
  EXPECT_EQ(form.conditionBox()->currentText(), QStringLiteral("含量大于"));
  EXPECT_EQ(form.unitLabel()->text(), "g");
  EXPECT_EQ(form.column(), "protein");
  EXPECT_EQ(form.op(), ">");
  EXPECT_EQ(form.valueEdit()->text(), "0");
  EXPECT_EQ(form.foodGrid()->rowCount(), 7);  // foods with any protein
  // The value text is kept between showings, the lists are reset.
  form.nutrientBox()->setCurrentText("VA");
  form.valueEdit()->setText("10");
  form.hide();
  form.show();
  EXPECT_EQ(form.valueEdit()->text(), "10");
  EXPECT_EQ(form.column(), "protein");
  EXPECT_EQ(shownNames(), QStringList{QStringLiteral("鸡蛋")});  // protein > 10
}

// The unit label follows the nutrient box. No case shows a message, and clearing the nutrient
// (index -1) empties the label.
TEST_F(QueryTest, UnitLabelsAndQueries) {
  struct Case {
    const char* nutrient;
    const char* condition;
    const char* value;
    const char* unit;
    QStringList expected;
  } cases[] = {
      {"VA", "含量大于", "0", "微克当量", {"大白菜", "白菜", "胡萝卜", "鸡蛋", "纯牛奶"}},
      {"VA", "含量不等于", "0", "微克当量", {"大白菜", "白菜", "胡萝卜", "鸡蛋", "纯牛奶"}},
      {"硒", "含量大于等于", "12.47", "微克当量", {"鸡蛋", "O'Brien's 饼干"}},
      {"VC", "含量等于", "28", "mg", {"白菜"}},
      {"热量", "含量小于", "20", "kcal", {"大白菜", "白菜"}},
  };
  for (const Case& c : cases) {
    form.nutrientBox()->setCurrentText(QString::fromUtf8(c.nutrient));
    form.conditionBox()->setCurrentText(QString::fromUtf8(c.condition));
    EXPECT_EQ(form.unitLabel()->text(), QString::fromUtf8(c.unit)) << c.nutrient;
    form.valueEdit()->setText(c.value);
    // Moving the current row to the bottom first lets the check below prove that a search returns
    // the selection to row 0.
    form.foodGrid()->setCurrentRow(form.foodGrid()->rowCount() - 1);
    form.searchButton()->click();
    EXPECT_EQ(shownNames(), c.expected) << c.nutrient << c.condition << c.value;
    EXPECT_EQ(form.foodGrid()->currentRow(), 0) << "a new result starts at the top";
  }
  EXPECT_TRUE(sink.boxes.isEmpty());
  form.nutrientBox()->setCurrentIndex(-1);
  EXPECT_EQ(form.unitLabel()->text(), "");
}

// An empty nutrient is reported first, then an empty condition. Blank value text gives the same
// message as an empty condition. A value that does not parse gives the query error. After the
// refusals the grid is empty and listLoaded is false, even though showing had loaded seven rows.
// Printing then reports that nothing was queried. A query with no rows (protein > 1000) reports
// that there is nothing to export.
TEST_F(QueryTest, RefusalsAndValuesThatAreNotNumbers) {
  struct Case {
    int nutrient;
    int condition;
    const char* value;
    const char* message;
  } cases[] = {
      {-1, 0, "0", "营养素不能为空"},
      {0, -1, "0", "条件不能为空"},
      {0, 0, "  ", "条件不能为空"},
      {0, 0, "abc", "查询食物信息时出错!"},
      {0, 0, "0 or 1=1", "查询食物信息时出错!"},
      {0, 0, "1.2.3", "查询食物信息时出错!"},
  };
  for (const Case& c : cases) {
    form.show();
    form.nutrientBox()->setCurrentIndex(c.nutrient);
    form.conditionBox()->setCurrentIndex(c.condition);
    form.valueEdit()->setText(c.value);
    sink.clear();
    form.searchButton()->click();
    EXPECT_EQ(sink.last(), QString::fromUtf8(c.message)) << c.value;
  }
  EXPECT_FALSE(form.listLoaded());
  EXPECT_EQ(form.foodGrid()->rowCount(), 0);
  EXPECT_EQ(ListAllFoods(home.db()).size(), 9u);
  form.printAction()->trigger();
  EXPECT_EQ(sink.last(), QStringLiteral("请先查询出要导出的数据"));
  form.nutrientBox()->setCurrentIndex(0);
  form.valueEdit()->setText("1000");
  form.searchButton()->click();
  form.printAction()->trigger();
  EXPECT_EQ(sink.last(), QStringLiteral("没有可导出的数据！"));
}

// Typed keys are filtered: "1a2.-5 x" keeps only the digits and the point, so '-' and space are
// dropped too. Backspace still edits.
TEST_F(QueryTest, ValueBoxTakesOnlyDigitsPointAndBackspace) {
  form.valueEdit()->clear();
  QTest::keyClicks(form.valueEdit(), "1a2.-5 x");
  EXPECT_EQ(form.valueEdit()->text(), "12.5");
  QTest::keyClick(form.valueEdit(), Qt::Key_Backspace);
  EXPECT_EQ(form.valueEdit()->text(), "12.");
}

// A refused value stays while the window is open, so it can be corrected. The next showing puts
// "0" back and runs silently, which lists seven rows again.
TEST_F(QueryTest, RefusedValueIsNotRunAgainAtTheNextShowing) {
  form.valueEdit()->setText("5..2");
  form.searchButton()->click();
  EXPECT_EQ(sink.last(), QStringLiteral("查询食物信息时出错!"));
  EXPECT_EQ(form.valueEdit()->text(), "5..2");  // kept for correcting while the window is open
  form.hide();
  sink.clear();
  form.show();
  EXPECT_TRUE(sink.boxes.isEmpty()) << sink.last().toStdString();
  EXPECT_EQ(form.valueEdit()->text(), "0");
  EXPECT_TRUE(form.listLoaded());
  EXPECT_EQ(form.foodGrid()->rowCount(), 7);

  // Escape does not close the window.
  QTest::keyClick(form.valueEdit(), Qt::Key_Escape);
  EXPECT_TRUE(form.isVisible());
}
