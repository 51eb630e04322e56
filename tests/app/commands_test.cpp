/*
 * Runs the built program as a separate process to check its command list. Every command in the
 * Commands() table must answer --help with its usage line. Each must reject an unknown option with
 * status 2. The same set of command words must appear in the --help output, in the built manual
 * page and in both command lists of the README. Words are pulled out by regular expressions and
 * compared as sorted lines, so a mismatch shows which word differs.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

#include "app/commands.h"
#include "support/temp_home.h"

namespace {

struct ProgramResult {
  int exitCode = -1;
  QString out, err;
};

// Waits up to 30 s. A run that does not end is killed and comes back with exitCode -1 and no
// output, which fails the callers' checks.
ProgramResult RunProgram(const QString& home, const QStringList& args) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // NUTRITION_HOME points the program at the temporary home. The offscreen platform lets it start
  // without a display.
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

QString ReadText(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The command words ("--backup") named after "nutrition " in a text; --help itself is
// how the list is asked for, not a command of it.
QSet<QString> CommandWords(const QString& text, const QString& linePattern) {
  QSet<QString> words;
  const QRegularExpression re(linePattern, QRegularExpression::MultilineOption);
  // Each match adds capture group 1. With MultilineOption, a pattern that begins with ^ matches at
  // the start of every line, not only at the start of the text.
  for (auto it = re.globalMatch(text); it.hasNext();) words.insert(it.next().captured(1));
  words.remove(QStringLiteral("--help"));
  return words;
}

// A set of words as one sorted line, so a failure shows which command is missing.
std::string Listed(const QSet<QString>& words) {
  QStringList list(words.begin(), words.end());
  list.sort();
  return list.join(QLatin1Char(' ')).toStdString();
}

// The README's command lists: the fenced block that follows each line naming `nutrition --help`.
QList<QSet<QString>> ReadmeCommandLists(const QString& readme) {
  QList<QSet<QString>> lists;
  const QStringList lines = readme.split(QLatin1Char('\n'));
  for (int i = 0; i < lines.size(); ++i) {
    // A line naming `nutrition --help` opens a list. The block is taken from the next line
    // starting with ``` up to the following one. If no fence follows, the block is empty and the
    // list comes out empty.
    if (!lines[i].contains(QStringLiteral("`nutrition --help`"))) continue;
    int j = i + 1;
    while (j < lines.size() && !lines[j].startsWith(QStringLiteral("```"))) ++j;
    QString block;
    for (++j; j < lines.size() && !lines[j].startsWith(QStringLiteral("```")); ++j) block += lines[j] + QLatin1Char('\n');
    lists << CommandWords(block, QStringLiteral("nutrition (--[a-z-]+)"));
  }
  return lists;
}

TEST(Commands, HelpManualPageAndReadmeNameTheSameCommands) {
  QSet<QString> table;
  for (const CommandEntry& c : Commands()) {
    table.insert(c.syntax->word);
    EXPECT_FALSE(c.summary.trimmed().isEmpty()) << "no summary for " << c.syntax->word.toStdString();
  }
  TempHome home;
  const ProgramResult help = RunProgram(home.home(), {"--help"});
  ASSERT_EQ(help.exitCode, 0) << help.err.toStdString();
  // Only lines that begin with the usage prefix count, so other mentions of a command in the help
  // text are not taken as commands.
  EXPECT_EQ(Listed(CommandWords(help.out, QStringLiteral("^用法: nutrition (--[a-z-]+)"))), Listed(table));

  QString manual = ReadText(QStringLiteral(NUTRITION_BINARY_DIR "/nutrition.1"));
  ASSERT_FALSE(manual.isEmpty()) << "the build writes nutrition.1";
  // The manual page writes hyphens as \-. They are turned back into plain hyphens before matching
  // the .B lines.
  manual.replace(QStringLiteral("\\-"), QStringLiteral("-"));
  EXPECT_EQ(Listed(CommandWords(manual, QStringLiteral("^\\.B nutrition (--[a-z-]+)"))), Listed(table));

  const QList<QSet<QString>> readme = ReadmeCommandLists(ReadText(QStringLiteral(NUTRITION_SOURCE_DIR "/README.md")));
  // Exactly two lists are expected. A third line naming `nutrition --help` would add a list and
  // fail this check.
  ASSERT_EQ(readme.size(), 2) << "a command list in the Chinese and in the English part";
  for (const QSet<QString>& list : readme) EXPECT_EQ(Listed(list), Listed(table));
}

TEST(Commands, WrongArgumentsGiveTheUsageLineAndStatusTwo) {
  TempHome home;
  for (const CommandEntry& c : Commands()) {
    // The unknown option is the only extra argument, so every command must treat anything it does
    // not know as a usage error.
    const ProgramResult r = RunProgram(home.home(), {c.syntax->word, "--no-such-option"});
    EXPECT_EQ(r.exitCode, 2) << c.syntax->word.toStdString();
    EXPECT_TRUE(r.err.contains(c.syntax->usage)) << r.err.toStdString();
  }
}

}  // namespace
