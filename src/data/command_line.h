#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

#include "data/data_module.h"
#include "data/messages.h"

// What every command without a window shares: exit statuses, the error line on
// standard error, the message sink that sends boxes there and the option parser.
enum CommandStatus : int { kCommandOk = 0, kCommandFailed = 1, kCommandUsage = 2 };

void PrintCommandError(const QString& text);
void PrintCommandOutput(const QString& text);

// While it lives, every box goes to standard error and questions are answered No.
class CommandMessages : public MessageSink {
 public:
  CommandMessages() { previous_ = SetMessageSink(this); }
  ~CommandMessages() override { SetMessageSink(previous_); }
  bool show(MessageKind kind, const QString& caption, const QString& text) override;

 private:
  MessageSink* previous_ = nullptr;
};

// "--name value" pairs after the program name. Nullopt on an option that is not in
// the list, or one without its value.
std::optional<QHash<QString, QString>> ParseCommandOptions(const QStringList& args, const QStringList& known);

// True when argv holds the option (main() decides before QApplication exists).
bool HasCommandOption(int argc, char** argv, const char* option);

// The program's connection for a command: its own, on DatabasePath, when none is open;
// the previous one is put back at the end. The constructor throws what opening throws.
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
