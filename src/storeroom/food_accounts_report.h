#pragma once
#include <QString>

#include "export/report_template.h"
#include "storeroom/food_accounts_rules.h"

// The template "伙食费收支公示" filled with a month's accounts; "未加载打印模板" (FailWith)
// when it is missing.
void FillAccountsReport(ReportTemplate& report, const MonthAccounts& accounts);
// The statement's lines written to a spreadsheet at a given path (the command's --xlsx).
QString WriteAccountsXlsx(const MonthAccounts& accounts, const QString& path);
