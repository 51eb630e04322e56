#pragma once
#include <QString>
#include <QStringList>

class Database;

// The unique index on FoodNutrition.foodid: one food per number.
inline const char* const kFoodNumberIndex = "FoodNutrition_foodid_unique";

// Creates every table of the system that does not exist yet.
void CreateSchema(Database& db);

// Makes FoodNutrition.foodid unique when the index is missing (a database made before
// numbers were unique). A table that already holds two foods with one number is left
// as it is: false, nothing changed. True when the index is there afterwards.
bool EnsureUniqueFoodNumbers(Database& db);

// Names of all tables the schema creates, in creation order.
QStringList SchemaTables();
