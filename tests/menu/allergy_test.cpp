/*
 * Covers the allergy and food-variety rules and the weekly menu form's copy and template features.
 * The tests check default allergens from a food's id and name, splitting free allergen words, and
 * age groups by completed years. They also check the menu's allergy line, the star mark on the
 * parents' PDF sheet, the diet dialog's save and discard prompts, the daily food-variety line, and
 * copying or filling meals with grams scaled to head counts. Fixtures seed StudentInfo, diet
 * records and renshu counts before the form reads them. After stored data changes, the tests
 * switch the age group away and back to make the form reload.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "food/food_picker.h"
#include "menu/allergy_rules.h"
#include "menu/allergy_store.h"
#include "menu/diet_dialog.h"
#include "menu/weekly_menu_form.h"
#include "menu/menu_sheet_cli.h"
#include "menu/menu_store.h"
#include "menu/variety_rules.h"
#include "support/command_capture.h"
#include "support/pdf_text.h"
#include "support/window_test.h"

namespace {

TEST(AllergyRules, DeliveredFoodsGetTheObviousAllergens) {
  // Each case pairs a food id and name with the allergens expected by default; the radish case
  // expects none.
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
  // The food name is streamed on failure so that a failing case can be identified.
  for (const Case& c : cases) EXPECT_EQ(DefaultFoodAllergens(c.id, c.name), c.expected) << c.name;
  // Words split on both 、 and the comma, surrounding spaces are trimmed, and a repeated word is
  // kept once.
  EXPECT_EQ(SplitAllergens("芒果、 菠萝,芒果"), (QStringList{"芒果", "菠萝"}));
  // The group is the child's completed years on the given date, so the group changes only on the
  // birthday itself.
  EXPECT_EQ(AgeGroupAt(QDate(2022, 12, 14), QDate(2026, 12, 13)), "3");  // a day before the fourth birthday
  EXPECT_EQ(AgeGroupAt(QDate(2022, 12, 13), QDate(2026, 12, 13)), "4");
  EXPECT_EQ(AgeGroupAt(QDate(2025, 1, 1), QDate(2026, 12, 13)), "2");
}

// A four-year-old with a milk allergy and one who cannot eat mango; a three-year-old
// with a milk allergy (another group).
class AllergyTest : public WindowTestFor<WeeklyMenuForm> {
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
    // The row id is kept so that a later save with it replaces this line instead of adding one.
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
  // Switching the age group away and back makes the form reread the menu and diet records.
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
  // The output path lies under the temporary home, so each run writes a fresh file.
  const QString pdf = home.home() + "sheet.pdf";
  const CapturedRun r = RunCapturing([&] {
    return RunMenuSheetCommand({"nutrition", "--menu-sheet", "4", "--pdf", pdf, "--week", FixedTestNow().date().toString(Qt::ISODate)});
  });
  ASSERT_EQ(r.status, 0) << r.errors.toStdString();
  const QString text = PdfText(pdf);
  // Only a dish that holds a child's allergen gets the star; the rice line does not.
  EXPECT_TRUE(text.contains("牛奶燕麦粥★")) << text.toStdString();
  EXPECT_FALSE(text.contains("米饭★")) << text.toStdString();
  EXPECT_TRUE(text.contains("过敏原")) << text.toStdString();
}

TEST_F(AllergyTest, DialogKeepsAChildsAndAFoodsAllergens) {
  DietDialog dialog;
  dialog.show();
  choose(dialog.childBox(), "9002 李芒芒");
  // Choosing a child loads that child's stored free words into the "other" field.
  EXPECT_EQ(dialog.otherEdit()->text(), "芒果");
  // The check boxes follow the order of AllergenList, so an index found there picks the matching
  // box.
  dialog.childChecks()[AllergenList().indexOf("鸡蛋")]->setChecked(true);
  type(dialog.noteEdit(), "清真");
  click(&dialog, "保存幼儿");
  const DietChild c = ReadChildDiet(home.db(), "9002");
  EXPECT_EQ(c.allergens, QStringList{"鸡蛋"});
  EXPECT_EQ(c.other, QStringList{"芒果"});
  EXPECT_EQ(c.note, "清真");

  click(&dialog, "保存食物过敏原");
  // Saving food allergens before any food has been picked only prompts and stores nothing.
  EXPECT_EQ(sink.last(), QString("请先选择食物"));
  // The picker is replaced by a function that returns a fixed food, so no dialog opens.
  SetFoodPicker([](QWidget*) { return PickedFood{"111101x", "鸡蛋（代表值）"}; });
  click(&dialog, "选择食物");
  // A newly picked food's boxes start from its default allergens, which here is egg.
  EXPECT_TRUE(dialog.foodChecks()[AllergenList().indexOf("鸡蛋")]->isChecked());
  dialog.foodChecks()[AllergenList().indexOf("鸡蛋")]->setChecked(false);
  click(&dialog, "保存食物过敏原");
  // Unchecking every box and saving stores an empty list, and that list overrides the food's
  // default egg allergen.
  EXPECT_EQ(ReadFoodAllergens(home.db(), "111101x", "鸡蛋（代表值）"), QStringList{});
}

TEST_F(AllergyTest, DialogAsksBeforeChangedEntriesAreDropped) {
  DietDialog dialog;
  dialog.show();
  choose(dialog.childBox(), "9002 李芒芒");
  // Picks the index of a child other than the one being edited, whichever position that child is
  // at.
  const int other = dialog.childBox()->currentIndex() == 0 ? 1 : 0;
  ASSERT_GT(dialog.childBox()->count(), 1);
  type(dialog.noteEdit(), "不吃辣");
  sink.clear();
  // Cancel at the prompt keeps the dialog open with the unsaved note.
  sink.saveAnswers.enqueue(SaveAnswer::Cancel);
  dialog.close();
  EXPECT_EQ(sink.texts(), QStringList{"数据尚未保存，是否保存？"});
  EXPECT_TRUE(dialog.isVisible());
  // Another child: 是 writes the note to the child it was typed for.
  sink.saveAnswers.enqueue(SaveAnswer::Save);
  // Changing the child raises the same prompt, and Save writes the note to the child it was typed
  // for before switching.
  dialog.childBox()->setCurrentIndex(other);
  EXPECT_EQ(ReadChildDiet(home.db(), "9002").note, "不吃辣");
  EXPECT_NE(dialog.childBox()->currentText(), "9002 李芒芒");
  sink.clear();
  click(&dialog, "返  回");
  EXPECT_TRUE(sink.boxes.isEmpty()) << "nothing changed since";
  EXPECT_FALSE(dialog.isVisible());
}

}  // namespace

namespace {

TEST(VarietyRules, CountsFoodsAndRepeatedDishes) {
  std::vector<PurchaseSource> week;
  // The lambda builds one purchase source from a weekday, a dish, a food id and a food name, and
  // appends it to the week.
  const auto add = [&](const char* day, const char* dish, const char* id, const char* name) {
    PurchaseSource s;
    s.weekday = day;
    s.dish = dish;
    s.foodid = id;
    s.foodname = name;
    week.push_back(s);
  };
  add("星期一", "米饭", "012101", "稻米");
  add("星期一", "青菜汤", "045101", "青菜");
  add("星期一", "青菜面", "045101", "青菜");  // same food, counted once
  // Without a food number, the food is counted by its name.
  add("星期一", "小点心", "", "自制点心");     // no number: by name
  add("星期三", "米饭", "012101", "稻米");
  add("星期五", "米饭", "012101", "稻米");
  // Monday has three kinds (012101, 045101 and the unnumbered snack). Fewer than twelve kinds gets
  // a note. 米饭 served on three weekdays is listed with those days.
  EXPECT_EQ(VarietyText(week, "星期一"), QString("食物种类：本日 3 种（少于12种）；本周重复：米饭（星期一、星期三、星期五）"));
  EXPECT_EQ(VarietyText(week, "星期二"), QString("食物种类：本日 0 种；本周重复：米饭（星期一、星期三、星期五）"));
  // Twelve distinct numbers, 900000 to 900011, bring Tuesday to twelve kinds, and the "fewer than"
  // note disappears.
  for (int i = 0; i < 12; ++i) add("星期二", "杂烩", QByteArray::number(900000 + i).constData(), "x");
  EXPECT_EQ(VarietyText(week, "星期二").left(12), QString("食物种类：本日 12 种"));
  EXPECT_FALSE(VarietyText(week, "星期二").contains("少于"));
}

}  // namespace

namespace {

class CopyMenuTest : public WindowTestFor<WeeklyMenuForm> {
 protected:
  CopyMenuTest() {
    Database& db = home.db();
    // The groups are reset to 20 children for "3" and 30 for "4", which gives the 30 ÷ 20 scale
    // used below.
    db.exec("delete from renshu where nl in ('3','4')");
    db.exec("insert into renshu (nl, nan, nv) values ('3', 10, 10), ('4', 15, 15)");
    SaveMenuLine(db, kBreakfast, "星期一", "3", MenuLine{0, "牛奶", "纯牛奶", "101101", 2000});
    SaveMenuLine(db, kLunch, "星期一", "3", MenuLine{0, "米饭", "稻米", "011101", 1000});
    SaveMenuLine(db, kLunch, "星期二", "4", MenuLine{0, "面条", "小麦", "011101", 500});
  }
  std::vector<double> grams(int meal, const QString& day, const QString& group) {
    std::vector<double> out;
    for (const MenuLine& l : LoadMealLines(home.db(), meal, day, group)) out.push_back(l.grams);
    return out;
  }
};

TEST_F(CopyMenuTest, CopiesScaledToTheGroupAndAsksBeforeReplacing) {
  window->setWeekday("星期一");
  window->setAgeGroup("3");
  // Another weekday of the same group: the grams as they are.
  EXPECT_TRUE(window->copyDayTo("星期三", "3", -1));
  EXPECT_EQ(grams(kLunch, "星期三", "3"), std::vector<double>{1000});
  // Lunch only to the four-year-olds' Tuesday, which has a lunch: declined, nothing changes.
  sink.answers.enqueue(false);
  EXPECT_FALSE(window->copyDayTo("星期二", "4", kLunch));
  EXPECT_EQ(grams(kLunch, "星期二", "4"), std::vector<double>{500});
  // Accepted: replaced, scaled by 30 ÷ 20; breakfast untouched.
  EXPECT_TRUE(window->copyDayTo("星期二", "4", kLunch));
  EXPECT_EQ(grams(kLunch, "星期二", "4"), std::vector<double>{1500});
  EXPECT_TRUE(grams(kBreakfast, "星期二", "4").empty());
  EXPECT_EQ(sink.last(), QString("已复制 1 行配料"));
}

TEST_F(CopyMenuTest, FillsAMealFromTheTemplateForTheGroupsChildren) {
  // Template grosses are kilograms per child: 0.25 × 20 children gives 5000 g and 0.0125 × 20
  // gives 250 g. The zero row is left out, and the 4岁 row belongs to another template.
  home.db().exec("insert into MenuTemplate (foodid, foodName, Name, foodgross) values "
                 "('101101', '纯牛奶', '3岁', 0.25), ('011101', '小麦', '3岁', 0.0125), ('011101', '小麦', '3岁', 0), "
                 "('011101', '小麦', '4岁', 0.5)");
  window->setWeekday("星期一");
  window->setAgeGroup("3");
  sink.answers.enqueue(false);  // breakfast has a line: declined
  EXPECT_FALSE(window->fillFromTemplate(kBreakfast, "3岁"));
  EXPECT_EQ(grams(kBreakfast, "星期一", "3"), std::vector<double>{2000});
  EXPECT_TRUE(window->fillFromTemplate(kBreakfast, "3岁"));
  EXPECT_EQ(grams(kBreakfast, "星期一", "3"), (std::vector<double>{5000, 250}));  // × 20 children
  // Filled lines are named "推荐食谱" followed by the template name.
  EXPECT_EQ(LoadMealLines(home.db(), kBreakfast, "星期一", "3").front().dish, "推荐食谱3岁");
  // A template with no rows reports the template's name and changes nothing.
  EXPECT_FALSE(act([&] { window->fillFromTemplate(kDinner, "5岁"); }));
  EXPECT_EQ(sink.last(), QString("模板“5岁”没有配料"));
}

}  // namespace
