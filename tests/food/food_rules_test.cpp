#include <gtest/gtest.h>

#include "food/food_rules.h"

TEST(FoodCategories, TwentyOneCategoriesThenAllWithTwoDigitPrefixes) {
  const QStringList list = FoodCategoryList();
  ASSERT_EQ(list.size(), 22);
  EXPECT_EQ(list.first(), QStringLiteral("谷类及制品"));
  EXPECT_EQ(list.at(3), QStringLiteral("蔬菜类及制品"));
  EXPECT_EQ(list.at(20), QStringLiteral("药食两用食物及其它"));
  EXPECT_EQ(list.last(), QStringLiteral("全部"));

  struct Case {
    int index;
    const char* pattern;
  } cases[] = {{0, "01%"}, {3, "04%"}, {9, "10%"}, {20, "21%"}, {21, "%"}, {-1, "%"}, {99, "%"}};
  for (const Case& c : cases) EXPECT_EQ(CategoryPattern(c.index), QString::fromUtf8(c.pattern)) << c.index;
}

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
  for (const Case& c : cases) {
    const QString t = QString::fromUtf8(c.text);
    EXPECT_EQ(FoodNumberPattern(t), QString::fromUtf8(c.number)) << c.text;
    EXPECT_EQ(NamePattern(t, true), QString::fromUtf8(c.fuzzy)) << c.text;
    EXPECT_EQ(NamePattern(t, false), QString::fromUtf8(c.exact)) << c.text;
  }
}

TEST(FoodColumns, CaptionsLabelsAndGridOrders) {
  EXPECT_EQ(FoodColumns().size(), 33);
  EXPECT_EQ(FoodColumnCaption("VITA"), QStringLiteral("VA(μgRE)"));
  EXPECT_EQ(FoodColumnCaption("Spell"), QStringLiteral("简拼"));
  EXPECT_EQ(FindFoodColumn("energy_kj")->label, QStringLiteral("热量(千焦)："));
  EXPECT_EQ(FindFoodColumn("foodname")->maxLength, 60);
  EXPECT_EQ(FindFoodColumn("nosuch"), nullptr);

  const QStringList edit = FoodEditColumns();
  EXPECT_EQ(edit.size(), 32);
  EXPECT_FALSE(edit.contains("Remark"));
  EXPECT_EQ(edit.last(), "Spell");

  const QStringList m = MaintenanceGridColumns();
  EXPECT_EQ(m.size(), 29);
  EXPECT_EQ(m.mid(0, 3), (QStringList{"foodid", "foodname", "foodish"}));
  EXPECT_FALSE(m.contains("Energy_kJ"));
  const QStringList p = PickerGridColumns();
  EXPECT_EQ(p.size(), 31);
  EXPECT_EQ(p.last(), "Remark");
  EXPECT_EQ(p.at(3), "energy");
  const QStringList q = NutrientQueryGridColumns();
  EXPECT_EQ(q.size(), 23);
  EXPECT_EQ(q.at(9), "vita");
  for (const QStringList& grid : {m, p, q})
    for (const QString& c : grid) EXPECT_NE(FindFoodColumn(c), nullptr) << c.toStdString();
}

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
    if (v && c.ok) EXPECT_DOUBLE_EQ(*v, c.value) << c.text;
  }
  EXPECT_TRUE(IsNutrientValueChar('7'));
  EXPECT_TRUE(IsNutrientValueChar('.'));
  EXPECT_FALSE(IsNutrientValueChar('-'));
  EXPECT_FALSE(IsNutrientValueChar('a'));
  EXPECT_FALSE(IsNutrientValueChar(QChar(0xFF11)));  // full-width digit
}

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
