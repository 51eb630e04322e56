#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "food/food_picker.h"
#include "menu/allergy_rules.h"
#include "menu/allergy_store.h"
#include "menu/diet_dialog.h"
#include "menu/menu_form.h"
#include "menu/menu_sheet_cli.h"
#include "menu/menu_store.h"
#include "support/command_capture.h"
#include "support/pdf_text.h"
#include "support/window_test.h"

namespace {

TEST(AllergyRules, DeliveredFoodsGetTheObviousAllergens) {
  struct Case {
    const char* id;
    const char* name;
    QStringList expected;
  } cases[] = {
      {"101101x", "纯牛奶（代表值，全脂）", {"牛奶"}},
      {"111101x", "鸡蛋（代表值）", {"鸡蛋"}},
      {"072022", "花生仁（油炸）", {"花生"}},
      {"071021", "杏仁（烤干，加盐）", {"坚果"}},
      {"031101", "黄豆[大豆]", {"大豆"}},
      {"011201", "小麦粉（标准粉）", {"小麦"}},
      {"121101", "白条鱼（裸鱼）", {"鱼"}},
      {"122101", "对虾", {"虾蟹贝"}},
      {"045101", "芝麻酱", {"芝麻"}},
      {"041101", "白萝卜", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(DefaultFoodAllergens(c.id, c.name), c.expected) << c.name;
  EXPECT_EQ(SplitAllergens("芒果、 菠萝,芒果"), (QStringList{"芒果", "菠萝"}));
  EXPECT_EQ(AgeGroupAt(QDate(2022, 12, 14), QDate(2026, 12, 13)), "3");  // a day before the fourth birthday
  EXPECT_EQ(AgeGroupAt(QDate(2022, 12, 13), QDate(2026, 12, 13)), "4");
  EXPECT_EQ(AgeGroupAt(QDate(2025, 1, 1), QDate(2026, 12, 13)), "2");
}

// A four-year-old with a milk allergy and one who cannot eat mango; a three-year-old
// with a milk allergy (another group).
class AllergyTest : public WindowTestFor<Tcaipuform> {
 protected:
  AllergyTest() {
    Database& db = home.db();
    const QDate today = FixedTestNow().date();
    db.exec("insert into StudentInfo (编号, 幼儿姓名, 出生年月, 状态) values ('9001', '王小明', ?, 1), "
            "('9002', '李芒芒', ?, 1), ('9003', '赵三岁', ?, 1)",
            {today.addYears(-4).addMonths(-2), today.addYears(-4).addMonths(-5), today.addYears(-3).addMonths(-1)});
    SaveChildDiet(db, {"9001", "", {"牛奶"}, {}, "少盐"});
    SaveChildDiet(db, {"9002", "", {}, {"芒果"}, ""});
    SaveChildDiet(db, {"9003", "", {"牛奶"}, {}, ""});
    SaveHeadCount(db, "4", 10, 10);
    milkLine = SaveMenuLine(db, kBreakfast, "星期一", "4", MenuLine{0, "牛奶燕麦粥", "纯牛奶", "101101x", 2000});
    SaveMenuLine(db, kLunch, "星期一", "4", MenuLine{0, "米饭", "稻米", "012101", 900});
  }
  qint64 milkLine = 0;
};

TEST_F(AllergyTest, MenuWarnsOfAChildsAllergenUntilTheDishChanges) {
  window->setWeekday("星期一");
  window->setAgeGroup("4");
  EXPECT_EQ(window->allergyText(), QString("过敏提醒：王小明（牛奶）— 早餐“牛奶燕麦粥”"));

  // The milk replaced by soy milk: no warning left (the three-year-old is in another group).
  SaveMenuLine(home.db(), kBreakfast, "星期一", "4", MenuLine{milkLine, "豆浆燕麦粥", "豆浆", "031406", 2000});
  window->setAgeGroup("3");
  window->setAgeGroup("4");
  EXPECT_EQ(window->allergyText(), QString());

  // A free word meets a dish by its name.
  SaveMenuLine(home.db(), kAfternoonSnack, "星期一", "4", MenuLine{0, "芒果", "芒果", "063101", 500});
  window->setAgeGroup("3");
  window->setAgeGroup("4");
  EXPECT_EQ(window->allergyText(), QString("过敏提醒：李芒芒（芒果）— 午点“芒果”"));

  // The kitchen says this mango-free food holds milk after all.
  SaveFoodAllergens(home.db(), "012101", {"牛奶"});
  EXPECT_EQ(ReadFoodAllergens(home.db(), "012101", "稻米"), QStringList{"牛奶"});
  window->setAgeGroup("3");
  window->setAgeGroup("4");
  EXPECT_TRUE(window->allergyText().contains("王小明（牛奶）— 午餐“米饭”")) << window->allergyText().toStdString();
}

TEST_F(AllergyTest, ParentsSheetMarksAllergenDishes) {
  const QString pdf = home.home() + "sheet.pdf";
  const CapturedRun r = RunCapturing([&] {
    return RunMenuSheetCommand({"nutrition", "--menu-sheet", "4", "--pdf", pdf, "--week", FixedTestNow().date().toString(Qt::ISODate)});
  });
  ASSERT_EQ(r.status, 0) << r.errors.toStdString();
  const QString text = PdfText(pdf);
  EXPECT_TRUE(text.contains("牛奶燕麦粥★")) << text.toStdString();
  EXPECT_FALSE(text.contains("米饭★")) << text.toStdString();
  EXPECT_TRUE(text.contains("过敏原")) << text.toStdString();
}

TEST_F(AllergyTest, DialogKeepsAChildsAndAFoodsAllergens) {
  DietDialog dialog;
  dialog.show();
  choose(dialog.childBox(), "9002 李芒芒");
  EXPECT_EQ(dialog.otherEdit()->text(), "芒果");
  dialog.childChecks()[AllergenList().indexOf("鸡蛋")]->setChecked(true);
  type(dialog.noteEdit(), "清真");
  click(&dialog, "保存幼儿");
  const DietChild c = ReadChildDiet(home.db(), "9002");
  EXPECT_EQ(c.allergens, QStringList{"鸡蛋"});
  EXPECT_EQ(c.other, QStringList{"芒果"});
  EXPECT_EQ(c.note, "清真");

  click(&dialog, "保存食物过敏原");
  EXPECT_EQ(sink.last(), QString("请先选择食物"));
  SetFoodPicker([](QWidget*) { return PickedFood{"111101x", "鸡蛋（代表值）"}; });
  click(&dialog, "选择食物");
  EXPECT_TRUE(dialog.foodChecks()[AllergenList().indexOf("鸡蛋")]->isChecked());
  dialog.foodChecks()[AllergenList().indexOf("鸡蛋")]->setChecked(false);
  click(&dialog, "保存食物过敏原");
  EXPECT_EQ(ReadFoodAllergens(home.db(), "111101x", "鸡蛋（代表值）"), QStringList{});
}

}  // namespace
