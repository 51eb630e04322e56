/*
 * Runs backup, restore and database-key changes from the command line without opening a window.
 * Each CommandSyntax names its word, its value count and its value options, and RunCommand binds
 * it to the function that does the work. Failures go through FailWith with the same sentences the
 * window uses. Restore and rekey first try the data folder's lock, then open a CommandConnection
 * and require an operator of type 1 before changing anything.
 */
#include "app/backup_command.h"

#include <QFileInfo>
#include <QWidget>

#include "data/backup_archive.h"
#include "data/backup_rules.h"
#include "data/clock.h"
#include "data/command_line.h"
#include "data/data_folder_lock.h"
#include "data/data_module.h"
#include "data/database_key.h"
#include "data/messages.h"
#include "data/operation_log.h"
#include "data/paths.h"
#include "data/settings.h"
#include "operators/operator_login.h"

const CommandSyntax kBackupCommand{.word = QStringLiteral("--backup"),
                                   .valueCount = 1,
                                   .usage = QStringLiteral("用法: nutrition --backup 目录")};
// --operator is listed as an option that takes a value, read later with args.option.
const CommandSyntax kRestoreCommand{
    .word = QStringLiteral("--restore"),
    .valueCount = 1,
    .valueOptions = {QStringLiteral("--operator")},
    .usage = QStringLiteral("用法: nutrition --restore 备份文件 [--operator 操作员帐号]")};
const CommandSyntax kRekeyCommand{
    .word = QStringLiteral("--rekey"),
    .valueCount = 1,
    .valueOptions = {QStringLiteral("--operator")},
    .usage = QStringLiteral("用法: nutrition --rekey 备份目录 [--operator 操作员帐号]（新数据库密码从 NUTRITION_NEW_DB_PASSWORD 读取）")};

namespace {

int Backup(const CommandArgs& args) {
  const QString folder = args.values.value(0);
  // The archive name comes from the current time, and its destination is checked before the folder
  // is made.
  const QString archive = BackupArchivePath(folder, TimestampedBackupName(Now()));
  // Before anything is made there.
  const QString refusal = BackupDestinationRefusal(archive, DatabasePath());
  if (!refusal.isEmpty()) FailWith(refusal);
  if (!PrepareBackupFolder(folder.trimmed())) FailWith(QStringLiteral("你输入的路径有误!"));
  // Kept for the rest of the function, while Db() is in use.
  CommandConnection connection;
  try {
    BackUpDatabase(Db(), archive, DatabasePassword());
  } catch (const BackupRefused& e) {
    FailWith(e.sentence());
  } catch (const std::exception&) {
    FailWith(QStringLiteral("备份失败！"));
  }
  // Logged only after the archive has been written.
  TryLogOperation(Db(), QString::fromUtf8(LoggedAction::kBackup), archive);
  PrintOutputLine(archive);
  return kCommandOk;
}

int Restore(const CommandArgs& args) {
  const QString archive = args.values.value(0).trimmed();
  // The running program holds the data folder's lock for as long as it runs.
  DataFolderLock running(DataDir());
  // A failed lock refuses only when the data folder exists; with no folder yet, the restore goes
  // on.
  if (!running.tryLock() && QFileInfo(DataDir()).isDir())
    FailWith(QStringLiteral("程序正在运行，请先退出程序再恢复备份"));
  CommandConnection connection;
  // Type 1 is the administrator, as the refusal sentence states.
  if (CheckCommandOperator(Db(), args.option(QStringLiteral("--operator"))).type != 1)
    FailWith(QString::fromUtf8(kRestoreNeedsAdministrator));
  if (archive.isEmpty()) FailWith(QStringLiteral("请选择原来备份的数据库！"));
  if (!QFileInfo(archive).isFile()) FailWith(QStringLiteral("此备份文件不存在！"));
  QString why;
  const RestoreCheck outcome = RestoreBackupArchive(archive, &why);
  // For NotABackup the reason is shown first; the next check still ends with the general failure,
  // since the outcome is not Ready.
  if (outcome == RestoreCheck::NotABackup) ShowInfo(NotABackupText(why));
  if (outcome != RestoreCheck::Ready) FailWith(QStringLiteral("恢复备份失败！"));
  // The log entry is written straight into the database file that is now at DatabasePath().
  LogOperationInFile(DatabasePath(), DatabasePassword(), QString::fromUtf8(LoggedAction::kRestore), archive);
  PrintOutputLine(QStringLiteral("恢复备份正确完成，原数据库保存为 %1")
                      .arg(DatabasePath() + QString::fromLatin1(kBeforeRestoreSuffix)));
  PrintOutputLine(QStringLiteral("备份中的操作员和密码已经一起恢复，请用备份时的操作员和密码登录。"));
  return kCommandOk;
}

int Rekey(const CommandArgs& args) {
  // Held until the new key is in place, as the running program holds it for its whole run.
  DataFolderLock running(DataDir());
  if (!running.tryLock() && QFileInfo(DataDir()).isDir())
    FailWith(QStringLiteral("程序正在运行，请先退出程序再修改数据库密码"));
  CommandConnection connection;
  if (CheckCommandOperator(Db(), args.option(QStringLiteral("--operator"))).type != 1)
    FailWith(QStringLiteral("只有管理员才能修改数据库密码"));
  const QString key = qEnvironmentVariable("NUTRITION_NEW_DB_PASSWORD");
  // The environment value is passed as both key arguments; the returned archive path is what gets
  // printed.
  const QString archive = ChangeDatabaseKey(key, key, args.values.value(0));
  PrintOutputLine(DatabaseKeyChangedText(archive));
  return kCommandOk;
}

}  // namespace

// Each entry point pairs its syntax with its worker, so that argument checking and usage output
// happen the same way for all three.
int RunBackupCommand(const QStringList& args) { return RunCommand(args, kBackupCommand, Backup); }
int RunRestoreCommand(const QStringList& args) { return RunCommand(args, kRestoreCommand, Restore); }
int RunRekeyCommand(const QStringList& args) { return RunCommand(args, kRekeyCommand, Rekey); }
