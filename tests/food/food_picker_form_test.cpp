#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "food/food_picker_form.h"
#include "food/food_store.h"
#include "support/window_test.h"
#include "widgets/data_grid.h"

namespace {

class PickerTest : public WindowTestFor<FoodPickerForm> {
 protected:
  PickerTest() : WindowTestFor(TempHome::FixtureSeedDir("food_seed")) {
    PickedFoodId = "stale";
    PickedFoodName = "stale";
  }
  QStringList shownNames() const { return gridValues(form.DBGrid1, "foodname"); }
  void pickByButton(const QString& name) {
    form.DBGrid1->setCurrentRow(rowOf(form.DBGrid1, "foodname", name));
    click(form.BitBtn1);
  }
  FoodPickerForm& form = *window;
};

}  // namespace

TEST_F(PickerTest, ListFollowsEveryKeystrokeTickAndCategory) {
  EXPECT_EQ(form.DBGrid1->rowCount(), 9);
  QTest::keyClicks(form.Edit1, "b");
  EXPECT_EQ(shownNames(), (QStringList{"大白菜", "白菜", "胡萝卜", "O'Brien's 饼干"}));
  QTest::keyClicks(form.Edit1, "c");
  EXPECT_EQ(shownNames(), (QStringList{"大白菜", "白菜"}));
  form.ComboBox1->setCurrentIndex(3);  // 蔬菜类及制品: the name filter stays
  EXPECT_EQ(shownNames(), (QStringList{"大白菜", "白菜"}));
  form.ComboBox1->setCurrentIndex(0);
  EXPECT_EQ(form.DBGrid1->rowCount(), 0);
  form.ComboBox1->setCurrentIndex(21);
  form.Edit1->setText(QStringLiteral("白菜"));
  form.CheckBox1->click();  // unticked: exact name or spell only
  EXPECT_EQ(shownNames(), QStringList{QStringLiteral("白菜")});
  EXPECT_TRUE(sink.boxes.isEmpty());
}

TEST_F(PickerTest, ShowingAgainStartsFromScratch) {
  form.Edit1->setText("bc");
  form.CheckBox1->setChecked(false);
  form.ComboBox1->setCurrentIndex(3);
  pickByButton(QStringLiteral("白菜"));
  form.show();
  EXPECT_EQ(form.ComboBox1->currentText(), QStringLiteral("全部"));
  EXPECT_TRUE(form.Edit1->text().isEmpty());
  EXPECT_TRUE(form.CheckBox1->isChecked());
  EXPECT_EQ(form.DBGrid1->rowCount(), 9);
  EXPECT_TRUE(PickedFoodId.isEmpty());  // emptied by showing
  EXPECT_TRUE(PickedFoodName.isEmpty());

  // Restoring the minimized window is not a new showing: the typed filter stays.
  QTest::keyClicks(form.Edit1, "bc");
  form.showMinimized();
  form.showNormal();
  EXPECT_EQ(form.Edit1->text(), "bc");
  EXPECT_EQ(form.DBGrid1->rowCount(), 2);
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
    form.Edit1->setText("bc");
    form.DBGrid1->setCurrentRow(rowOf(form.DBGrid1, "foodname", QStringLiteral("白菜")));
    switch (c.how) {
      case Ok: click(form.BitBtn1); break;
      case DoubleClick: act([&] { form.DBGrid1DblClick(); }); break;
      case Cancel: form.BitBtn2->click(); break;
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
  } cases[] = {{"b", "大白菜"}, {"bc", "大白菜"}, {"hlb", "胡萝卜"}};
  for (const Case& c : cases) {
    form.show();
    form.DBGrid1->setCurrentRow(form.DBGrid1->rowCount() - 1);
    QTest::keyClicks(form.Edit1, c.typed);
    EXPECT_EQ(form.DBGrid1->currentRow(), 0) << c.typed;
    click(form.BitBtn1);
    EXPECT_EQ(PickedFoodName, QString::fromUtf8(c.first)) << c.typed;
  }
}

TEST_F(PickerTest, OkWithoutAUsableRowRefuses) {
  InsertFood(home.db(), {{"foodid", "041299"}, {"Spell", "wm"}});  // no name
  form.show();
  form.Edit1->setText("zzz");
  form.BitBtn1->click();
  EXPECT_EQ(sink.last(), QStringLiteral("你未选择食品"));
  EXPECT_TRUE(form.isVisible());
  act([&] { form.DBGrid1DblClick(); });  // nothing to choose: stays open, no message
  EXPECT_TRUE(form.isVisible());
  form.Edit1->setText("wm");
  ASSERT_EQ(form.DBGrid1->rowCount(), 1);
  form.BitBtn1->click();
  EXPECT_EQ(sink.texts().count(QStringLiteral("你未选择食品")), 2);
  EXPECT_TRUE(form.isVisible());
  EXPECT_TRUE(PickedFoodId.isEmpty());
}

TEST_F(PickerTest, SortedListPicksTheRowShown) {
  const int energy = 3;  // foodid, foodname, foodish, energy
  form.DBGrid1->sortByColumn(energy);
  form.DBGrid1->sortByColumn(energy);  // second click: descending
  form.DBGrid1->setCurrentRow(0);
  click(form.BitBtn1);
  EXPECT_EQ(PickedFoodName, QStringLiteral("O'Brien's 饼干"));
}

TEST_F(PickerTest, FailedSearchClosesTheList) {
  home.db().exec("ALTER TABLE FoodNutrition RENAME TO FoodGone");
  form.Edit1->setText("b");
  EXPECT_EQ(sink.last(), QStringLiteral("数据库连接出错,请检查网络"));
  EXPECT_FALSE(form.listLoaded());
  EXPECT_EQ(form.DBGrid1->rowCount(), 0);
  home.db().exec("ALTER TABLE FoodGone RENAME TO FoodNutrition");
}

class PickFoodEntry : public WindowTest {
 protected:
  PickFoodEntry() : WindowTest(TempHome::FixtureSeedDir("food_seed")) {}
};

TEST_F(PickFoodEntry, InstalledWindowReturnsTheChoice) {
  InstallFoodPickerWindow();
  const auto chooseIn = [](const QString& text) {
    QTimer::singleShot(0, [text] {
      auto* picker = qobject_cast<FoodPickerForm*>(QApplication::activeModalWidget());
      ASSERT_NE(picker, nullptr);
      QTest::keyClicks(picker->Edit1, text);
      click(text.isEmpty() ? picker->BitBtn2 : picker->BitBtn1);
    });
  };
  chooseIn("dbc");
  PickedFood picked = PickFood(nullptr);
  EXPECT_EQ(picked.id, "045101");
  EXPECT_EQ(picked.name, QStringLiteral("大白菜"));
  EXPECT_EQ(PickedFoodName, QStringLiteral("大白菜"));
  chooseIn("");
  picked = PickFood(nullptr);
  EXPECT_FALSE(picked.chosen());
  EXPECT_TRUE(PickedFoodId.isEmpty());
}
