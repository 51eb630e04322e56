/*
 * Runs the "--purchase-list" command without a window. Two ISO dates no more than a week apart
 * become the weekday names to buy for, and --menus optionally picks the age groups' or the whole
 * kindergarten's menus. After the operator check it builds the list without expected counts,
 * writes the PDF and, if asked, an XLSX, and prints the menus note and the total. Invalid dates or
 * an unknown --menus word give the usage text.
 */
#include "menu/purchase_list_cli.h"

#include "data/data_module.h"
#include "data/messages.h"
#include "data/user_action.h"
#include "export/report_template.h"
#include "menu/menu_rules.h"
#include "menu/purchase_report.h"
#include "operators/operator_login.h"

const CommandSyntax kPurchaseListCommand{
    .word = QStringLiteral("--purchase-list"),
    .valueCount = 2,
    .valueOptions = {QStringLiteral("--menus"), QStringLiteral("--pdf"), QStringLiteral("--xlsx"),
                     QStringLiteral("--operator")},
    .required = {QStringLiteral("--pdf")},
    .usage = QStringLiteral("用法: nutrition --purchase-list 起始日期 结束日期 [--menus groups|all] --pdf 输出.pdf "
                            "[--xlsx 输出.xlsx] [--operator 操作员帐号]")};

// Both dates must be valid and in order and span at most 7 days (daysTo of 7 or more is rejected).
// Each date maps to MenuWeekdays by dayOfWeek − 1, so Monday through Wednesday gives the first
// three names.
std::optional<QStringList> PurchaseWeekdays(const QString& from, const QString& to) {
  const QDate first = QDate::fromString(from.trimmed(), Qt::ISODate);
  const QDate last = QDate::fromString(to.trimmed(), Qt::ISODate);
  if (!first.isValid() || !last.isValid() || last < first || first.daysTo(last) >= 7) return std::nullopt;
  QStringList days;
  for (QDate d = first; d <= last; d = d.addDays(1)) days << MenuWeekdays().at(d.dayOfWeek() - 1);
  return days;
}

namespace {

int Run(const CommandArgs& args) {
  const std::optional<QStringList> weekdays = PurchaseWeekdays(args.values.value(0), args.values.value(1));
  // Without --menus, the window's default: the age groups' menus when the week has any.
  std::optional<PurchaseMenus> menus;
  // Only "groups" and "all" set menus; any other word leaves it empty.
  const QString menusWord = args.option(QStringLiteral("--menus")).trimmed();
  if (menusWord == QLatin1String("groups")) menus = PurchaseMenus::AgeGroups;
  if (menusWord == QLatin1String("all")) menus = PurchaseMenus::WholeKindergarten;
  // Given but unrecognised, or given with an empty value, --menus is a usage error, the same as
  // bad dates.
  if (!weekdays || (args.has(QStringLiteral("--menus")) && !menus)) {
    PrintErrorLine(kPurchaseListCommand.usage);
    return kCommandUsage;
  }
  CommandConnection connection;
  CheckCommandOperator(Db(), args.option(QStringLiteral("--operator")));
  const PurchaseList list =
      FailOnDbError(QStringLiteral("打开食谱出错，请再查"), [&] { return MakePurchaseList(Db(), *weekdays, {}, menus); });
  // An empty list ends the action before any file is written.
  if (list.rows.empty()) FailWith(QStringLiteral("所选日期没有%1，没有可打印的数据！").arg(PurchaseMenusCaption(list.menus)));
  ReportTemplate report;
  FillPurchaseReport(report, list);
  const QString pdf = args.option(QStringLiteral("--pdf"));
  if (!report.writePdf(pdf))
    FailWith(QStringLiteral("无法写入PDF文件“%1”，请检查文件夹是否存在并且可以写入").arg(pdf));
  // The XLSX is written only after the PDF succeeds.
  if (args.has(QStringLiteral("--xlsx"))) WritePurchaseListXlsx(list, args.option(QStringLiteral("--xlsx")));
  if (!list.menusNote.isEmpty()) PrintOutputLine(list.menusNote);
  PrintOutputLine(QStringLiteral("合计 %1 元").arg(list.total, 0, 'f', 2));
  return kCommandOk;
}

}  // namespace

int RunPurchaseListCommand(const QStringList& args) { return RunCommand(args, kPurchaseListCommand, Run); }
