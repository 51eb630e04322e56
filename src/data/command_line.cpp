/*
 * Gives commands run without a window their output lines, a message sink that prints boxes, option
 * parsing and a connection that swaps frmDM for the command's lifetime.
 */
#include "data/command_line.h"

#include <cstdio>
#include <cstring>

namespace {
void writeLine(std::FILE* stream, const QString& text) {
  // Flushed after each line, so nothing stays buffered when the command exits.
  const QByteArray line = text.toLocal8Bit() + '\n';
  std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stream);
  std::fflush(stream);
}
}  // namespace

void PrintCommandError(const QString& text) { writeLine(stderr, text); }
void PrintCommandOutput(const QString& text) { writeLine(stdout, text); }

bool CommandMessages::show(MessageKind, const QString&, const QString& text) {
  PrintCommandError(text);
  // False is the answer No to every question.
  return false;
}

std::optional<QHash<QString, QString>> ParseCommandOptions(const QStringList& args, const QStringList& known) {
  QHash<QString, QString> values;
  for (int i = 1; i < args.size(); ++i) {
    // The scan starts after the program name; an unknown word, or a known option as the last
    // argument, rejects the whole line, and a repeated option keeps its last value.
    if (!known.contains(args[i]) || i + 1 >= args.size()) return std::nullopt;
    values.insert(args[i], args[i + 1]);
    ++i;
  }
  return values;
}

bool HasCommandOption(int argc, char** argv, const char* option) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], option) == 0) return true;
  return false;
}

CommandConnection::CommandConnection() : previous_(frmDM) {
  // An already open connection is borrowed and own_ stays unopened; the destructor restores the
  // same pointer either way.
  if (frmDM && frmDM->connected()) return;
  own_.DataModuleCreate();
  frmDM = &own_;
}

CommandConnection::~CommandConnection() { frmDM = previous_; }
