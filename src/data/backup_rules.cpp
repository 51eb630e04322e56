/*
 * Builds the archive path and name of a backup, tells an archive's entry list apart from other zip
 * files, applies the seven-day rule and words the sentences of the backup and restore windows;
 * every time comes from the caller, so the results depend on their arguments alone.
 */
#include "data/backup_rules.h"

QString BackupArchivePath(const QString& destination, const QString& fileName) {
  QString folder = destination.trimmed();
  // " /media/usb " and " Backup " give "/media/usb/Backup.zip"; a folder typed as "/media/usb/"
  // keeps its single slash.
  if (!folder.endsWith('/')) folder += '/';
  QString name = fileName.trimmed();
  // The test ignores case, so "Backup.ZIP" gets no second ".zip".
  if (!name.endsWith(QStringLiteral(".zip"), Qt::CaseInsensitive)) name += QStringLiteral(".zip");
  return folder + name;
}

bool IsBackupEntryList(const QStringList& entries) {
  // Other entries beside it do not disqualify the list, but "nutrition.mdb" in another case does
  // not count.
  return !entries.isEmpty() && entries.contains(QString::fromLatin1(kBackupEntryName), Qt::CaseSensitive);
}

QString TimestampedBackupName(const QDateTime& when) {
  return QStringLiteral("Nutrition-%1.zip").arg(when.toString(QStringLiteral("yyyyMMdd-HHmmss")));
}

QString NotABackupText(const QString& reason) {
  const QString first = QStringLiteral("      您所选的备份不是准确的备份!          ");
  return reason.isEmpty() ? first : first + QLatin1Char('\n') + reason;
}

QString RestoreFromBackupAdvice(const QString& lastBackup, const QDateTime& when) {
  // With no remembered archive the advice names none and gives no date.
  if (lastBackup.isEmpty())
    return QStringLiteral("本程序没有记录到可用的备份，请找出最近一次的备份，由管理员在“系统 → 数据恢复”中恢复。");
  return QStringLiteral("请由管理员在“系统 → 数据恢复”中用最近一次的备份“%1”（%2）恢复。")
      .arg(lastBackup, when.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
}

bool BackupIsDue(const QDateTime& lastBackup, const QDateTime& now) {
  // An invalid time, meaning no backup is known, is always due; one exactly seven days old is not
  // yet due, the comparison being strict.
  return !lastBackup.isValid() || lastBackup.addDays(7) < now;
}

QString BackupReminderText(const QDateTime& lastBackup) {
  // Short enough for the status bar of a 1024-pixel window beside the key note.
  if (!lastBackup.isValid()) return QStringLiteral("尚未备份数据，请及时备份");
  return QStringLiteral("上次备份在%1，请及时备份").arg(lastBackup.toString(QStringLiteral("yyyy-MM-dd")));
}

QString LastBackupText(const QDateTime& lastBackup) {
  if (!lastBackup.isValid()) return QStringLiteral("还没有备份过");
  return QStringLiteral("上次备份：%1").arg(lastBackup.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
}
