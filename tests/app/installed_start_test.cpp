/*
 * Starts the built program as a real process and watches its merged output to check the first
 * start and the file permissions. It also covers a second copy and a damaged database. StartOn
 * runs it on a program folder from the test home; InstalledCopy copies the binary, help and seed
 * files into a separate prefix and starts it with only HOME and XDG_DATA_HOME set. Both poll the
 * output until the window trace appears or the process ends, and then kill it. The tracing and
 * message variables make the program report shown windows and messages in its output.
 */
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <sys/stat.h>

#include "data/backup_archive.h"
#include "data/data_folder_lock.h"
#include "data/database.h"
#include "data/settings.h"
#include "support/temp_home.h"

namespace {

int ModeOf(const QString& path) {
  struct stat st {};
  // Keeps only the permission and special bits. A path that cannot be examined gives -1, which
  // matches no expected mode.
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// The program started on a program folder of the build's layout (NUTRITION_HOME) with
// the extra environment; what it wrote by the time it ended or showed its first window.
struct Started {
  QString output;
  bool ended = false;
  int exitCode = -1;
};
Started StartOn(const QString& home, const QMap<QString, QString>& extra = {}) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // NUTRITION_DATA is removed so that a value in the test's own environment cannot send the
  // program to another data folder.
  env.remove("NUTRITION_DATA");
  env.insert("NUTRITION_HOME", home);
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("NUTRITION_SPLASH_MS", "0");
  env.insert("NUTRITION_MESSAGES_TO_STDERR", "1");
  env.insert("NUTRITION_TRACE_WINDOWS", "1");
  for (auto it = extra.cbegin(); it != extra.cend(); ++it) env.insert(it.key(), it.value());
  p.setProcessEnvironment(env);
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(NUTRITION_BINARY_DIR "/nutrition", {});
  QDeadlineTimer deadline(30000);
  // peek does not consume the output, so the readAll below still gets everything. Up to 1 MiB is
  // examined on each pass, and each wait lasts at most 100 ms.
  while (!deadline.hasExpired() && p.state() != QProcess::NotRunning &&
         !QString::fromUtf8(p.peek(1 << 20)).contains("window shown"))
    p.waitForReadyRead(100);
  Started s;
  // The exit code is kept only when the program ended by itself. A program still showing its
  // window is killed, and that is not an exit.
  s.ended = p.state() == QProcess::NotRunning;
  if (s.ended) s.exitCode = p.exitCode();
  s.output = QString::fromUtf8(p.readAll());
  p.kill();
  p.waitForFinished(3000);
  return s;
}

// The installed layout in a folder of its own: <prefix>/bin/nutrition beside
// <prefix>/share/nutrition with the help and the seed files.
struct InstalledCopy {
  QTemporaryDir dir;
  QString prefix() const { return dir.filePath("usr"); }
  QString dataHome() const { return dir.filePath("xdg/nutrition"); }
  QString database() const { return dataHome() + "/data1/Nutrition.mdb"; }

  InstalledCopy() {
    QDir().mkpath(prefix() + "/bin");
    QFile::copy(NUTRITION_BINARY_DIR "/nutrition", prefix() + "/bin/nutrition");
    QDir().mkpath(prefix() + "/share/nutrition/help");
    QFile::copy(NUTRITION_SOURCE_DIR "/resources/help/index.html", prefix() + "/share/nutrition/help/index.html");
    QDir().mkpath(prefix() + "/share/nutrition/seed");
    for (const QString& f : QDir(TempHome::SmallSeedDir()).entryList({"*.csv"}))
      QFile::copy(TempHome::SmallSeedDir() + '/' + f, prefix() + "/share/nutrition/seed/" + f);
  }

  // Starts the program as a user would and ends it once its first window is shown.
  QString start() {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Both variables are removed, so the program must find its files in the installed layout and
    // its data under XDG_DATA_HOME.
    env.remove("NUTRITION_HOME");
    env.remove("NUTRITION_DATA");
    env.insert("HOME", dir.filePath("home"));
    env.insert("XDG_DATA_HOME", dir.filePath("xdg"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("NUTRITION_SPLASH_MS", "0");
    env.insert("NUTRITION_MESSAGES_TO_STDERR", "1");
    env.insert("NUTRITION_TRACE_WINDOWS", "1");
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(prefix() + "/bin/nutrition", {});
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired() && p.state() != QProcess::NotRunning &&
           !QString::fromUtf8(p.peek(1 << 20)).contains("window shown"))
      p.waitForReadyRead(100);
    const QString out = QString::fromUtf8(p.readAll());
    p.kill();
    p.waitForFinished(3000);
    return out;
  }
};

TEST(InstalledProgram, MakesTheUsersDatabaseOnFirstStartAndNeverReplacesIt) {
  InstalledCopy installed;
  const QString first = installed.start();
  EXPECT_TRUE(first.contains("window shown: 登录")) << first.toStdString();
  // The first start creates the database under the user's data home, seeded from the copied files.
  ASSERT_TRUE(QFile::exists(installed.database()));
  // The kindergarten's data is the user's alone.
  EXPECT_EQ(ModeOf(installed.dataHome() + "/data1"), 0700);
  EXPECT_EQ(ModeOf(installed.database()), 0600);
  EXPECT_EQ(ModeOf(installed.dataHome() + "/data1/nutrition.lock"), 0600);
  // Nothing is written into the installation.
  EXPECT_FALSE(QFileInfo::exists(installed.prefix() + "/bin/data1"));
  EXPECT_FALSE(QFileInfo::exists(installed.prefix() + "/share/nutrition/data1"));
  {
    Database db(installed.database(), DatabasePassword());
    EXPECT_FALSE(db.query("SELECT 1 FROM FoodNutrition").empty());
    // A row written between the starts must survive the second start, so the database is not
    // re-seeded over existing data.
    db.exec("INSERT INTO StudentInfo (编号, 幼儿姓名, 状态) VALUES ('0001', '王小明', 1)");
  }
  const QString second = installed.start();
  EXPECT_TRUE(second.contains("window shown: 登录")) << second.toStdString();
  Database db(installed.database(), DatabasePassword());
  EXPECT_EQ(db.query("SELECT 1 FROM StudentInfo WHERE 幼儿姓名 = '王小明'").size(), 1u);
}

TEST(InstalledProgram, ADataFolderThatCannotBeMadeIsReportedInChinese) {
  InstalledCopy installed;
  // A file where the data folder should be.
  QDir().mkpath(installed.dir.filePath("xdg"));
  // An empty file named like the data home blocks the folder from being made. The start must
  // report this and end before the login window.
  QFile blocker(installed.dataHome());
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  const QString out = installed.start();
  EXPECT_TRUE(out.contains("无法在")) << out.toStdString();
  EXPECT_FALSE(out.contains("window shown: 登录"));
}

// The first copy holds the data folder's lock; a second one that cannot reach its
// socket (another TMPDIR) still ends before it opens the database.
TEST(SecondCopy, EndsUnderAnotherTmpdirWithoutTouchingTheDatabase) {
  TempHome home;
  // This lock stands in for a first running copy. The second copy gets its own TMPDIR, so it
  // cannot reach the first copy's socket. It must still end with status 0 before opening the
  // database.
  DataFolderLock first(home.home() + "data1");
  ASSERT_TRUE(first.tryLock());
  QTemporaryDir otherTmp;
  const Started second = StartOn(home.home(), {{"TMPDIR", otherTmp.path()}});
  EXPECT_TRUE(second.ended) << second.output.toStdString();
  EXPECT_EQ(second.exitCode, 0);
  EXPECT_FALSE(second.output.contains("window shown")) << second.output.toStdString();
  EXPECT_FALSE(second.output.contains("database opened")) << second.output.toStdString();
  first.unlock();
  // Once the lock is released, the same start runs normally and reaches the login window.
  const Started alone = StartOn(home.home(), {{"TMPDIR", otherTmp.path()}});
  EXPECT_TRUE(alone.output.contains("window shown: 登录")) << alone.output.toStdString();
}

TEST(DamagedDatabase, TheStartNamesTheLastBackupToRestoreFrom) {
  TempHome home;
  {
    Transaction tx(home.db());
    for (int i = 0; i < 3000; ++i)
      home.db().exec("insert into StudentInfo (编号, photo) values (?, randomblob(700))", {QString::number(5000 + i)});
    tx.commit();
  }
  QTemporaryDir outside;
  const QString archive = outside.filePath("Nutrition-20261213-080000.zip");
  // The backup is made before the damage, so this archive is the one the start should name.
  BackUpDatabase(home.db(), archive, DatabasePassword());
  home.dm().closeConnection();
  {
    QFile f(home.databasePath());
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // The damage here is made the same way as in the backup test: 64 bytes of 0xA5 written at
    // three quarters of the size, rounded down to 1024, plus 300.
    f.seek((f.size() * 3 / 4) / 1024 * 1024 + 300);
    f.write(QByteArray(64, '\xA5'));
  }
  const Started started = StartOn(home.home());
  EXPECT_TRUE(started.output.contains("数据库文件已损坏，继续使用会丢失数据。")) << started.output.toStdString();
  EXPECT_TRUE(started.output.contains(archive)) << started.output.toStdString();
  // The damage must be reported on its own, before any later step fails on the damaged file.
  EXPECT_FALSE(started.output.contains("更新幼儿信息时数据库出错"));
}

}  // namespace
