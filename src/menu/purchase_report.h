#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "data/database.h"
#include "export/excel_object.h"
#include "export/report_template.h"
#include "menu/purchase_rules.h"

// A purchase list as the window, the printout and the spreadsheet show it.
struct PurchaseList {
  QStringList weekdays;
  PurchaseMenus menus = PurchaseMenus::AgeGroups;
  QString menusNote;  // "本周另有全园食谱（全部），未计入。" when the other kind exists too
  std::vector<PurchaseRow> rows;
  double total = 0;
  QString headsText;  // how the grams were scaled
  QString costText;   // cost per child per day, one line per age group
};

// Reads the menus of the weekdays and forms the list over the chosen kind of menus
// (nullopt: DefaultPurchaseMenus of the whole week); expected[ageGroup] is the
// expected head count of a group (absent: the grams as stored). Throws DbError.
PurchaseList MakePurchaseList(Database& db, const QStringList& weekdays, const QHash<QString, qint64>& expected,
                              std::optional<PurchaseMenus> menus = std::nullopt);
// The kind of menus a week's list covers unless told otherwise. Throws DbError.
PurchaseMenus ReadDefaultPurchaseMenus(Database& db);

// "采购单（星期一）", "采购单（星期一至星期日）".
QString PurchaseListTitle(const QStringList& weekdays);

// The template "采购单" filled with the list; "未加载打印模板" (FailWith) when missing.
void FillPurchaseReport(ReportTemplate& report, const PurchaseList& list);
// The columns of the list as the window and the spreadsheet show them.
QList<DatasetField> PurchaseListFields();
// "保存为Excel": the rows and a "合计" row; "没有可导出的数据！" when empty. The file written.
QString ExportPurchaseList(const PurchaseList& list);
// The same sheet written to a given file, not opened (the command's --xlsx).
QString WritePurchaseListXlsx(const PurchaseList& list, const QString& path);
