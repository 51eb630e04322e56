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

// A restore brings back the backup's operators and passwords: only an administrator
// may ask for it, and the question says so.
inline const char* const kRestoreNeedsAdministrator = "只有管理员才能恢复备份";
inline const char* const kRestoreQuestion =
    "您确定要恢复备份吗? 备份数据将覆盖原数据！\n"
    "备份中的操作员和密码也会一起恢复：恢复以后请用备份时的操作员和密码登录。";

// The archive path from the destination folder and the file name as typed: both
// trimmed, joined by one separator (none added when the folder already ends with one),
// ".zip" added when the name does not end with it.
QString BackupArchivePath(const QString& destination, const QString& fileName);

// True when the entry list is that of a backup: at least one entry, one of them
// named exactly "Nutrition.mdb".
bool IsBackupEntryList(const QStringList& entries);

// The name a backup is proposed (the window) or given (without a window): a daily run
// keeps a history that sorts by time.
QString TimestampedBackupName(const QDateTime& when);

// "您所选的备份不是准确的备份!" with the reason on a second line when there is one.
QString NotABackupText(const QString& reason);

// What to do about a damaged database: the last backup to restore from, when one is known.
QString RestoreFromBackupAdvice(const QString& lastBackup, const QDateTime& when);

// A backup is due when none is known or the last one is more than seven days old.
bool BackupIsDue(const QDateTime& lastBackup, const QDateTime& now);
// The reminder for an administrator when a backup is due (short: it sits in the status
// bar); the date of the last backup for the backup window ("上次备份：…", "还没有备份过"
// when none is known).
QString BackupReminderText(const QDateTime& lastBackup);
QString LastBackupText(const QDateTime& lastBackup);
