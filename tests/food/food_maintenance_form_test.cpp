/*
 * Drives FoodMaintenanceForm through its widgets against a database seeded from the food_seed
 * fixture, which holds nine foods. The form has a list page with a filter panel, a grid and a
 * context menu. It also has a detail page whose RecordEditor states Browse, Adding and Changing
 * decide which fields and buttons are enabled. Tests click buttons, type into fields and queue the
 * answers the message sink gives to yes/no and save/discard/cancel questions. They then check the
 * message shown, the editor state, the page and the rows actually stored, read through
 * ListAllFoods and SearchFoods rather than through the grid.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include "food/food_maintenance_form.h"
#include "food/food_store.h"
#include "food/spell_rules.h"
#include "export/paged_document.h"
#include "export/print_preview.h"
#include "support/window_test.h"
#include "widgets/data_grid.h"

namespace {

class MaintenanceTest : public WindowTestFor<FoodMaintenanceForm> {
 protected:
  // Each test starts from a fresh copy of the food_seed database.
  MaintenanceTest() : WindowTestFor(TempHome::FixtureSeedDir("food_seed")) {}
  // Counts stored rows, not rows shown, so it does not depend on the current filter.
  int foodCount() { return static_cast<int>(ListAllFoods(home.db()).size()); }
  QStringList shownIds() const { return gridValues(form.foodGrid(), "foodid"); }
  // Gives -1 when the food is not in the shown list.
  int rowOfFood(const QString& id) const { return shownIds().indexOf(id); }
  // Fills every filter box, including the category, and then presses the search button. Choosing a
  // category alone does not search.
  void searchFor(const QString& number, const QString& name, bool fuzzy, int category = 21) {
    form.foodIdEdit()->setText(number);
    form.nameEdit()->setText(name);
    form.fuzzyCheck()->setChecked(fuzzy);
    form.categoryBox()->setCurrentIndex(category);
    click(form.searchButton());
  }
  void openRow(const QString& id) {
    // Selects the food's row and runs the double-click handler, which opens that row on the detail
    // page.
    form.foodGrid()->setCurrentRow(rowOfFood(id));
    act([&] { form.onRowDoubleClicked(); });
  }
  void type(const QString& column, const QString& text) { WindowTest::type(form.field(column), text); }
  FoodMaintenanceForm& form = *window;
};

}  // namespace

TEST_F(MaintenanceTest, SearchThroughTheFilterPanel) {
  EXPECT_EQ(form.foodGrid()->rowCount(), 9);  // shown with every food
  struct Case {
    const char* number;
    const char* name;
    bool fuzzy;
    int category;
    QStringList expected;
  } cases[] = {
      {"", "bc", true, 21, {"045101", "045102"}},
      {"", "bc", false, 21, {"045102"}},
      {"01", "", true, 21, {}},
      {"01%", "", true, 21, {"011101"}},
      {"", "", true, 3, {"045101", "045102", "041201", "041202", "041203"}},
      {"", "", false, 3, {"045101", "045102", "041201", "041202", "041203"}},
      {"045%", "bc", false, 3, {"045102"}},
      {"", "O'Brien", true, 21, {"141001"}},
  };
  for (const Case& c : cases) {
    // Moves the current row to the bottom first, so the later check proves that every new result
    // resets to row 0, or to -1 when nothing is found.
    form.foodGrid()->setCurrentRow(form.foodGrid()->rowCount() - 1);
    // The cases show the rules. "bc" with fuzzy on also finds 045101, but with fuzzy off only
    // 045102 matches exactly. The number box takes its text as a pattern as typed, so "01" finds
    // nothing and "01%" finds 011101. Category 3 lists the 04 foods whether fuzzy is on or not.
    // The apostrophe in "O'Brien" must not break the query.
    searchFor(c.number, QString::fromUtf8(c.name), c.fuzzy, c.category);
    EXPECT_EQ(shownIds(), c.expected) << c.number << "/" << c.name << "/" << c.fuzzy;
    EXPECT_EQ(form.foodGrid()->currentRow(), c.expected.isEmpty() ? -1 : 0) << "a new result starts at the top";
  }
  // Choosing a category alone does not search.
  form.categoryBox()->setCurrentIndex(9);
  // The list still holds the last case's result, because changing the category did not search
  // again.
  EXPECT_EQ(shownIds(), QStringList{"141001"});
  EXPECT_TRUE(sink.boxes.isEmpty());

  // Showing again resets the panel and lists everything.
  form.hide();
  form.show();
  EXPECT_TRUE(form.foodIdEdit()->text().isEmpty());
  EXPECT_TRUE(form.nameEdit()->text().isEmpty());
  EXPECT_EQ(form.categoryBox()->currentText(), QStringLiteral("全部"));
  EXPECT_EQ(form.foodGrid()->rowCount(), 9);
  // Page 0 is the list page. A fresh showing returns to it.
  EXPECT_EQ(form.pages()->currentIndex(), 0);
}

TEST_F(MaintenanceTest, EnterInAFilterBoxSearches) {
  form.activateWindow();
  form.nameEdit()->setFocus();
  form.nameEdit()->setText("bc");
  QTest::keyClick(form.nameEdit(), Qt::Key_Return);
  // Return in a filter box runs the search and does not trigger a button that would close the
  // window.
  EXPECT_EQ(shownIds(), (QStringList{"045101", "045102"}));
  EXPECT_TRUE(form.isVisible());
  // Enter in a box of the detail page presses no button.
  openRow("045101");
  form.changeButton()->click();
  form.field("energy")->setFocus();
  QTest::keyClick(form.field("energy"), Qt::Key_Return);
  // The state is still Changing, which shows that Return neither saved the row nor left the edit.
  EXPECT_EQ(form.state(), RecordEditor::State::Changing);
  EXPECT_TRUE(form.isVisible());
}

TEST_F(MaintenanceTest, DeleteButtonAsksAndReloadsAllFoods) {
  searchFor("", "bc", true);
  openRow("045102");
  // The queued No is consumed by the deletion question that follows.
  sink.answers.enqueue(false);
  form.deleteButton()->click();
  EXPECT_EQ(sink.last(), QStringLiteral("您确认要删除编号为'045102'的食物信息吗"));
  EXPECT_EQ(foodCount(), 9);
  EXPECT_EQ(form.foodGrid()->rowCount(), 2);  // No: nothing changes

  // A database from before numbers were unique may hold a second 045102: only the
  // row the page shows goes.
  home.db().exec("DROP INDEX FoodNutrition_foodid_unique");
  InsertFood(home.db(), {{"foodid", "045102"}, {"foodname", QStringLiteral("白菜(二)")}});
  form.deleteButton()->click();  // Yes
  // The seed's 9 rows plus the inserted one make 10, and deleting one leaves 9.
  EXPECT_EQ(foodCount(), 9);
  EXPECT_EQ(form.foodGrid()->rowCount(), 9);  // the filter is not applied again
  const Rows left = SearchFoods(home.db(), "045102", "%", "%");
  ASSERT_EQ(left.size(), 1u);
  // The remaining 045102 is the inserted row. This shows the deletion targeted the row the page
  // showed, not every row with that number.
  EXPECT_EQ(left[0].text("foodname"), QStringLiteral("白菜(二)"));
}

TEST_F(MaintenanceTest, FailedCheckKeepsTheRowUnsavedAndDeleteActsOnTheShownRow) {
  // A new row that failed its check: 删除 discards it and deletes nothing.
  openRow("011101");
  form.addButton()->click();
  type("foodid", "999999");
  form.saveButton()->click();
  EXPECT_EQ(sink.last(), QStringLiteral("食物名称不能为空"));
  // A failed check keeps the row in Adding, so the typed number is not lost.
  EXPECT_EQ(form.state(), RecordEditor::State::Adding);
  const int boxes = sink.boxes.size();
  form.deleteButton()->click();
  EXPECT_EQ(sink.boxes.size(), boxes) << "nothing to ask about an unsaved new row";
  EXPECT_EQ(foodCount(), 9);
  EXPECT_EQ(form.state(), RecordEditor::State::Browse);
  // Leaving an unsaved new row returns the page to the food opened before 增加, in Browse, with the
  // number field locked.
  EXPECT_EQ(form.field("foodid")->text(), "011101");
  EXPECT_FALSE(form.field("foodid")->isEnabled());

  // A changed row that failed its check: 删除 asks about that row and deletes it alone.
  openRow("045102");
  form.changeButton()->click();
  type("foodname", "");
  form.saveButton()->click();
  EXPECT_EQ(form.state(), RecordEditor::State::Changing);
  form.foodGrid()->setCurrentRow(rowOfFood("011101"));  // the list moved on meanwhile
  sink.answers.enqueue(true);
  form.deleteButton()->click();
  EXPECT_EQ(sink.last(), QStringLiteral("您确认要删除编号为'045102'的食物信息吗"));
  // 9 rows minus the deleted one leave 8. The next checks show that 045102 went and 011101, the
  // list's current row, stayed.
  EXPECT_EQ(foodCount(), 8);
  EXPECT_EQ(SearchFoods(home.db(), "045102", "%", "%").size(), 0u);
  EXPECT_EQ(SearchFoods(home.db(), "011101", "%", "%").size(), 1u);
  EXPECT_EQ(form.state(), RecordEditor::State::Browse);
}

TEST_F(MaintenanceTest, OpeningAnotherFoodWhileARowIsUnsavedAsksFirst) {
  const QString question = QStringLiteral("数据尚未保存，是否保存？");
  struct Case {
    bool adding;
    bool discard;
  } cases[] = {{false, false}, {false, true}, {true, false}, {true, true}};
  for (const Case& c : cases) {
    // Hiding and showing again resets the panel and the page, so each case starts from the same
    // state.
    form.hide();
    form.show();
    openRow("045101");
    if (c.adding) {
      form.addButton()->click();
      type("foodid", "999998");
    } else {
      form.changeButton()->click();
      type("energy", "99");
    }
    // The list page is shown while the detail row is still unsaved. Opening another food from
    // there must ask first.
    form.pages()->setCurrentIndex(0);
    form.foodGrid()->setCurrentRow(rowOfFood("111101"));
    sink.saveAnswers.enqueue(c.discard ? SaveAnswer::Discard : SaveAnswer::Cancel);
    act([&] { form.onRowDoubleClicked(); });
    EXPECT_EQ(sink.last(), question);
    // The detail page stays in front whatever the answer. Discard loads 111101 (鸡蛋); Cancel keeps
    // the typed values.
    EXPECT_EQ(form.pages()->currentIndex(), 1);
    if (c.discard) {
      EXPECT_EQ(form.state(), RecordEditor::State::Browse);
      EXPECT_EQ(form.field("foodid")->text(), "111101");
      EXPECT_EQ(form.field("foodname")->text(), QStringLiteral("鸡蛋"));
    } else {
      EXPECT_EQ(form.state(), c.adding ? RecordEditor::State::Adding : RecordEditor::State::Changing);
      EXPECT_EQ(form.field("foodid")->text(), c.adding ? "999998" : "045101");
      if (!c.adding) {
        EXPECT_EQ(form.field("energy")->text(), "99");
        // After Cancel, the list's current row returns to the row being changed, so the grid and
        // the page agree.
        EXPECT_EQ(form.foodGrid()->current()->text("foodid"), "045101") << "the list shows the row being changed";
      }
    }
    EXPECT_EQ(foodCount(), 9);
    // No answer wrote anything: 045101 keeps its seed energy of 18.
    EXPECT_DOUBLE_EQ(SearchFoods(home.db(), "045101", "%", "%")[0].number("energy"), 18);
  }
}

TEST_F(MaintenanceTest, ExistingNumberIsRefusedAndNothingWritten) {
  form.pages()->setCurrentIndex(1);
  form.addButton()->click();
  type("foodid", "011101");
  type("foodname", QStringLiteral("小麦"));
  form.saveButton()->click();
  EXPECT_EQ(sink.last(), QStringLiteral("相同编号已存在!"));
  EXPECT_EQ(form.state(), RecordEditor::State::Adding);
  // Focus goes back to the number field so the user can correct it at once.
  EXPECT_EQ(form.focusWidget(), form.field("foodid"));
  EXPECT_EQ(foodCount(), 9);
  // The existing food is untouched: 011101 is still named 稻米.
  EXPECT_EQ(SearchFoods(home.db(), "011101", "%", "%")[0].text("foodname"), QStringLiteral("稻米"));

  // Changing a food to another food's number is refused too; keeping its own is not.
  sink.saveAnswers.enqueue(SaveAnswer::Discard);  // the refused new row goes
  openRow("045102");
  form.changeButton()->click();
  type("foodid", "045101");
  form.saveButton()->click();
  EXPECT_EQ(sink.last(), QStringLiteral("相同编号已存在!"));
  // The refused change left only one food numbered 045101 in the database.
  EXPECT_EQ(SearchFoods(home.db(), "045101", "%", "%").size(), 1u);
  type("foodid", "045102");
  type("energy", "16");
  // After a refused save, 保存 stays disabled until 修改 is clicked again. That is why the test clicks
  // 修改 before saving the corrected row.
  form.changeButton()->click();
  form.saveButton()->click();
  EXPECT_EQ(form.state(), RecordEditor::State::Browse);
  const Rows changed = SearchFoods(home.db(), "045102", "%", "%");
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_DOUBLE_EQ(changed[0].number("energy"), 16);
  EXPECT_EQ(foodCount(), 9);
}

TEST_F(MaintenanceTest, EscapeLeavesTheWindowOpenWithItsWork) {
  form.pages()->setCurrentIndex(1);
  form.addButton()->click();
  type("foodid", "999997");
  QTest::keyClick(form.field("foodid"), Qt::Key_Escape);
  QTest::keyClick(&form, Qt::Key_Escape);
  // Neither Escape in a field nor Escape on the window closes the window or drops the unsaved new
  // row.
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(form.state(), RecordEditor::State::Adding);
  EXPECT_EQ(form.field("foodid")->text(), "999997");
}

TEST_F(MaintenanceTest, ContextMenuDeletePaths) {
  struct Case {
    QStringList selected;  // food numbers, in selection order
    bool yes;
    QStringList gone;
  } cases[] = {
      {{"045101"}, false, {}},
      {{"045101"}, true, {"045101"}},
      {{"111101", "011101", "101101"}, true, {"111101", "011101", "101101"}},
      {{"041201", "041202"}, false, {}},
  };
  for (const Case& c : cases) {
    const int before = foodCount();
    // Each case first narrows the list to category 3, so the later row count proves that the
    // reload after deleting lists every food again.
    searchFor("", "", true, 3);  // a filter that the reload drops
    if (c.selected.size() > 1) {
      // Rows from different categories must all be shown before they can be selected together, so
      // this case searches all categories first.
      searchFor("", "", true, 21);
      QList<int> rows;
      for (const QString& id : c.selected) rows << rowOfFood(id);
      form.foodGrid()->selectRows(rows);
    } else {
      form.foodGrid()->setCurrentRow(rowOfFood(c.selected.first()));
    }
    sink.answers.enqueue(c.yes);
    form.deleteRowsAction()->trigger();
    EXPECT_EQ(sink.last(), QStringLiteral("确认要注销所选中的项吗"));
    // For example, three foods deleted from 9 leave 6. When the answer is No, the count does not
    // change.
    EXPECT_EQ(foodCount(), before - c.gone.size());
    EXPECT_EQ(form.foodGrid()->rowCount(), foodCount()) << "all foods listed again";
    for (const QString& id : c.gone) EXPECT_EQ(rowOfFood(id), -1) << id.toStdString();
  }
}

TEST_F(MaintenanceTest, ContextMenuEnabling) {
  act([&] { form.onGridMenuAboutToShow(); });
  // With a single current row, both actions are enabled.
  EXPECT_TRUE(form.changeRowAction()->isEnabled());
  EXPECT_TRUE(form.deleteRowsAction()->isEnabled());
  form.foodGrid()->selectRows({0, 2});
  act([&] { form.onGridMenuAboutToShow(); });
  // With two rows selected, changing is disabled because only one row can be changed at a time;
  // deleting stays enabled.
  EXPECT_FALSE(form.changeRowAction()->isEnabled());
  EXPECT_TRUE(form.deleteRowsAction()->isEnabled());
  searchFor("nothing", "", true);
  act([&] { form.onGridMenuAboutToShow(); });
  // An empty result has no row to act on, so both actions are disabled.
  EXPECT_FALSE(form.changeRowAction()->isEnabled());
  EXPECT_FALSE(form.deleteRowsAction()->isEnabled());
}

TEST_F(MaintenanceTest, AddChecksNumberThenNameAndKeepsTheRowOpen) {
  form.pages()->setCurrentIndex(1);
  EXPECT_EQ(form.state(), RecordEditor::State::Browse);
  // While browsing, 保存 and the fields are disabled until 增加 or 修改 is clicked.
  EXPECT_FALSE(form.saveButton()->isEnabled());
  EXPECT_FALSE(form.field("foodid")->isEnabled());
  form.addButton()->click();
  EXPECT_EQ(form.state(), RecordEditor::State::Adding);
  EXPECT_TRUE(form.saveButton()->isEnabled());
  EXPECT_FALSE(form.addButton()->isEnabled());
  EXPECT_FALSE(form.deleteButton()->isEnabled());
  EXPECT_EQ(form.focusWidget(), form.field("foodid"));

  form.saveButton()->click();
  EXPECT_EQ(sink.last(), QStringLiteral("食物编号不能为空!"));
  EXPECT_EQ(form.focusWidget(), form.field("foodid"));
  // A number made only of spaces counts as empty.
  type("foodid", "  ");
  // After a refused save, 修改 re-enables 保存 without leaving the new row.
  form.changeButton()->click();
  form.saveButton()->click();
  EXPECT_EQ(sink.last(), QStringLiteral("食物编号不能为空!"));

  type("foodid", "999001");
  form.changeButton()->click();
  form.saveButton()->click();
  EXPECT_EQ(sink.last(), QStringLiteral("食物名称不能为空"));
  // The number is checked before the name. Focus goes to the first field that failed the check.
  EXPECT_EQ(form.focusWidget(), form.field("foodname"));
  EXPECT_FALSE(form.saveButton()->isEnabled());       // off until 修改
  EXPECT_TRUE(form.field("foodname")->isEnabled());  // the row stays open
  EXPECT_EQ(foodCount(), 9);

  type("foodname", QStringLiteral("苹果'汁"));
  type("energy", "abc");
  form.changeButton()->click();
  EXPECT_TRUE(form.saveButton()->isEnabled());
  form.saveButton()->click();
  // Numeric columns must parse as numbers before anything is written.
  EXPECT_EQ(sink.last(), QStringLiteral("热量(千卡)必须是数字"));
  EXPECT_EQ(foodCount(), 9);

  type("energy", "52.5");
  form.changeButton()->click();
  form.saveButton()->click();
  EXPECT_EQ(foodCount(), 10);
  const Rows saved = SearchFoods(home.db(), "999001", "%", "%");
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].text("foodname"), QStringLiteral("苹果'汁"));
  EXPECT_DOUBLE_EQ(saved[0].number("energy"), 52.5);
  // An empty numeric field is stored as NULL, not as 0.
  EXPECT_TRUE(saved[0].isNull("fat"));
  // A blank spell field is filled from the name when the row is saved. The apostrophe in the name
  // is stored as typed.
  EXPECT_EQ(saved[0].text("Spell"), MakeSpellCode(QStringLiteral("苹果'汁"), 30));
  EXPECT_EQ(form.state(), RecordEditor::State::Browse);
  EXPECT_FALSE(form.field("foodid")->isEnabled());
  // After the save, the list shows and selects the new food.
  EXPECT_EQ(form.foodGrid()->current()->text("foodid"), "999001");
}

TEST_F(MaintenanceTest, RestoringAMinimizedWindowKeepsTheOpenRowAndTheFilter) {
  searchFor("", "bc", true);
  form.pages()->setCurrentIndex(1);
  form.addButton()->click();
  type("foodid", "999002");
  type("foodname", QStringLiteral("新菜"));
  form.showMinimized();
  // A restore from minimized must not count as a new showing. The page, the filter and the typed
  // row therefore survive, and the save still inserts.
  form.showNormal();  // the window system shows it again: not a new showing
  EXPECT_EQ(form.pages()->currentIndex(), 1);
  EXPECT_EQ(form.nameEdit()->text(), "bc");
  EXPECT_EQ(form.field("foodname")->text(), QStringLiteral("新菜"));
  form.saveButton()->click();
  EXPECT_EQ(foodCount(), 10);
  EXPECT_EQ(SearchFoods(home.db(), "999002", "%", "%").size(), 1u);
}

TEST_F(MaintenanceTest, ChangeWritesOnlyThatRowAndCancelDiscards) {
  home.db().exec("DROP INDEX FoodNutrition_foodid_unique");  // an older database with a shared number
  // A second 045102 with energy 1 is added. The changed row must be the only one updated.
  InsertFood(home.db(), {{"foodid", "045102"}, {"foodname", QStringLiteral("白菜(二)")}, {"energy", 1.0}});
  searchFor("045102", "", true);
  openRow("045102");
  EXPECT_EQ(form.pages()->currentIndex(), 1);
  EXPECT_EQ(form.field("foodname")->text(), QStringLiteral("白菜"));
  EXPECT_EQ(form.field("energy")->text(), "15");
  form.changeButton()->click();
  EXPECT_EQ(form.state(), RecordEditor::State::Changing);
  type("energy", "16");
  form.saveButton()->click();
  const Rows rows = SearchFoods(home.db(), "045102", "%", "%");
  ASSERT_EQ(rows.size(), 2u);
  // SearchFoods returns the seed row first. It now holds 16, while the inserted row keeps 1.
  EXPECT_DOUBLE_EQ(rows[0].number("energy"), 16);
  EXPECT_DOUBLE_EQ(rows[1].number("energy"), 1);
  // The stored spell code of the changed row is kept as "bc".
  EXPECT_EQ(rows[0].text("Spell"), "bc");

  form.changeButton()->click();
  type("energy", "99");
  form.cancelButton()->click();
  // Cancel reloads the stored values and locks the fields again. The database still holds 16.
  EXPECT_EQ(form.field("energy")->text(), "16");
  EXPECT_FALSE(form.field("energy")->isEnabled());
  EXPECT_DOUBLE_EQ(SearchFoods(home.db(), "045102", "%", "%")[0].number("energy"), 16);
}

TEST_F(MaintenanceTest, DatabaseRefusalIsShownAndTheRowStaysOpen) {
  // The trigger makes SQLite abort an insert of number 045198, so the save fails inside the
  // database rather than in the form's own checks.
  home.db().exec(
      "CREATE TRIGGER food_refuse_test BEFORE INSERT ON FoodNutrition WHEN NEW.foodid = '045198' "
      "BEGIN SELECT RAISE(ABORT, 'refused by test'); END");
  form.pages()->setCurrentIndex(1);
  form.addButton()->click();
  type("foodid", "045198");
  type("foodname", QStringLiteral("重复"));
  form.saveButton()->click();
  // A Chinese sentence first; the engine's text only as the detail.
  EXPECT_TRUE(sink.last().startsWith(QStringLiteral("保存食物信息时数据库出错！"))) << sink.last().toStdString();
  EXPECT_TRUE(sink.last().contains("refused by test")) << sink.last().toStdString();
  // After the failure, the row is still open for correction, with its fields enabled and its text
  // kept.
  EXPECT_TRUE(form.field("foodid")->isEnabled());
  EXPECT_EQ(form.field("foodname")->text(), QStringLiteral("重复"));
  EXPECT_EQ(form.state(), RecordEditor::State::Adding);
  EXPECT_EQ(foodCount(), 9);
  type("foodid", "045199");
  form.changeButton()->click();
  // After the failure the row is still new, so a changed number and 修改 still lead to an insert,
  // raising the count from 9 to 10.
  form.saveButton()->click();  // still an insert after 修改
  EXPECT_EQ(foodCount(), 10);
}

TEST_F(MaintenanceTest, SpellFollowsTheNameUntilTheUserTypesHisOwn) {
  const QString bc = MakeSpellCode(QStringLiteral("白菜"), 30);
  searchFor("045102", "", true);
  openRow("045102");
  form.changeButton()->click();
  // When the row is opened, the stored code equals the name's generated code, so the spell field
  // keeps following the name.
  EXPECT_EQ(form.field("Spell")->text(), bc);  // the stored code is the name's code
  type("foodname", QStringLiteral("小白菜"));
  EXPECT_EQ(form.field("Spell")->text(), MakeSpellCode(QStringLiteral("小白菜"), 30));
  // Once the user types a code of their own, later name changes leave it alone.
  type("Spell", "xbcai");
  type("foodname", QStringLiteral("青菜"));
  EXPECT_EQ(form.field("Spell")->text(), "xbcai");
  // Clearing the spell field makes it follow the name again.
  form.field("Spell")->clear();
  type("foodname", QStringLiteral("青菜"));
  EXPECT_EQ(form.field("Spell")->text(), MakeSpellCode(QStringLiteral("青菜"), 30));
}

TEST_F(MaintenanceTest, PrintRefusesWithoutListOrRows) {
  // Renaming the table makes the search fail, so no list is loaded.
  home.db().exec("ALTER TABLE FoodNutrition RENAME TO FoodGone");
  form.searchButton()->click();
  EXPECT_EQ(sink.last(), QStringLiteral("查询食物信息时出错!"));
  form.printAction()->trigger();
  // Printing without a loaded list is refused with its own message, different from the one for an
  // empty list.
  EXPECT_EQ(sink.last(), QStringLiteral("请先查询出要导出的数据"));
  home.db().exec("ALTER TABLE FoodGone RENAME TO FoodNutrition");
  searchFor("nothing", "", true);
  form.printAction()->trigger();
  // A successful search that found nothing is refused with a different message.
  EXPECT_EQ(sink.last(), QStringLiteral("没有可导出的数据！"));
}

TEST_F(MaintenanceTest, PrintShowsTheListUnderTheFoodHeaders) {
  std::shared_ptr<PagedDocument> printed;
  QString caption;
  // The hook receives the document and the window caption instead of a preview being shown, so the
  // test can write the document to a PDF and read back its text.
  SetPreviewHookForTests([&](std::shared_ptr<PagedDocument> doc, const QString& c) {
    printed = doc;
    caption = c;
  });
  searchFor("", "bc", true);
  form.printAction()->trigger();
  ASSERT_TRUE(printed);
  EXPECT_EQ(caption, QString("打印预览 - 青禾软件工作室报表制作"));
  QTemporaryDir dir;
  const QString pdf = dir.path() + "/list.pdf";
  ASSERT_TRUE(WritePdf(*printed, pdf));
  const QString out = PdfText(pdf);
  EXPECT_TRUE(out.contains("食物信息"));
  EXPECT_TRUE(out.contains("大白菜"));
  EXPECT_TRUE(out.contains("打印日期"));
  // Only the listed foods are printed, so 041201 is absent.
  EXPECT_FALSE(out.contains("041201"));  // 胡萝卜 was not listed
  // A header from late in the column list shows that columns too wide for one page carry on to
  // further pages.
  EXPECT_TRUE(out.contains("胡萝卜素(μg)"));  // columns continue on further pages
}

TEST_F(MaintenanceTest, BrowsedDetailFieldsStayReadable) {
  openRow("011101");
  QLineEdit* name = form.field("foodname");
  ASSERT_FALSE(name->isEnabled());
  // Disabled while browsing, the values must still read as dark text.
  EXPECT_LT(name->palette().color(QPalette::Disabled, QPalette::Text).lightness(), 80);
}

// An unsaved food row is asked about before 返回 (either page), the title-bar close and
// "增加" would drop it; 取消 keeps it, 否 drops it, 是 writes it.
TEST_F(MaintenanceTest, LeavingOrAddingOverAnUnsavedRowAsksFirst) {
  const QString question = QStringLiteral("数据尚未保存，是否保存？");
  // Restarts the window, opens a new row with the given number and a name, and clears the sink.
  // Each check then sees only the messages caused by leaving.
  auto startRow = [&](const QString& id) {
    form.hide();
    form.show();
    form.pages()->setCurrentIndex(1);
    form.addButton()->click();
    type("foodid", id);
    type("foodname", QStringLiteral("试验食物") + id);
    sink.clear();
  };
  const struct {
    const char* way;
    std::function<void()> leave;
  } ways[] = {
      {"返回 on the list page", [&] { click(form.listBackButton()); }},
      {"返回 on the edit page", [&] { click(form.editBackButton()); }},
      {"title-bar close", [&] { form.close(); }},
  };
  for (const auto& w : ways) {
    startRow("990001");
    sink.saveAnswers.enqueue(SaveAnswer::Cancel);
    w.leave();
    // Exactly one question is asked per attempt, and Cancel keeps the window, the state and the
    // typed number.
    EXPECT_EQ(sink.texts(), QStringList{question}) << w.way;
    EXPECT_TRUE(form.isVisible()) << w.way;
    EXPECT_EQ(form.state(), RecordEditor::State::Adding) << w.way;
    EXPECT_EQ(form.field("foodid")->text(), "990001") << w.way;
    sink.saveAnswers.enqueue(SaveAnswer::Discard);
    w.leave();
    // Discard closes the window without writing, so the seed's 9 foods remain.
    EXPECT_FALSE(form.isVisible()) << w.way;
    EXPECT_EQ(foodCount(), 9) << w.way;
  }
  startRow("990002");
  sink.saveAnswers.enqueue(SaveAnswer::Save);
  form.close();
  EXPECT_FALSE(form.isVisible());
  // Save writes the row and then lets the window close.
  EXPECT_EQ(SearchFoods(home.db(), "990002", "%", "%").size(), 1u);

  // "增加" over a row whose save was refused (the buttons are back, the row stays open):
  // 取消 keeps what was typed, 是 writes it and starts anew.
  startRow("990003");
  type("foodname", "");
  form.saveButton()->click();
  EXPECT_EQ(sink.last(), QStringLiteral("食物名称不能为空"));
  // After the refused save, 增加 is enabled again while the new row stays open.
  ASSERT_TRUE(form.addButton()->isEnabled());
  type("foodname", QStringLiteral("试验食物"));
  sink.saveAnswers.enqueue(SaveAnswer::Cancel);
  form.addButton()->click();
  EXPECT_EQ(sink.last(), question);
  // Cancel on the question keeps the typed number rather than starting a new row.
  EXPECT_EQ(form.field("foodid")->text(), "990003");
  sink.saveAnswers.enqueue(SaveAnswer::Save);
  form.addButton()->click();
  EXPECT_EQ(SearchFoods(home.db(), "990003", "%", "%").size(), 1u);
  EXPECT_EQ(form.state(), RecordEditor::State::Adding);
  // Save writes 990003 and then starts a fresh, empty new row in Adding.
  EXPECT_EQ(form.field("foodid")->text(), QString());
}
