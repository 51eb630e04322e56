#include "growth/rerate_cli.h"

#include <cstdio>
#include <cstring>

#include "data/data_module.h"
#include "data/messages.h"
#include "growth/growth_store.h"
#include "operators/operator_store.h"
#include "operators/password_rules.h"

namespace {

void PrintLine(std::FILE* to, const QString& text) {
  const QByteArray line = text.toLocal8Bit() + '\n';
  std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), to);
  std::fflush(to);
}

class StderrSink : public MessageSink {
 public:
  StderrSink() { previous_ = SetMessageSink(this); }
  ~StderrSink() override { SetMessageSink(previous_); }
  bool show(MessageKind, const QString&, const QString& text) override {
    PrintLine(stderr, text);
    return false;
  }

 private:
  MessageSink* previous_ = nullptr;
};

enum : int { kOk = 0, kFailed = 1, kUsage = 2 };

int Run(const QStringList& args) {
  QString account = QStringLiteral("001");
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--rerate")) continue;
    if (args[i] == QLatin1String("--operator") && i + 1 < args.size()) {
      account = args[++i];
      continue;
    }
    PrintLine(stderr, QStringLiteral("用法: nutrition --rerate [--operator 操作员帐号]"));
    return kUsage;
  }
  TfrmDM ownModule;
  TfrmDM* previous = frmDM;
  struct Restore {
    TfrmDM* previous;
    ~Restore() { frmDM = previous; }
  } restore{previous};
  if (!frmDM || !frmDM->connected()) {
    try {
      ownModule.DataModuleCreate();
    } catch (const std::exception&) {
      FailWith(QStringLiteral("数据库连接出错"));
    }
    frmDM = &ownModule;
  }
  std::optional<OperatorRecord> op;
  try {
    op = FindEnabledOperator(Db(), account.trimmed());
  } catch (const DbError&) {
    FailWith(QStringLiteral("数据库连接出错"));
  }
  if (!op) FailWith(QStringLiteral("此操作员不存在!"));
  if (!VerifyPassword(qEnvironmentVariable("NUTRITION_OPERATOR_PASSWORD"), op->PWD))
    FailWith(QStringLiteral("口令不正确,请重新输入!"));
  int rated = 0;
  try {
    AddMissingColumns(Db());
    rated = RerateExaminations(Db(), false);
  } catch (const DbError&) {
    FailWith(QStringLiteral("更新幼儿信息时数据库出错！"));
  }
  PrintLine(stdout, QStringLiteral("已重新评价 %1 条体检记录").arg(rated));
  return kOk;
}

}  // namespace

int RunRerateCommand(const QStringList& args) {
  StderrSink sink;
  int status = kFailed;
  runUserAction([&] { status = Run(args); });
  return status;
}

bool IsRerateCommand(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--rerate") == 0) return true;
  return false;
}
