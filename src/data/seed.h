#pragma once
#include <QString>

class Database;

// Fills a freshly created database: the default operator, the head-count rows, the
// upgrade marker and every <Table>.csv found in seedDir (UTF-8, header row of column
// names). Returns the number of CSV rows loaded.
int SeedDatabase(Database& db, const QString& seedDir);

// Loads one CSV file into the table of the same base name. Empty fields become NULL.
int LoadSeedCsv(Database& db, const QString& csvPath);

// Splits one CSV record (RFC 4180 quoting). Used by the seed loader and its tests.
QStringList SplitCsvLine(const QString& line);

// Builds a complete new database file at path; refuses to overwrite an existing one.
void BuildSeedDatabase(const QString& path, const QString& password, const QString& seedDir);

// An installed program makes the user's database from its seed files on first start
// (RunsInstalled, paths.h); an existing database is never touched. Returns true when
// one was made. Throws DbError when it cannot be made.
bool CreateUserDatabaseIfMissing();
