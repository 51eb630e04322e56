/*
 * SQL reads and writes behind the purchase list: menu lines from the per-meal tables, each food's
 * edible percent and price, the registered head counts from renshu, and FoodPrice upkeep.
 * LoadPurchaseSources runs one query per weekday, age group and meal, which fixes the order of its
 * output. LoadGroupWeek and the ReadWeekCostsPerChild overloads chain these reads into
 * WeekCostsPerChild for a single group.
 */
#include "menu/purchase_store.h"

#include <QSet>

#include "menu/menu_rules.h"

std::vector<PurchaseSource> LoadPurchaseSources(Database& db, const QStringList& weekdays, const QStringList& ageGroups) {
  std::vector<PurchaseSource> out;
  for (const QString& day : weekdays) {
    // Groups are always taken in MenuAgeGroups order; ageGroups only filters them, and a name
    // outside MenuAgeGroups is never read.
    for (const QString& group : MenuAgeGroups()) {
      if (!ageGroups.isEmpty() && !ageGroups.contains(group)) continue;
      for (int meal = 0; meal < kMealCount; ++meal) {
        // The table comes from MealTable(meal); day and group are bound as parameters, and rowid
        // order keeps the written order.
        const Rows rows = db.query(
            QStringLiteral("select caiming, pei, zhi, id from %1 where riqi=? and nl=? order by rowid").arg(MealTable(meal)),
            {day, group});
        for (const Row& r : rows) {
          PurchaseSource s;
          s.weekday = day;
          s.ageGroup = group;
          s.meal = meal;
          s.dish = r.text(QStringLiteral("caiming"));
          s.foodname = r.text(QStringLiteral("pei"));
          // Only the food number is trimmed here; the dish and food name keep their spacing.
          s.foodid = r.text(QStringLiteral("id")).trimmed();
          s.grams = r.number(QStringLiteral("zhi"));
          out.push_back(s);
        }
      }
    }
  }
  return out;
}

FoodFacts LoadFoodFacts(Database& db, const std::vector<PurchaseSource>& lines) {
  FoodFacts facts;
  QSet<QString> done;
  for (const PurchaseSource& l : lines) {
    // Each food number is looked up once; lines without one get no entry in the facts.
    if (l.foodid.isEmpty() || done.contains(l.foodid)) continue;
    done.insert(l.foodid);
    FoodBuyingFacts f;
    if (const auto r = db.queryOne(QStringLiteral("select foodish from FoodNutrition where foodid=?"), {l.foodid})) {
      // found is set only when a row exists and its foodish is not NULL; a missing row leaves
      // found false and the percent 0.
      f.found = !r->isNull(QStringLiteral("foodish"));
      f.ediblePercent = r->number(QStringLiteral("foodish"));
    }
    f.price = ReadFoodPrice(db, l.foodid);
    facts.insert(l.foodid, f);
  }
  return facts;
}

QHash<QString, qint64> LoadRegisteredCounts(Database& db) {
  QHash<QString, qint64> counts;
  qint64 all = 0;
  for (const Row& r : db.query(QStringLiteral("select nl, nan, nv from renshu"))) {
    const qint64 n = r.integer(QStringLiteral("nan")) + r.integer(QStringLiteral("nv"));
    // Rows are summed under their trimmed nl, so repeated rows of one group add up.
    counts[r.text(QStringLiteral("nl")).trimmed()] += n;
    all += n;
  }
  // The all-ages entry is the sum of every row and replaces whatever renshu stored under that
  // name.
  counts[AllAgesGroup()] = all;
  return counts;
}

std::optional<double> ReadFoodPrice(Database& db, const QString& foodid) {
  const auto r = db.queryOne(QStringLiteral("select price from FoodPrice where foodid=?"), {foodid.trimmed()});
  // A missing row and a NULL price both read as no price.
  if (!r || r->isNull(QStringLiteral("price"))) return std::nullopt;
  return r->number(QStringLiteral("price"));
}

void SaveFoodPrice(Database& db, const QString& foodid, std::optional<double> price) {
  // Clearing a price deletes the row rather than storing NULL.
  if (!price) {
    db.exec(QStringLiteral("delete from FoodPrice where foodid=?"), {foodid.trimmed()});
    return;
  }
  db.exec(QStringLiteral("insert or replace into FoodPrice (foodid, price) values (?, ?)"),
          {foodid.trimmed(), *price});
}

std::vector<PurchaseSource> LoadGroupWeek(Database& db, const QString& ageGroup) {
  // Only the group's own menus are read: the menu window reads them at every opening.
  if (!MenuAgeGroups().contains(ageGroup.trimmed())) return {};
  return LoadPurchaseSources(db, MenuWeekdays(), {ageGroup.trimmed()});
}

WeekCosts ReadWeekCostsPerChild(Database& db, const QString& ageGroup) {
  return ReadWeekCostsPerChild(db, ageGroup, LoadGroupWeek(db, ageGroup));
}

WeekCosts ReadWeekCostsPerChild(Database& db, const QString& ageGroup, const std::vector<PurchaseSource>& week) {
  // A group absent from renshu counts 0 registered, so every daily cost is empty.
  return WeekCostsPerChild(week, ageGroup, LoadFoodFacts(db, week), LoadRegisteredCounts(db).value(ageGroup.trimmed()));
}
