/*
 * Checks the pure rules that turn what a user picks or types into food-table queries: category
 * prefixes, LIKE patterns for number and name, the column catalogue with its captions, labels and
 * grid orders, the nutrient-query lists and operators, and the parsing of typed numbers. Each test
 * runs a table of cases through one function and compares exact strings. Any change to wording or
 * list order fails here.
 */
#include <gtest/gtest.h>

#include "food/food_rules.h"
#include "support/qt_print.h"

// Category index i gives the two-digit prefix i+1 followed by "%": 0 gives "01%" and 20 gives
// "21%". Index 21, the last entry, gives plain "%", which matches every number. Out-of-range
// indices such as -1 and 99 give "%" as well.
TEST(FoodCategories, TwentyOneCategoriesThenAllWithTwoDigitPrefixes) {
  // Twenty-two entries: the twenty-one categories, then the catch-all as the last one.
  EXPECT_EQ(FoodCategoryList(),
            (QStringList{"谷类及制品", "薯类、淀粉及制品", "干豆类及制品", "蔬菜类及制品", "菌藻类",
                         "水果类及制品", "坚果、种子类", "畜肉类及制品", "禽肉类及制品", "乳类及制品",
                         "蛋类及制品", "鱼虾蟹贝类", "婴幼儿食品", "小吃、甜饼", "速食食品", "饮料类",
                         "含酒精饮料", "糖、蜜饯类", "油脂类", "调味品类", "药食两用食物及其它", "全部"}));

  struct Case {
    int index;
    const char* pattern;
  } cases[] = {{0, "01%"}, {3, "04%"}, {9, "10%"}, {20, "21%"}, {21, "%"}, {-1, "%"}, {99, "%"}};
  // Streaming the index names the failing case, because every case shares one EXPECT line.
  for (const Case& c : cases) EXPECT_EQ(CategoryPattern(c.index), QString::fromUtf8(c.pattern)) << c.index;
}

// Blank or all-space text gives "%" for the number and the exact name, and "%%" for the fuzzy
// name. Surrounding spaces are trimmed, so " bc " gives "bc", and fuzzy wraps the result in "%" on
// both sides. Backslash is the escape character. "_" and "\" are escaped in all three patterns,
// but "%" is escaped only in name patterns, so a typed "01%" still matches every number that
// starts with "01". Quotes pass through unchanged.
TEST(FoodPatterns, NumberAndNamePatterns) {
  struct Case {
    const char* text;
    const char* number;  // food-number pattern
    const char* fuzzy;   // name pattern, 模糊查询 ticked
    const char* exact;   // name pattern, not ticked
  } cases[] = {
      {"", "%", "%%", "%"},
      {"   ", "%", "%%", "%"},
      {" bc ", "bc", "%bc%", "bc"},
      {"01", "01", "%01%", "01"},
      {"01%", "01%", "%01\\%%", "01\\%"},       // "%" stays a wildcard only in the number
      {"0_1", "0\\_1", "%0\\_1%", "0\\_1"},     // "_" is always literal
      {"a\\b", "a\\\\b", "%a\\\\b%", "a\\\\b"},  // so is the escape character
      {"O'Brien", "O'Brien", "%O'Brien%", "O'Brien"},
  };
  // One text feeds all three functions, so each row checks all three results together.
  for (const Case& c : cases) {
    const QString t = QString::fromUtf8(c.text);
    EXPECT_EQ(FoodNumberPattern(t), QString::fromUtf8(c.number)) << c.text;
    EXPECT_EQ(NamePattern(t, true), QString::fromUtf8(c.fuzzy)) << c.text;
    EXPECT_EQ(NamePattern(t, false), QString::fromUtf8(c.exact)) << c.text;
  }
}

// The catalogue is checked as column|caption|label strings, so one comparison covers both order
// and text. Remark has an empty label and is the only column left out of FoodEditColumns. Lookups
// ignore case ("VITA", "energy_kj"), and an unknown name gives nullptr. The three grid orders are
// separate lists and are not subsets in catalogue order. The maintenance grid drops Energy_kJ,
// Ash, a_Vit_E and Remark. The picker keeps a_Vit_E and Remark in its own order. The nutrient grid
// drops more still.
TEST(FoodColumns, CaptionsLabelsAndGridOrders) {
  // Every column in table order: name, list caption, edit-page label.
  const QStringList expected = {
      "foodid|食物编号|食物编号：",         "foodname|食物名称|食物名称：",
      "foodish|食部(%)|食部：",             "water|水(g)|水：",
      "energy|热量(千卡)|热量(千卡)：",     "Energy_kJ|Energy_kJ(千焦)|热量(千焦)：",
      "protein|蛋白质(g)|蛋白质：",         "fat|脂肪(g)|脂肪：",
      "carbohydra|碳水化合物(g)|碳水化合物：", "fiber|纤维(g)|膳食纤维：",
      "Cholesterol|胆固醇|胆固醇：",        "Ash|Ash(g)|灰分：",
      "vita|VA(μgRE)|维生素A：",            "carotene|胡萝卜素(μg)|胡萝卜素：",
      "Retinol|视黄醇|视黄醇：",            "Thiamin|硫胺素(mg)|硫胺素(vb1)：",
      "Riboflavin|核黄素(mg)|核黄素(vb2)：", "Niacin|尼克酸(mg)|尼克酸(vpp)：",
      "VitC|VC(mg)|维生素C",                "vite|VE(mg)|维生素E：",
      "a_Vit_E|a_Vit_E(mg)|α-E",            "ca|钙(mg)|钙：",
      "p|磷(mg)|磷：",                      "k|钾(mg)|钾：",
      "na|钠(mg)|钠：",                     "mg|镁(mg)|镁",
      "fe|铁(mg)|铁：",                     "zn|锌(mg)|锌：",
      "se|硒(μg)|硒：",                     "cu|铜(mg)|铜：",
      "mn|锰(mg)|锰：",                     "Remark|Remark|",  // listed only by the picker
      "Spell|简拼|名称简拼："};
  QStringList columns;
  // '|' is a char appended to the QString, which gives entries such as "foodid|食物编号|食物编号：".
  for (const FoodColumnInfo& c : FoodColumns()) columns << c.column + '|' + c.caption + '|' + c.label;
  EXPECT_EQ(columns, expected);
  EXPECT_EQ(FoodColumnCaption("VITA"), QStringLiteral("VA(μgRE)"));  // names match without case
  EXPECT_EQ(FindFoodColumn("energy_kj")->label, QStringLiteral("热量(千焦)："));
  EXPECT_EQ(FindFoodColumn("foodname")->maxLength, 60);
  EXPECT_EQ(FindFoodColumn("nosuch"), nullptr);

  // Builds the expected edit list from the catalogue itself, so it follows any change to the
  // catalogue except the Remark exclusion.
  QStringList edit;
  for (const FoodColumnInfo& c : FoodColumns())
    if (c.column != "Remark") edit << c.column;
  EXPECT_EQ(FoodEditColumns(), edit);

  EXPECT_EQ(MaintenanceGridColumns(),
            (QStringList{"foodid", "foodname", "foodish", "water", "energy", "protein", "fat", "carbohydra", "fiber",
                         "Cholesterol", "vita", "carotene", "Retinol", "Thiamin", "Riboflavin", "Niacin", "VitC",
                         "vite", "ca", "p", "k", "na", "mg", "fe", "zn", "se", "cu", "mn", "Spell"}));
  EXPECT_EQ(PickerGridColumns(),
            (QStringList{"foodid", "foodname", "foodish", "energy", "protein", "fat", "fiber", "carbohydra", "ca",
                         "fe", "zn", "vite", "vita", "Riboflavin", "carotene", "VitC", "se", "Thiamin", "Niacin",
                         "Retinol", "cu", "Cholesterol", "a_Vit_E", "mn", "na", "mg", "k", "p", "water", "Spell",
                         "Remark"}));
  EXPECT_EQ(NutrientQueryGridColumns(),
            (QStringList{"foodid", "foodname", "foodish", "water", "energy", "protein", "fat", "fiber", "carbohydra",
                         "vita", "VitC", "vite", "ca", "p", "k", "na", "mg", "fe", "zn", "se", "cu", "mn", "Spell"}));
}

// Nutrients are found by their shown name only. Column text such as "protein", or an empty string,
// finds nothing. Columns come back as written, for example "vitc" in lower case. ConditionOperator
// maps condition wording to a comparison operator and gives an empty string for any other text.
// IsQueryOperator accepts only the bare operators, so text shaped like an SQL clause is refused.
TEST(NutrientQueryRules, NutrientsUnitsAndConditions) {
  struct Case {
    const char* name;
    const char* column;
    const char* unit;
  } cases[] = {{"蛋白质", "protein", "g"}, {"热量", "energy", "kcal"}, {"VA", "vita", "微克当量"},
               {"VC", "vitc", "mg"},       {"硒", "se", "微克当量"},     {"磷", "p", "mg"}};
  for (const Case& c : cases) {
    const auto n = FindQueryNutrient(QString::fromUtf8(c.name));
    ASSERT_TRUE(n) << c.name;
    EXPECT_EQ(n->column, QString::fromUtf8(c.column));
    EXPECT_EQ(n->unit, QString::fromUtf8(c.unit));
  }
  // Eleven nutrients exist, though only six are checked above.
  EXPECT_EQ(QueryNutrients().size(), 11);
  EXPECT_FALSE(FindQueryNutrient(QString()));
  EXPECT_FALSE(FindQueryNutrient("protein"));

  EXPECT_EQ(QueryConditions().size(), 6);
  EXPECT_EQ(ConditionOperator(QStringLiteral("含量大于等于")), ">=");
  EXPECT_EQ(ConditionOperator(QStringLiteral("含量不等于")), "<>");
  EXPECT_EQ(ConditionOperator("; drop table"), QString());
  EXPECT_TRUE(IsQueryOperator("<="));
  EXPECT_FALSE(IsQueryOperator("or 1=1 --"));
}

// A value may have surrounding spaces, a leading minus and digits with at most one point. A point
// may stand with digits on only one side ("1.", ".5"), but not alone. Exponents, "nan", a second
// point and trailing words all fail. "-3" parses even though '-' cannot be typed into the box, so
// a negative value arrives only as set text. Only ASCII digits and '.' pass the per-key check; a
// full-width digit does not.
TEST(NutrientQueryRules, ValueParsingAndTypedCharacters) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  } cases[] = {{"0", true, 0},        {" 12.5 ", true, 12.5}, {"1.", true, 1},   {".5", true, 0.5},
               {"-3", true, -3},      {"", false, 0},         {".", false, 0},   {"1.2.3", false, 0},
               {"0 or 1=1", false, 0}, {"1e3", false, 0},     {"abc", false, 0}, {"nan", false, 0}};
  for (const Case& c : cases) {
    const auto v = ParseNutrientValue(QString::fromUtf8(c.text));
    EXPECT_EQ(v.has_value(), c.ok) << c.text;
    // The has_value check has already reported a wrong refusal, so the value is compared only when
    // both the parse and the case succeeded.
    if (v && c.ok) EXPECT_DOUBLE_EQ(*v, c.value) << c.text;
  }
  EXPECT_TRUE(IsNutrientValueChar('7'));
  EXPECT_TRUE(IsNutrientValueChar('.'));
  EXPECT_FALSE(IsNutrientValueChar('-'));
  EXPECT_FALSE(IsNutrientValueChar('a'));
  EXPECT_FALSE(IsNutrientValueChar(QChar(0xFF11)));  // full-width digit
}

// An empty edit is valid and stores a null QVariant, meaning no value. Leading spaces are allowed,
// but a comma decimal and "inf" fail. FoodNumberText prints the shortest form: 18.0 gives "18",
// 0.05 gives "0.05", and null gives an empty string.
TEST(FoodEditRules, NumbersTypedOnTheEditPage) {
  QVariant v;
  EXPECT_TRUE(ParseFoodNumber("", &v));
  EXPECT_TRUE(v.isNull());
  EXPECT_TRUE(ParseFoodNumber(" 87.5", &v));
  EXPECT_DOUBLE_EQ(v.toDouble(), 87.5);
  EXPECT_FALSE(ParseFoodNumber("8,5", &v));
  EXPECT_FALSE(ParseFoodNumber("inf", &v));
  EXPECT_EQ(FoodNumberText(QVariant(18.0)), "18");
  EXPECT_EQ(FoodNumberText(QVariant(0.05)), "0.05");
  EXPECT_EQ(FoodNumberText(QVariant()), "");
}
