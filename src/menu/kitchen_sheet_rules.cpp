/*
 * Turns a day's menu lines into the kitchen sheet and flattens that sheet into one table.
 * BuildKitchenSheet first sorts the lines and merges them into dishes with scaled grams. It then
 * asks FindAllergenWarnings about each restricted child and fills in the substitute's per-child
 * grams from the dish library. Last, it adds dish and portion grams into per-food totals.
 * KitchenSheetRows emits dish rows, then portion rows, then total rows, all sharing one header.
 */
#include "menu/kitchen_sheet_rules.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>

#include "analysis/meal_rules.h"
#include "menu/menu_rules.h"

namespace {

// Foods merge only when both id and name match: adding 30 g and then 20 g of the same food leaves
// one entry of 50 g, while the same id under another name stays separate.
void AddFood(std::vector<KitchenFood>& foods, const QString& foodid, const QString& foodname, double grams) {
  for (KitchenFood& f : foods)
    if (f.foodid == foodid && f.foodname == foodname) {
      f.grams += grams;
      return;
    }
  foods.push_back({foodid, foodname, grams});
}

// Uses the same labels as the heads text built in MakeKitchenSheet.
QString GroupName(const QString& group) {
  return IsAllAges(group) ? QStringLiteral("全园") : group + QStringLiteral("岁");
}

}  // namespace

KitchenSheet BuildKitchenSheet(const QDate& date, const std::vector<PurchaseSource>& lines,
                               const QHash<QString, double>& scales, const QHash<QString, QStringList>& allergensByFood,
                               const std::vector<KitchenChild>& children, const std::vector<Dish>& library) {
  KitchenSheet sheet;
  sheet.date = date;
  sheet.weekday = MenuWeekdays().value(date.dayOfWeek() - 1);

  // Dishes in meal order, then by age group, then as written.
  std::vector<PurchaseSource> sorted = lines;
  // The stable sort keeps the written order within a meal and group. A group absent from
  // MenuAgeGroups has index -1, so it sorts before the listed groups.
  std::stable_sort(sorted.begin(), sorted.end(), [](const PurchaseSource& a, const PurchaseSource& b) {
    if (a.meal != b.meal) return a.meal < b.meal;
    return MenuAgeGroups().indexOf(a.ageGroup) < MenuAgeGroups().indexOf(b.ageGroup);
  });
  for (const PurchaseSource& l : sorted) {
    // A group without a scale keeps its stored grams. For example, 40 g with a scale of 1.2
    // becomes 48 g.
    const double grams = l.grams * scales.value(l.ageGroup, 1.0);
    // The search covers every dish already made, so lines of one dish merge even when other dishes
    // lie between them.
    auto dish = std::find_if(sheet.dishes.begin(), sheet.dishes.end(), [&](const KitchenDish& d) {
      return d.meal == l.meal && d.ageGroup == l.ageGroup && d.dish == l.dish.trimmed();
    });
    if (dish == sheet.dishes.end()) {
      sheet.dishes.push_back({l.meal, l.ageGroup, l.dish.trimmed(), {}});
      // The iterator is re-taken after push_back because growing the vector can invalidate the one
      // returned by find_if.
      dish = sheet.dishes.end() - 1;
    }
    AddFood(dish->foods, l.foodid.trimmed(), l.foodname.trimmed(), grams);
  }

  QHash<QString, const Dish*> byName;
  // When two library dishes share a trimmed name, the later one replaces the earlier. The pointers
  // stay valid because library outlives this function.
  for (const Dish& d : library) byName.insert(d.name.trimmed(), &d);
  for (const KitchenChild& child : children) {
    DietChild diet;
    diet.name = child.name;
    diet.allergens = child.allergens;
    diet.other = child.other;
    std::vector<DishFood> foods;
    // A child is checked against whole-kindergarten lines and against their own group's lines; a
    // food with no allergen entry contributes an empty list.
    for (const PurchaseSource& l : sorted)
      if (IsAllAges(l.ageGroup) || l.ageGroup == child.ageGroup)
        foods.push_back({l.meal, l.dish.trimmed(), l.foodname.trimmed(), allergensByFood.value(l.foodid.trimmed())});
    // One portion is produced per warning, so a child warned on two dishes gets two portions.
    for (const AllergenWarning& w : FindAllergenWarnings({diet}, foods)) {
      KitchenPortion p{child.name, child.className, w.allergen, w.meal, w.dish, {}, {}};
      // A warned dish that is missing from the library keeps an empty substitute and is printed as
      // having no substitute.
      if (const Dish* dish = byName.value(w.dish)) {
        p.substitute = SubstituteOf(*dish, w.allergen);
        const Dish* other = byName.value(p.substitute);
        const auto age = DishAgeIndexOf(child.ageGroup);
        // Grams come from the substitute's own recipe at the child's age index, for one child. If
        // the substitute or the age index is unknown, the portion has no foods.
        if (other && age)
          for (const DishIngredient& i : other->ingredients) AddFood(p.foods, i.foodid, i.foodname, i.grams[*age]);
      }
      sheet.portions.push_back(p);
    }
  }

  // Keying a std::map on (id, name) orders the totals by food id and then by name, and adds the
  // per-child portion grams to the scaled dish grams.
  std::map<std::pair<QString, QString>, double> totals;
  for (const KitchenDish& d : sheet.dishes)
    for (const KitchenFood& f : d.foods) totals[{f.foodid, f.foodname}] += f.grams;
  for (const KitchenPortion& p : sheet.portions)
    for (const KitchenFood& f : p.foods) totals[{f.foodid, f.foodname}] += f.grams;
  for (const auto& [key, grams] : totals) sheet.totals.push_back({key.first, key.second, grams});
  return sheet;
}

QString KitchenSheetTitle(const KitchenSheet& sheet) {
  // Qt::ISODate gives the date as yyyy-MM-dd.
  return QStringLiteral("厨房备餐单（%1 %2）").arg(sheet.date.toString(Qt::ISODate), sheet.weekday);
}

Rows KitchenSheetRows(const KitchenSheet& sheet) {
  // Every row shares this header. Its lookup index uses lowercased names, so field lookups by the
  // lowercase keys resolve.
  auto header = std::make_shared<Row::Header>();
  header->names = {"part", "meal", "group", "dish", "foodname", "grams", "kg", "note"};
  for (int i = 0; i < header->names.size(); ++i) header->index.insert(header->names[i].toLower(), i);
  Rows rows;
  auto add = [&](const QString& part, const QString& meal, const QString& group, const QString& dish,
                 const QString& food, std::optional<double> grams, const QString& note) {
    // Absent grams leave both the grams and the kg cells null. Otherwise kg is grams ÷ 1000, so
    // 1250 g becomes 1.25.
    rows.emplace_back(header, QVector<QVariant>{part, meal, group, dish, food, grams ? QVariant(*grams) : QVariant(),
                                                grams ? QVariant(*grams / 1000) : QVariant(), note});
  };
  for (const KitchenDish& d : sheet.dishes)
    for (const KitchenFood& f : d.foods)
      add(QStringLiteral("菜品"), MealName(d.meal), GroupName(d.ageGroup), d.dish, f.foodname, f.grams, {});
  for (const KitchenPortion& p : sheet.portions) {
    // Builds the note as "name class（allergen）", which is repeated on each of that portion's rows.
    const QString who = QStringLiteral("%1 %2（%3）").arg(p.child, p.className, p.allergen);
    if (p.substitute.isEmpty()) {
      // A portion with no substitute takes a single row with the dish marked as having none.
      add(QStringLiteral("特殊餐"), MealName(p.meal), {}, p.dish + QStringLiteral(" 无替代"), {}, std::nullopt, who);
      continue;
    }
    const QString dish = QStringLiteral("%1 → %2").arg(p.dish, p.substitute);
    // A known substitute whose ingredients could not be resolved still gets one row, so the child
    // is not lost from the sheet.
    if (p.foods.empty()) add(QStringLiteral("特殊餐"), MealName(p.meal), {}, dish, {}, std::nullopt, who);
    for (const KitchenFood& f : p.foods)
      add(QStringLiteral("特殊餐"), MealName(p.meal), {}, dish, f.foodname, f.grams, who + QStringLiteral(" 每人"));
  }
  // Total rows leave meal, group and dish blank and put the food id in the note column.
  for (const KitchenFood& f : sheet.totals) add(QStringLiteral("合计"), {}, {}, {}, f.foodname, f.grams, f.foodid);
  return rows;
}
