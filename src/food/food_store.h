#pragma once
#include <QHash>
#include <QString>
#include <QVariant>
#include <optional>

#include "data/database.h"

// Every row read here carries its row key in the column "row_key" (besides all the
// columns of FoodNutrition), so that a change or delete touches exactly that row, also
// in an older database where two foods share a number. Rows come in the table's order.
inline const char* const kFoodRowKey = "row_key";

// Maintenance search: number, name/spell and category patterns as made by the rules
// (LIKE with ESCAPE '\'). Name pattern is matched against Spell or foodname.
Rows SearchFoods(Database& db, const QString& numberPattern, const QString& namePattern,
                 const QString& categoryPattern);
// Picker search: name/spell and category patterns; row_key and the picker's columns.
// The foodid of the food of exactly this name, if there is one.
std::optional<QString> FoodIdByName(Database& db, const QString& name);
Rows PickerSearchFoods(Database& db, const QString& namePattern, const QString& categoryPattern);
// All foods.
Rows ListAllFoods(Database& db);
// The food with this row key, if it still exists.
std::optional<Row> FoodByRowKey(Database& db, qint64 rowKey);

// Foods whose nutrient column compares with the value. Column and operator must be
// those of the nutrient query's lists; anything else throws DbError before any SQL.
// A food whose column is empty never matches.
Rows QueryFoodsByNutrient(Database& db, const QString& column, const QString& op, double value);

// True when writing this food number into the row with rowKey (-1: a new row) would
// give the number to a second food: another row has it, and this row has not had it
// already (an older database may hold twins, which can still be changed).
bool FoodNumberTaken(Database& db, const QString& foodId, qint64 rowKey = -1);

// Deletes the row with this key; returns the number of rows deleted (0 or 1).
int DeleteFoodByRowKey(Database& db, qint64 rowKey);

// Column values of one food, by FoodNutrition column name; a null value stores as
// empty. Columns not in the table throw DbError.
using FoodValues = QHash<QString, QVariant>;
// Appends a food and returns its row key.
qint64 InsertFood(Database& db, const FoodValues& values);
// Writes the values into the row with this key.
void UpdateFood(Database& db, qint64 rowKey, const FoodValues& values);
