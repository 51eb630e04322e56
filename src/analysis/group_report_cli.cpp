#include "analysis/group_report_cli.h"

#include <QFile>
#include <optional>

#include "analysis/group_report.h"
#include "data/clock.h"
#include "data/command_line.h"
#include "data/data_module.h"
#include "data/messages.h"
#include "export/report_template.h"
#include "operators/operator_store.h"

namespace {

const char* const kUsageText =
    "用法: nutrition --group-report 文件 --pdf 输出.pdf [--operator 操作员帐号]";

int Run(const QStringList& args) {
  const auto options = ParseCommandOptions(args, {QStringLiteral("--group-report"), QStringLiteral("--pdf"),
                                                  QStringLiteral("--operator")});
  const QString file = options ? options->value(QStringLiteral("--group-report")) : QString();
  const QString pdf = options ? options->value(QStringLiteral("--pdf")) : QString();
  const QString account = options ? options->value(QStringLiteral("--operator"), QStringLiteral("001")) : QString();
  if (file.isEmpty() || pdf.isEmpty()) {
    PrintCommandError(QString::fromUtf8(kUsageText));
    return kCommandUsage;
  }

  // The connection: the command's own when the program has none open.
  std::optional<CommandConnection> connection;
  try {
    connection.emplace();
  } catch (const std::exception& e) {
    PrintCommandError(ExceptionText(e));
    return kCommandFailed;
  }

  // The login's checks and sentences.
  const OperatorRecord op = CheckCommandOperator(Db(), account);

  const GroupFileContent content = ReadGroupFile(file);
  GroupSetup setup = DefaultGroupSetup(Today());
  if (content.hasSetup) setup = SetupFromFile(setup, content.setup);

  GroupStandardResult standard;
  try {
    standard = FormGroupStandard(Db(), setup);
  } catch (const DbError&) {
    FailWith(QStringLiteral("查询数据库出错！"));
  }
  // The window's sentence for a file whose head counts do not read.
  if (!standard.weights.ok) FailWith(kGroupFileBroken);
  if (standard.W == 0) ShowInfo(QStringLiteral("没有加入人数"));

  GroupAnalysisResult result;
  try {
    result = EvaluateGroupAnalysis(Db(), standard, IntakeRowsOf(content.foods));
  } catch (const DbError&) {
    FailWith(QStringLiteral("打开食物库出错"));
  }

  CheckReportList(true, result.rows.size());
  ReportTemplate report;
  FillGroupReport(report, GroupReportInputOf(result, op.OperatorName), GroupReportBand(result.rows, result.W));
  QString error;
  if (!report.writePdf(pdf, &error))
    FailWith(QStringLiteral("无法写入PDF文件“%1”，请检查文件夹是否存在并且可以写入").arg(pdf));
  return kCommandOk;
}

}  // namespace

int RunGroupReportCommand(const QStringList& args) {
  CommandMessages sink;
  int status = kCommandFailed;
  runUserAction([&] { status = Run(args); });
  return status;
}

bool IsGroupReportCommand(int argc, char** argv) { return HasCommandOption(argc, argv, "--group-report"); }
