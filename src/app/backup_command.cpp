#include "app/backup_command.h"

#include <QFileInfo>
#include <QLocalSocket>
#include <QWidget>
#include <optional>

#include "app/single_instance.h"
#include "data/backup_archive.h"
#include "data/backup_rules.h"
#include "data/clock.h"
#include "data/command_line.h"
#include "data/data_module.h"
#include "data/messages.h"
#include "data/paths.h"
#include "data/settings.h"
#include "operators/operator_store.h"

namespace {

const char* const kUsageText =
    "用法: nutrition --backup 目录 | nutrition --restore 备份文件 [--operator 操作员帐号]";

// A copy of the program answers on its single-instance socket. Nothing is sent, so
// the running copy is not disturbed.
bool ProgramIsRunning() {
  QLocalSocket socket;
  socket.connectToServer(SingleInstance(DataDir()).serverName());
  const bool running = socket.waitForConnected(500);
  socket.abort();
  return running;
}

void OpenConnection(std::optional<CommandConnection>& connection) {
  try {
    connection.emplace();
  } catch (const std::exception& e) {
    FailWith(ExceptionText(e));
  }
}

int Backup(const QString& folder) {
  if (!PrepareBackupFolder(folder.trimmed())) FailWith(QStringLiteral("你输入的路径有误!"));
  std::optional<CommandConnection> connection;
  OpenConnection(connection);
  const QString archive = BackupArchivePath(folder, TimestampedBackupName(Now()));
  try {
    WriteBackupArchive(Db(), archive, DatabasePassword());
  } catch (const std::exception&) {
    FailWith(QStringLiteral("备份失败！"));
  }
  PrintCommandOutput(archive);
  return kCommandOk;
}

int Restore(const QString& archive, const QString& account) {
  if (ProgramIsRunning()) FailWith(QStringLiteral("程序正在运行，请先退出程序再恢复备份"));
  std::optional<CommandConnection> connection;
  OpenConnection(connection);
  if (CheckCommandOperator(Db(), account).type != 1) FailWith(QStringLiteral("只有管理员才能恢复备份"));
  if (archive.trimmed().isEmpty()) FailWith(QStringLiteral("请选择原来备份的数据库！"));
  if (!QFileInfo(archive.trimmed()).isFile()) FailWith(QStringLiteral("此备份文件不存在！"));
  const RestoreCheck outcome = RestoreBackupArchive(archive.trimmed());
  if (outcome == RestoreCheck::NotABackup) ShowInfo(QStringLiteral("      您所选的备份不是准确的备份!          "));
  if (outcome != RestoreCheck::Ready) FailWith(QStringLiteral("恢复备份失败！"));
  PrintCommandOutput(QStringLiteral("恢复备份正确完成，原数据库保存为 %1")
                         .arg(DatabasePath() + QString::fromLatin1(kBeforeRestoreSuffix)));
  return kCommandOk;
}

int Run(const QStringList& args) {
  const auto options = ParseCommandOptions(
      args, {QStringLiteral("--backup"), QStringLiteral("--restore"), QStringLiteral("--operator")});
  const bool backup = options && options->contains(QStringLiteral("--backup"));
  const bool restore = options && options->contains(QStringLiteral("--restore"));
  if (!options || backup == restore || (backup && options->contains(QStringLiteral("--operator")))) {
    PrintCommandError(QString::fromUtf8(kUsageText));
    return kCommandUsage;
  }
  if (backup) return Backup(options->value(QStringLiteral("--backup")));
  return Restore(options->value(QStringLiteral("--restore")),
                 options->value(QStringLiteral("--operator"), QStringLiteral("001")));
}

}  // namespace

int RunBackupCommand(const QStringList& args) {
  CommandMessages sink;
  int status = kCommandFailed;
  runUserAction([&] { status = Run(args); });
  return status;
}

bool IsBackupCommand(int argc, char** argv) {
  return HasCommandOption(argc, argv, "--backup") || HasCommandOption(argc, argv, "--restore");
}
