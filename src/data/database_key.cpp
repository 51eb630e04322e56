/*
 * Checks a proposed key and changes the database key in a fixed order: the refusal rules, a backup
 * archive under the old key, the rekey, a fresh connection that reads the file back under the new
 * key, and finally saving the key to settings. Each failure after the rekey calls RestoreOldKey
 * before FailWith, so the old key stays in force.
 */
#include "data/database_key.h"

#include <sqlcipher/sqlite3.h>

#include <QDir>

#include "data/backup_archive.h"
#include "data/backup_rules.h"
#include "data/clock.h"
#include "data/data_module.h"
#include "data/database.h"
#include "data/messages.h"
#include "data/operation_log.h"
#include "data/paths.h"
#include "data/settings.h"

// The first rule that fails decides the message; for example "abc" with a different confirmation
// gets the eight-character message, not the mismatch one.
QString DatabaseKeyRefusal(const QString& key, const QString& confirmation) {
  if (key.isEmpty()) return QStringLiteral("新密码不能为空！");
  if (key != key.trimmed()) return QStringLiteral("新密码的开头和结尾不能是空格！");
  if (key.size() < 8) return QStringLiteral("新密码至少要有8个字符！");
  if (key == QString::fromUtf8(kDefaultDatabasePassword)) return QStringLiteral("新密码不能与默认密码相同！");
  if (key != confirmation) return QStringLiteral("两次输入的新密码不一致，请重新输入！");
  return {};
}

namespace {
// Puts the old key back after a later step failed; the database stays readable either way.
void RestoreOldKey(const QString& oldKey) {
  // An error here is swallowed so that the caller's own FailWith message is the one reported.
  try {
    RekeyDatabase(Db(), oldKey);
  } catch (const DbError&) {
  }
}
}  // namespace

QString ChangeDatabaseKey(const QString& newKey, const QString& confirmation, const QString& backupFolder) {
  const QString refusal = DatabaseKeyRefusal(newKey, confirmation);
  if (!refusal.isEmpty()) FailWith(refusal);
  const QString folder = backupFolder.trimmed();
  if (folder.isEmpty()) FailWith(QStringLiteral("备份目的路径不能为空！"));
  if (!PrepareBackupFolder(folder)) FailWith(QStringLiteral("你输入的路径有误!"));
  const QString oldKey = DatabasePassword();
  const QString path = frmDM ? frmDM->path() : DatabasePath();

  // The archive is written before any key change, so it can always be opened with the old key.
  const QString archive = BackupArchivePath(folder, TimestampedBackupName(Now()));
  try {
    WriteBackupArchive(Db(), archive, oldKey);
  } catch (const std::exception&) {
    FailWith(QStringLiteral("备份失败，数据库密码没有修改。"));
  }
  TryLogOperation(Db(), QString::fromUtf8(LoggedAction::kBackup), archive);

  try {
    RekeyDatabase(Db(), newKey);
  } catch (const DbError& e) {
    // Masking with 0xff reduces an extended result code to its primary code, so
    // SQLITE_BUSY_SNAPSHOT (517) becomes 5, SQLITE_BUSY; this case skips RestoreOldKey because the
    // rekey changed nothing.
    const int code = e.code() & 0xff;
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
      FailWith(QStringLiteral("另一个程序正在使用数据库，数据库密码没有修改。\n请关闭使用该数据库的其他程序后再试。"));
    RestoreOldKey(oldKey);
    FailWith(QStringLiteral("修改数据库密码失败，数据库密码没有修改。"));
  }
  // What the next start will do: open the file anew with the new key.
  try {
    // A separate connection rather than Db(), so the check proves that the file on disk opens with
    // newKey alone.
    Database check(path, newKey);
    if (check.scalar(QStringLiteral("PRAGMA quick_check")).toString() != QLatin1String("ok"))
      throw DbError(SQLITE_CORRUPT, QStringLiteral("检查未通过"));
  } catch (const DbError&) {
    RestoreOldKey(oldKey);
    FailWith(QStringLiteral("修改数据库密码失败，数据库密码没有修改。"));
  }
  // The key is saved only after the file has passed the check.
  if (!SaveDatabasePassword(newKey)) {
    RestoreOldKey(oldKey);
    FailWith(QStringLiteral("无法写入%1，数据库密码没有修改。")
                 .arg(QDir::toNativeSeparators(DataDir() + QStringLiteral("settings.ini"))));
  }
  TryLogOperation(Db(), QString::fromUtf8(LoggedAction::kRekey), QStringLiteral("修改前的备份 %1").arg(archive));
  return archive;
}

QString DatabaseKeyChangedText(const QString& backupArchive) {
  QString text = QStringLiteral("数据库密码已修改。修改前的备份保存在 %1（使用原来的密码）。")
                     .arg(QDir::toNativeSeparators(backupArchive));
  if (DatabasePasswordFromEnvironment())
    text += QStringLiteral("\n数据库密码由环境变量 NUTRITION_DB_PASSWORD 给出：请把它改为新密码，否则下次无法打开数据库。");
  return text;
}
