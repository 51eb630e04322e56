/*
 * Tests FoodPickerForm, the dialog that lists foods as the user types and reports the choice. The
 * choice is reported through the globals PickedFoodId and PickedFoodName and through result().
 * Most tests use the nine-food food_seed fixture, while RankedPicker uses the full food table to
 * check the order of matches. Parts of the dialog are found by object name or button text, so a
 * renamed widget makes these tests fail with its name. Showing the dialog clears the search and
 * the globals; leaving by 确定, Enter or a double-click sets them, and any other way of leaving
 * empties them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "food/food_picker_form.h"
#include "food/food_rules.h"
#include "food/food_store.h"
#include "support/window_test.h"
#include "widgets/data_grid.h"

namespace {

// Looks up a child widget by object name. A missing part records a test failure naming it and
// yields null.
template <class W>
W* PickerPart(const QWidget& picker, const char* name) {
  W* w = picker.findChild<W*>(QString::fromLatin1(name));
  EXPECT_NE(w, nullptr) << name;
  return w;
}

class PickerTest : public WindowTestFor<FoodPickerForm> {
 protected:
  PickerTest() : WindowTestFor(TempHome::FixtureSeedDir("food_seed")) {
    // Both globals start as "stale", so a test can tell whether showing cleared them or a choice
    // set them.
    PickedFoodId = "stale";
    PickedFoodName = "stale";
  }
  QStringList shownNames() const { return gridValues(grid(), "foodname"); }
  void pickByButton(const QString& name) {
    grid()->setCurrentRow(rowOf(grid(), "foodname", name));
    click(okButton());
  }
  QLineEdit* searchEdit() const { return PickerPart<QLineEdit>(form, "searchEdit"); }
  QCheckBox* fuzzyCheck() const { return PickerPart<QCheckBox>(form, "fuzzyCheck"); }
  QComboBox* categoryBox() const { return PickerPart<QComboBox>(form, "categoryBox"); }
  DataGrid* grid() const { return PickerPart<DataGrid>(form, "foodGrid"); }
  QAbstractButton* okButton() const { return findButton(&form, QStringLiteral("确定")); }
  QAbstractButton* cancelButton() const { return findButton(&form, QStringLiteral("取消")); }
  // Emits the grid's signal with its current row, which is -1 when nothing is listed.
  void doubleClickCurrent() { Q_EMIT grid()->rowDoubleClicked(grid()->currentRow()); }
  FoodPickerForm& form = *window;
};

}  // namespace

TEST_F(PickerTest, ListFollowsEveryKeystrokeTickAndCategory) {
  EXPECT_EQ(grid()->rowCount(), 9);
  // Best match first: the name containing the text, the spell code starting with it,
  // then the rest in the table's order.
  QTest::keyClicks(searchEdit(), "b");
  EXPECT_EQ(shownNames(), (QStringList{"O'Brien's 饼干", "白菜", "大白菜", "胡萝卜"}));
  QTest::keyClicks(searchEdit(), "c");
  EXPECT_EQ(shownNames(), (QStringList{"白菜", "大白菜"}));
  categoryBox()->setCurrentIndex(3);  // 蔬菜类及制品: the name filter stays
  EXPECT_EQ(shownNames(), (QStringList{"白菜", "大白菜"}));
  categoryBox()->setCurrentIndex(0);
  // No seed food belongs to the first category, so the list empties.
  EXPECT_EQ(grid()->rowCount(), 0);
  categoryBox()->setCurrentIndex(21);
  searchEdit()->setText(QStringLiteral("白菜"));
  // The click unticks a box that starts ticked. The exact match then keeps 白菜 but drops 大白菜.
  fuzzyCheck()->click();  // unticked: exact name or spell only
  EXPECT_EQ(shownNames(), QStringList{QStringLiteral("白菜")});
  EXPECT_TRUE(sink.boxes.isEmpty());
}

TEST_F(PickerTest, ShowingAgainClearsTheSearchAndKeepsTheCategory) {
  searchEdit()->setText("bc");
  fuzzyCheck()->setChecked(false);
  categoryBox()->setCurrentIndex(3);
  pickByButton(QStringLiteral("白菜"));
  form.show();
  // The category chosen before is kept across showings, while the search text and the fuzzy tick
  // are reset.
  EXPECT_EQ(categoryBox()->currentText(), QStringLiteral("蔬菜类及制品"));
  EXPECT_TRUE(searchEdit()->text().isEmpty());
  EXPECT_TRUE(fuzzyCheck()->isChecked());
  const QStringList ids = gridValues(grid(), "foodid");
  EXPECT_FALSE(ids.isEmpty());
  for (const QString& id : ids) EXPECT_TRUE(id.startsWith("04")) << id.toStdString();  // vegetables only
  // The index kFoodCategoryCount is the all-categories entry.
  categoryBox()->setCurrentIndex(kFoodCategoryCount);  // 全部: the whole table again
  EXPECT_EQ(grid()->rowCount(), 9);
  EXPECT_TRUE(PickedFoodId.isEmpty());  // emptied by showing
  EXPECT_TRUE(PickedFoodName.isEmpty());

  // Restoring the minimized window is not a new showing: the typed filter stays.
  QTest::keyClicks(searchEdit(), "bc");
  form.showMinimized();
  form.showNormal();
  EXPECT_EQ(searchEdit()->text(), "bc");
  EXPECT_EQ(grid()->rowCount(), 2);
}

TEST_F(PickerTest, ResultsOfEachWayOfLeaving) {
  enum How { Ok, DoubleClick, Cancel, Close, Escape };
  struct Case {
    How how;
    bool chosen;
  } cases[] = {{Ok, true}, {Cancel, false}, {DoubleClick, true}, {Close, false}, {Ok, true}, {Escape, false}};
  for (const Case& c : cases) {
    // An earlier showing chose a food; this one must not inherit it.
    form.show();
    // "bc" narrows the list to 白菜 and 大白菜 before the row is chosen.
    searchEdit()->setText("bc");
    grid()->setCurrentRow(rowOf(grid(), "foodname", QStringLiteral("白菜")));
    switch (c.how) {
      case Ok: click(okButton()); break;
      case DoubleClick: doubleClickCurrent(); break;
      case Cancel: cancelButton()->click(); break;
      case Close: form.close(); break;
      case Escape: QTest::keyClick(&form, Qt::Key_Escape); break;
    }
    EXPECT_FALSE(form.isVisible()) << c.how;
    EXPECT_EQ(PickedFoodId, c.chosen ? "045102" : "") << c.how;
    EXPECT_EQ(PickedFoodName, c.chosen ? QStringLiteral("白菜") : "") << c.how;
    EXPECT_EQ(form.result().chosen(), c.chosen) << c.how;
  }
}

TEST_F(PickerTest, EachKeystrokeListStartsAtItsFirstFood) {
  // The user had scrolled down before typing; "确定" must take the top row of the new
  // list, not the row that happens to sit at the old position.
  struct Case {
    const char* typed;
    const char* first;
  } cases[] = {{"b", "O'Brien's 饼干"}, {"bc", "白菜"}, {"dbc", "大白菜"}, {"hlb", "胡萝卜"}};
  for (const Case& c : cases) {
    form.show();
    grid()->setCurrentRow(grid()->rowCount() - 1);
    QTest::keyClicks(searchEdit(), c.typed);
    // After each keystroke the current row returns to the top of the new list.
    EXPECT_EQ(grid()->currentRow(), 0) << c.typed;
    click(okButton());
    EXPECT_EQ(PickedFoodName, QString::fromUtf8(c.first)) << c.typed;
  }
}

TEST_F(PickerTest, OkWithoutAUsableRowRefuses) {
  // The inserted row has a spell code but no name, so it can be listed yet not chosen.
  InsertFood(home.db(), {{"foodid", "041299"}, {"Spell", "wm"}});  // no name
  form.show();
  searchEdit()->setText("zzz");
  okButton()->click();
  EXPECT_EQ(sink.last(), QStringLiteral("你未选择食品"));
  EXPECT_TRUE(form.isVisible());
  // A double-click with no current row neither closes the dialog nor shows a message, unlike 确定.
  doubleClickCurrent();  // nothing to choose: stays open, no message
  EXPECT_TRUE(form.isVisible());
  searchEdit()->setText("wm");
  ASSERT_EQ(grid()->rowCount(), 1);
  okButton()->click();
  // The nameless row is refused with the same message as an empty list, so it appears twice.
  EXPECT_EQ(sink.texts().count(QStringLiteral("你未选择食品")), 2);
  EXPECT_TRUE(form.isVisible());
  EXPECT_TRUE(PickedFoodId.isEmpty());
}

TEST_F(PickerTest, SortedListPicksTheRowShown) {
  const int energy = 3;  // foodid, foodname, foodish, energy
  // The energy column is index 3. The second sort on it makes the order descending.
  grid()->sortByColumn(energy);
  grid()->sortByColumn(energy);  // second click: descending
  grid()->setCurrentRow(0);
  click(okButton());
  // The highest-energy food comes first, which shows the pick follows the displayed order, not the
  // stored one.
  EXPECT_EQ(PickedFoodName, QStringLiteral("O'Brien's 饼干"));
}

TEST_F(PickerTest, FailedSearchClosesTheList) {
  home.db().exec("ALTER TABLE FoodNutrition RENAME TO FoodGone");
  searchEdit()->setText("b");
  EXPECT_EQ(sink.last(), QStringLiteral("数据库连接出错,请检查网络"));
  // A failed search leaves the list marked as not loaded and empty.
  EXPECT_FALSE(form.listLoaded());
  EXPECT_EQ(grid()->rowCount(), 0);
  // The table's name is restored for the rest of the test.
  home.db().exec("ALTER TABLE FoodGone RENAME TO FoodNutrition");
}

class PickFoodEntry : public WindowTest {
 protected:
  PickFoodEntry() : WindowTest(TempHome::FixtureSeedDir("food_seed")) {}
};

TEST_F(PickFoodEntry, InstalledWindowReturnsTheChoice) {
  InstallFoodPickerWindow();
  const auto chooseIn = [](const QString& text) {
    // The timer fires only once PickFood has started its modal loop. It then finds the dialog as
    // the active modal widget, types the text and clicks 确定, or 取消 when the text is empty.
    QTimer::singleShot(0, [text] {
      auto* picker = qobject_cast<FoodPickerForm*>(QApplication::activeModalWidget());
      ASSERT_NE(picker, nullptr);
      QTest::keyClicks(PickerPart<QLineEdit>(*picker, "searchEdit"), text);
      click(findButton(picker, text.isEmpty() ? QStringLiteral("取消") : QStringLiteral("确定")));
    });
  };
  chooseIn("dbc");
  // PickFood blocks until the dialog closes. It returns the choice and also sets the globals.
  PickedFood picked = PickFood(nullptr);
  EXPECT_EQ(picked.id, "045101");
  EXPECT_EQ(picked.name, QStringLiteral("大白菜"));
  EXPECT_EQ(PickedFoodName, QStringLiteral("大白菜"));
  chooseIn("");
  picked = PickFood(nullptr);
  // Leaving by 取消 returns an unchosen result and empties the globals.
  EXPECT_FALSE(picked.chosen());
  EXPECT_TRUE(PickedFoodId.isEmpty());
}

// The real food table: what a user types is listed first.
class RankedPicker : public WindowTestFor<FoodPickerForm> {
 protected:
  // Uses the full food table so that ranking is checked against many similar names.
  RankedPicker() : WindowTestFor(TempHome::FullSeedDir()) {}
  QLineEdit* searchEdit() const { return PickerPart<QLineEdit>(*window, "searchEdit"); }
  DataGrid* grid() const { return PickerPart<DataGrid>(*window, "foodGrid"); }
};

TEST_F(RankedPicker, BestMatchIsHighlightedAndEnterTakesIt) {
  struct Case {
    const char* typed;
    const char* first;   // highlighted, taken by Enter
    const char* before;  // listed before `after`
    const char* after;
  } cases[] = {
      {"鸡蛋", "鸡蛋（代表值）", "鸡蛋（白皮）", "龙须面（鸡蛋）"},
      {"xj", "香蕉（红皮）", "香蕉[甘蕉]", "芥菜（小叶，鲜）[小芥菜]"},
      {"XJ", "香蕉（红皮）", "虾酱", "红香蕉苹果"},
  };
  for (const Case& c : cases) {
    window->show();
    type(searchEdit(), QString::fromUtf8(c.typed));
    const QStringList names = gridValues(grid(), "foodname");
    ASSERT_FALSE(names.isEmpty()) << c.typed;
    EXPECT_EQ(grid()->currentRow(), 0) << c.typed;
    // Each case also checks the relative order of two names further down the list.
    EXPECT_LT(names.indexOf(QString::fromUtf8(c.before)), names.indexOf(QString::fromUtf8(c.after))) << c.typed;
    // Enter in the search box takes the highlighted top row and closes the dialog.
    QTest::keyClick(searchEdit(), Qt::Key_Return);
    EXPECT_FALSE(window->isVisible()) << c.typed;
    EXPECT_EQ(window->result().name, QString::fromUtf8(c.first)) << c.typed;
  }
}

TEST_F(RankedPicker, ArrowKeysInTheSearchBoxMoveThroughTheList) {
  type(searchEdit(), QStringLiteral("鸡蛋"));
  const QStringList names = gridValues(grid(), "foodname");
  QTest::keyClick(searchEdit(), Qt::Key_Down);
  QTest::keyClick(searchEdit(), Qt::Key_Down);
  QTest::keyClick(searchEdit(), Qt::Key_Up);
  // Down twice and Up once from the top row land on row 1. The keypad Enter then takes that row.
  EXPECT_EQ(grid()->currentRow(), 1);
  QTest::keyClick(searchEdit(), Qt::Key_Enter);
  EXPECT_EQ(window->result().name, names.value(1));
}
