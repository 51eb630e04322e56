#include <gtest/gtest.h>

#include <QProcess>

#include "app/commands.h"
#include "support/temp_home.h"

namespace {

struct ProgramResult {
  int exitCode = -1;
  QString out, err;
};

ProgramResult RunProgram(const QString& home, const QStringList& args) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("NUTRITION_HOME", home);
  env.insert("QT_QPA_PLATFORM", "offscreen");
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(NUTRITION_BINARY_DIR "/nutrition"), args);
  ProgramResult r;
  if (!p.waitForFinished(30000)) {
    p.kill();
    p.waitForFinished(3000);
    return r;
  }
  r.exitCode = p.exitCode();
  r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
  r.err = QString::fromLocal8Bit(p.readAllStandardError());
  return r;
}

TEST(Commands, HelpListsEveryCommandsUsage) {
  TempHome home;
  const ProgramResult r = RunProgram(home.home(), {"--help"});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  ASSERT_FALSE(Commands().isEmpty());
  for (const CommandEntry& c : Commands()) {
    EXPECT_TRUE(c.syntax->usage.startsWith("用法: nutrition " + c.syntax->word)) << c.syntax->usage.toStdString();
    EXPECT_TRUE(r.out.contains(c.syntax->usage)) << c.syntax->word.toStdString();
  }
}

TEST(Commands, WrongArgumentsGiveTheUsageLineAndStatusTwo) {
  TempHome home;
  for (const CommandEntry& c : Commands()) {
    const ProgramResult r = RunProgram(home.home(), {c.syntax->word, "--no-such-option"});
    EXPECT_EQ(r.exitCode, 2) << c.syntax->word.toStdString();
    EXPECT_TRUE(r.err.contains(c.syntax->usage)) << r.err.toStdString();
  }
}

}  // namespace
