/*
 * Builds the kitchen's purchase list from the stored menus and hands it to the print template and
 * the spreadsheet export. MakePurchaseList reads the whole week's menu lines once and settles
 * which kind of menus it covers, whether given or by default. It keeps the lines of the requested
 * weekdays and that kind, loads their food facts and the registered head counts, and derives
 * per-group scale factors, the heads caption and one cost line per age group before summing the
 * rows. FillPurchaseReport, ExportPurchaseList and WritePurchaseListXlsx only read a finished
 * PurchaseList; the exports add a total row and use PurchaseListFields.
 */
#include "menu/purchase_report.h"

#include "data/messages.h"
#include "data/settings.h"
#include "menu/menu_rules.h"
#include "menu/purchase_store.h"

namespace {
// An all-ages group is shown as "全园", any other group gets "岁" appended, so "3" reads "3岁".
QString AgeName(const QString& group) {
  return IsAllAges(group) ? QStringLiteral("全园") : group + QStringLiteral("岁");
}
}  // namespace

// Only the first and last entries name the span, so the list must come in date order; the middle
// days never appear in the title.
QString PurchaseListTitle(const QStringList& weekdays) {
  if (weekdays.isEmpty()) return QStringLiteral("采购单");
  if (weekdays.size() == 1) return QStringLiteral("采购单（%1）").arg(weekdays.front());
  return QStringLiteral("采购单（%1至%2）").arg(weekdays.front(), weekdays.back());
}

PurchaseMenus ReadDefaultPurchaseMenus(Database& db) {
  return DefaultPurchaseMenus(LoadPurchaseSources(db, MenuWeekdays()));
}

PurchaseList MakePurchaseList(Database& db, const QStringList& weekdays, const QHash<QString, qint64>& expected,
                              std::optional<PurchaseMenus> menus) {
  PurchaseList list;
  list.weekdays = weekdays;
  // The whole week is read, not only the requested days, so the default kind and the other-menus
  // note reflect the entire week even for a one-day list.
  const std::vector<PurchaseSource> week = LoadPurchaseSources(db, MenuWeekdays());
  list.menus = menus ? *menus : DefaultPurchaseMenus(week);
  list.menusNote = OtherMenusNote(week, list.menus);
  std::vector<PurchaseSource> lines;
  for (const PurchaseSource& l : week)
    if (weekdays.contains(l.weekday) && CoversAgeGroup(list.menus, l.ageGroup)) lines.push_back(l);
  const FoodFacts facts = LoadFoodFacts(db, lines);
  const QHash<QString, qint64> registered = LoadRegisteredCounts(db);

  QHash<QString, double> scales;
  QStringList scaled;
  QStringList costLines;
  // Groups are visited in MenuAgeGroups order and skipped when no kept line belongs to them, so
  // costLines gets one line per group that actually appears.
  for (const QString& group : MenuAgeGroups()) {
    bool used = false;
    for (const PurchaseSource& l : lines) used = used || l.ageGroup == group;
    if (!used) continue;
    const qint64 reg = registered.value(group);
    std::optional<qint64> exp;
    // A group missing from expected leaves exp empty, which HeadCountScale turns into a scale of 1
    // (the grams as stored).
    if (expected.contains(group)) exp = expected.value(group);
    scales.insert(group, HeadCountScale(reg, exp));
    // Noted only when both counts are known and differ; expected 30 against 25 registered gives
    // scale 1.2 and "3岁 预计30人/登记25人".
    if (exp && reg > 0 && *exp != reg)
      scaled << QStringLiteral("%1 预计%2人/登记%3人").arg(AgeName(group)).arg(*exp).arg(reg);

    // Costs use the unscaled grams divided by the registered count, so the per-child cost ignores
    // any expected head count.
    const WeekCosts costs = WeekCostsPerChild(lines, group, facts, reg);
    QStringList days;
    for (int d = 0; d < MenuWeekdays().size(); ++d) {
      // A day with no lines has neither a cost nor unpriced foods and is left out; with nobody
      // registered no day is listed at all.
      const bool hasMenu = costs.perDay[d] || costs.unpricedPerDay[d] > 0;
      if (hasMenu && reg > 0) days << MenuWeekdays()[d] + QLatin1Char(' ') + CostText(costs.perDay[d], costs.unpricedPerDay[d]);
    }
    QString line = QStringLiteral("%1（登记%2人）：").arg(AgeName(group)).arg(reg);
    // With days empty, which a used group only reaches when reg is 0, the line says the cost
    // cannot be computed.
    line += days.isEmpty() ? QStringLiteral("无登记人数，不能计算") : days.join(QStringLiteral("，"));
    // The average is added only when more than one day is listed; it shows "—" unless every listed
    // day has a cost.
    if (days.size() > 1) line += QStringLiteral("；平均 ") + CostText(costs.average, costs.unpricedFoods);
    costLines << line;
  }
  list.headsText = scaled.isEmpty() ? QStringLiteral("按食谱克数（登记人数）")
                                    : QStringLiteral("按预计人数折算：") + scaled.join(QStringLiteral("；"));
  list.headsText = PurchaseMenusCaption(list.menus) + QStringLiteral("　") + list.headsText;
  list.costText = costLines.join(QLatin1Char('\n'));
  // Unlike the costs, the rows apply the per-group scales to the grams.
  list.rows = BuildPurchaseList(lines, facts, scales);
  list.total = PurchaseTotal(list.rows);
  return list;
}

void FillPurchaseReport(ReportTemplate& report, const PurchaseList& list) {
  // After loading, each of the four named objects must exist, otherwise the call fails with
  // "未加载打印模板" before any text is set.
  LoadReportOrFail(report, QStringLiteral("采购单"), QStringLiteral("Title"), PurchaseListTitle(list.weekdays));
  for (const char* name : {"Kindergarten", "Heads", "Total", "Costs"})
    if (!report.hasObject(QString::fromLatin1(name))) FailWith(QStringLiteral("未加载打印模板"));
  report.setText(QStringLiteral("Kindergarten"), KindergartenName());
  // The note on the other kind of menus is appended only when that kind exists in the week.
  report.setText(QStringLiteral("Heads"), list.menusNote.isEmpty() ? list.headsText
                                                                   : list.headsText + QStringLiteral("　") + list.menusNote);
  report.setText(QStringLiteral("Total"), QString::number(list.total, 'f', 2));
  report.setText(QStringLiteral("Costs"), list.costText);
  report.setRows(PurchaseBandRows(list.rows));
}

QString ExportPurchaseList(const PurchaseList& list) {
  // An empty list fails before any spreadsheet is created.
  if (list.rows.empty()) FailWith(QStringLiteral("没有可导出的数据！"));
  return ExportDatasetToExcel(PurchaseListTitle(list.weekdays), PurchaseBandRows(list.rows, list.total),
                              PurchaseListFields());
}

QString WritePurchaseListXlsx(const PurchaseList& list, const QString& path) {
  // Same check as ExportPurchaseList, so no file is written for an empty list.
  if (list.rows.empty()) FailWith(QStringLiteral("没有可导出的数据！"));
  return WriteDatasetToExcel(path, PurchaseListTitle(list.weekdays), PurchaseBandRows(list.rows, list.total),
                             PurchaseListFields());
}

// The field names must match, in order, the header names PurchaseBandRows gives each row; the
// format strings show weights and money with two decimals and the percent without.
QList<DatasetField> PurchaseListFields() {
  return {{"riqi", QStringLiteral("采购日"), 8, {}},
          {"foodid", QStringLiteral("食物编号"), 8, {}},
          {"foodname", QStringLiteral("食物名称"), 16, {}},
          {"kg", QStringLiteral("采购重量(公斤)"), 12, QStringLiteral("0.00")},
          {"foodish", QStringLiteral("食部(%)"), 8, QStringLiteral("0")},
          {"edible", QStringLiteral("可食重量(公斤)"), 12, QStringLiteral("0.00")},
          {"price", QStringLiteral("单价(元/公斤)"), 12, QStringLiteral("0.00")},
          {"amount", QStringLiteral("金额(元)"), 10, QStringLiteral("0.00")},
          {"note", QStringLiteral("备注"), 14, {}}};
}
