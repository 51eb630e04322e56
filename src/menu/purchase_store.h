#pragma once
#include <QHash>
#include <QStringList>
#include <optional>
#include <vector>

#include "data/database.h"
#include "menu/purchase_rules.h"

// The SQL of the purchase list and the food prices. Every function throws DbError.

// Every menu line of the given weekdays and age groups (all of them when none are given),
// all meals, in weekday, group, meal and written order.
std::vector<PurchaseSource> LoadPurchaseSources(Database& db, const QStringList& weekdays,
                                                const QStringList& ageGroups = {});
// The edible share and the price of each food named by the lines.
FoodFacts LoadFoodFacts(Database& db, const std::vector<PurchaseSource>& lines);
// Children registered per age group in renshu (boys + girls); "全部" is their sum.
QHash<QString, qint64> LoadRegisteredCounts(Database& db);

// An age group's lines of the whole week.
std::vector<PurchaseSource> LoadGroupWeek(Database& db, const QString& ageGroup);
// The cost per child of an age group's menus for each weekday and the week; from the
// group's week when the caller has read it already.
WeekCosts ReadWeekCostsPerChild(Database& db, const QString& ageGroup);
WeekCosts ReadWeekCostsPerChild(Database& db, const QString& ageGroup, const std::vector<PurchaseSource>& week);

std::optional<double> ReadFoodPrice(Database& db, const QString& foodid);
// Sets (or, with nullopt, removes) the price of a food.
void SaveFoodPrice(Database& db, const QString& foodid, std::optional<double> price);
