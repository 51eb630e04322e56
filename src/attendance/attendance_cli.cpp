/*
 * Command-line path for the monthly attendance sheet. It parses the month, opens a command
 * connection, checks the operator, and builds one sheet per class from the month's records. It
 * then writes the sheets as a PDF, optionally as an Excel file, and prints each class's rate. A
 * bad month returns kCommandUsage; other failures are reported through FailWith and FailOnDbError.
 */
#include "attendance/attendance_cli.h"

#include "attendance/attendance_sheet_report.h"
#include "attendance/attendance_sheet_rules.h"
#include "attendance/attendance_store.h"
#include "data/data_module.h"
#include "data/messages.h"
#include "data/settings.h"
#include "data/user_action.h"
#include "export/excel_object.h"
#include "export/report_template.h"
#include "operators/operator_login.h"

const CommandSyntax kAttendanceCommand{
    .word = QStringLiteral("--attendance"),
    .valueCount = 1,
    .valueOptions = {QStringLiteral("--class"), QStringLiteral("--pdf"), QStringLiteral("--xlsx"),
                     QStringLiteral("--operator")},
    .required = {QStringLiteral("--pdf")},
    .usage = QStringLiteral("用法: nutrition --attendance 年-月(如2025-03) [--class 班级] --pdf 输出.pdf "
                            "[--xlsx 输出.xlsx] [--operator 操作员帐号]")};

namespace {

int Run(const CommandArgs& args) {
  // The value names only a year and month, so "-01" is appended to make an ISO date on the first
  // of that month; an empty or malformed value gives an invalid date and the usage line.
  const QDate month = QDate::fromString(args.values.value(0).trimmed() + QStringLiteral("-01"), Qt::ISODate);
  if (!month.isValid()) {
    PrintErrorLine(kAttendanceCommand.usage);
    return kCommandUsage;
  }
  CommandConnection connection;
  CheckCommandOperator(Db(), args.option(QStringLiteral("--operator")));
  const QString className = args.option(QStringLiteral("--class")).trimmed();
  // Without --class the trimmed name is empty and is passed on unchanged to AttendanceOfMonth.
  const std::vector<ClassMonthSheet> sheets = BuildMonthSheets(
      month, FailOnDbError(QStringLiteral("读取出勤记录时数据库出错！"),
                           [&] { return AttendanceOfMonth(Db(), month, className); }));
  if (sheets.empty()) FailWith(NoMonthRecordsText(month, className));
  ReportTemplate report;
  report.loadHtml(MonthSheetHtml(sheets, KindergartenName()));
  const QString pdf = args.option(QStringLiteral("--pdf"));
  if (!report.writePdf(pdf))
    FailWith(QStringLiteral("无法写入PDF文件“%1”，请检查文件夹是否存在并且可以写入").arg(pdf));
  if (args.has(QStringLiteral("--xlsx")))
    WriteDatasetToExcel(args.option(QStringLiteral("--xlsx")), QStringLiteral("出勤月报 ") + MonthText(month),
                        MonthSheetRows(sheets), MonthSheetFields(sheets.front().days));
  for (const ClassMonthSheet& s : sheets)
    PrintOutputLine(QStringLiteral("%1 出勤率 %2").arg(s.className, RateText(s.monthRate())));
  return kCommandOk;
}

}  // namespace

int RunAttendanceCommand(const QStringList& args) { return RunCommand(args, kAttendanceCommand, Run); }
