/*
 * Checks the pure menu rules: the order in which a menu line's dish, ingredient and grams are
 * validated, how ticked meal shares scale a value, whole-number head counts, how a standard row
 * becomes a per-age or head-weighted whole-kindergarten standard, and which ticked, non-empty
 * meals feed the listing query and the intake rows.
 */
#include <gtest/gtest.h>

#include "analysis/number_text.h"
#include "menu/menu_rules.h"
#include "menu/menu_store.h"

namespace {

// Each case expects only the first problem found: the dish is checked before the ingredient, and
// the ingredient before the grams. A blank dish therefore wins even when the other two are empty,
// and empty, zero and non-numeric grams share one message.
TEST(MenuRulesTest, LineChecksInTheirOrder) {
  struct Case {
    const char* dish;
    const char* ingredient;
    const char* grams;
    const char* problem;
  } cases[] = {
      {"", "稻米", "100", "菜谱名不能为空"},
      {"  ", "", "", "菜谱名不能为空"},
      {"米饭", "", "100", "配料不能为空"},
      {"米饭", "稻米", "", "配料不能为空值"},
      {"米饭", "稻米", "0", "配料不能为空值"},
      {"米饭", "稻米", "abc", "配料不能为空值"},
      {"米饭", "稻米", "-50", ""},  // negative grams are accepted
      {"O'Brien's 饼", "稻米", "12.5", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MenuLineProblem(QString::fromUtf8(c.dish), QString::fromUtf8(c.ingredient), QString::fromUtf8(c.grams)),
              QString::fromUtf8(c.problem))
        << c.dish << "|" << c.ingredient << "|" << c.grams;
}

TEST(MenuRulesTest, EquivalentsOverTheTickedShares) {
  const MealShares defaults = DefaultGroupMealShares();
  // The defaults leave a remainder of 10 and scale by 0.9: 10 → 9, 12 → 10.8, 12.5 → 11.25.
  EXPECT_EQ(MealRemainder(defaults), 10);
  EXPECT_EQ(FormatGeneral(MealEquivalent(10, defaults)), QStringLiteral("9"));
  EXPECT_EQ(FormatGeneral(MealEquivalent(12, defaults)), QStringLiteral("10.8"));
  EXPECT_EQ(FormatGeneral(MealEquivalent(12.5, defaults)), QStringLiteral("11.25"));
  MealShares lunchOnly;
  lunchOnly.ticked[kLunch] = true;
  // Only lunch, the third share at 30, is ticked, so 20 × 30 % = 6.
  lunchOnly.percent = {20, 0, 30, 10, 30, 0};  // unticked shares do not count
  EXPECT_EQ(FormatGeneral(MealEquivalent(20, lunchOnly)), QStringLiteral("6"));
}

TEST(MenuRulesTest, HeadCountsSaveOnlyAsWholeNumbers) {
  // An empty field means zero heads, while a decimal or a trailing point is refused with nullopt
  // rather than truncated.
  EXPECT_EQ(HeadCountOf(QString()), 0);
  EXPECT_EQ(HeadCountOf(QStringLiteral("20")), 20);
  EXPECT_EQ(HeadCountOf(QStringLiteral("12.5")), std::nullopt);
  EXPECT_EQ(HeadCountOf(QStringLiteral("1.")), std::nullopt);
}

StandardRow Row4() {
  StandardRow r;
  r.found = true;
  r.values = {{"dbzn", 30}, {"dbzv", 30}, {"nlkn", 1300}, {"nlkv", 1250}, {"ca", 800}};
  return r;
}

TEST(MenuRulesTest, StandardsForOneAgeAndForTheWholeKindergarten) {
  // For one age the energy is the head-weighted mean of the two energy columns: (9 × 1300 + 9 ×
  // 1250) / 18 = 1275. Zero children gives nullopt.
  EXPECT_EQ(MenuStandardForAge(Row4(), 0, 0), std::nullopt);
  const auto one = MenuStandardForAge(Row4(), 9, 9);
  ASSERT_TRUE(one);
  EXPECT_EQ(one->persons, 18);
  EXPECT_EQ(one->standard[kEnergy], 1275);
  EXPECT_EQ(one->standard[kCalcium], 800);

  StandardRow row3 = Row4();
  row3.values["ca"] = 600;
  row3.values["nlkn"] = 1250;
  row3.values["nlkv"] = 1200;
  // 30 four-year-old boys and 10 three-year-old girls; empty ages take no part.
  const auto all = MenuStandardForAll({{30, 0, Row4()}, {0, 10, row3}, {0, 0, StandardRow{}}});
  ASSERT_TRUE(all);
  EXPECT_EQ(all->persons, 40);
  // Energy takes the boys' column from the boys' row and the girls' column from the girls' row:
  // (30 × 1300 + 10 × 1200) / 40 = 1275. Calcium works the same way: (30 × 800 + 10 × 600) / 40 =
  // 750.
  EXPECT_EQ(all->standard[kEnergy], (30 * 1300.0L + 10 * 1200.0L) / 40);
  EXPECT_EQ(all->standard[kCalcium], (30 * 800.0L + 10 * 600.0L) / 40);
  // With no children in any age there is no standard at all.
  EXPECT_EQ(MenuStandardForAll({{0, 0, Row4()}}), std::nullopt);
}

TEST(MenuRulesTest, TickedNonEmptyMealsJoinTheListingInMealOrder) {
  MealLists lists;
  lists[kLunch] = {MenuLine{1, "米饭", "稻米", "011101", 900}};
  lists[kEveningSnack] = {MenuLine{2, "牛奶", "纯牛奶", "101101", 200}};
  lists[kBreakfast] = {MenuLine{3, "粥", "稻米", "011101", 100}};
  MealShares s;
  s.ticked[kLunch] = true;
  s.ticked[kMorningSnack] = true;  // ticked but empty
  const auto in = MealsInListing(lists, s);
  // Only lunch qualifies: the morning snack is ticked but empty, while breakfast and the evening
  // snack have lines but are unticked.
  EXPECT_EQ(in, (std::array<bool, kMealCount>{false, false, true, false, false, false}));
  // With one meal in the listing, the query takes four bound parameters.
  EXPECT_EQ(MenuListingParameterCount(in), 4);
  const QString sql = MenuListingSql(in);
  EXPECT_TRUE(sql.contains("from caipu")) << sql.toStdString();
  EXPECT_TRUE(sql.contains("'3' as aa, '午餐' as bb")) << sql.toStdString();
  EXPECT_FALSE(sql.contains("wandian"));

  s.ticked[kEveningSnack] = true;
  s.ticked[kBreakfast] = true;
  // Intake rows follow meal order, not the order in which the lists were filled: breakfast 100 g,
  // then lunch 900 g, then the evening snack's milk.
  const std::vector<IntakeRow> rows = MenuIntakeRows(lists, s);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].foodname, QStringLiteral("稻米"));
  EXPECT_EQ(rows[0].grams, 100);
  EXPECT_EQ(rows[1].grams, 900);
  EXPECT_EQ(rows[2].foodid, QStringLiteral("101101"));
  // The meal of each row, for the meal energy shares.
  EXPECT_EQ(MenuIntakeMeals(lists, s), (std::vector<int>{kBreakfast, kLunch, kEveningSnack}));
}

}  // namespace
