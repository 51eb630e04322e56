#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>

// The one entry of a backup archive, compared exactly (letter case included).
inline const char* const kBackupEntryName = "Nutrition.mdb";
// The current database is kept under this name beside it when a backup replaces it.
inline const char* const kBeforeRestoreSuffix = ".before-restore";
// An entry larger than this is not a database of this system; it is not extracted.
constexpr qint64 kMaxRestoredDatabaseBytes = qint64(4) * 1024 * 1024 * 1024;

// The archive path from the destination folder and the file name as typed: both
// trimmed, joined by one separator (none added when the folder already ends with one).
QString BackupArchivePath(const QString& destination, const QString& fileName);

// True when the entry list is that of a backup: at least one entry, one of them
// named exactly "Nutrition.mdb".
bool IsBackupEntryList(const QStringList& entries);

// Name of an archive written without a window: a daily run keeps a history.
QString TimestampedBackupName(const QDateTime& when);

// Tables a database must hold to be taken as this system's database.
QStringList RequiredBackupTables();
