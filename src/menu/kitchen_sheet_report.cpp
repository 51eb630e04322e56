/*
 * Gathers one day's kitchen sheet from the database and hands a finished sheet to the print
 * template or to a spreadsheet. MakeKitchenSheet reads the weekday's menu lines, a head-count
 * scale for each age group that has lines, each food's allergens and the present children with
 * diet entries. It passes all of these to BuildKitchenSheet and then adds the heads text. The fill
 * and export functions only render an existing sheet, and all three go through KitchenSheetRows
 * and KitchenSheetFields, so they share one table layout.
 */
#include "menu/kitchen_sheet_report.h"

#include "children/child_rules.h"
#include "data/messages.h"
#include "data/settings.h"
#include "menu/allergy_store.h"
#include "menu/dish_store.h"
#include "menu/menu_rules.h"
#include "menu/purchase_store.h"

namespace {

// Reads present children joined to their diet record, in number order. The age group is taken at
// the sheet's date, not today, and an invalid birth date leaves it empty, so the child then
// matches no age group's own lines.
std::vector<KitchenChild> LoadKitchenChildren(Database& db, const QDate& date) {
  std::vector<KitchenChild> out;
  const Rows rows = db.query(
      QStringLiteral("select s.幼儿姓名 as name, s.班级类别 as class, s.出生年月 as birth, d.allergens, d.other "
                     "from StudentInfo s join ChildDiet d on d.编号 = s.编号 where s.状态 = ? order by s.编号"),
      {ChildStatus::Present});
  for (const Row& r : rows) {
    KitchenChild c;
    c.name = r.text(QStringLiteral("name")).trimmed();
    c.className = r.text(QStringLiteral("class")).trimmed();
    const QDate birth = r.value(QStringLiteral("birth")).toDate();
    c.ageGroup = birth.isValid() ? AgeGroupAt(birth, date) : QString();
    c.allergens = SplitAllergens(r.text(QStringLiteral("allergens")));
    c.other = SplitAllergens(r.text(QStringLiteral("other")));
    // Children with neither allergens nor other entries are dropped, because they can never
    // produce a special portion.
    if (!c.allergens.isEmpty() || !c.other.isEmpty()) out.push_back(c);
  }
  return out;
}

}  // namespace

KitchenSheet MakeKitchenSheet(Database& db, const QDate& date, const QHash<QString, qint64>& expected) {
  // dayOfWeek runs from 1 for Monday to 7, so subtracting one indexes MenuWeekdays from zero;
  // QList::value gives an empty string for an index it does not hold.
  const QString weekday = MenuWeekdays().value(date.dayOfWeek() - 1);
  const std::vector<PurchaseSource> day = LoadPurchaseSources(db, {weekday});
  const std::vector<PurchaseSource> lines = LinesOf(day, DefaultPurchaseMenus(day));
  const QHash<QString, qint64> registered = LoadRegisteredCounts(db);
  QHash<QString, double> scales;
  QStringList heads;
  QHash<QString, QStringList> allergens;
  // Only groups that appear in the day's lines get a scale and a heads entry. Groups left out of
  // scales fall back to 1.0 in BuildKitchenSheet.
  for (const QString& group : MenuAgeGroups()) {
    bool used = false;
    for (const PurchaseSource& l : lines) used = used || l.ageGroup == group;
    if (!used) continue;
    // A group missing from the registered counts reads as 0.
    const qint64 reg = registered.value(group);
    std::optional<qint64> exp;
    if (expected.contains(group)) exp = expected.value(group);
    scales.insert(group, HeadCountScale(reg, exp));
    // The count shown is the expected one only when the caller gave it and registrations are
    // positive. For example, expected {"3": 30} with 25 registered shows "3岁 30人", and with 0
    // registered it shows "3岁 0人".
    heads << QStringLiteral("%1 %2人").arg(IsAllAges(group) ? QStringLiteral("全园") : group + QStringLiteral("岁"))
                 .arg(exp && reg > 0 ? *exp : reg);
  }
  // Allergens are read once per trimmed food id, so repeated foods cost one query. The key is
  // trimmed while the lookup gets the id as stored.
  for (const PurchaseSource& l : lines)
    if (!allergens.contains(l.foodid.trimmed()))
      allergens.insert(l.foodid.trimmed(), ReadFoodAllergens(db, l.foodid, l.foodname));
  QStringList dishNames;
  for (const PurchaseSource& l : lines) dishNames << l.dish;
  const std::vector<KitchenChild> children = LoadKitchenChildren(db, date);
  // The library matters only for the substitutes of children who eat apart.
  const std::vector<Dish> library = children.empty() ? std::vector<Dish>{} : LoadDishesNamed(db, dishNames);
  KitchenSheet sheet = BuildKitchenSheet(date, lines, scales, allergens, children, library);
  // With no group in use the heads text ends in a dash rather than being empty.
  sheet.headsText = QStringLiteral("就餐人数：") + (heads.isEmpty() ? QStringLiteral("—") : heads.join(QStringLiteral("；")));
  return sheet;
}

void FillKitchenSheetReport(ReportTemplate& report, const KitchenSheet& sheet) {
  // The template is loaded first, and the two further objects are checked only after it; either
  // missing one stops the fill before any text is set.
  LoadReportOrFail(report, QStringLiteral("厨房备餐单"), QStringLiteral("Title"), KitchenSheetTitle(sheet));
  for (const char* name : {"Kindergarten", "Heads"})
    if (!report.hasObject(QString::fromLatin1(name))) FailWith(QStringLiteral("未加载打印模板"));
  report.setText(QStringLiteral("Kindergarten"), KindergartenName());
  report.setText(QStringLiteral("Heads"), sheet.headsText);
  report.setRows(KitchenSheetRows(sheet));
}

QString ExportKitchenSheet(const KitchenSheet& sheet) {
  // An empty sheet is refused before any file is produced.
  if (sheet.dishes.empty()) FailWith(QStringLiteral("没有可导出的数据！"));
  return ExportDatasetToExcel(KitchenSheetTitle(sheet), KitchenSheetRows(sheet), KitchenSheetFields());
}

QString WriteKitchenSheetXlsx(const KitchenSheet& sheet, const QString& path) {
  if (sheet.dishes.empty()) FailWith(QStringLiteral("没有可导出的数据！"));
  return WriteDatasetToExcel(path, KitchenSheetTitle(sheet), KitchenSheetRows(sheet), KitchenSheetFields());
}

// The keys must match the header names built in KitchenSheetRows; the last two entries give the
// number formats for grams (one decimal) and kilograms (two decimals).
QList<DatasetField> KitchenSheetFields() {
  return {{"part", QStringLiteral("类别"), 6, {}},          {"meal", QStringLiteral("餐次"), 6, {}},
          {"group", QStringLiteral("年龄组"), 6, {}},       {"dish", QStringLiteral("菜品"), 22, {}},
          {"foodname", QStringLiteral("食物"), 16, {}},     {"grams", QStringLiteral("克数"), 10, QStringLiteral("0.0")},
          {"kg", QStringLiteral("公斤"), 8, QStringLiteral("0.00")}, {"note", QStringLiteral("备注"), 20, {}}};
}
