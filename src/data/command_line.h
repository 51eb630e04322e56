#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "data/data_module.h"

// The commands without a window (nutrition --group-report, --rerate, …) share this:
// one parser, one way to run a body, one exit convention.
enum CommandStatus : int { kCommandOk = 0, kCommandFailed = 1, kCommandUsage = 2 };

struct CommandArgs {
  QStringList values;              // the values after the command word
  QHash<QString, QString> options;  // "--pdf" → "out.pdf"
  QString option(const QString& name, const QString& fallback = {}) const { return options.value(name, fallback); }
  bool has(const QString& name) const { return options.contains(name); }
};

// What a command takes: its word, how many values follow it, which options (each with
// one value) it accepts, which flags (options without a value), and its usage line.
struct CommandSyntax {
  QString word;  // "--group-report"
  int valueCount = 0;
  QStringList valueOptions;  // "--pdf", "--operator"
  QStringList required;      // value options that must be given
  QStringList flags;
  QString usage;  // "用法: nutrition --group-report 文件 --pdf 输出.pdf [--operator 操作员帐号]"
};

// args[0] is the program. Anything beyond the syntax, a missing value, a repeated or
// missing required option gives nullopt.
std::optional<CommandArgs> ParseCommandArgs(const QStringList& args, const CommandSyntax& syntax);

// Parses, then runs the body with every message on standard error (questions answered
// No): the usage line and 2 when the arguments do not parse; 1 when the body ends by
// FailWith or any other error; otherwise what the body returns.
int RunCommand(const QStringList& args, const CommandSyntax& syntax, const std::function<int(const CommandArgs&)>& body);

// Writes one line to standard output or standard error in the locale's encoding.
void PrintOutputLine(const QString& text);
void PrintErrorLine(const QString& text);

// The program's connection for a command: frmDM when it is open, else one of its own,
// opened on DatabasePath for the command's lifetime. A database that does not open
// ends the command with "数据库连接出错" and the data module's sentence (FailWith).
class CommandConnection {
 public:
  CommandConnection();
  ~CommandConnection();
  CommandConnection(const CommandConnection&) = delete;
  CommandConnection& operator=(const CommandConnection&) = delete;

 private:
  TfrmDM own_;
  TfrmDM* previous_ = nullptr;
};

// True when any argument is the word: main() then runs the command without a display.
bool HasCommandWord(int argc, char** argv, const QString& word);
