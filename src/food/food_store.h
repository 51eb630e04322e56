#pragma once
#include <QHash>
#include <QString>
#include <QVariant>
#include <optional>

#include "data/database.h"

// Every row read here carries its row key in the column "row_key" (besides all the
// columns of FoodNutrition), so that a change writes back exactly that row even when
// two foods share a number. Rows come in the table's order.
inline const char* const kFoodRowKey = "row_key";

// Maintenance search: number, name/spell and category patterns as made by the rules
// (LIKE with ESCAPE '\'). Name pattern is matched against Spell or foodname.
Rows SearchFoods(Database& db, const QString& numberPattern, const QString& namePattern,
                 const QString& categoryPattern);
// Picker search: name/spell and category patterns.
Rows PickerSearchFoods(Database& db, const QString& namePattern, const QString& categoryPattern);
// All foods.
Rows ListAllFoods(Database& db);
// The food with this row key, if it still exists.
std::optional<Row> FoodByRowKey(Database& db, qint64 rowKey);

// Foods whose nutrient column compares with the value. Column and operator must be
// those of the nutrient query's lists; anything else throws DbError before any SQL.
// A food whose column is empty never matches.
Rows QueryFoodsByNutrient(Database& db, const QString& column, const QString& op, double value);

// Deletes every row with this food number; returns the number of rows deleted.
int DeleteFoodsByNumber(Database& db, const QString& foodId);

// Column values of one food, by FoodNutrition column name; a null value stores as
// empty. Columns not in the table throw DbError.
using FoodValues = QHash<QString, QVariant>;
// Appends a food and returns its row key.
qint64 InsertFood(Database& db, const FoodValues& values);
// Writes the values into the row with this key.
void UpdateFood(Database& db, qint64 rowKey, const FoodValues& values);
