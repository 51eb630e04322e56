#pragma once
#include <QDate>
#include <QHash>
#include <QString>

#include "data/database.h"
#include "export/excel_object.h"
#include "export/report_template.h"
#include "menu/kitchen_sheet_rules.h"

// The kitchen's daily sheet of a date: the menu of its weekday (the age groups' own when
// any has lines that day, else the whole kindergarten's), each group's grams for the
// expected head count (expected[group] ÷ the children registered in renshu; absent: the
// grams as stored), the special portions of the children present. Throws DbError.
KitchenSheet MakeKitchenSheet(Database& db, const QDate& date, const QHash<QString, qint64>& expected = {});

// The template "厨房备餐单" filled; "未加载打印模板" (FailWith) when missing.
void FillKitchenSheetReport(ReportTemplate& report, const KitchenSheet& sheet);
// "保存为Excel" of the window (opened) and of the command (to a path); "没有可导出的数据！" when empty.
QString ExportKitchenSheet(const KitchenSheet& sheet);
QString WriteKitchenSheetXlsx(const KitchenSheet& sheet, const QString& path);

// The columns of the sheet's table (KitchenSheetRows) in the grid and the spreadsheet.
QList<DatasetField> KitchenSheetFields();
