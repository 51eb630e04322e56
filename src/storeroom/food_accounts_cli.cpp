/*
 * Produces the month's food-money statement without a window. The month is read as yyyy-M and the
 * operator is checked. The accounts are then computed from the database, the statement template
 * filled and written as a PDF, and also written as a spreadsheet when --xlsx is given. Income,
 * spending and balance are printed on one line, with a second line when the month has no
 * attendance records.
 */
#include "storeroom/food_accounts_cli.h"

#include "data/data_module.h"
#include "data/messages.h"
#include "data/user_action.h"
#include "export/report_template.h"
#include "operators/operator_login.h"
#include "storeroom/food_accounts_report.h"
#include "storeroom/food_accounts_store.h"
#include "storeroom/store_room_rules.h"

const CommandSyntax kAccountsCommand{
    .word = QStringLiteral("--accounts"),
    .valueCount = 1,
    .valueOptions = {QStringLiteral("--pdf"), QStringLiteral("--xlsx"), QStringLiteral("--operator")},
    .required = {QStringLiteral("--pdf")},
    .usage = QStringLiteral("用法: nutrition --accounts 年-月 --pdf 输出.pdf [--xlsx 输出.xlsx] [--operator 操作员帐号]")};

namespace {

int Run(const CommandArgs& args) {
  // A month that ReadMonth refuses prints the usage and returns kCommandUsage before the
  // connection is opened.
  const std::optional<QDate> month = ReadMonth(args.values.value(0));
  if (!month) {
    PrintErrorLine(kAccountsCommand.usage);
    return kCommandUsage;
  }
  CommandConnection connection;
  CheckCommandOperator(Db(), args.option(QStringLiteral("--operator")));
  const MonthAccounts accounts =
      FailOnDbError(QStringLiteral("计算伙食费时数据库出错！"), [&] { return ReadMonthAccounts(Db(), *month); });
  ReportTemplate report;
  FillAccountsReport(report, accounts);
  const QString pdf = args.option(QStringLiteral("--pdf"));
  // The PDF is written first; the spreadsheet is written only when --xlsx was given.
  if (!report.writePdf(pdf))
    FailWith(QStringLiteral("无法写入PDF文件“%1”，请检查文件夹是否存在并且可以写入").arg(pdf));
  if (args.has(QStringLiteral("--xlsx"))) WriteAccountsXlsx(accounts, args.option(QStringLiteral("--xlsx")));
  PrintOutputLine(QStringLiteral("收入 %1 元，支出 %2 元，%3").arg(YuanText(accounts.incomeFen), YuanText(accounts.spendingFen),
                                                            BalanceText(accounts)));
  // The income figure then holds no fee income, so the missing attendance is reported separately.
  if (!accounts.hasAttendance) PrintOutputLine(QString::fromUtf8(kNoAttendanceText));
  return kCommandOk;
}

}  // namespace

int RunAccountsCommand(const QStringList& args) { return RunCommand(args, kAccountsCommand, Run); }
