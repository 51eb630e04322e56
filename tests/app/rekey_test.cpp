/*
 * Tests changing the database key, both by the --rekey command and through DatabaseKeyDialog, and
 * tests the DatabaseKeyRefusal rules. RunWith sends arguments to the rekey, restore or backup
 * command and captures their status, output and errors. OpensWith tells whether a file opens under
 * a given key. Each command reads its new key from the NUTRITION_NEW_DB_PASSWORD environment
 * variable. The command fixture adds an ordinary operator, closes the home connection and clears
 * the global frmDM so that commands open their own connection. Its destructor undoes both changes.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>

#include "app/backup_command.h"
#include "data/data_module.h"
#include "data/database_key.h"
#include "data/paths.h"
#include "data/settings.h"
#include "operators/database_key_dialog.h"
#include "operators/operator_store.h"
#include "data/password_hash.h"
#include "support/command_capture.h"
#include "support/window_test.h"

namespace {

// Mixes non-ASCII characters, a space and digits, and is long enough to pass the rules tested at
// the end.
const QString kNewKey = QStringLiteral("园所自己的 Key-2026");

CapturedRun RunWith(const QStringList& args) {
  // --rekey takes precedence over --restore, and any other argument list goes to the backup
  // command.
  const auto run = args.contains("--rekey")     ? RunRekeyCommand
                   : args.contains("--restore") ? RunRestoreCommand
                                                : RunBackupCommand;
  // Prepends the program name so the command sees a full argument list.
  return RunCapturing([&] { return run(QStringList{"nutrition"} + args); });
}

// Returns false both when opening fails and when the Operator table is empty, so true means the
// key decrypted the file and its rows are readable.
bool OpensWith(const QString& path, const QString& key) {
  try {
    Database db(path, key);
    return db.scalar("select count(*) from Operator").toInt() > 0;
  } catch (const DbError&) {
    return false;
  }
}

// The commands open their own connection, as in a scheduled run.
struct RekeyCommandFixture : WindowTest {
  RekeyCommandFixture() {
    // Operator '002' has an empty password and is the non-administrator that the refusal cases
    // use.
    home.db().exec("insert into Operator (OperatorName, Login, PWD, Status, type) values ('王老师','002',?,1,0)",
                   {HashPassword("")});
    // Closing the home connection leaves the file free; an open connection makes rekey refuse, as
    // the lock test shows.
    home.dm().closeConnection();
    previous = frmDM;
    frmDM = nullptr;
  }
  ~RekeyCommandFixture() override {
    frmDM = previous;
    // Unset so that later tests do not inherit a key.
    qunsetenv("NUTRITION_NEW_DB_PASSWORD");
  }
  // Plain concatenation works only if DataDir ends with a separator.
  QString ini() const { return DataDir() + "settings.ini"; }
  QStringList archives() const { return QDir(outside.path()).entryList({"Nutrition-*.zip"}, QDir::Files); }
  TfrmDM* previous = nullptr;
  QTemporaryDir outside;
};

TEST_F(RekeyCommandFixture, RekeyThenRestartWithTheNewKeyAndRestoreABackupOfTheRekeyedFile) {
  const QString defaultKey = QString::fromUtf8(kDefaultDatabasePassword);
  qputenv("NUTRITION_NEW_DB_PASSWORD", kNewKey.toUtf8());
  const CapturedRun rekey = RunWith({"--rekey", outside.path(), "--operator", "001"});
  ASSERT_EQ(rekey.status, 0) << rekey.errors.toStdString();
  EXPECT_TRUE(rekey.output.contains(QStringLiteral("数据库密码已修改"))) << rekey.output.toStdString();
  // The rekey writes a backup before it changes the key.
  ASSERT_EQ(archives().size(), 1) << "a backup under the old key comes first";

  // The file answers to the new key only; the key is kept for the owner's eyes alone.
  EXPECT_FALSE(OpensWith(home.databasePath(), defaultKey));
  EXPECT_TRUE(OpensWith(home.databasePath(), kNewKey));
  EXPECT_EQ(DatabasePassword(), kNewKey);
  EXPECT_FALSE(UsesDefaultDatabasePassword());
  // All group and other read and write bits must be clear, so only the owner can read the file
  // that stores the key.
  EXPECT_EQ(QFileInfo(ini()).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
            QFile::Permissions());

  // A restart opens it as the program does.
  {
    // A fresh data module has to find the new key by itself, and the rekey must appear in the
    // operation log.
    TfrmDM restarted;
    ASSERT_NO_THROW(restarted.DataModuleCreate());
    EXPECT_GE(restarted.db().scalar("select count(*) from OperationLog where what='修改数据库密码'").toInt(), 1);
  }

  // A backup of the rekeyed file restores.
  const CapturedRun backup = RunWith({"--backup", outside.path()});
  ASSERT_EQ(backup.status, 0) << backup.errors.toStdString();
  {
    Database db(home.databasePath(), kNewKey);
    // A row added after the backup must be gone once the restore completes, which proves the
    // archive replaced the file.
    db.exec("insert into StudentInfo (编号, 幼儿姓名) values ('0001', '小明')");
  }
  const CapturedRun restore = RunWith({"--restore", backup.output.trimmed(), "--operator", "001"});
  ASSERT_EQ(restore.status, 0) << restore.errors.toStdString();
  Database db(home.databasePath(), kNewKey);
  EXPECT_EQ(db.scalar("select count(*) from StudentInfo").toInt(), 0);
  EXPECT_EQ(db.scalar("select count(*) from OperationLog where what='数据恢复'").toInt(), 1);
}

TEST_F(RekeyCommandFixture, RefusalsLeaveTheKeyAsItWas) {
  const struct {
    const char* what;
    QStringList args;
    const char* newKey;
    int status;
    const char* sentence;
  } cases[] = {
      {"ordinary operator", {"--rekey", outside.path(), "--operator", "002"}, "long enough key", 1,
       "只有管理员才能修改数据库密码"},
      {"no new key", {"--rekey", outside.path()}, "", 1, "新密码不能为空！"},
      {"short key", {"--rekey", outside.path()}, "abc1234", 1, "新密码至少要有8个字符！"},
      {"built-in key", {"--rekey", outside.path()}, kDefaultDatabasePassword, 1, "新密码不能与默认密码相同！"},
      {"blank at the end", {"--rekey", outside.path()}, "long enough ", 1, "新密码的开头和结尾不能是空格！"},
      {"no folder", {"--rekey"}, "long enough key", 2, "用法: nutrition --rekey"},
  };
  // The cases share one fixture, so each case also proves that the earlier refusals left the
  // default key in place. Refusals exit with status 1 and a usage error exits with status 2.
  for (const auto& c : cases) {
    qputenv("NUTRITION_NEW_DB_PASSWORD", c.newKey);
    const CapturedRun run = RunWith(c.args);
    EXPECT_EQ(run.status, c.status) << c.what;
    EXPECT_TRUE(run.errors.contains(QString::fromUtf8(c.sentence))) << c.what << ": " << run.errors.toStdString();
    EXPECT_TRUE(OpensWith(home.databasePath(), QString::fromUtf8(kDefaultDatabasePassword))) << c.what;
    EXPECT_TRUE(UsesDefaultDatabasePassword()) << c.what;
  }
}

TEST_F(RekeyCommandFixture, RefusedWhileAnotherConnectionHoldsTheFile) {
  Database other(home.databasePath(), DatabasePassword());
  // BEGIN followed by a read holds a shared lock until COMMIT, and the COMMIT comes only after the
  // rekey attempt has finished.
  other.exec("BEGIN");
  other.scalar("select count(*) from StudentInfo");  // holds its read lock
  qputenv("NUTRITION_NEW_DB_PASSWORD", kNewKey.toUtf8());
  const CapturedRun run = RunWith({"--rekey", outside.path()});
  other.exec("COMMIT");
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.errors.contains(QStringLiteral("另一个程序正在使用数据库，数据库密码没有修改。"))) << run.errors.toStdString();
  EXPECT_TRUE(OpensWith(home.databasePath(), QString::fromUtf8(kDefaultDatabasePassword)));
  EXPECT_TRUE(UsesDefaultDatabasePassword());
}

// The window: the program's own connection goes on working under the new key.
class DatabaseKeyWindow : public WindowTestFor<DatabaseKeyDialog> {
 protected:
  // Makes the administrator, operator '001', the current operator.
  DatabaseKeyWindow() { CurrentOperator = {"001", "", "管理员", 1, 1}; }
  QTemporaryDir outside;
};

TEST_F(DatabaseKeyWindow, ChecksTheEntriesThenChangesTheKeyAfterABackup) {
  window->folderEdit()->setText(outside.path());
  window->keyEdit()->setText(kNewKey);
  window->confirmEdit()->setText(kNewKey + "x");
  ASSERT_TRUE(click(window.get(), QStringLiteral("修改")));
  EXPECT_EQ(sink.last(), QStringLiteral("两次输入的新密码不一致，请重新输入！"));
  EXPECT_TRUE(UsesDefaultDatabasePassword());

  window->confirmEdit()->setText(kNewKey);
  // The false answer declines the confirmation, and defaultNo shows that the box offers No as its
  // default.
  sink.answers.enqueue(false);
  ASSERT_TRUE(click(window.get(), QStringLiteral("修改")));
  EXPECT_TRUE(sink.boxes.last().defaultNo);
  EXPECT_TRUE(UsesDefaultDatabasePassword()) << "否 changes nothing";

  // No answer is queued this time, and the results below show that the change goes ahead.
  ASSERT_TRUE(click(window.get(), QStringLiteral("修改")));
  EXPECT_TRUE(sink.last().startsWith(QStringLiteral("数据库密码已修改。修改前的备份保存在 "))) << sink.last().toStdString();
  EXPECT_EQ(QDir(outside.path()).entryList({"Nutrition-*.zip"}, QDir::Files).size(), 1);
  EXPECT_EQ(DatabasePassword(), kNewKey);
  // The program's own connection keeps reading and writing after the key changes under it.
  EXPECT_EQ(home.db().scalar("select count(*) from Operator").toInt(), 1);
  home.db().exec("insert into StudentInfo (编号, 幼儿姓名) values ('0009', '小林')");
  EXPECT_TRUE(OpensWith(home.databasePath(), kNewKey));
  EXPECT_FALSE(OpensWith(home.databasePath(), QString::fromUtf8(kDefaultDatabasePassword)));
}

TEST(DatabaseKeyRules, RefusesWeakOrMistypedKeys) {
  EXPECT_EQ(DatabaseKeyRefusal("", ""), QStringLiteral("新密码不能为空！"));
  EXPECT_EQ(DatabaseKeyRefusal(" abcdefgh", " abcdefgh"), QStringLiteral("新密码的开头和结尾不能是空格！"));
  EXPECT_EQ(DatabaseKeyRefusal("abcdefg", "abcdefg"), QStringLiteral("新密码至少要有8个字符！"));
  EXPECT_EQ(DatabaseKeyRefusal(QString::fromUtf8(kDefaultDatabasePassword), QString::fromUtf8(kDefaultDatabasePassword)),
            QStringLiteral("新密码不能与默认密码相同！"));
  // The two entries differ only in the case of the last letter, so the comparison is
  // case-sensitive.
  EXPECT_EQ(DatabaseKeyRefusal("abcdefgh", "abcdefgH"), QStringLiteral("两次输入的新密码不一致，请重新输入！"));
  // Eight Chinese characters meet the eight-character minimum because length counts characters,
  // not bytes.
  EXPECT_EQ(DatabaseKeyRefusal("幼儿园的密码好长", "幼儿园的密码好长"), QString());
}

}  // namespace
