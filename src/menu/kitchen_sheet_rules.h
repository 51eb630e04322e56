#pragma once
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

#include "data/database.h"
#include "menu/allergy_rules.h"
#include "menu/dish_rules.h"
#include "menu/purchase_rules.h"

// The kitchen's daily sheet "厨房备餐单": what the cook weighs out on a day, per meal and
// dish, the special portions of children with allergies, and each food's total.

struct KitchenFood {
  QString foodid;
  QString foodname;
  double grams = 0;  // unrounded
};
struct KitchenDish {
  int meal = 0;
  QString ageGroup;  // "2" … "6", "全部"
  QString dish;
  std::vector<KitchenFood> foods;
};
// A child who eats something else instead of a dish.
struct KitchenChild {
  QString name;
  QString className;
  QString ageGroup;  // "2" … "6" at the day
  QStringList allergens;
  QStringList other;
};
struct KitchenPortion {
  QString child;
  QString className;
  QString allergen;
  int meal = 0;
  QString dish;
  QString substitute;  // empty: the dish names none ("无替代")
  std::vector<KitchenFood> foods;  // the substitute's grams for one child of the child's age
};
struct KitchenSheet {
  QDate date;
  QString weekday;
  QString headsText;  // "2岁 20人；3岁 25人"
  std::vector<KitchenDish> dishes;
  std::vector<KitchenPortion> portions;
  std::vector<KitchenFood> totals;  // by food number
};

// The sheet of a day from the day's chosen menu lines, each group's grams × scale
// (expected ÷ registered children); portions for every child, allergen and dish that
// meet (allergensByFood: foodid → allergens), with the substitute from the library.
// Totals add the portions to the dishes.
KitchenSheet BuildKitchenSheet(const QDate& date, const std::vector<PurchaseSource>& lines,
                               const QHash<QString, double>& scales, const QHash<QString, QStringList>& allergensByFood,
                               const std::vector<KitchenChild>& children, const std::vector<Dish>& library);

// "厨房备餐单（2026-03-02 星期一）".
QString KitchenSheetTitle(const KitchenSheet& sheet);
// One table for the window, the print and the spreadsheet: fields part ("菜品", "特殊餐",
// "合计"), meal, group, dish, foodname, grams, kg, note.
Rows KitchenSheetRows(const KitchenSheet& sheet);
