#include "data/backup_rules.h"

QString BackupArchivePath(const QString& destination, const QString& fileName) {
  QString folder = destination.trimmed();
  if (!folder.endsWith('/')) folder += '/';
  return folder + fileName.trimmed();
}

bool IsBackupEntryList(const QStringList& entries) {
  return !entries.isEmpty() && entries.contains(QString::fromLatin1(kBackupEntryName), Qt::CaseSensitive);
}

QString TimestampedBackupName(const QDateTime& when) {
  return QStringLiteral("Nutrition-%1.zip").arg(when.toString(QStringLiteral("yyyyMMdd-HHmmss")));
}

QStringList RequiredBackupTables() {
  // The tables every version of the database has had; later versions add columns.
  return {QStringLiteral("Operator"),     QStringLiteral("StudentInfo"), QStringLiteral("TGFY"),
          QStringLiteral("FoodNutrition"), QStringLiteral("MenuTemplate"), QStringLiteral("YYbz"),
          QStringLiteral("zaocan"),        QStringLiteral("renshu"),       QStringLiteral("food")};
}
