#include <gtest/gtest.h>

#include <cmath>

#include "analysis/diet_norm_store.h"
#include "menu/menu_balance_cli.h"
#include "menu/menu_balance_store.h"
#include "menu/menu_analysis.h"
#include "menu/menu_store.h"
#include "support/command_capture.h"
#include "support/temp_home.h"

namespace {

// A day small enough to solve by hand: a cereal that brings the energy and a milk that
// brings the calcium, for one person whose day needs 1000 kcal and 500 mg of calcium.
FoodComposition Food(double energy, double calcium, double foodish = 100) {
  FoodComposition c;
  c.found = true;
  c.ediblePercent = foodish;
  c.content[kEnergy] = energy;
  c.content[kCalcium] = calcium;
  return c;
}

BalanceLine Line(const QString& name, double grams, FoodComposition food, std::optional<double> price,
                 const QString& dish = QString(), int meal = kLunch) {
  BalanceLine l;
  l.meal = meal;
  l.dish = dish.isEmpty() ? name : dish;
  l.row.foodname = name;
  l.row.grams = grams;
  l.composition = food;
  l.price = price;
  return l;
}

DietNormLimit Limit(const char* item, const char* caption, std::optional<double> lower, std::optional<double> upper) {
  return {QString::fromLatin1(item), QString::fromUtf8(caption), lower, upper};
}

// Cereal 400 kcal per 100 g at 10 元/公斤; milk 50 kcal and 100 mg calcium per 100 g at 20 元/公斤.
BalanceProblem HandDay(double cereal, double milk, bool priced = true) {
  BalanceProblem p;
  p.standard[kEnergy] = 1000;
  p.standard[kCalcium] = 500;
  p.divisor = 1;
  p.mealsKnown = false;
  p.limits = {Limit("energy", "能量（占推荐摄入量%）", 80, std::nullopt),
              Limit("calcium", "钙（占推荐摄入量%）", 80, std::nullopt)};
  p.lines = {Line("米饭", cereal, Food(400, 0), priced ? std::optional<double>(10) : std::nullopt),
             Line("牛奶", milk, Food(50, 100), priced ? std::optional<double>(20) : std::nullopt)};
  return p;
}

TEST(MenuBalanceRules, CheapestDayMeetsCalciumAndEnergyAtTheirLowerLimits) {
  // 300 g milk gives 60 % of the calcium: 400 g reach 80 %, with them 175 g cereal reach
  // 90 % of the energy; cheaper is not possible (milk costs more than its energy saves).
  const BalanceProposal p = ProposeBalance(HandDay(200, 300), BalanceOptions{});
  ASSERT_TRUE(p.solved);
  EXPECT_TRUE(p.byCost);
  EXPECT_NEAR(p.newGrams[0], 175, 0.3);
  EXPECT_NEAR(p.newGrams[1], 400, 0.5);
  ASSERT_TRUE(p.costBefore && p.costAfter);
  EXPECT_NEAR(double(*p.costBefore), 8.00, 1e-9);
  EXPECT_NEAR(double(*p.costAfter), 9.75, 0.02);
  EXPECT_TRUE(p.missed.empty());
  for (const DietNormRow& row : p.checkAfter) EXPECT_EQ(row.mark, NormMark::Met) << row.caption.toStdString();
  // The energy is held between 90 and 110 % whatever the table's own energy limit says.
  EXPECT_EQ(p.checkAfter[0].limit, QStringLiteral("90～110"));
}

TEST(MenuBalanceRules, WithoutPricesTheLeastChangeIsProposed) {
  // Only the milk has to move; the cereal stays where it is (energy 100 % after).
  const BalanceProposal p = ProposeBalance(HandDay(200, 300, false), BalanceOptions{});
  ASSERT_TRUE(p.solved);
  EXPECT_FALSE(p.byCost);
  EXPECT_EQ(p.newGrams[0], 200);
  EXPECT_NEAR(p.newGrams[1], 400, 0.5);
  EXPECT_FALSE(p.costAfter.has_value());
  EXPECT_EQ(BalanceCostText(p.costAfter), QStringLiteral("—（未定价）"));
}

TEST(MenuBalanceRules, UnreachableCalciumIsNamedWithItsGap) {
  // At most 150 % of 200 g milk: 300 mg of the 400 mg that 80 % needs.
  BalanceProposal p = ProposeBalance(HandDay(200, 200), BalanceOptions{});
  ASSERT_TRUE(p.solved);
  EXPECT_DOUBLE_EQ(p.newGrams[1], 300);
  ASSERT_EQ(p.missed.size(), 1u);
  EXPECT_EQ(p.missed[0].item, QStringLiteral("calcium"));
  EXPECT_EQ(p.missed[0].figure, QStringLiteral("60.00"));
  EXPECT_EQ(p.missed[0].gap, QStringLiteral("20.00"));
  EXPECT_TRUE(p.missed[0].below);
  // The violation comes first: the energy is met at the least cost beside it.
  EXPECT_EQ(p.checkAfter[0].mark, NormMark::Met);
  EXPECT_NEAR(p.newGrams[0], 187.5, 0.3);
  p.missed[0].richGroups = {QStringLiteral("乳类及制品"), QStringLiteral("干豆类及制品")};
  EXPECT_EQ(MissedTargetText(p.missed[0]),
            QStringLiteral("钙（占推荐摄入量%）：调整后 60.00，要求 ≥80，还差 20.00。"
                           "这些食物达不到，可增加：乳类及制品、干豆类及制品。"));
  EXPECT_EQ(NutrientSupplying(p.missed[0].item), int(kCalcium));
}

TEST(MenuBalanceRules, LockedLinesKeepTheirGrams) {
  BalanceProblem day = HandDay(200, 300);
  day.lines[0].row.grams = 180.7;
  day.lines[0].locked = true;
  const BalanceProposal p = ProposeBalance(day, BalanceOptions{});
  ASSERT_TRUE(p.solved);
  EXPECT_EQ(p.newGrams[0], 180.7);
  EXPECT_NEAR(p.newGrams[1], 400, 0.5);
  EXPECT_TRUE(p.missed.empty());
}

TEST(MenuBalanceRules, ADishMovesAsAWholeWhenAsked) {
  // Oats join the milk in one dish: the milk has to grow by a third, so must the oats,
  // and the cereal makes room for their energy.
  BalanceProblem day = HandDay(200, 300);
  day.lines[1].dish = QStringLiteral("牛奶燕麦");
  day.lines.push_back(Line("燕麦", 60, Food(380, 0), 12, QStringLiteral("牛奶燕麦")));
  BalanceOptions together;
  together.keepDishes = true;
  const BalanceProposal p = ProposeBalance(day, together);
  ASSERT_TRUE(p.solved);
  EXPECT_NEAR(p.newGrams[1] / 300, p.newGrams[2] / 60, 0.002);
  EXPECT_GT(p.newGrams[2], 79.5);
  EXPECT_TRUE(p.missed.empty());
  // Apart, the oats stay at their cheapest share.
  const BalanceProposal apart = ProposeBalance(day, BalanceOptions{});
  EXPECT_NEAR(apart.newGrams[2], 30, 0.05);
}

TEST(MenuBalanceRules, SharesOfTheLimitsComeFromTheOptions) {
  BalanceOptions narrow;
  narrow.lowerShare = 0.9;
  narrow.upperShare = 1.1;
  const BalanceProposal p = ProposeBalance(HandDay(200, 200), narrow);
  EXPECT_DOUBLE_EQ(p.newGrams[1], 220);
  EXPECT_EQ(p.missed.at(0).gap, QStringLiteral("36.00"));
}

TEST(MenuBalanceRules, AnEnergyShareIsBroughtIntoItsRange) {
  // Rice and lean pork: protein gives 9.85 % of the energy; 12 % needs more pork and less rice.
  BalanceProblem p;
  p.divisor = 1;
  p.mealsKnown = false;
  p.limits = {Limit("protein_energy", "蛋白质供能比（%）", 12, 15)};
  FoodComposition rice = Food(346, 0);
  rice.content[kProtein] = 7.4;
  rice.content[kFat] = 0.8;
  rice.content[kCarbohydrate] = 77.9;
  rice.fiber = 0.7;
  FoodComposition pork = Food(143, 0);
  pork.content[kProtein] = 20;
  pork.content[kFat] = 6;
  p.lines = {Line("米饭", 300, rice, std::nullopt), Line("瘦肉", 20, pork, std::nullopt)};
  const BalanceProposal b = ProposeBalance(p, BalanceOptions{});
  ASSERT_TRUE(b.solved);
  EXPECT_EQ(b.checkBefore.at(0).figure, QStringLiteral("9.85"));
  EXPECT_EQ(b.checkAfter.at(0).mark, NormMark::Met) << b.checkAfter[0].figure.toStdString();
  EXPECT_TRUE(b.missed.empty());
  EXPECT_GT(b.newGrams[1], 20);
  EXPECT_LT(b.newGrams[0], 300);
}

// A kindergarten day in the database: the proposal written back and analysed by the
// ordinary analysis shows what the proposal said.
class MenuBalanceStore : public ::testing::Test {
 protected:
  void SetUp() override {
    qunsetenv("NUTRITION_OPERATOR_PASSWORD");
    Database& db = home.db();
    SaveHeadCount(db, "4", 10, 10);
    SaveMenuLine(db, kBreakfast, "星期一", "4", MenuLine{0, "牛奶", "纯牛奶", "101101", 2000});
    SaveMenuLine(db, kBreakfast, "星期一", "4", MenuLine{0, "鸡蛋", "鸡蛋", "111101", 500});
    SaveMenuLine(db, kLunch, "星期一", "4", MenuLine{0, "米饭", "稻米", "011101", 1500});
    SaveMenuLine(db, kLunch, "星期一", "4", MenuLine{0, "炒白菜", "大白菜", "045101", 1200});
    SaveMenuLine(db, kLunch, "星期一", "4", MenuLine{0, "炒白菜", "胡萝卜", "041201", 300});
    SaveMenuLine(db, kAfternoonSnack, "星期一", "4", MenuLine{0, "豆腐", "豆腐测试", "031301", 400});
    SaveMenuLine(db, kDinner, "星期一", "4", MenuLine{0, "米饭", "稻米", "011101", 1200});
    SaveMenuLine(db, kDinner, "星期一", "4", MenuLine{0, "白菜", "白菜", "045102", 800});
  }
  void TearDown() override { qunsetenv("NUTRITION_OPERATOR_PASSWORD"); }
  TempHome home;
};

TEST_F(MenuBalanceStore, AppliedGramsAnalyseAsTheProposalClaimed) {
  Database& db = home.db();
  const std::optional<MenuBalance> balance = LoadMenuBalance(db, "星期一", "4", false);
  ASSERT_TRUE(balance);
  ASSERT_EQ(balance->problem.lines.size(), 8u);
  const BalanceProposal p = ProposeMenuBalance(db, *balance, BalanceOptions{});
  ASSERT_TRUE(p.solved);
  ASSERT_GT(p.changedLines(), 0);
  EXPECT_EQ(ApplyMenuBalance(db, *balance, p), p.changedLines());

  const std::optional<MenuDayAnalysis> day = AnalyseStoredDay(db, "星期一", "4");
  ASSERT_TRUE(day);
  std::vector<double> stored;
  for (const auto& meal : day->lists)
    for (const MenuLine& l : meal) stored.push_back(l.grams);
  EXPECT_EQ(stored, p.newGrams);
  const std::optional<MealGroupShares> meals =
      MealEnergyShares(day->analysis.rows(), day->analysis.compositions(), MenuIntakeMeals(day->lists, day->shares));
  const std::vector<DietNormRow> ordinary = DietNormsOf(db, day->analysis, meals);
  int compared = 0;
  for (const DietNormRow& claimed : p.checkAfter)
    for (const DietNormRow& seen : ordinary)
      if (seen.item == claimed.item) {
        ++compared;
        EXPECT_EQ(seen.figure, claimed.figure) << claimed.caption.toStdString();
        // Energy is aimed higher than the table asks; every other limit is the table's.
        if (claimed.item != QLatin1String("energy")) EXPECT_EQ(seen.mark, claimed.mark) << claimed.caption.toStdString();
        else if (claimed.mark == NormMark::Met) EXPECT_EQ(seen.mark, NormMark::Met);
      }
  EXPECT_EQ(compared, int(p.checkAfter.size()));
  // Whatever stays unmet is named, and nothing named is met.
  for (const MissedTarget& m : p.missed)
    for (const DietNormRow& seen : ordinary)
      if (seen.item == m.item && m.item != QLatin1String("energy")) EXPECT_NE(seen.mark, NormMark::Met) << m.caption.toStdString();
}

TEST_F(MenuBalanceStore, ADayWithoutDairyNamesCalciumAndWhereToFindIt) {
  Database& db = home.db();
  for (const MenuLine& l : LoadMealLines(db, kBreakfast, "星期一", "4"))
    if (l.id == QLatin1String("101101")) DeleteMenuLine(db, kBreakfast, l.rowid);
  const std::optional<MenuBalance> balance = LoadMenuBalance(db, "星期一", "4", false);
  ASSERT_TRUE(balance);
  const BalanceProposal p = ProposeMenuBalance(db, *balance, BalanceOptions{});
  const auto calcium = std::find_if(p.missed.begin(), p.missed.end(),
                                    [](const MissedTarget& m) { return m.item == QLatin1String("calcium"); });
  ASSERT_NE(calcium, p.missed.end());
  EXPECT_TRUE(calcium->below);
  EXPECT_TRUE(calcium->richGroups.contains(QStringLiteral("乳类及制品"))) << calcium->richGroups.join(',').toStdString();
  EXPECT_TRUE(MissedTargetText(*calcium).contains(QStringLiteral("还差"))) << MissedTargetText(*calcium).toStdString();
}

TEST_F(MenuBalanceStore, TheWeekIsBalancedAsOneAverage) {
  Database& db = home.db();
  ASSERT_EQ(CopyMenuDay(db, "星期一", "4", "星期三", "4", -1, true), 8);
  const std::optional<MenuBalance> day = LoadMenuBalance(db, "星期一", "4", false);
  const std::optional<MenuBalance> week = LoadMenuBalance(db, "星期一", "4", true);
  ASSERT_TRUE(day && week);
  EXPECT_EQ(week->weekdays, (QStringList{"星期一", "星期三"}));
  EXPECT_EQ(week->problem.lines.size(), 16u);
  EXPECT_DOUBLE_EQ(double(week->problem.divisor), double(2 * day->problem.divisor));
  // Two equal days average to the one day.
  const BalanceProposal p = ProposeBalance(week->problem, BalanceOptions{});
  const BalanceProposal one = ProposeBalance(day->problem, BalanceOptions{});
  ASSERT_EQ(p.checkBefore.size(), one.checkBefore.size());
  for (size_t k = 0; k < p.checkBefore.size(); ++k) EXPECT_EQ(p.checkBefore[k].figure, one.checkBefore[k].figure);
}

CapturedRun RunBalance(const QStringList& args) {
  return RunCapturing([&] { return RunBalanceMenuCommand(QStringList{"nutrition"} + args); });
}

TEST_F(MenuBalanceStore, CommandPrintsTheProposalAndAppliesIt) {
  const CapturedRun shown = RunBalance({"--balance-menu", "星期一", "4"});
  ASSERT_EQ(shown.status, 0) << shown.errors.toStdString();
  for (const char* expected : {"原克数\t建议克数", "星期一\t早餐\t牛奶\t纯牛奶\t2000.0\t", "钙（占推荐摄入量%）", "伙食费"})
    EXPECT_TRUE(shown.output.contains(QString::fromUtf8(expected))) << expected << "\n" << shown.output.toStdString();
  EXPECT_EQ(LoadMealLines(home.db(), kBreakfast, "星期一", "4").at(0).grams, 2000);

  const CapturedRun applied = RunBalance({"--balance-menu", "星期一", "4", "--apply"});
  ASSERT_EQ(applied.status, 0) << applied.errors.toStdString();
  EXPECT_TRUE(applied.output.contains(QStringLiteral("已写入"))) << applied.output.toStdString();
  // The grams written are the ones the table proposed.
  const QString milkRow = shown.output.split('\n').filter(QStringLiteral("\t纯牛奶\t")).value(0);
  EXPECT_EQ(QString::number(LoadMealLines(home.db(), kBreakfast, "星期一", "4").at(0).grams, 'f', 1),
            milkRow.section('\t', 5, 5).trimmed());
}

TEST_F(MenuBalanceStore, CommandFailuresAndUsage) {
  struct Case {
    QStringList args;
    int status;
    const char* error;
  };
  const Case cases[] = {
      {{"--balance-menu", "星期二", "4"}, 1, "当天该年龄组食谱没有配料，无法调整。"},
      {{"--balance-menu", "星期二", "5", "--week"}, 1, "本周该年龄组食谱没有配料，无法调整。"},
      {{"--balance-menu", "周二", "4"}, 2, "用法: nutrition --balance-menu"},
      {{"--balance-menu", "星期一"}, 2, "用法: nutrition --balance-menu"},
  };
  for (const Case& c : cases) {
    const CapturedRun r = RunBalance(c.args);
    EXPECT_EQ(r.status, c.status) << c.args.join(' ').toStdString();
    EXPECT_TRUE(r.errors.contains(QString::fromUtf8(c.error))) << r.errors.toStdString();
  }
}

}  // namespace
