/*
 * Turns an already computed MonthAccounts into the printable statement and into a spreadsheet.
 * Both routes use StatementRows, so they show the same lines. The print route also sets four named
 * text objects in the template.
 */
#include "storeroom/food_accounts_report.h"

#include "data/messages.h"
#include "data/settings.h"
#include "export/excel_object.h"
#include "storeroom/store_room_lists.h"

void FillAccountsReport(ReportTemplate& report, const MonthAccounts& accounts) {
  LoadReportOrFail(report, QStringLiteral("伙食费收支公示"), QStringLiteral("Title"), AccountsTitle(accounts.first));
  // All four objects are checked before any text is set, so a template lacking one fails with
  // nothing filled in.
  for (const char* name : {"Kindergarten", "Period", "Balance", "CostPerChildDay"})
    if (!report.hasObject(QString::fromLatin1(name))) FailWith(QStringLiteral("未加载打印模板"));
  report.setText(QStringLiteral("Kindergarten"), KindergartenName());
  report.setText(QStringLiteral("Period"), QStringLiteral("%1至%2").arg(accounts.first.toString(Qt::ISODate),
                                                                      accounts.last.toString(Qt::ISODate)));
  report.setText(QStringLiteral("Balance"), BalanceText(accounts));
  report.setText(QStringLiteral("CostPerChildDay"), CostPerChildDayText(accounts));
  report.setRows(StatementRows(accounts));
}

QString WriteAccountsXlsx(const MonthAccounts& accounts, const QString& path) {
  // The sheet takes the same title as the printed statement.
  return WriteDatasetToExcel(path, AccountsTitle(accounts.first), StatementRows(accounts), StatementFields());
}
