#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "data/database.h"
#include "data/settings.h"
#include "support/temp_home.h"

namespace {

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
  ASSERT_TRUE(QFile::exists(installed.database()));
  // Nothing is written into the installation.
  EXPECT_FALSE(QFileInfo::exists(installed.prefix() + "/bin/data1"));
  EXPECT_FALSE(QFileInfo::exists(installed.prefix() + "/share/nutrition/data1"));
  {
    Database db(installed.database(), DatabasePassword());
    EXPECT_FALSE(db.query("SELECT 1 FROM FoodNutrition").empty());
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
  QFile blocker(installed.dataHome());
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  const QString out = installed.start();
  EXPECT_TRUE(out.contains("无法在")) << out.toStdString();
  EXPECT_FALSE(out.contains("window shown: 登录"));
}

}  // namespace
