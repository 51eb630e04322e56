/*
 * Runs the backup and restore commands in-process, as main() would, and checks their exit status,
 * their output and the database file they leave. The fixture adds a second operator, then closes
 * the test's own connection and sets frmDM to null so that each command opens the database itself.
 * The destructor puts frmDM back and clears the password variable. Status 0 means done, 1 a
 * refusal with a message, and 2 a usage error whose message begins with the command's usage line.
 * Refusals are checked to leave the database bytes unchanged.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QWidget>

#include "app/backup_command.h"
#include "app/single_instance.h"
#include "data/data_module.h"
#include "data/paths.h"
#include "data/settings.h"
#include "operators/operator_store.h"
#include "data/password_hash.h"
#include "support/command_capture.h"
#include "support/window_test.h"

namespace {

CapturedRun RunCommand(const QStringList& args) {
  // As main() dispatches: the restore when it is asked for, else the backup.
  const auto run = args.contains("--restore") ? RunRestoreCommand : RunBackupCommand;
  // "nutrition" stands in as the program name, so the command sees its arguments where a real
  // command line would put them.
  return RunCapturing([&] { return run(QStringList{"nutrition"} + args); });
}

QByteArray readAll(const QString& path) {
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

struct BackupCommandFixture : WindowTest {
  BackupCommandFixture() {
    // The new operator's type is 0 and its password is the hash of the empty string. The refusal
    // test logs in as this account with no password.
    home.db().exec("insert into Operator (OperatorName, Login, PWD, Status, type) values ('王老师','002',?,1,0)",
                   {HashPassword("")});
    // The commands open their own connection, as they do in a scheduled run.
    home.dm().closeConnection();
    previous = frmDM;
    frmDM = nullptr;
  }
  ~BackupCommandFixture() override {
    frmDM = previous;
    qunsetenv("NUTRITION_OPERATOR_PASSWORD");
  }
  // Each call opens a fresh connection, so the count reflects what is on disk after a command has
  // run.
  int children() {
    Database db(home.databasePath(), DatabasePassword());
    return db.scalar("select count(*) from StudentInfo").toInt();
  }
  void addChild() {
    Database db(home.databasePath(), DatabasePassword());
    db.exec("insert into StudentInfo (编号, 幼儿姓名) values ('0001', '小明')");
  }
  TfrmDM* previous = nullptr;
  QTemporaryDir outside;
};

// On success the archive's path is the only output. The child added after the backup must be gone
// once that archive is restored. The file that was replaced is kept beside the database with the
// .before-restore suffix.
TEST_F(BackupCommandFixture, BackupThenRestoreBringsBackTheData) {
  const CapturedRun backup = RunCommand({"--backup", outside.path()});
  ASSERT_EQ(backup.status, 0) << backup.errors.toStdString();
  const QString archive = backup.output.trimmed();
  EXPECT_TRUE(archive.startsWith(outside.path() + "/Nutrition-")) << archive.toStdString();
  EXPECT_TRUE(archive.endsWith(".zip"));
  EXPECT_TRUE(QFile::exists(archive));

  addChild();
  ASSERT_EQ(children(), 1);
  const CapturedRun restore = RunCommand({"--restore", archive});
  ASSERT_EQ(restore.status, 0) << restore.errors.toStdString();
  EXPECT_EQ(children(), 0);
  EXPECT_TRUE(QFile::exists(home.databasePath() + ".before-restore"));
}

TEST_F(BackupCommandFixture, UsageErrorsAndRefusals) {
  const struct {
    QStringList args;
    const char* usage;
  } usageErrors[] = {
      {{}, "用法: nutrition --backup"},
      {{"--backup"}, "用法: nutrition --backup"},
      {{"--backup", "/tmp", "--restore", "x"}, "用法: nutrition --restore"},
      {{"--backup", "/tmp", "--operator", "001"}, "用法: nutrition --backup"},
      {{"--restore", "x", "-v"}, "用法: nutrition --restore"},
  };
  // Each bad argument list must give status 2, and the message must start with the usage line of
  // the command that was chosen.
  for (const auto& w : usageErrors) {
    const CapturedRun r = RunCommand(w.args);
    EXPECT_EQ(r.status, 2) << w.args.join(' ').toStdString();
    EXPECT_TRUE(r.errors.startsWith(w.usage)) << r.errors.toStdString();
  }
  const CapturedRun badFolder = RunCommand({"--backup", outside.path() + "/no/such"});
  EXPECT_EQ(badFolder.status, 1);
  EXPECT_EQ(badFolder.errors.trimmed(), QString("你输入的路径有误!"));

  const QByteArray before = readAll(home.databasePath());
  // The refusals are checked in this order: an operator who is not an administrator, then a wrong
  // password from the environment, then an archive that does not exist.
  const CapturedRun ordinary = RunCommand({"--restore", outside.path() + "/x.zip", "--operator", "002"});
  EXPECT_EQ(ordinary.status, 1);
  EXPECT_EQ(ordinary.errors.trimmed(), QString("只有管理员才能恢复备份"));
  qputenv("NUTRITION_OPERATOR_PASSWORD", "wrong");
  // The password is taken from NUTRITION_OPERATOR_PASSWORD. It is cleared again so the next call
  // gets past the password check and reaches the archive check.
  EXPECT_EQ(RunCommand({"--restore", outside.path() + "/x.zip"}).errors.trimmed(), QString("口令不正确,请重新输入!"));
  qunsetenv("NUTRITION_OPERATOR_PASSWORD");
  EXPECT_EQ(RunCommand({"--restore", outside.path() + "/x.zip"}).errors.trimmed(), QString("此备份文件不存在！"));
  QFile junk(outside.path() + "/junk.zip");
  junk.open(QIODevice::WriteOnly);
  // The file starts with the bytes of a zip header but is not a zip. The restore must fail and
  // leave the database exactly as before.
  junk.write("PK not really");
  junk.close();
  const CapturedRun wrong = RunCommand({"--restore", junk.fileName()});
  EXPECT_EQ(wrong.status, 1);
  EXPECT_EQ(wrong.errors.trimmed(), QString("恢复备份失败！"));
  EXPECT_EQ(readAll(home.databasePath()), before);
}

TEST_F(BackupCommandFixture, RestoreIsRefusedWhileTheProgramRuns) {
  const QString archive = RunCommand({"--backup", outside.path()}).output.trimmed();
  // The running program holds the data folder's lock, by whatever route it reached it.
  const QString link = outside.path() + "/route";
  // The lock is taken through a symlinked route to the home folder. The restore is still refused,
  // so the check does not depend on the path spelling.
  ASSERT_TRUE(QFile::link(home.home(), link));
  SingleInstance running(link + "/data1");
  ASSERT_TRUE(running.listen());
  addChild();
  const QByteArray before = readAll(home.databasePath());
  const CapturedRun r = RunCommand({"--restore", archive});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.errors.trimmed(), QString("程序正在运行，请先退出程序再恢复备份"));
  EXPECT_EQ(readAll(home.databasePath()), before);
}

TEST_F(BackupCommandFixture, BackupIntoTheDataFolderOrOfADamagedDatabaseIsRefused) {
  const QByteArray before = readAll(home.databasePath());
  // Both the data folder and a folder below it are refused. The folder that does not exist must
  // not be created by the attempt.
  const CapturedRun intoData = RunCommand({"--backup", home.home() + "data1"});
  EXPECT_EQ(intoData.status, 1);
  EXPECT_TRUE(intoData.errors.startsWith("不能把备份保存在数据文件夹")) << intoData.errors.toStdString();
  const CapturedRun below = RunCommand({"--backup", home.home() + "data1/new"});
  EXPECT_EQ(below.status, 1);
  EXPECT_FALSE(QFileInfo::exists(home.home() + "data1/new"));
  EXPECT_EQ(readAll(home.databasePath()), before);

  const CapturedRun good = RunCommand({"--backup", outside.path()});
  ASSERT_EQ(good.status, 0) << good.errors.toStdString();
  {
    Database db(home.databasePath(), DatabasePassword());
    Transaction tx(db);
    // About 3000 × 700 bytes of random blobs make the file large enough that the damage below
    // lands in stored data, well past the file's start.
    for (int i = 0; i < 3000; ++i)
      db.exec("insert into StudentInfo (编号, photo) values (?, randomblob(700))", {QString::number(5000 + i)});
    tx.commit();
  }
  {
    QFile f(home.databasePath());
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // The offset is three quarters of the size, rounded down to a multiple of 1024, plus 300. For
    // a 2,600,000-byte file that is 1,949,696 + 300 = 1,949,996, where 64 bytes of 0xA5 are
    // written.
    f.seek((f.size() * 3 / 4) / 1024 * 1024 + 300);
    f.write(QByteArray(64, '\xA5'));
  }
  const QStringList archivesBefore = QDir(outside.path()).entryList(QDir::Files);
  const CapturedRun damaged = RunCommand({"--backup", outside.path()});
  EXPECT_EQ(damaged.status, 1);
  EXPECT_TRUE(damaged.errors.startsWith("数据库已损坏，备份未完成")) << damaged.errors.toStdString();
  // The refusal names the last good archive to restore from, and no new archive appears in the
  // folder.
  EXPECT_TRUE(damaged.errors.contains(good.output.trimmed())) << damaged.errors.toStdString();
  EXPECT_EQ(QDir(outside.path()).entryList(QDir::Files), archivesBefore);
}

}  // namespace
