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

// The unique index on StudentInfo.编号: examinations join and transfers update by the
// number, so two children must never share one.
inline const char* const kChildNumberIndex = "StudentInfo_number_unique";
// Makes StudentInfo.编号 unique when the index is missing and the numbers allow it; a
// register with a shared number is left as it is (false; the register window names the
// numbers). True when the index is there afterwards.
bool EnsureUniqueChildNumbers(Database& db);

// The index of a class's attendance by day (monthly sheets); made when the table is there.
void EnsureAttendanceIndex(Database& db);

// Names of all tables the schema creates, in creation order.
QStringList SchemaTables();

// Tables that older databases may lack: the start-up check makes them (a new table of
// a later version is marked so in the table list of schema.cpp).
QStringList TablesMadeAtStart();
// Columns ("Table.column") that older databases may lack: the start-up check adds them.
QStringList ColumnsAddedAtStart();
// Makes one table of the schema when it is missing; true when it was made.
bool CreateSchemaTableIfMissing(Database& db, const QString& table);
// Indexes that earlier versions made and that a database may still hold.
QStringList FormerIndexStatements();
