/*
 * Checks the energy and protein source rules: ComputeSources splits a list of intake rows, paired
 * by position with their food compositions, into shares by food group, by nutrient and by protein
 * quality. The verdict functions then turn those shares into a list of advice lines, or a single
 * "—" when a share is undefined.
 */
#include <gtest/gtest.h>

#include "analysis/energy_source_rules.h"

namespace {
// Builds a composition with a 100% edible part, so each content value applies to the whole amount
// of its row.
FoodComposition comp(long double energy, long double protein, long double fat) {
  FoodComposition f;
  f.found = true;
  f.ediblePercent = 100;
  f.content[kEnergy] = energy;
  f.content[kProtein] = protein;
  f.content[kFat] = fat;
  return f;
}
}  // namespace

TEST(EnergySourceTest, OnlyCerealsAndGroupless) {
  const SourceDistributions d = ComputeSources(
      {IntakeRow{"011101", "", "", 100, 0, ""}, IntakeRow{"131101", "", "", 100, 0, ""}},
      {comp(350, 8, 1), comp(100, 0, 0)});
  // Food code 13 has no energy group, so the cereal row alone makes up the food-group shares and
  // cereals come to exactly 1.0.
  EXPECT_EQ(d.energy.cereals, 1.0);
  EXPECT_EQ(d.energy.animal, 0.0);
  EXPECT_EQ(EnergyByFoodVerdict(d.energy),
            QStringList({"不合理。", "一般儿童每天从谷类食物中获得的热量应小于总热能的摄入量的70%。",
                         "一般儿童每天从动物食物性和豆类获得的热量应大于总热能的摄入量的20%。"}));
  // The groupless food counts in the total energy of the nutrient percentages: 32 of 450.
  EXPECT_DOUBLE_EQ(d.nutrients.protein, 7.11);
}

TEST(EnergySourceTest, EnergyByFoodVerdicts) {
  EnergyByFood e;
  // Exactly 70% cereals with 30% animal sits on the boundary and yields an empty list.
  e.cereals = 0.70;
  e.animal = 0.30;
  EXPECT_EQ(EnergyByFoodVerdict(e), QStringList());  // neither "不合理。" nor "合理。"
  e.cereals = 0.6;
  e.animal = 0.25;
  EXPECT_EQ(EnergyByFoodVerdict(e).size(), 1);
  EXPECT_TRUE(EnergyByFoodVerdict(e).first().startsWith("合理。"));
}

TEST(EnergySourceTest, EnergyByNutrientVerdicts) {
  EXPECT_EQ(EnergyByNutrientVerdict({13.5, 32, 54.5}).size(), 1);
  EXPECT_TRUE(EnergyByNutrientVerdict({13.5, 32, 54.5}).first().startsWith("合理。"));
  EXPECT_EQ(EnergyByNutrientVerdict({18, 32, 50}),
            QStringList({"不合理。", "正常情况下，儿童每天摄入的热能中来源于蛋白质的应为12%~15%。"}));
}

TEST(EnergySourceTest, ProteinVerdictsAndShares) {
  // An even split of high-quality and other protein is judged unreasonable.
  EXPECT_EQ(ProteinSourceVerdict({0.5, 0.5}), QStringList({"不合理。"}));
  EXPECT_TRUE(ProteinSourceVerdict({0.6, 0.4}).first().startsWith("合理。"));
  EXPECT_EQ(ProteinSourceVerdict({0.3, 0.7}).size(), 3);

  // Legumes (03) and animal foods (08-12) are high-quality protein.
  const SourceDistributions d =
      ComputeSources({IntakeRow{"031101", "", "", 100, 0, ""}, IntakeRow{"111101", "", "", 100, 0, ""},
                      IntakeRow{"011101", "", "", 200, 0, ""}},
                     {comp(100, 10, 0), comp(100, 20, 0), comp(100, 10, 0)});
  // Protein is 10 + 20 + 2 × 10 = 50 g, of which legumes and animal food give 30, so 0.6. Energy
  // is 100 + 100 + 200 = 400, so legumes and animal food take 0.25 each and cereals 0.5.
  EXPECT_DOUBLE_EQ(d.protein.highQuality, 0.6);
  EXPECT_DOUBLE_EQ(d.protein.other, 0.4);
  EXPECT_DOUBLE_EQ(d.energy.legumes, 0.25);
  EXPECT_DOUBLE_EQ(d.energy.animal, 0.25);
  EXPECT_DOUBLE_EQ(d.energy.cereals, 0.5);
}

TEST(EnergySourceTest, NoEnergyOrNoProteinGivesDash) {
  const SourceDistributions d = ComputeSources({IntakeRow{"011101", "", "", 100, 0, ""}}, {comp(0, 0, 0)});
  EXPECT_FALSE(d.energy.defined());
  EXPECT_FALSE(d.nutrients.defined());
  EXPECT_FALSE(d.protein.defined());
  EXPECT_EQ(EnergyByFoodVerdict(d.energy), QStringList({"—"}));
  EXPECT_EQ(ProteinSourceVerdict(d.protein), QStringList({"—"}));
  // The group comes from the food code; -1 marks a code with no energy group.
  EXPECT_EQ(EnergyGroupOf("181101"), 5);
  EXPECT_EQ(EnergyGroupOf("131101"), -1);
}
