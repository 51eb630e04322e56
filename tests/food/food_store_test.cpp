/*
 * Tests the food table's store functions against a temporary home built from the food_seed
 * fixture, which holds nine foods. Searches are built by chaining FoodNumberPattern, NamePattern
 * and CategoryPattern into SearchFoods. Further tests cover the picker search, nutrient
 * comparisons, number uniqueness, inserts, updates and deletes by row key. Each expected list also
 * fixes the order in which rows come back.
 */
#include <gtest/gtest.h>

#include "food/food_rules.h"
#include "food/food_store.h"
#include "support/temp_home.h"

namespace {

// Collects one column per row, so results compare as ordered lists.
QStringList names(const Rows& rows) {
  QStringList out;
  for (const Row& r : rows) out << r.text("foodname");
  return out;
}
QStringList ids(const Rows& rows) {
  QStringList out;
  for (const Row& r : rows) out << r.text("foodid");
  return out;
}

class FoodStoreTest : public ::testing::Test {
 protected:
  // Sets only the number, name and spell, leaving every other column null. Spell defaults to null.
  void add(const QString& id, const QVariant& name, const QVariant& spell = QVariant()) {
    InsertFood(home.db(), {{"foodid", id}, {"foodname", name}, {"Spell", spell}});
  }
  Rows search(const QString& number, const QString& name, bool fuzzy, int category = kFoodCategoryCount) {
    return SearchFoods(home.db(), FoodNumberPattern(number), NamePattern(name, fuzzy), CategoryPattern(category));
  }
  // Each test gets its own TempHome from the food_seed fixture, so inserted rows and dropped
  // indexes stay within that test.
  TempHome home{TempHome::FixtureSeedDir("food_seed")};
};

}  // namespace

// The name text matches either the name or the spell, and the spell comparison ignores case
// ("BC"). Fuzzy "bc" finds 大白菜 and 白菜, while exact "bc" finds only 白菜. Text with quotes returns
// normally with no rows. Exact "萝卜" misses 胡萝卜.
TEST_F(FoodStoreTest, SearchByNameAndSpell) {
  struct Case {
    const char* text;
    bool fuzzy;
    QStringList expected;
  } cases[] = {
      {"bc", true, {"大白菜", "白菜"}},
      {"bc", false, {"白菜"}},
      {"BC", false, {"白菜"}},
      {"白菜", true, {"大白菜", "白菜"}},
      {"白菜", false, {"白菜"}},
      {"b", true, {"大白菜", "白菜", "胡萝卜", "O'Brien's 饼干"}},
      {"O'Brien", true, {"O'Brien's 饼干"}},
      {"' or '1'='1", true, {}},
      {"萝卜", false, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(names(search("", QString::fromUtf8(c.text), c.fuzzy)), c.expected) << c.text << " fuzzy=" << c.fuzzy;
}

// After the two inserts the table has eleven rows. The empty search lists ten, in table order: the
// row with neither name nor spell is left out in both fuzzy and exact modes, while the row with
// only a spell is kept and comes last.
TEST_F(FoodStoreTest, EmptyEditsListEveryFoodWithANameOrSpellInTableOrder) {
  add("041299", QVariant(), QVariant());           // neither name nor spell: never listed
  add("041298", QVariant(), QStringLiteral("wm"));  // spell only: listed
  const Rows all = ListAllFoods(home.db());
  ASSERT_EQ(all.size(), 11u);
  for (bool fuzzy : {true, false}) {
    const QStringList got = ids(search("", "", fuzzy));
    EXPECT_EQ(got.size(), 10) << fuzzy;
    EXPECT_FALSE(got.contains("041299"));
    EXPECT_EQ(got.first(), "011101");
    EXPECT_EQ(got.last(), "041298");
  }
}

// A number without "%" must match whole, so "01" finds only "01". "01%" is a prefix match, and "_"
// is literal, so "01_1" does not find "0101". Category 3 adds the prefix "04%", which must hold
// too, so "01%" with category 3 finds nothing. Category 0 ("01%") also picks up the added rows.
// Category 20 finds none in this seed.
TEST_F(FoodStoreTest, SearchByNumberAndCategory) {
  add("01", QStringLiteral("一号"));
  add("01_1", QStringLiteral("下划线"));
  add("0101", QStringLiteral("零一零一"));
  struct Case {
    const char* number;
    int category;
    QStringList expected;
  } cases[] = {
      {"01", 21, {"01"}},
      {"01%", 21, {"011101", "01", "01_1", "0101"}},
      {"01_1", 21, {"01_1"}},
      {"", 3, {"045101", "045102", "041201", "041202", "041203"}},
      {"0451%", 3, {"045101", "045102"}},
      {"01%", 3, {}},
      {"", 9, {"101101"}},
      {"", 0, {"011101", "01", "01_1", "0101"}},
      {"", 20, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ids(search(QString::fromUtf8(c.number), "", true, c.category)), c.expected)
        << c.number << " category " << c.category;
  // The name filter and the category narrow together.
  EXPECT_EQ(names(search("", "bc", true, 3)), (QStringList{"大白菜", "白菜"}));
  EXPECT_EQ(names(search("", "bc", true, 0)), QStringList{});
}

// A typed "%" or "_" in a name is literal. "100%" does not find 100果汁, and "_" alone finds a_b but
// not axb.
TEST_F(FoodStoreTest, PercentAndUnderscoreInNamesAreLiteral) {
  add("160001", QStringLiteral("100%果汁"), QStringLiteral("gz"));
  add("160002", QStringLiteral("100果汁"), QStringLiteral("gz"));
  add("160003", QStringLiteral("a_b"));
  add("160004", QStringLiteral("axb"));
  EXPECT_EQ(names(search("", "100%", true)), QStringList{QStringLiteral("100%果汁")});
  EXPECT_EQ(names(search("", "a_b", false)), QStringList{"a_b"});
  EXPECT_EQ(names(search("", "_", true)), QStringList{"a_b"});
}

// The picker search takes only a name pattern and a category. Index 10 gives the prefix "11%", and
// "" over all categories lists all nine seed foods.
TEST_F(FoodStoreTest, PickerSearch) {
  const auto pick = [&](const QString& text, bool fuzzy, int category) {
    return names(PickerSearchFoods(home.db(), NamePattern(text, fuzzy), CategoryPattern(category)));
  };
  EXPECT_EQ(pick("b", true, 21), (QStringList{"大白菜", "白菜", "胡萝卜", "O'Brien's 饼干"}));
  EXPECT_EQ(pick("bc", true, 21), (QStringList{"大白菜", "白菜"}));
  EXPECT_EQ(pick(QStringLiteral("白菜"), false, 21), QStringList{QStringLiteral("白菜")});
  EXPECT_EQ(pick("", true, 10).size(), 1);  // 蛋类及制品
  EXPECT_EQ(pick("", true, 21).size(), 9);
}

// Only stored numbers are compared, and a null value matches no operator, so "<>" 0 lists the same
// foods as ">" 0. A column that is not a query nutrient, or an operator outside the allowed set,
// throws DbError. The table still holds its nine rows afterward.
TEST_F(FoodStoreTest, NutrientQueryOnlyListsStoredNumbers) {
  struct Case {
    const char* column;
    const char* op;
    double value;
    QStringList expected;
  } cases[] = {
      {"vita", ">", 0, {"大白菜", "白菜", "胡萝卜", "鸡蛋", "纯牛奶"}},
      {"vita", "<>", 0, {"大白菜", "白菜", "胡萝卜", "鸡蛋", "纯牛奶"}},
      {"vita", "<", 0, {}},
      {"vita", ">=", 234, {"胡萝卜", "鸡蛋"}},
      {"vitc", "=", 28, {"白菜"}},
      {"protein", "<=", 1.4, {"白菜", "胡萝卜"}},
      {"se", ">", 10, {"鸡蛋", "O'Brien's 饼干"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(names(QueryFoodsByNutrient(home.db(), c.column, c.op, c.value)), c.expected) << c.column << c.op;

  EXPECT_THROW(QueryFoodsByNutrient(home.db(), "foodid", ">", 0), DbError);        // not a listed nutrient
  EXPECT_THROW(QueryFoodsByNutrient(home.db(), "vita", "> 0 or 1=1 or", 0), DbError);
  EXPECT_THROW(QueryFoodsByNutrient(home.db(), "vita; delete from FoodNutrition", ">", 0), DbError);
  EXPECT_EQ(ListAllFoods(home.db()).size(), 9u);
}

// The number is compared whole, so "0451%" is never taken. Passing a row key leaves that row's own
// number free. The unique index makes a second row with the same number throw DbError.
TEST_F(FoodStoreTest, ANumberIsTakenOnlyByAnotherRowAndDeletesGoByKey) {
  const Rows cabbage = SearchFoods(home.db(), "045102", "%", "%");
  ASSERT_EQ(cabbage.size(), 1u);
  const qint64 key = cabbage[0].integer(kFoodRowKey);
  EXPECT_TRUE(FoodNumberTaken(home.db(), "045102"));
  EXPECT_FALSE(FoodNumberTaken(home.db(), "045102", key));  // its own number
  EXPECT_FALSE(FoodNumberTaken(home.db(), "0451%"));        // no pattern
  EXPECT_FALSE(FoodNumberTaken(home.db(), "999001"));
  EXPECT_THROW(add("045102", QStringLiteral("白菜(二)")), DbError);  // the schema refuses a second one

  // A database from before numbers were unique: the row with the key goes, its twin stays.
  home.db().exec("DROP INDEX FoodNutrition_foodid_unique");
  add("045102", QStringLiteral("白菜(二)"));
  // With its own key, the row's number still counts as free even though the twin shares it. The
  // key of the 045101 row makes it taken.
  EXPECT_FALSE(FoodNumberTaken(home.db(), "045102", key));  // a twin may keep its number
  const qint64 other = SearchFoods(home.db(), "045101", "%", "%")[0].integer(kFoodRowKey);
  EXPECT_TRUE(FoodNumberTaken(home.db(), "045102", other));
  // Returns the count of rows deleted: one, then zero once the row is gone. The twin with the same
  // number survives, and the table ends at 9 (nine seed rows, plus the twin, minus the deleted
  // row).
  EXPECT_EQ(DeleteFoodByRowKey(home.db(), key), 1);
  EXPECT_EQ(DeleteFoodByRowKey(home.db(), key), 0);
  const Rows left = SearchFoods(home.db(), "045102", "%", "%");
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].text("foodname"), QStringLiteral("白菜(二)"));
  EXPECT_EQ(ListAllFoods(home.db()).size(), 9u);
}

// InsertFood returns the new row key, and column names ignore case ("FOODNAME", text("spell")).
// Quotes are stored intact, and an empty string is stored as null, the same as a null QVariant.
// UpdateFood changes only the listed columns of the keyed row, which can also set a column back to
// null. The twin with the same number keeps its null energy and spell. An unknown column throws
// DbError.
TEST_F(FoodStoreTest, InsertAndUpdateWriteOneRowWithEmptiesAsNoValue) {
  home.db().exec("DROP INDEX FoodNutrition_foodid_unique");  // an older database with a shared number
  const qint64 key = InsertFood(home.db(), {{"foodid", "999001"},
                                            {"FOODNAME", QStringLiteral("苹果'汁\"")},
                                            {"energy", 43.5},
                                            {"vita", QVariant()},
                                            {"Spell", ""}});
  add("999001", QStringLiteral("同号"));
  UpdateFood(home.db(), key, {{"energy", 50.0}, {"fat", QVariant()}, {"Spell", "pgz"}});
  const Rows rows = SearchFoods(home.db(), "999001", "%", "%");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].integer(kFoodRowKey), key);
  EXPECT_EQ(rows[0].text("foodname"), QStringLiteral("苹果'汁\""));
  EXPECT_DOUBLE_EQ(rows[0].number("energy"), 50.0);
  EXPECT_TRUE(rows[0].isNull("vita"));
  EXPECT_EQ(rows[0].text("spell"), "pgz");
  EXPECT_TRUE(rows[1].isNull("energy"));
  EXPECT_TRUE(rows[1].isNull("Spell"));
  EXPECT_THROW(InsertFood(home.db(), {{"nosuch", 1}}), DbError);
}
