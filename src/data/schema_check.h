#pragma once
#include <QString>

class Database;

// Compares a database's schema with the program's own (schema.cpp): every table with
// every column the program reads, the same primary keys, no constraint, trigger, view,
// index or table the program does not know. An older layout that the start-up check
// upgrades (TablesMadeAtStart, ColumnsAddedAtStart) is accepted. Empty when the schema
// fits; otherwise the first difference as a sentence for the user.
QString SchemaDifference(Database& db);
