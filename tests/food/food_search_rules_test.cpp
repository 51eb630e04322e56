/*
 * Tests how the food picker ranks foods against typed text. ClassifyFoodMatch gives each food one
 * kind from its name and spell. RankedFoodOrder returns table indices sorted by kind, and keeps
 * table order within each kind. The classification cases run as a parameterized suite, one named
 * test per row.
 */
#include <gtest/gtest.h>

#include "food/food_search_rules.h"
#include "support/qt_print.h"

namespace {

// One row per instantiated case. The name becomes the test's suffix, so it must be a valid
// identifier.
struct MatchCase {
  const char* name;  // test name
  const char* typed;
  const char* food;
  const char* spell;
  FoodMatch expected;
};

class FoodMatchKinds : public ::testing::TestWithParam<MatchCase> {};

TEST_P(FoodMatchKinds, ClassifiesTheFood) {
  const MatchCase& c = GetParam();
  EXPECT_EQ(ClassifyFoodMatch(QString::fromUtf8(c.typed), QString::fromUtf8(c.food), QString::fromUtf8(c.spell)),
            c.expected);
}

// Typed text is trimmed and compared without case. The name is tested before the spell, so "jd"
// against the name "jd鸡蛋" is NameStart although the spell equals the text. A spell that merely
// contains the text, as "xjc" does, counts as Other. Empty text is Other.
INSTANTIATE_TEST_SUITE_P(
    Cases, FoodMatchKinds,
    ::testing::Values(
        MatchCase{"ExactName", "白菜", "白菜", "bc", FoodMatch::ExactName},
        MatchCase{"ExactNameWithBlanksTyped", " 白菜 ", "白菜", "bc", FoodMatch::ExactName},
        MatchCase{"ExactLatinNameAnyCase", "obrien", "OBrien", "", FoodMatch::ExactName},
        MatchCase{"NameStarts", "鸡蛋", "鸡蛋（代表值）", "jd（dbz）", FoodMatch::NameStart},
        MatchCase{"NameContains", "鸡蛋", "龙须面（鸡蛋）", "lxm（jd）", FoodMatch::NameContains},
        MatchCase{"SpellStarts", "xj", "香蕉（红皮）", "xj（hp）", FoodMatch::SpellStart},
        MatchCase{"SpellStartsTypedInCapitals", "XJ", "香蕉[甘蕉]", "xj[gj]", FoodMatch::SpellStart},
        MatchCase{"SpellContainsOnly", "xj", "芥菜（小叶，鲜）[小芥菜]", "jc（xy，x）[xjc]", FoodMatch::Other},
        MatchCase{"NameBeatsSpell", "jd", "jd鸡蛋", "jd", FoodMatch::NameStart},
        MatchCase{"NothingTyped", "", "白菜", "bc", FoodMatch::Other}),
    [](const ::testing::TestParamInfo<MatchCase>& info) { return std::string(info.param.name); });

// Trace for "鸡蛋": the exact name 鸡蛋 comes first, then the names starting with it in table order,
// then the names containing it, then the rest in table order. For "xj", only 香蕉's spell starts
// with xj. 芥菜 comes next just because it is first in the table.
TEST(FoodRanking, BestKindFirstTableOrderWithinEach) {
  const QStringList names{"芥菜", "龙须面（鸡蛋）", "鸡蛋（代表值）", "香蕉", "鸡蛋", "鸡蛋（白皮）", "松花蛋（鸡蛋）"};
  const QStringList spells{"jc[xjc]", "lxm（jd）", "jd（dbz）", "xj", "jd", "jd（bp）", "shd（jd）"};
  // Maps the returned indices back to names, so a wrong order shows up as readable text.
  const auto ranked = [&](const char* typed) {
    QStringList out;
    for (int i : RankedFoodOrder(QString::fromUtf8(typed), names, spells)) out << names[i];
    return out;
  };
  EXPECT_EQ(ranked("鸡蛋"),
            (QStringList{"鸡蛋", "鸡蛋（代表值）", "鸡蛋（白皮）", "龙须面（鸡蛋）", "松花蛋（鸡蛋）", "芥菜", "香蕉"}));
  EXPECT_EQ(ranked("xj"), (QStringList{"香蕉", "芥菜", "龙须面（鸡蛋）", "鸡蛋（代表值）", "鸡蛋", "鸡蛋（白皮）", "松花蛋（鸡蛋）"}));
  EXPECT_EQ(ranked("jd"), (QStringList{"鸡蛋（代表值）", "鸡蛋", "鸡蛋（白皮）", "芥菜", "龙须面（鸡蛋）", "香蕉", "松花蛋（鸡蛋）"}));
  // All-space text counts as nothing typed, which gives the identity order.
  EXPECT_EQ(ranked("  "), names);  // nothing typed: the table's order
}

}  // namespace
