#pragma once
#include <QString>
#include <QStringList>

class Database;

// Creates every table of the system that does not exist yet.
void CreateSchema(Database& db);

// Names of all tables the schema creates, in creation order.
QStringList SchemaTables();
