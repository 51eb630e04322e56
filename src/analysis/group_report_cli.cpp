#include "analysis/group_report_cli.h"

#include <QFile>
#include <cstdio>
#include <cstring>

#include "analysis/group_report.h"
#include "data/clock.h"
#include "data/data_module.h"
#include "data/messages.h"
#include "data/user_action.h"
#include "export/report_template.h"
#include "operators/operator_store.h"
#include "operators/password_rules.h"

void PrintCommandError(const QString& text) {
  const QByteArray line = text.toLocal8Bit() + '\n';
  std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
  std::fflush(stderr);
}

ReportCommandSession::ReportCommandSession() {
  previousSink_ = SetMessageSink(this);
  previousModule_ = frmDM;
}

ReportCommandSession::~ReportCommandSession() {
  frmDM = previousModule_;
  SetMessageSink(previousSink_);
}

bool ReportCommandSession::show(MessageKind, const QString&, const QString& text) {
  PrintCommandError(text);
  return false;
}

QString ReportCommandSession::login(const QString& account) {
  // The connection: the command's own when the program has none open.
  if (!frmDM || !frmDM->connected()) {
    try {
      ownModule_.DataModuleCreate();
    } catch (const std::exception& e) {
      FailWith(ExceptionText(e));
    }
    frmDM = &ownModule_;
  }
  // The login's checks and sentences.
  const std::optional<OperatorRecord> op =
      FailOnDbError(QStringLiteral("数据库连接出错"), [&] { return FindEnabledOperator(Db(), account.trimmed()); });
  if (!op) FailWith(QStringLiteral("此操作员不存在!"));
  const QString password = qEnvironmentVariable("NUTRITION_OPERATOR_PASSWORD");
  if (!VerifyPassword(password, op->PWD)) FailWith(QStringLiteral("口令不正确,请重新输入!"));
  return op->OperatorName;
}

namespace {

// Exit statuses.
enum : int { kOk = 0, kFailed = 1, kUsage = 2 };

const char* const kUsageText =
    "用法: nutrition --group-report 文件 --pdf 输出.pdf [--operator 操作员帐号]";

int Run(const QStringList& args, ReportCommandSession& session) {
  QString file, pdf, account = QStringLiteral("001");
  for (int i = 1; i < args.size(); ++i) {
    const QString& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == QLatin1String("--group-report") && hasValue)
      file = args[++i];
    else if (a == QLatin1String("--pdf") && hasValue)
      pdf = args[++i];
    else if (a == QLatin1String("--operator") && hasValue)
      account = args[++i];
    else {
      PrintCommandError(QString::fromUtf8(kUsageText));
      return kUsage;
    }
  }
  if (file.isEmpty() || pdf.isEmpty()) {
    PrintCommandError(QString::fromUtf8(kUsageText));
    return kUsage;
  }

  const QString operatorName = session.login(account);

  const GroupFileContent content = ReadGroupFile(file);
  GroupSetup setup = DefaultGroupSetup(Today());
  if (content.hasSetup) setup = SetupFromFile(setup, content.setup);

  const GroupStandardResult standard =
      FailOnDbError(QStringLiteral("查询数据库出错！"), [&] { return FormGroupStandard(Db(), setup); });
  // The window's sentence for a file whose head counts do not read.
  if (!standard.weights.ok) FailWith(kGroupFileBroken);
  if (standard.W == 0) ShowInfo(QStringLiteral("没有加入人数"));

  const IntakeAnalysis analysis = FailOnDbError(
      QStringLiteral("打开食物库出错"), [&] { return GroupIntakeAnalysis(Db(), standard, IntakeRowsOf(content.foods)); });

  CheckReportList(true, analysis.rows().size());
  ReportTemplate report;
  FillGroupReport(report, GroupReportInputOf(analysis, setup, operatorName),
                  GroupReportBand(analysis.rows(), analysis.divisor()));
  QString error;
  if (!report.writePdf(pdf, &error))
    FailWith(QStringLiteral("无法写入PDF文件“%1”，请检查文件夹是否存在并且可以写入").arg(pdf));
  return kOk;
}

}  // namespace

int RunGroupReportCommand(const QStringList& args) {
  ReportCommandSession session;
  int status = kFailed;
  runUserAction([&] { status = Run(args, session); });
  return status;
}

bool IsGroupReportCommand(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--group-report") == 0) return true;
  return false;
}
