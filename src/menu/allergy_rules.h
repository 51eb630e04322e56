#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

// Allergens and special diets: a child carries allergens from the fixed list and free
// words, and a diet note; a food carries allergens from the fixed list. Stored as the
// names joined by "、".

// "牛奶", "鸡蛋", "花生", "坚果", "大豆", "小麦", "鱼", "虾蟹贝", "芝麻".
const QStringList& AllergenList();
QString JoinAllergens(const QStringList& names);
QStringList SplitAllergens(const QString& text);  // by "、", "，", ",", blanks; empties dropped

// What a delivered food obviously contains, by its number's category and its name
// (乳类 → 牛奶, 蛋类 → 鸡蛋, 鱼 → 鱼, 虾蟹贝类 → 虾蟹贝, 大豆类 and 豆腐… → 大豆,
// 树坚果 → 坚果, names with 花生, 芝麻, 面粉/面条/馒头… → their allergen).
QStringList DefaultFoodAllergens(const QString& foodid, const QString& foodname);

// A child's age group for the menus: whole years at the day, 2 … 6 (younger counts as 2,
// older as 6).
QString AgeGroupAt(const QDate& birth, const QDate& day);

struct DietChild {
  QString number;
  QString name;
  QStringList allergens;  // fixed names
  QStringList other;      // free words, matched against food names
  QString note;
};
struct DishFood {
  int meal = 0;
  QString dish;
  QString foodname;
  QStringList allergens;
};
struct AllergenWarning {
  QString child;
  QString allergen;
  int meal = 0;
  QString dish;
};
// Every child-allergen-dish meeting, in child, meal and dish order, each once.
std::vector<AllergenWarning> FindAllergenWarnings(const std::vector<DietChild>& children,
                                                  const std::vector<DishFood>& foods);
// "过敏提醒：张三（牛奶）— 早餐“牛奶燕麦粥”；…"; empty without warnings.
QString AllergenWarningText(const std::vector<AllergenWarning>& warnings);
