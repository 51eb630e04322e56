/*
 * Runs the bookkeeping-method dietary survey without a window. It reads two ISO dates, opens a
 * command connection and checks the operator. It then reads the survey, forms the group standard
 * from the survey's setup, analyses intake against that standard and reads the diet norms for the
 * analysis. Last, it fills the group report template and writes it as a PDF. Each database step
 * runs inside FailOnDbError with its own message. On success the report heading is printed and
 * kCommandOk returned.
 */
#include "storeroom/diet_survey_cli.h"

#include "analysis/diet_norm_store.h"
#include "analysis/group_report.h"
#include "data/data_module.h"
#include "data/messages.h"
#include "data/user_action.h"
#include "export/report_template.h"
#include "operators/operator_login.h"
#include "storeroom/diet_survey.h"

// Two positional values (FROM, TO) are expected; --pdf must be given and --operator may be.
const CommandSyntax kSurveyCommand{
    .word = QStringLiteral("--survey"),
    .valueCount = 2,
    .valueOptions = {QStringLiteral("--pdf"), QStringLiteral("--operator")},
    .required = {QStringLiteral("--pdf")},
    .usage = QStringLiteral("用法: nutrition --survey 起始日期 结束日期 --pdf 输出.pdf [--operator 操作员帐号]")};

namespace {

int Run(const CommandArgs& args) {
  const QDate from = QDate::fromString(args.values.value(0).trimmed(), Qt::ISODate);
  const QDate to = QDate::fromString(args.values.value(1).trimmed(), Qt::ISODate);
  // A date that does not parse as yyyy-MM-dd, or a missing value, prints the usage and returns
  // kCommandUsage before any database work is done.
  if (!from.isValid() || !to.isValid()) {
    PrintErrorLine(kSurveyCommand.usage);
    return kCommandUsage;
  }
  CommandConnection connection;
  const OperatorRecord op = CheckCommandOperator(Db(), args.option(QStringLiteral("--operator")));
  const DietSurvey survey = ReadDietSurvey(Db(), from, to);
  const GroupStandardResult standard =
      FailOnDbError(QStringLiteral("查询数据库出错！"), [&] { return FormGroupStandard(Db(), survey.setup); });
  // The run stops here when standard.W is 0, before the intake analysis and the norms are read.
  if (standard.W == 0) FailWith(QStringLiteral("没有加入人数"));
  const IntakeAnalysis analysis = FailOnDbError(QStringLiteral("打开食物库出错"),
                                                [&] { return GroupIntakeAnalysis(Db(), standard, survey.rows); });
  const std::vector<DietNormRow> norms =
      FailOnDbError(QStringLiteral("读取膳食评价标准出错"), [&] { return DietNormsOf(Db(), analysis); });
  // The operator's name comes from the record CheckCommandOperator returned, and the survey's
  // period note is added to the report input.
  GroupReportInput input = GroupReportInputOf(analysis, survey.setup, op.OperatorName);
  ApplyPeriodNote(input, survey.note());
  ReportTemplate report;
  FillGroupReport(report, input, GroupReportBand(analysis.rows(), analysis.divisor()), norms);
  const QString pdf = args.option(QStringLiteral("--pdf"));
  if (!report.writePdf(pdf))
    FailWith(QStringLiteral("无法写入PDF文件“%1”，请检查文件夹是否存在并且可以写入").arg(pdf));
  PrintOutputLine(input.heading);
  return kCommandOk;
}

}  // namespace

int RunSurveyCommand(const QStringList& args) { return RunCommand(args, kSurveyCommand, Run); }
