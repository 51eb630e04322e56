#pragma once
#include <QString>
#include <QStringList>
#include <vector>

#include "menu/purchase_rules.h"

// Variety of a week's menu for one age group: the different foods of each day (by food
// number, else name) and the dishes served on more than one weekday.
inline constexpr int kMinDailyFoods = 12;

int DistinctFoods(const std::vector<PurchaseSource>& dayLines);
struct RepeatedDish {
  QString dish;
  QStringList weekdays;  // in week order
};
std::vector<RepeatedDish> RepeatedDishes(const std::vector<PurchaseSource>& weekLines);
// "食物种类：本日 9 种（少于12种）；本周重复：米饭（星期一、星期三）".
QString VarietyText(const std::vector<PurchaseSource>& weekLines, const QString& weekday);
