/*
 * Tests the dish library, where each ingredient holds grams per child for five age columns, 2岁 to
 * 6岁 (indexes 0 to 4). The rules tests cover filling those columns in proportion to energy,
 * turning a dish into menu lines for a number of persons, recounting menu lines, and saving a meal
 * back as a dish. They also cover search, copy names, validation, and per-child nutrient and cost
 * figures. The window tests cover the weekly menu form's dish buttons and allergy substitutes, the
 * kitchen preparation sheet as a form, PDF and spreadsheet, and the library form. Menu grams are
 * totals for the persons of a group, while dish grams are per child.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>

#include "analysis/meal_rules.h"
#include "food/food_picker.h"
#include "menu/allergy_store.h"
#include "menu/dish_choice_dialog.h"
#include "menu/dish_library_form.h"
#include "menu/dish_rules.h"
#include "menu/dish_store.h"
#include "menu/kitchen_sheet_cli.h"
#include "menu/kitchen_sheet_form.h"
#include "menu/kitchen_sheet_report.h"
#include "menu/meal_list_widget.h"
#include "menu/menu_analysis.h"
#include "menu/menu_store.h"
#include "menu/weekly_menu_form.h"
#include "support/command_capture.h"
#include "support/pdf_text.h"
#include "support/window_test.h"
#include "widgets/data_grid.h"
#include "widgets/date_box.h"

namespace {

// The Monday of the fixed test clock's week (2024-03-05 is a Tuesday).
const QDate kMonday(2024, 3, 4);

// The small seed's energy standards, mean of boys and girls: 2岁 1050, 3岁 1225,
// 4岁 1275, 5岁 1350, 6岁 1325 kcal.
const std::array<long double, kDishAgeCount> kSeedEnergy{1050, 1225, 1275, 1350, 1325};

// fromAge is the column index whose grams are given. The other columns are derived from it using
// energy, one value per age column.
struct FillCase {
  const char* name;
  int fromAge;
  DishAmounts given;
  std::array<long double, kDishAgeCount> energy;
  DishAmounts expected;
};

class FillByEnergy : public ::testing::TestWithParam<FillCase> {};

TEST_P(FillByEnergy, GivesWholeGramsInProportionToEachAgesEnergy) {
  const FillCase& c = GetParam();
  // Whole arrays are compared, so every column is checked, including the given one.
  EXPECT_EQ(FillByEnergyRatio(c.given, c.fromAge, c.energy), c.expected);
}

// Worked by hand: 50 g at 4岁 → 2岁 50×1050/1275 = 41.18 → 41, 3岁 48.04 → 48,
// 5岁 52.94 → 53, 6岁 51.96 → 52; a half rounds away from zero; an age without a
// standard keeps its grams; the given age keeps its own, also when it is not whole.
INSTANTIATE_TEST_SUITE_P(
    Cases, FillByEnergy,
    ::testing::Values(FillCase{"FourYearOldsFifty", 2, {0, 0, 50, 0, 0}, kSeedEnergy, {41, 48, 50, 53, 52}},
                      FillCase{"FourYearOldsHundredTwenty", 2, {7, 7, 120, 7, 7}, kSeedEnergy, {99, 115, 120, 127, 125}},
                      FillCase{"FromTheYoungest", 0, {21, 0, 0, 0, 0}, kSeedEnergy, {21, 25, 26, 27, 27}},
                      FillCase{"HalfRoundsUp", 4, {0, 0, 0, 0, 1}, {100, 200, 400, 300, 400}, {0, 1, 1, 1, 1}},
                      FillCase{"NoStandardKeepsItsGrams", 2, {9, 9, 10.5, 9, 9}, {0, 1225, 1275, 1350, 0},
                               {9, 10, 10.5, 11, 9}},
                      FillCase{"GivenAgeWithoutStandardChangesNothing", 1, {1, 2, 3, 4, 5}, {1, 0, 1, 1, 1},
                               {1, 2, 3, 4, 5}}),
    [](const ::testing::TestParamInfo<FillCase>& info) { return std::string(info.param.name); });

// Per-child grams rise with age: egg from 20 g to 34 g, cabbage from 40 g to 68 g.
Dish EggDish() {
  Dish d;
  d.name = "鸡蛋炒白菜";
  d.kind = "荤菜";
  d.spell = "jdcbc";
  d.ingredients = {{"111101", "鸡蛋", {20, 25, 30, 32, 34}, false}, {"045101", "大白菜", {40, 50, 60, 64, 68}, false}};
  return d;
}

TEST(DishRules, MenuLinesAndRecountFollowThePersons) {
  const Dish dish = EggDish();
  // One age group: its equivalents (9 + 9 at the default shares of 10 boys and 10 girls).
  DishPersons w = MenuDishWeights("4", 9, 9, {1, 2, 3, 4, 5});
  EXPECT_EQ(w, (DishPersons{0, 0, 18, 0, 0}));
  std::vector<MenuLine> lines = DishMenuLines(dish, w);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].dish, "鸡蛋炒白菜");
  EXPECT_EQ(lines[0].id, "111101");
  // Each line is grams per child × persons: egg 30 × 18 = 540 and cabbage 60 × 18 = 1080.
  EXPECT_DOUBLE_EQ(lines[0].grams, 540);
  EXPECT_DOUBLE_EQ(lines[1].grams, 1080);
  // "全部": each age's registered children: 20×2 + 25×3 + 30×4 + 32×5 + 34×6 = 599 g of egg.
  EXPECT_DOUBLE_EQ(MenuGramsOf(dish.ingredients[0], MenuDishWeights("全部", 9, 9, {2, 3, 4, 5, 6})), 599);

  // Recount: only lines whose name is a library dish and whose food is one of its foods.
  MealLists lists;
  lists[kLunch] = {{1, "鸡蛋炒白菜", "鸡蛋", "111101", 540}, {2, "鸡蛋炒白菜", "大白菜", "045101", 1080},
                   {3, "鸡蛋炒白菜", "胡萝卜", "041201", 100}, {4, "米饭", "稻米", "011101", 900}};
  // With the same persons every dish line already matches, so nothing needs recounting. The carrot
  // line and the rice line do not count as dish lines.
  EXPECT_TRUE(RecountDishLines(lists, {dish}, w).empty());
  // 19.8 persons give egg 30 × 19.8 = 594 and cabbage 60 × 19.8 = 1188.
  w[2] = 19.8L;
  const std::vector<RecountedLine> changed = RecountDishLines(lists, {dish}, w);
  ASSERT_EQ(changed.size(), 2u);
  EXPECT_EQ(changed[0].line.rowid, 1);
  EXPECT_DOUBLE_EQ(changed[0].line.grams, 594);
  EXPECT_EQ(changed[1].line.rowid, 2);
  EXPECT_DOUBLE_EQ(changed[1].line.grams, 1188);
}

TEST(DishRules, DishFromMenuDividesByThePersonsOnce) {
  const std::vector<MenuLine> lines{{1, "米饭", "稻米", "011101", 600},
                                    {2, "米饭", "稻米", "011101", 301},
                                    {3, "青菜", "大白菜", "045101", 700},
                                    {4, " 米饭 ", "胡萝卜", "041201", 100}};
  // 901 g of rice for 18 persons: 50.06 → 50.1 g; the same food twice is added first.
  const Dish d = DishFromMenuLines(lines, "米饭", 2, 18);
  EXPECT_EQ(d.name, "米饭");
  ASSERT_EQ(d.ingredients.size(), 2u);
  EXPECT_DOUBLE_EQ(d.ingredients[0].grams[2], 50.1);
  // The padded name " 米饭 " still counts as 米饭, so 100 g of carrot ÷ 18 = 5.56 → 5.6 g. Foods keep
  // the order they are first seen in.
  EXPECT_DOUBLE_EQ(d.ingredients[1].grams[2], 5.6);
  EXPECT_DOUBLE_EQ(d.ingredients[0].grams[0], 0);
  // A dish name with no menu lines gives a dish without ingredients.
  EXPECT_TRUE(DishFromMenuLines(lines, "汤", 2, 18).ingredients.empty());

  // Into a library dish: that age's grams replaced, other ages kept, a new food added.
  Dish saved = EggDish();
  Dish fromMenu;
  fromMenu.ingredients = {{"111101", "鸡蛋", {0, 0, 33, 0, 0}, false}, {"041201", "胡萝卜", {0, 0, 12, 0, 0}, false}};
  const Dish merged = MergeAgeAmounts(saved, fromMenu, 2);
  ASSERT_EQ(merged.ingredients.size(), 3u);
  EXPECT_EQ(merged.ingredients[0].grams, (DishAmounts{20, 25, 33, 32, 34}));
  // Cabbage is missing from the menu, so its 4岁 value becomes 0, while its other ages stay as they
  // were.
  EXPECT_EQ(merged.ingredients[1].grams, (DishAmounts{40, 50, 0, 64, 68}));
  EXPECT_EQ(merged.ingredients[2].grams, (DishAmounts{0, 0, 12, 0, 0}));
}

TEST(DishRules, SearchNamesCopiesAndChecks) {
  const Dish d = EggDish();
  // An empty search and an empty kind match every dish.
  EXPECT_TRUE(DishMatches(d, "", ""));
  EXPECT_TRUE(DishMatches(d, "白菜", ""));
  // Spell codes are compared without regard to case, and the kind filter must match exactly.
  EXPECT_TRUE(DishMatches(d, "JDC", "荤菜"));
  EXPECT_FALSE(DishMatches(d, "dcb", ""));  // the spell code matches from its start
  EXPECT_FALSE(DishMatches(d, "白菜", "素菜"));
  EXPECT_EQ(CopyNameOf("鸡蛋炒白菜", {"鸡蛋炒白菜"}), "鸡蛋炒白菜（复制）");
  // A copy name that is already taken gets a number, starting with 2.
  EXPECT_EQ(CopyNameOf("鸡蛋炒白菜", {"鸡蛋炒白菜（复制）"}), "鸡蛋炒白菜（复制2）");
  // The copy name is limited to 50 characters, even when the suffix would make it longer.
  EXPECT_EQ(CopyNameOf(QString(50, QChar(u'菜')), {}).size(), 50);

  Dish bad = d;
  // A name of spaces only counts as empty.
  bad.name = " ";
  EXPECT_EQ(DishProblem(bad, {}), "菜品名称不能为空");
  EXPECT_EQ(DishProblem(d, {"鸡蛋炒白菜"}), "菜品“鸡蛋炒白菜”已存在");
  bad = d;
  bad.ingredients[1].grams[3] = -1;
  EXPECT_EQ(DishProblem(bad, {}), "每人克数不能为负数");
  EXPECT_EQ(DishProblem(d, {}), QString());
  EXPECT_FALSE(DishHasLargeAmount(d));
  bad = d;
  // Anything over 1000 g per child in any age column is flagged; the unchanged dish stays below
  // it.
  bad.ingredients[0].grams[4] = 1000.5;
  EXPECT_TRUE(DishHasLargeAmount(bad));

  EXPECT_EQ(SubstituteLineText("王小明", "鸡蛋", "番茄炒蛋", "番茄炒西葫芦"), "王小明（鸡蛋）— 番茄炒蛋 → 番茄炒西葫芦");
  // Without a substitute, the line says 无替代 in place of the arrow and a dish name.
  EXPECT_EQ(SubstituteLineText("王小明", "鸡蛋", "番茄炒蛋", ""), "王小明（鸡蛋）— 番茄炒蛋 无替代");
}

TEST(DishRules, FiguresPerChildFromTheEdiblePart) {
  const Dish d = EggDish();
  FoodComposition egg;
  egg.found = true;
  egg.ediblePercent = 88;
  egg.content[kEnergy] = 144;
  egg.content[kProtein] = 13.3L;
  FoodComposition cabbage;
  cabbage.found = true;
  cabbage.ediblePercent = 87;
  cabbage.content[kEnergy] = 18;
  // 4岁: 30 g egg × 0.88 × 1.44 = 38.016 kcal, 60 g cabbage × 0.87 × 0.18 = 9.396 kcal.
  DishFigures f = FiguresPerChild(d, 2, {egg, cabbage}, {12.0, std::nullopt});
  EXPECT_NEAR(static_cast<double>(f.energy), 47.412, 1e-9);
  // Protein: 30 g × 0.88 × 13.3 / 100 = 3.5112 g.
  EXPECT_NEAR(static_cast<double>(f.protein), 3.5112, 1e-9);
  EXPECT_FALSE(f.cost);
  EXPECT_EQ(f.unpriced, 1);
  f = FiguresPerChild(d, 2, {egg, cabbage}, {12.0, 2.0});
  ASSERT_TRUE(f.cost);
  // Prices are per kilogram, so the grams are divided by 1000 before they are multiplied.
  EXPECT_NEAR(static_cast<double>(*f.cost), 0.48, 1e-12);  // 0.03 公斤 × 12 + 0.06 × 2
  EXPECT_TRUE(DishFiguresText(f).contains("能量 47.4 千卡")) << DishFiguresText(f).toStdString();
  EXPECT_TRUE(DishFiguresText(f).contains("每人成本 0.48 元"));
}

// A four-year-old allergic to egg, 10 boys and 10 girls of 4岁 (18 persons at the default
// shares), the egg dish with a carrot substitute, and rice typed by hand.
class DishMenuTest : public WindowTestFor<WeeklyMenuForm> {
 protected:
  DishMenuTest() {
    Database& db = home.db();
    const QDate monday = kMonday;
    db.exec("insert into StudentInfo (编号, 幼儿姓名, 班级类别, 出生年月, 状态) values ('9001', '王小明', '中1', ?, 1)",
            {monday.addYears(-4).addMonths(-2)});
    SaveChildDiet(db, {"9001", "", {"鸡蛋"}, {}, ""});
    db.exec("delete from renshu");
    // Only the 4岁 group is registered, with 10 boys and 10 girls, which the form shows as 9 and 9
    // equivalents.
    db.exec("insert into renshu (nl, nan, nv) values ('4', 10, 10)");
    Dish carrot;
    carrot.name = "胡萝卜炒白菜";
    carrot.kind = "素菜";
    carrot.ingredients = {{"041201", "胡萝卜", {30, 35, 40, 42, 44}, false},
                          {"045101", "大白菜", {40, 45, 50, 52, 54}, false}};
    carrotId = SaveDish(db, carrot);
    Dish egg = EggDish();
    // The substitute is keyed by the allergen word and points at the saved carrot dish's id.
    egg.substitutes = {{"鸡蛋", carrotId, {}}};
    eggId = SaveDish(db, egg);
    SaveMenuLine(db, kLunch, "星期一", "4", MenuLine{0, "米饭", "稻米", "011101", 900});
  }
  qint64 eggId = 0;
  qint64 carrotId = 0;
};

TEST_F(DishMenuTest, ADishBecomesItsLinesAndAnalysesAsTheSameLinesTypedByHand) {
  window->setWeekday("星期一");
  window->setAgeGroup("4");
  // Ten registered boys show as 9 boy equivalents.
  EXPECT_EQ(window->boyEquivalentText(), "9");
  ASSERT_TRUE(act([&] { AddDishToMenu(window.get(), kLunch, eggId); }));
  std::vector<MenuLine> lunch = window->mealList(kLunch)->lines();
  // The dish's two lines come after the hand-typed rice line.
  ASSERT_EQ(lunch.size(), 3u);
  EXPECT_EQ(lunch[1].dish, "鸡蛋炒白菜");
  EXPECT_DOUBLE_EQ(lunch[1].grams, 540);  // 30 g × 18 persons
  EXPECT_DOUBLE_EQ(lunch[2].grams, 1080);

  // The same day typed line by line on Tuesday.
  SaveMenuLine(home.db(), kLunch, "星期二", "4", MenuLine{0, "米饭", "稻米", "011101", 900});
  SaveMenuLine(home.db(), kLunch, "星期二", "4", MenuLine{0, "鸡蛋炒白菜", "鸡蛋", "111101", 540});
  SaveMenuLine(home.db(), kLunch, "星期二", "4", MenuLine{0, "鸡蛋炒白菜", "大白菜", "045101", 1080});
  std::optional<MenuDayAnalysis> fromDishes, typed;
  ASSERT_TRUE(act([&] { fromDishes = AnalyseStoredDay(home.db(), "星期一", "4"); }));
  ASSERT_TRUE(act([&] { typed = AnalyseStoredDay(home.db(), "星期二", "4"); }));
  ASSERT_TRUE(fromDishes && typed);
  // The ratios must match exactly, so a dish's lines must carry the same foods and grams as lines
  // typed by hand.
  for (int n = 0; n < kNutrientCount; ++n)
    EXPECT_EQ(fromDishes->analysis.evaluation().ratio[n], typed->analysis.evaluation().ratio[n]) << n;

  // The allergy line names the substitute.
  EXPECT_TRUE(window->allergyText().contains("王小明（鸡蛋）— 鸡蛋炒白菜 → 胡萝卜炒白菜"))
      << window->allergyText().toStdString();
}

TEST_F(DishMenuTest, RecountChangesOnlyDishLinesAndSaveAsDishDividesByPersons) {
  window->setWeekday("星期一");
  window->setAgeGroup("4");
  ASSERT_TRUE(act([&] { AddDishToMenu(window.get(), kLunch, eggId); }));
  // A carrot line under the dish's name is not one of the dish's foods, so the recount leaves it
  // alone.
  SaveMenuLine(home.db(), kLunch, "星期一", "4", MenuLine{0, "鸡蛋炒白菜", "胡萝卜", "041201", 100});
  type(window->boysEdit(), "12");  // 10.8 + 9 = 19.8 persons
  int changed = -1;
  ASSERT_TRUE(act([&] { changed = RecountMenuDishes(window.get()); }));
  EXPECT_EQ(changed, 2);
  const std::vector<MenuLine> lunch = LoadMealLines(home.db(), kLunch, "星期一", "4");
  ASSERT_EQ(lunch.size(), 4u);
  EXPECT_DOUBLE_EQ(lunch[0].grams, 900);  // typed by hand
  EXPECT_DOUBLE_EQ(lunch[1].grams, 594);
  EXPECT_DOUBLE_EQ(lunch[2].grams, 1188);
  EXPECT_DOUBLE_EQ(lunch[3].grams, 100);  // not one of the dish's foods
  // The form's list shows the recounted grams without a reload.
  EXPECT_EQ(window->mealList(kLunch)->lines()[1].grams, 594);

  // 900 g of rice for 19.8 persons: 45.45 → 45.5 g per four-year-old.
  std::optional<qint64> id;
  ASSERT_TRUE(act([&] { id = SaveMenuDish(window.get(), kLunch, "米饭"); }));
  ASSERT_TRUE(id);
  const std::optional<Dish> rice = LoadDish(home.db(), *id);
  ASSERT_TRUE(rice);
  ASSERT_EQ(rice->ingredients.size(), 1u);
  EXPECT_EQ(rice->ingredients[0].grams, (DishAmounts{0, 0, 45.5, 0, 0}));

  // An existing dish of that name is asked about; No keeps it.
  sink.clear();
  sink.answers.enqueue(false);
  ASSERT_TRUE(act([&] { id = SaveMenuDish(window.get(), kLunch, "鸡蛋炒白菜"); }));
  EXPECT_FALSE(id);
  ASSERT_EQ(sink.boxes.size(), 1);
  // The question about replacing an existing dish defaults to No.
  EXPECT_TRUE(sink.boxes[0].defaultNo);
  // The stored dish still has its two foods, so answering No wrote nothing.
  EXPECT_EQ(LoadDish(home.db(), eggId)->ingredients.size(), 2u);
  // Yes: the four-year-olds' grams from the menu (594 g ÷ 19.8 = 30, 1,188 g ÷ 19.8 = 60,
  // 100 g of carrot → 5.1 g), the other ages and the substitute kept.
  sink.answers.enqueue(true);
  ASSERT_TRUE(act([&] { id = SaveMenuDish(window.get(), kLunch, "鸡蛋炒白菜"); }));
  EXPECT_EQ(id, eggId);
  const Dish merged = *LoadDish(home.db(), eggId);
  ASSERT_EQ(merged.ingredients.size(), 3u);
  EXPECT_EQ(merged.ingredients[0].grams, (DishAmounts{20, 25, 30, 32, 34}));
  // Cabbage is on the menu at 1188 g ÷ 19.8 = 60, so its 4岁 value is unchanged this time.
  EXPECT_EQ(merged.ingredients[1].grams, (DishAmounts{40, 50, 60, 64, 68}));
  // 100 g of carrot ÷ 19.8 = 5.05, which rounds to 5.1.
  EXPECT_EQ(merged.ingredients[2].grams, (DishAmounts{0, 0, 5.1, 0, 0}));
  ASSERT_EQ(merged.substitutes.size(), 1u);
  EXPECT_EQ(merged.substitutes[0].substituteName, "胡萝卜炒白菜");
}

TEST_F(DishMenuTest, BadDishesChangeNothing) {
  window->setWeekday("星期一");
  window->setAgeGroup("4");
  Dish empty;
  empty.name = "空菜";
  const qint64 emptyId = SaveDish(home.db(), empty);
  // A dish without ingredients is refused before any line is added.
  EXPECT_FALSE(act([&] { AddDishToMenu(window.get(), kLunch, emptyId); }));
  EXPECT_EQ(sink.last(), "菜品没有配料");

  // A food taken out of the composition table: the dish still reads, marked.
  home.db().exec("delete from FoodNutrition where foodid = '041201'");
  const std::optional<Dish> carrot = LoadDish(home.db(), carrotId);
  ASSERT_TRUE(carrot);
  EXPECT_TRUE(carrot->ingredients[0].foodDeleted);
  EXPECT_EQ(carrot->ingredients[0].foodname, "胡萝卜");
  // A dish with a deleted food is refused, and the message names the problem.
  EXPECT_FALSE(act([&] { AddDishToMenu(window.get(), kLunch, carrotId); }));
  EXPECT_TRUE(sink.last().contains("食物已删除")) << sink.last().toStdString();

  // No persons: nothing to multiply by.
  window->boysEdit()->clear();
  window->girlsEdit()->clear();
  // With both counts cleared, the persons are zero, so the dish cannot be added.
  EXPECT_FALSE(act([&] { AddDishToMenu(window.get(), kLunch, eggId); }));
  EXPECT_EQ(sink.last(), "没有加入人数，不能按人数计算菜品克数");
  // Only the hand-typed rice line is left after the three refusals.
  EXPECT_EQ(LoadMealLines(home.db(), kLunch, "星期一", "4").size(), 1u);

  // Without a substitute for the allergen: "无替代".
  Dish egg = *LoadDish(home.db(), eggId);
  egg.substitutes.clear();
  SaveDish(home.db(), egg);
  // A dinner line under the dish's name is enough for the allergy line to find the egg.
  SaveMenuLine(home.db(), kDinner, "星期一", "4", MenuLine{0, "鸡蛋炒白菜", "鸡蛋", "111101", 540});
  window->setAgeGroup("3");
  window->setAgeGroup("4");
  EXPECT_TRUE(window->allergyText().contains("王小明（鸡蛋）— 鸡蛋炒白菜 无替代")) << window->allergyText().toStdString();
}

TEST_F(DishMenuTest, TheWindowsFitTheSmallestScreen) {
  DishLibraryForm library;
  KitchenSheetForm sheet;
  DishChoiceDialog choice(LoadDishList(home.db()), {kLunch});
  // The menu window with its row of dish buttons can still be made that small.
  EXPECT_LE(window->minimumSizeHint().width(), 1024);
  // 1024 × 740 is the screen size these windows must fit.
  EXPECT_LE(window->minimumSizeHint().height(), 740);
  for (QWidget* w : std::initializer_list<QWidget*>{&library, &sheet, &choice}) {
    EXPECT_LE(w->minimumSizeHint().width(), 1024) << w->windowTitle().toStdString();
    EXPECT_LE(w->minimumSizeHint().height(), 740) << w->windowTitle().toStdString();
    // Besides the size hints, the initial sizes must also fit.
    EXPECT_LE(w->width(), 1024) << w->windowTitle().toStdString();
    EXPECT_LE(w->height(), 740) << w->windowTitle().toStdString();
  }
}

TEST_F(DishMenuTest, ChoiceDialogFindsByNameSpellCodeAndKind) {
  const std::vector<Dish> library = LoadDishLibrary(home.db());
  DishChoiceDialog dialog(library, {kBreakfast, kLunch});
  // Only the meals passed to the dialog are offered.
  EXPECT_EQ(items(dialog.mealBox()), (QStringList{"早餐", "午餐"}));
  EXPECT_EQ(dialog.dishList()->count(), 2);
  // "JD" matches the start of the egg dish's spell code jdcbc; the carrot dish has no spell code.
  type(dialog.searchEdit(), "JD");
  ASSERT_EQ(dialog.dishList()->count(), 1);
  EXPECT_EQ(dialog.chosenDish(), eggId);
  type(dialog.searchEdit(), "白菜");
  // Both dishes contain 白菜, and the kind filter leaves only the vegetable one.
  choose(dialog.kindBox(), "素菜");
  ASSERT_EQ(dialog.dishList()->count(), 1);
  EXPECT_EQ(dialog.chosenDish(), carrotId);
  type(dialog.searchEdit(), "汤");
  // When no dish matches, there is no chosen dish.
  EXPECT_FALSE(dialog.chosenDish());
  choose(dialog.mealBox(), "午餐");
  EXPECT_EQ(dialog.chosenMeal(), kLunch);
}

// The sheet of Monday worked by hand: lunch 米饭 900 g of rice; 鸡蛋炒白菜 for 18
// persons 540 g egg and 1,080 g cabbage; 王小明 (egg) gets 胡萝卜炒白菜 for one
// four-year-old: 40 g carrot, 50 g cabbage. Totals: rice 900, cabbage 1,130, egg 540, carrot 40.
TEST_F(DishMenuTest, KitchenSheetSumsTheDayAndListsTheSpecialPortions) {
  window->setWeekday("星期一");
  window->setAgeGroup("4");
  ASSERT_TRUE(act([&] { AddDishToMenu(window.get(), kLunch, eggId); }));
  const KitchenSheet sheet = MakeKitchenSheet(home.db(), kMonday);
  EXPECT_EQ(sheet.weekday, "星期一");
  // The head count is the group's registered 10 + 10 children.
  EXPECT_EQ(sheet.headsText, "就餐人数：4岁 20人");
  ASSERT_EQ(sheet.dishes.size(), 2u);
  EXPECT_EQ(sheet.dishes[1].dish, "鸡蛋炒白菜");
  ASSERT_EQ(sheet.portions.size(), 1u);
  // The special portion lists the allergic child, the child's class and the substitute dish.
  EXPECT_EQ(sheet.portions[0].child, "王小明");
  EXPECT_EQ(sheet.portions[0].className, "中1");
  EXPECT_EQ(sheet.portions[0].substitute, "胡萝卜炒白菜");
  QHash<QString, double> totals;
  for (const KitchenFood& f : sheet.totals) totals.insert(f.foodname, f.grams);
  EXPECT_EQ(totals, (QHash<QString, double>{{"稻米", 900}, {"大白菜", 1130}, {"鸡蛋", 540}, {"胡萝卜", 40}}));

  // Expected heads scale each group's grams: 25 instead of 20 registered.
  const KitchenSheet more = MakeKitchenSheet(home.db(), kMonday, {{"4", 25}});
  // With 25 expected heads instead of 20, the group's grams scale by 25 ÷ 20: 900 g of rice × 1.25
  // = 1125 g.
  EXPECT_DOUBLE_EQ(more.dishes[0].foods[0].grams, 1125);
  EXPECT_EQ(more.headsText, "就餐人数：4岁 25人");

  KitchenSheetForm form;
  form.show();
  form.dateBox()->setDate(kMonday);
  click(&form, "生成");
  // The part column shows 合计 four times, the same number as the foods summed above.
  EXPECT_EQ(gridValues(form.grid(), "part").count("合计"), 4);
  // The substitute dish appears in the dish column after an arrow.
  EXPECT_TRUE(gridValues(form.grid(), "dish").contains("鸡蛋炒白菜 → 胡萝卜炒白菜"));
}

TEST_F(DishMenuTest, KitchenSheetCommandWritesThePrintout) {
  SaveMenuLine(home.db(), kLunch, "星期一", "4", MenuLine{0, "鸡蛋炒白菜", "鸡蛋", "111101", 540});
  const QString pdf = home.home() + "kitchen.pdf";
  const QString xlsx = home.home() + "kitchen.xlsx";
  CapturedRun r = RunCapturing(
      [&] { return RunKitchenSheetCommand({"nutrition", "--kitchen-sheet", "2024-03-04", "--pdf", pdf, "--xlsx", xlsx}); });
  ASSERT_EQ(r.status, 0) << r.errors.toStdString();
  const QString text = PdfText(pdf);
  EXPECT_TRUE(text.contains("厨房备餐单（2024-03-04 星期一）")) << text.toStdString();
  EXPECT_TRUE(text.contains("胡萝卜炒白菜")) << text.toStdString();
  EXPECT_TRUE(text.contains("王小明")) << text.toStdString();
  EXPECT_TRUE(QFileInfo::exists(xlsx));

  // An impossible date fails with 1 and an error message.
  r = RunCapturing([&] { return RunKitchenSheetCommand({"nutrition", "--kitchen-sheet", "2026-13-40", "--pdf", pdf}); });
  EXPECT_EQ(r.status, 1);
  EXPECT_FALSE(r.errors.isEmpty());
  r = RunCapturing([&] { return RunKitchenSheetCommand({"nutrition", "--kitchen-sheet", "2024-03-05", "--pdf", pdf}); });
  EXPECT_EQ(r.status, 1);
  // A date whose weekday has no menu fails with 1, and the message names the weekday.
  EXPECT_TRUE(r.errors.contains("星期二没有食谱")) << r.errors.toStdString();
  r = RunCapturing([&] { return RunKitchenSheetCommand({"nutrition", "--kitchen-sheet", "2024-03-04"}); });
  // With no output file given, the command stops at usage with 2.
  EXPECT_EQ(r.status, 2);
}

class DishLibraryTest : public WindowTestFor<DishLibraryForm> {
 protected:
  DishLibraryTest() {
    eggId = SaveDish(home.db(), EggDish());
    // The soup keeps the egg dish's ingredients and differs only in name, kind and spell code.
    Dish soup = EggDish();
    soup.name = "白菜汤";
    soup.kind = "汤";
    soup.spell = "bct";
    SaveDish(home.db(), soup);
  }
  QStringList listed() const {
    QStringList names;
    for (int i = 0; i < window->dishList()->count(); ++i) names << window->dishList()->item(i)->text();
    return names;
  }
  qint64 eggId = 0;
};

TEST_F(DishLibraryTest, SearchesFillsByEnergyAndSaves) {
  EXPECT_EQ(listed().size(), 2);
  // "BC" matches the start of bct but not jdcbc, so only the soup is listed.
  type(window->searchEdit(), "BC");
  // Each list entry is the name and the kind, separated by a full-width space.
  EXPECT_EQ(listed(), QStringList{"白菜汤　汤"});
  type(window->searchEdit(), "白菜");
  choose(window->kindFilterBox(), "荤菜");
  EXPECT_EQ(listed(), QStringList{"鸡蛋炒白菜　荤菜"});

  ASSERT_TRUE(window->showDish(eggId));
  EXPECT_TRUE(window->allergensText().contains("鸡蛋")) << window->allergensText().toStdString();
  EXPECT_TRUE(window->figuresText().contains("每人（4岁）：能量 47.4 千卡")) << window->figuresText().toStdString();
  // Column 3 of the grid is the 4岁 amount, so the egg's 4岁 value becomes 50 g.
  window->ingredientGrid()->item(0, 3)->setText("50");  // egg at 4岁
  choose(window->ageBox(), "4岁");
  click(window.get(), "按能量比例");
  const Dish shown = window->shownDish();
  EXPECT_EQ(shown.ingredients[0].grams, (DishAmounts{41, 48, 50, 53, 52}));
  // Cabbage is filled from its 60 g at 4岁: 60 × 1225 / 1275 = 57.6 → 58 and 60 × 1325 / 1275 =
  // 62.35 → 62.
  EXPECT_EQ(shown.ingredients[1].grams, (DishAmounts{49, 58, 60, 64, 62}));
  click(window.get(), "保存");
  EXPECT_EQ(LoadDish(home.db(), eggId)->ingredients[0].grams, (DishAmounts{41, 48, 50, 53, 52}));

  // More than 1,000 g per child is asked first; No saves nothing.
  window->ingredientGrid()->item(1, 1)->setText("1200");
  sink.clear();
  sink.answers.enqueue(false);
  click(window.get(), "保存");
  // The question about large amounts defaults to No.
  EXPECT_TRUE(sink.boxes[0].defaultNo);
  // Every food was filled from 4岁: cabbage 60 g → 2岁 49.41 → 49.
  EXPECT_DOUBLE_EQ(LoadDish(home.db(), eggId)->ingredients[1].grams[0], 49);
  // The edited grid is still unsaved, so Discard is queued for the prompt when the window closes.
  sink.saveAnswers.enqueue(SaveAnswer::Discard);
}

TEST_F(DishLibraryTest, CopiesAndDeletesKeepingTheMenusLines) {
  ASSERT_TRUE(window->showDish(eggId));
  click(window.get(), "复制");
  // A copy is saved at once under the copy name, which is why the library grows to three dishes.
  EXPECT_EQ(window->nameEdit()->text(), "鸡蛋炒白菜（复制）");
  EXPECT_EQ(LoadDishLibrary(home.db()).size(), 3u);

  SaveMenuLine(home.db(), kLunch, "星期一", "4", MenuLine{0, "鸡蛋炒白菜", "鸡蛋", "111101", 540});
  ASSERT_TRUE(window->showDish(eggId));
  sink.clear();
  sink.answers.enqueue(false);
  click(window.get(), "删除");
  ASSERT_EQ(sink.boxes.size(), 1);
  EXPECT_TRUE(sink.boxes[0].defaultNo);
  // The delete question counts the menu lines that carry this dish's name.
  EXPECT_TRUE(sink.boxes[0].text.contains("1 行配料")) << sink.boxes[0].text.toStdString();
  EXPECT_TRUE(LoadDish(home.db(), eggId));
  sink.answers.enqueue(true);
  click(window.get(), "删除");
  EXPECT_FALSE(LoadDish(home.db(), eggId));
  // Deleting the dish leaves the menu line that was typed under its name.
  EXPECT_EQ(LoadMealLines(home.db(), kLunch, "星期一", "4").size(), 1u);
}

TEST_F(DishLibraryTest, ANewDishNeedsANameAndAsksBeforeItIsDropped) {
  click(window.get(), "新建");
  SetFoodPicker([](QWidget*) { return PickedFood{"045101", "大白菜"}; });
  click(window.get(), "增加配料");
  EXPECT_EQ(window->ingredientGrid()->rowCount(), 1);
  click(window.get(), "保存");
  // A new dish with an ingredient but no name is refused at save.
  EXPECT_EQ(sink.last(), "菜品名称不能为空");
  type(window->nameEdit(), "白菜汤");
  click(window.get(), "保存");
  EXPECT_EQ(sink.last(), "菜品“白菜汤”已存在");
  type(window->nameEdit(), "清炒白菜");
  // The spell code is filled in from the typed name.
  EXPECT_EQ(window->spellEdit()->text(), "qcbc");
  sink.clear();
  sink.saveAnswers.enqueue(SaveAnswer::Cancel);
  // Cancel at the close prompt keeps the window open.
  window->close();
  EXPECT_EQ(sink.texts(), QStringList{"数据尚未保存，是否保存？"});
  EXPECT_TRUE(window->isVisible());
  sink.saveAnswers.enqueue(SaveAnswer::Save);
  window->close();
  // Save at the prompt stores the new dish, bringing the library to three dishes.
  EXPECT_EQ(LoadDishLibrary(home.db()).size(), 3u);
}

}  // namespace
