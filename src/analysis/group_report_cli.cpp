/*
 * Runs the group and single reports from the command line without a window. Each command takes one
 * file value, a required --pdf and an optional --operator, and RunCommand parses them before
 * calling Run or RunSingle. Run follows the window's opening path: read and check the file, apply
 * its set-up over today's default, form the standard, analyse the food list, read the diet norms,
 * fill "食谱11" and write the PDF. Any failure raised through FailWith or FailOnDbError leaves the
 * run early.
 */
#include "analysis/group_report_cli.h"

#include <QFile>

#include "analysis/diet_norm_store.h"
#include "analysis/group_report.h"
#include "analysis/individual_report.h"
#include "data/clock.h"
#include "data/command_line.h"
#include "data/data_module.h"
#include "data/messages.h"
#include "data/user_action.h"
#include "export/report_template.h"
#include "operators/operator_login.h"

const CommandSyntax kGroupReportCommand{
    .word = QStringLiteral("--group-report"),
    .valueCount = 1,
    .valueOptions = {QStringLiteral("--pdf"), QStringLiteral("--operator")},
    .required = {QStringLiteral("--pdf")},
    .usage = QStringLiteral("用法: nutrition --group-report 文件 --pdf 输出.pdf [--operator 操作员帐号]")};

const CommandSyntax kSingleReportCommand{
    .word = QStringLiteral("--single-report"),
    .valueCount = 1,
    .valueOptions = {QStringLiteral("--pdf"), QStringLiteral("--operator")},
    .required = {QStringLiteral("--pdf")},
    .usage = QStringLiteral("用法: nutrition --single-report 文件 --pdf 输出.pdf [--operator 操作员帐号]")};

namespace {

// The report of a saved individual analysis with the child, days and standard it names.
int RunSingle(const CommandArgs& args) {
  // The connection object lives to the end of the function, so Db() serves both the operator check
  // and the report.
  CommandConnection connection;
  CheckCommandOperator(Db(), args.option(QStringLiteral("--operator")));
  WriteSingleReportPdf(Db(), args.values.value(0), args.option(QStringLiteral("--pdf")));
  return kCommandOk;
}

int Run(const CommandArgs& args) {
  const QString file = args.values.value(0);
  const QString pdf = args.option(QStringLiteral("--pdf"));
  CommandConnection connection;
  const OperatorRecord op = CheckCommandOperator(Db(), args.option(QStringLiteral("--operator")));

  // The file is read and checked before anything else. A file without a set-up is reported against
  // the default set-up for today.
  const GroupFileContent content = ReadGroupFile(file);
  GroupSetup setup = DefaultGroupSetup(Today());
  if (content.hasSetup) setup = SetupFromFile(setup, content.setup);

  const GroupStandardResult standard =
      FailOnDbError(QStringLiteral("查询数据库出错！"), [&] { return FormGroupStandard(Db(), setup); });
  // The window's sentence for a file whose head counts do not read.
  if (!standard.weights.ok) FailWith(kGroupFileBroken);
  // A zero W only informs; the run continues and the report shows NaN intakes, as
  // GroupReportInputOf gives for W = 0.
  if (standard.W == 0) ShowInfo(QStringLiteral("没有加入人数"));

  const IntakeAnalysis analysis = FailOnDbError(
      QStringLiteral("打开食物库出错"), [&] { return GroupIntakeAnalysis(Db(), standard, IntakeRowsOf(content.foods)); });

  // No list page exists here, so listOpen is passed as true and only the empty-list check can
  // fail.
  CheckReportList(true, analysis.rows().size());
  ReportTemplate report;
  const std::vector<DietNormRow> norms =
      FailOnDbError(QStringLiteral("读取膳食评价标准出错"), [&] { return DietNormsOf(Db(), analysis); });
  FillGroupReport(report, GroupReportInputOf(analysis, setup, op.OperatorName),
                  GroupReportBand(analysis.rows(), analysis.divisor()), norms);
  QString error;
  // A failed write names the PDF path as given on the command line.
  if (!report.writePdf(pdf, &error))
    FailWith(QStringLiteral("无法写入PDF文件“%1”，请检查文件夹是否存在并且可以写入").arg(pdf));
  return kCommandOk;
}

}  // namespace

int RunGroupReportCommand(const QStringList& args) { return RunCommand(args, kGroupReportCommand, Run); }
int RunSingleReportCommand(const QStringList& args) { return RunCommand(args, kSingleReportCommand, RunSingle); }
