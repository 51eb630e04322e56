/*
 * Checks the nutrient table and how an age's standard row becomes a standard. The table fixes
 * which columns feed each nutrient, and the boys' or girls' column is picked by sex. Standards are
 * mixed by head count or by weight. Most rows are built in memory by rowOf and sampleRow. The last
 * test reads the row seeded into a temporary home's database. A row that is not found, or that
 * lacks a column, gives zeros rather than an error.
 */
#include <gtest/gtest.h>

#include "analysis/nutrient_rules.h"
#include "analysis/nutrient_store.h"
#include "support/temp_home.h"

namespace {
// Builds a found row holding only the given columns, so each test shows exactly which columns it
// relies on.
StandardRow rowOf(std::initializer_list<std::pair<const char*, long double>> values) {
  StandardRow r;
  r.found = true;
  for (const auto& [k, v] : values) r.values.insert(QString::fromLatin1(k), v);
  return r;
}

// Fills every listed column with a distinct value, so a mix that took the wrong column or skipped
// one would show in the comparison.
StandardRow sampleRow(long double base) {
  StandardRow r;
  r.found = true;
  const char* cols[] = {"nlkn", "nlkv", "dbzn", "dbzv", "zfn", "zfv", "ca", "fe", "zn", "ve", "vc",
                        "tshhwn", "tshhwv", "va", "vb1", "vb2", "vpp", "se"};
  // The increment comes before the insert, so the first column is base + 1.5. With base 10, nlkn
  // is 11.5 and nlkv is 13.0, and each later column is 1.5 more.
  long double v = base;
  for (const char* c : cols) r.values.insert(QString::fromLatin1(c), v += 1.5L);
  return r;
}
}  // namespace

// The table is indexed by the k* constants. Some dialog names begin with a space and others do
// not, and each spelling is pinned as it stands.
TEST(NutrientSetTest, OrderNamesAndColumns) {
  const auto& set = NutrientSet();
  EXPECT_STREQ(set[kProtein].foodColumn, "protein");
  EXPECT_STREQ(set[kVitaminE].foodColumn, "vite");  // never a_Vit_E
  EXPECT_STREQ(set[kVitaminA].dialogName, " va");
  EXPECT_STREQ(set[kSelenium].dialogName, " se");
  EXPECT_STREQ(set[kVitaminC].dialogName, "vc");
  EXPECT_STREQ(set[kCarbohydrate].girlsColumn, "tshhwv");
  EXPECT_FALSE(set[kFat].barVisible);
  // Panel numbers map onto nutrients by position: Panel7 is fat and Panel19 is selenium.
  EXPECT_EQ(NutrientOfPanel("Panel19"), kSelenium);
  EXPECT_EQ(NutrientOfPanel("Panel7"), kFat);
}

// nlkn feeds the boys' energy and nlkv the girls'. A column without a sex split, such as ca,
// serves both.
TEST(NutrientStandardTest, SexSplitColumns) {
  const StandardRow r = rowOf({{"nlkn", 1300}, {"nlkv", 1250}, {"dbzn", 30}, {"dbzv", 28}, {"ca", 800}, {"va", 360}});
  const NutrientStandard boys = StandardForBoys(r);
  const NutrientStandard girls = StandardForSex(r, "女");
  EXPECT_EQ(boys[kEnergy], 1300);
  EXPECT_EQ(girls[kEnergy], 1250);
  EXPECT_EQ(girls[kProtein], 28);
  EXPECT_EQ(boys[kCalcium], 800);
  EXPECT_EQ(girls[kCalcium], 800);
  EXPECT_EQ(girls[kVitaminA], 360);
  EXPECT_EQ(girls[kSelenium], 0);  // absent column reads 0
  // A default row, with found unset and no values, still yields a standard of zeros.
  EXPECT_EQ(StandardForBoys(StandardRow{})[kEnergy], 0);
}

// The two standards are mixed in proportion to the boys and girls counted. With 3 boys and 1 girl:
// (3·1300 + 1·1200) / 4 = 5100 / 4 = 1275. With no children at all there is nothing to mix, so the
// result is empty.
TEST(NutrientStandardTest, MixBySex) {
  const StandardRow r = rowOf({{"nlkn", 1300}, {"nlkv", 1200}, {"ca", 800}});
  EXPECT_EQ((*MixBySex(r, 3, 1))[kEnergy], 1275);
  EXPECT_EQ((*MixBySex(r, 3, 0))[kEnergy], 1300);
  EXPECT_EQ((*MixBySex(r, 0, 2))[kEnergy], 1200);
  // Calcium has one column for both sexes, so any mix of counts keeps 800.
  EXPECT_EQ((*MixBySex(r, 0, 2))[kCalcium], 800);
  EXPECT_FALSE(MixBySex(r, 0, 0).has_value());
}

TEST(NutrientStandardTest, MixByWeightsThirtyAndTen) {
  const NutrientStandard a = StandardForBoys(sampleRow(10));
  const NutrientStandard b = StandardForBoys(sampleRow(100));
  // A zero weight adds nothing. Weights 30 and 10 give shares 30/40 = 0.75 and 10/40 = 0.25, so
  // every nutrient must equal 0.75·a + 0.25·b.
  const auto mix = MixByWeights({{30, a}, {10, b}, {0, b}});
  ASSERT_TRUE(mix);
  for (int n = 0; n < kNutrientCount; ++n) EXPECT_NEAR((double)(*mix)[n], (double)(0.75L * a[n] + 0.25L * b[n]), 1e-12) << n;
  // A nonzero carbohydrate shows that the mix reads a column sampleRow filled, not an absent one.
  EXPECT_NE((*mix)[kCarbohydrate], 0);
  // One age alone gives that age's own values exactly.
  const auto one = MixByWeights({{37.3L, a}});
  // An odd weight on its own must divide out exactly, giving a's values with no rounding drift.
  for (int n = 0; n < kNutrientCount; ++n) EXPECT_EQ((*one)[n], a[n]);
  // A total weight of zero, from zero weights or from no entries at all, gives no standard.
  EXPECT_FALSE(MixByWeights({{0, a}}).has_value());
  EXPECT_FALSE(MixByWeights({}).has_value());
}

TEST(NutrientStandardTest, ReadsSeededRowAndMissingAge) {
  TempHome home;
  // The seeded table has a row for age 4 but none for age 0. The missing age is reported through
  // found, not by failing.
  const StandardRow four = ReadStandardRow(home.db(), 4);
  ASSERT_TRUE(four.found);
  const NutrientStandard s = StandardForBoys(four);
  EXPECT_EQ(s[kEnergy], 1300);
  EXPECT_EQ(s[kProtein], 30);
  EXPECT_EQ(s[kVitaminA], 360);
  EXPECT_DOUBLE_EQ((double)s[kZinc], 5.5);
  const StandardRow none = ReadStandardRow(home.db(), 0);
  EXPECT_FALSE(none.found);
  EXPECT_EQ(StandardForBoys(none)[kEnergy], 0);
}
