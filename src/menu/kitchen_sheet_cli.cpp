/*
 * Prints the kitchen sheet for one date from the command line. It parses the date, opens a
 * connection, checks the operator, then builds the sheet with MakeKitchenSheet. It writes a PDF
 * and, when asked, an XLSX, and prints a one-line summary.
 */
#include "menu/kitchen_sheet_cli.h"

#include "data/data_module.h"
#include "data/messages.h"
#include "data/text_rules.h"
#include "data/user_action.h"
#include "export/report_template.h"
#include "menu/kitchen_sheet_report.h"
#include "operators/operator_login.h"

// Takes one positional value, the date. --pdf is required, while --xlsx and --operator are
// optional.
const CommandSyntax kKitchenSheetCommand{
    .word = QStringLiteral("--kitchen-sheet"),
    .valueCount = 1,
    .valueOptions = {QStringLiteral("--pdf"), QStringLiteral("--xlsx"), QStringLiteral("--operator")},
    .required = {QStringLiteral("--pdf")},
    .usage = QStringLiteral("用法: nutrition --kitchen-sheet 日期 --pdf 输出.pdf [--xlsx 输出.xlsx] [--operator 操作员帐号]")};

namespace {

int Run(const CommandArgs& args) {
  const std::optional<QDate> date = ReadTypedDate(args.values.value(0));
  // The date is read from the first positional value, and its typed text goes into the message
  // when it cannot be read.
  if (!date) FailWith(UnreadableDateText(args.values.value(0)));
  // The connection is opened before the operator check and the sheet, because both use Db().
  CommandConnection connection;
  CheckCommandOperator(Db(), args.option(QStringLiteral("--operator")));
  const KitchenSheet sheet =
      FailOnDbError(QStringLiteral("打开食谱出错，请再查"), [&] { return MakeKitchenSheet(Db(), *date); });
  // A day without dishes is reported with the sheet's weekday, so no empty PDF is written.
  if (sheet.dishes.empty()) FailWith(QStringLiteral("%1没有食谱，没有可打印的数据！").arg(sheet.weekday));
  ReportTemplate report;
  FillKitchenSheetReport(report, sheet);
  const QString pdf = args.option(QStringLiteral("--pdf"));
  if (!report.writePdf(pdf))
    FailWith(QStringLiteral("无法写入PDF文件“%1”，请检查文件夹是否存在并且可以写入").arg(pdf));
  // The XLSX is written only after the PDF has been written.
  if (args.has(QStringLiteral("--xlsx"))) WriteKitchenSheetXlsx(sheet, args.option(QStringLiteral("--xlsx")));
  // The summary counts dishes, special portions and total foods from the same sheet that was
  // printed.
  PrintOutputLine(QStringLiteral("%1：%2 道菜品，%3 份特殊餐，%4 种食物")
                      .arg(KitchenSheetTitle(sheet))
                      .arg(sheet.dishes.size())
                      .arg(sheet.portions.size())
                      .arg(sheet.totals.size()));
  return kCommandOk;
}

}  // namespace

int RunKitchenSheetCommand(const QStringList& args) { return RunCommand(args, kKitchenSheetCommand, Run); }
