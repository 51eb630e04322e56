/*
 * Runs the "--menu-sheet" command without a window. It reads the age group and an optional week,
 * then checks the operator over a command connection. It builds the week's sheet from the
 * database, fills the report template, and writes the PDF and, if asked, a PNG. Bad arguments
 * print the usage text and return kCommandUsage before any connection is opened. A failed write
 * ends the action through FailWith.
 */
#include "menu/menu_sheet_cli.h"

#include "data/clock.h"
#include "data/data_module.h"
#include "data/messages.h"
#include "export/report_template.h"
#include "menu/menu_rules.h"
#include "menu/menu_sheet_report.h"
#include "operators/operator_login.h"

// One positional value, the age group; --pdf is the only required option, and each listed option
// carries one value.
const CommandSyntax kMenuSheetCommand{
    .word = QStringLiteral("--menu-sheet"),
    .valueCount = 1,
    .valueOptions = {QStringLiteral("--pdf"), QStringLiteral("--png"), QStringLiteral("--week"),
                     QStringLiteral("--operator")},
    .required = {QStringLiteral("--pdf")},
    .usage = QStringLiteral("用法: nutrition --menu-sheet 2..6|全部 --pdf 输出.pdf [--png 输出.png] "
                            "[--week 年-月-日] [--operator 操作员帐号]")};

namespace {

int Run(const CommandArgs& args) {
  const QString ageGroup = args.values.value(0).trimmed();
  // Without --week the week comes from today, so on a Saturday or Sunday the sheet is for the
  // following Monday.
  QDate monday = DefaultSheetMonday(Today());
  if (args.has(QStringLiteral("--week"))) {
    const QDate day = QDate::fromString(args.option(QStringLiteral("--week")).trimmed(), Qt::ISODate);
    if (!day.isValid()) {
      PrintErrorLine(kMenuSheetCommand.usage);
      return kCommandUsage;
    }
    // Any day is accepted and moved back to its Monday, so a Wednesday gives the Monday two days
    // before it.
    monday = WeekMonday(day);
  }
  // A group outside MenuAgeGroups gets the usage text and never reaches the database.
  if (!MenuAgeGroups().contains(ageGroup)) {
    PrintErrorLine(kMenuSheetCommand.usage);
    return kCommandUsage;
  }
  // The connection opens only after the arguments pass, and the operator is checked before
  // anything is read.
  CommandConnection connection;
  CheckCommandOperator(Db(), args.option(QStringLiteral("--operator")));
  const MenuSheet sheet = MakeMenuSheet(Db(), ageGroup, monday);
  ReportTemplate report;
  FillMenuSheet(report, sheet);
  const QString pdf = args.option(QStringLiteral("--pdf"));
  if (!report.writePdf(pdf))
    FailWith(QStringLiteral("无法写入PDF文件“%1”，请检查文件夹是否存在并且可以写入").arg(pdf));
  // The PNG is tried only after the PDF is written, because a failed PDF ends the action in
  // FailWith.
  if (args.has(QStringLiteral("--png"))) {
    const QString png = args.option(QStringLiteral("--png"));
    if (!WritePng(report, png))
      FailWith(QStringLiteral("无法写入图片文件“%1”，请检查文件夹是否存在并且可以写入").arg(png));
  }
  return kCommandOk;
}

}  // namespace

int RunMenuSheetCommand(const QStringList& args) { return RunCommand(args, kMenuSheetCommand, Run); }
