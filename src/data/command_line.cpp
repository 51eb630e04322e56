#include "data/command_line.h"

#include <cstdio>
#include <cstring>

#include "data/messages.h"

namespace {

void WriteLine(std::FILE* to, const QString& text) {
  const QByteArray line = text.toLocal8Bit() + '\n';
  std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), to);
  std::fflush(to);
}

// Every box of a command goes to standard error; questions are answered No.
class StderrSink : public MessageSink {
 public:
  StderrSink() { previous_ = SetMessageSink(this); }
  ~StderrSink() override { SetMessageSink(previous_); }
  bool show(MessageKind, const QString&, const QString& text) override {
    WriteLine(stderr, text);
    return false;
  }

 private:
  MessageSink* previous_ = nullptr;
};

}  // namespace

void PrintOutputLine(const QString& text) { WriteLine(stdout, text); }
void PrintErrorLine(const QString& text) { WriteLine(stderr, text); }

std::optional<CommandArgs> ParseCommandArgs(const QStringList& args, const CommandSyntax& syntax) {
  CommandArgs parsed;
  bool sawWord = false;
  for (int i = 1; i < args.size(); ++i) {
    const QString& a = args[i];
    if (a == syntax.word && !sawWord) {
      sawWord = true;
      for (int k = 0; k < syntax.valueCount; ++k) {
        if (i + 1 >= args.size() || args[i + 1].startsWith(QLatin1String("--"))) return std::nullopt;
        parsed.values << args[++i];
      }
    } else if (syntax.valueOptions.contains(a) && !parsed.options.contains(a) && i + 1 < args.size()) {
      parsed.options.insert(a, args[++i]);
    } else if (syntax.flags.contains(a) && !parsed.options.contains(a)) {
      parsed.options.insert(a, QString());
    } else {
      return std::nullopt;
    }
  }
  if (!sawWord) return std::nullopt;
  for (const QString& name : syntax.required)
    if (parsed.option(name).isEmpty()) return std::nullopt;
  return parsed;
}

int RunCommand(const QStringList& args, const CommandSyntax& syntax, const std::function<int(const CommandArgs&)>& body) {
  StderrSink sink;
  const std::optional<CommandArgs> parsed = ParseCommandArgs(args, syntax);
  if (!parsed) {
    PrintErrorLine(syntax.usage);
    return kCommandUsage;
  }
  int status = kCommandFailed;
  runUserAction([&] { status = body(*parsed); });
  return status;
}

CommandConnection::CommandConnection() : previous_(frmDM) {
  if (frmDM && frmDM->connected()) return;
  try {
    own_.DataModuleCreate();
  } catch (const std::exception& e) {
    // The login's sentence first, then what was wrong with the file.
    FailWith(QStringLiteral("数据库连接出错\n") + ExceptionText(e));
  }
  frmDM = &own_;
}

CommandConnection::~CommandConnection() { frmDM = previous_; }

bool HasCommandWord(int argc, char** argv, const QString& word) {
  const QByteArray w = word.toLocal8Bit();
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], w.constData()) == 0) return true;
  return false;
}
