/*
 * Command-line entry that writes the analysis report of one weekday, or with "全周" the judged week,
 * to a PDF file. Run checks both values against the menu's weekdays and age groups before anything
 * touches the database, and answers a bad value with the usage line. Only after the operator check
 * does it read stored data, fill the matching template and write the file. Each failure ends
 * through FailWith with the window's sentence.
 */
#include "menu/menu_report_cli.h"

#include "data/command_line.h"
#include "data/data_module.h"
#include "data/messages.h"
#include "data/user_action.h"
#include "export/report_template.h"
#include "menu/menu_analysis.h"
#include "menu/menu_report.h"
#include "menu/menu_store.h"
#include "menu/week_evaluation_store.h"
#include "operators/operator_login.h"

// Two positional values, weekday and age group. --pdf is required and --operator may be left out.
const CommandSyntax kMenuReportCommand{
    .word = QStringLiteral("--menu-report"),
    .valueCount = 2,
    .valueOptions = {QStringLiteral("--pdf"), QStringLiteral("--operator")},
    .required = {QStringLiteral("--pdf")},
    .usage = QStringLiteral(
        "用法: nutrition --menu-report 星期一..星期日|全周 2..6|全部 --pdf 输出.pdf [--operator 操作员帐号]")};

namespace {

// "全周": the week's average judged, as "本周评价" shows it.
int WriteWeekReport(const QString& ageGroup, const QString& pdf) {
  const std::optional<StoredWeekJudgement> judgement = JudgeStoredWeek(Db(), ageGroup);
  if (!judgement) FailWith(QStringLiteral("没有可导出的数据！"));
  ReportTemplate report;
  FillWeekReport(report, *judgement);
  if (!report.writePdf(pdf))
    FailWith(QStringLiteral("无法写入PDF文件“%1”，请检查文件夹是否存在并且可以写入").arg(pdf));
  return kCommandOk;
}

int Run(const CommandArgs& args) {
  const QString weekday = args.values.value(0).trimmed();
  const QString ageGroup = args.values.value(1).trimmed();
  const QString pdf = args.option(QStringLiteral("--pdf"));
  // "全周" is accepted only here, since MenuWeekdays lists the seven days alone.
  const bool wholeWeek = weekday == kWholeWeek;
  if ((!wholeWeek && !MenuWeekdays().contains(weekday)) || !MenuAgeGroups().contains(ageGroup)) {
    PrintErrorLine(kMenuReportCommand.usage);
    return kCommandUsage;
  }
  // The connection opens only after the values pass, so a usage error needs no database. The
  // operator is checked before any menu data is read.
  CommandConnection connection;
  CheckCommandOperator(Db(), args.option(QStringLiteral("--operator")));
  if (wholeWeek) return WriteWeekReport(ageGroup, pdf);

  const std::optional<MenuDayAnalysis> day = AnalyseStoredDay(Db(), weekday, ageGroup);
  if (!day) FailWith(QStringLiteral("没有可导出的数据！"));
  ReportTemplate report;
  FillMenuDayReport(Db(), report, *day);
  if (!report.writePdf(pdf))
    FailWith(QStringLiteral("无法写入PDF文件“%1”，请检查文件夹是否存在并且可以写入").arg(pdf));
  return kCommandOk;
}

}  // namespace

int RunMenuReportCommand(const QStringList& args) { return RunCommand(args, kMenuReportCommand, Run); }
