/*
 * Stores the dish library in the tables Dish, DishIngredient and DishSubstitute and connects it to
 * menus, standards, head counts, prices and allergens. Loading first builds Dish values from Dish
 * rows, then fills ingredients and substitutes through a map from id to Dish pointer. So the
 * dishes must stay in place while that map is in use. Writing replaces a dish's ingredients and
 * substitutes inside one transaction. Menu-side functions turn dishes into meal lines with the
 * rules in dish_rules and save each change through LoggedChange.
 */
#include "menu/dish_store.h"

#include <QHash>
#include <QSet>

#include "analysis/nutrient_store.h"
#include "data/operation_log.h"
#include "menu/allergy_store.h"
#include "menu/menu_store.h"
#include "menu/purchase_store.h"

namespace {

// These column names follow age order 2 … 6, matching DishAmounts indexes and the insert in
// WriteDish.
const char* const kGramColumns[kDishAgeCount] = {"grams2", "grams3", "grams4", "grams5", "grams6"};

void ReadIngredients(Database& db, QHash<qint64, Dish*>& byId, const QString& where, const QVariantList& params) {
  // The left join keeps rows whose food is gone from FoodNutrition, with current null. Ordering by
  // position restores the saved ingredient order within each dish.
  const Rows rows = db.query(
      QStringLiteral("select i.dish, i.foodid, i.foodname, i.grams2, i.grams3, i.grams4, i.grams5, i.grams6, "
                     "f.foodname as current from DishIngredient i left join FoodNutrition f on f.foodid = i.foodid ") +
          where + QStringLiteral(" order by i.dish, i.position"),
      params);
  for (const Row& r : rows) {
    Dish* d = byId.value(r.integer(QStringLiteral("dish")));
    // Rows for dishes that are not in the map are skipped, which happens when the filter is wider
    // than the loaded dishes.
    if (!d) continue;
    DishIngredient i;
    i.foodid = r.text(QStringLiteral("foodid")).trimmed();
    i.foodDeleted = r.isNull(QStringLiteral("current"));
    // When the food still exists, its current name replaces the stored one; otherwise the name
    // stored with the dish is kept.
    i.foodname = i.foodDeleted ? r.text(QStringLiteral("foodname")) : r.text(QStringLiteral("current")).trimmed();
    for (int a = 0; a < kDishAgeCount; ++a) i.grams[a] = r.number(QString::fromLatin1(kGramColumns[a]));
    d->ingredients.push_back(i);
  }
}

void ReadSubstitutes(Database& db, QHash<qint64, Dish*>& byId, const QString& where, const QVariantList& params) {
  // The inner join on the substitute dish drops any substitute row whose dish row no longer
  // exists, and supplies that dish's current name.
  const Rows rows = db.query(QStringLiteral("select s.dish, s.allergen, s.substitute, d.name from DishSubstitute s "
                                            "join Dish d on d.id = s.substitute ") +
                                 where + QStringLiteral(" order by s.dish, s.rowid"),
                             params);
  for (const Row& r : rows)
    if (Dish* d = byId.value(r.integer(QStringLiteral("dish"))))
      d->substitutes.push_back(
          {r.text(QStringLiteral("allergen")), r.integer(QStringLiteral("substitute")), r.text(QStringLiteral("name"))});
}

Dish DishOfRow(const Row& r) {
  Dish d;
  d.id = r.integer(QStringLiteral("id"));
  d.name = r.text(QStringLiteral("name"));
  d.kind = r.text(QStringLiteral("kind"));
  d.spell = r.text(QStringLiteral("spell"));
  d.notes = r.text(QStringLiteral("notes"));
  return d;
}

}  // namespace

std::vector<Dish> LoadDishLibrary(Database& db) {
  std::vector<Dish> dishes;
  for (const Row& r : db.query(QStringLiteral("select id, name, kind, spell, notes from Dish order by name, id")))
    dishes.push_back(DishOfRow(r));
  QHash<qint64, Dish*> byId;
  // The pointers point into dishes, which is complete at this point and is not resized before it
  // is returned.
  for (Dish& d : dishes) byId.insert(d.id, &d);
  ReadIngredients(db, byId, {}, {});
  ReadSubstitutes(db, byId, {}, {});
  return dishes;
}

std::optional<Dish> LoadDish(Database& db, qint64 id) {
  const auto r = db.queryOne(QStringLiteral("select id, name, kind, spell, notes from Dish where id = ?"), {id});
  if (!r) return std::nullopt;
  Dish d = DishOfRow(*r);
  // The map points at the local d, which is filled in place and then returned.
  QHash<qint64, Dish*> byId{{d.id, &d}};
  ReadIngredients(db, byId, QStringLiteral("where i.dish = ?"), {id});
  ReadSubstitutes(db, byId, QStringLiteral("where s.dish = ?"), {id});
  return d;
}

std::vector<Dish> LoadDishList(Database& db) {
  std::vector<Dish> dishes;
  for (const Row& r : db.query(QStringLiteral("select id, name, kind, spell, notes from Dish order by name, id")))
    dishes.push_back(DishOfRow(r));
  return dishes;
}

std::vector<Dish> LoadDishesNamed(Database& db, const QStringList& names) {
  std::vector<Dish> out;
  QSet<qint64> loaded;
  auto add = [&](qint64 id) {
    if (loaded.contains(id)) return;
    loaded.insert(id);
    // The loaded set stops one id from being added twice, whether it comes from two names or from
    // a name and a substitute.
    if (std::optional<Dish> d = LoadDish(db, id)) out.push_back(std::move(*d));
  };
  QSet<QString> asked;
  for (const QString& name : names) {
    // Names are compared trimmed, so " 汤 " and "汤" are queried once.
    if (asked.contains(name.trimmed())) continue;
    asked.insert(name.trimmed());
    for (const Row& r : db.query(QStringLiteral("select id from Dish where name = ? order by id"), {name.trimmed()}))
      add(r.integer(QStringLiteral("id")));
  }
  // Only the dishes found by name have their substitutes added. Substitutes of substitutes are not
  // followed, because the loop stops at this count.
  const size_t named = out.size();
  for (size_t i = 0; i < named; ++i) {
    // The substitutes are copied because add pushes into out. That can reallocate out and
    // invalidate a reference into out[i].
    const std::vector<DishSubstitute> subs = out[i].substitutes;
    for (const DishSubstitute& s : subs) add(s.substitute);
  }
  return out;
}

qint64 WriteDish(Database& db, const Dish& dish) {
  Transaction tx(db);
  qint64 id = dish.id;
  const QVariantList fields{dish.name.trimmed(), dish.kind, dish.spell.trimmed(), dish.notes};
  // An id of 0 inserts a new row; any other id updates that row and clears its ingredients and
  // substitutes so they can be written again below.
  if (id == 0) {
    db.exec(QStringLiteral("insert into Dish (name, kind, spell, notes) values (?, ?, ?, ?)"), fields);
    id = db.lastInsertRowId();
  } else {
    db.exec(QStringLiteral("update Dish set name = ?, kind = ?, spell = ?, notes = ? where id = ?"),
            fields + QVariantList{id});
    db.exec(QStringLiteral("delete from DishIngredient where dish = ?"), {id});
    db.exec(QStringLiteral("delete from DishSubstitute where dish = ?"), {id});
  }
  int position = 0;
  for (const DishIngredient& i : dish.ingredients) {
    // Positions start at 1 and follow the vector order, which ReadIngredients restores by sorting
    // on position.
    QVariantList p{id, ++position, i.foodid.trimmed(), i.foodname.trimmed()};
    // Five grams values are appended in age order to fill grams2 … grams6.
    for (double g : i.grams) p << g;
    db.exec(QStringLiteral("insert into DishIngredient (dish, position, foodid, foodname, grams2, grams3, grams4, "
                           "grams5, grams6) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            p);
  }
  for (const DishSubstitute& s : dish.substitutes)
    if (s.substitute != 0 && s.substitute != id)
      db.exec(QStringLiteral("insert into DishSubstitute (dish, allergen, substitute) values (?, ?, ?)"),
              {id, s.allergen, s.substitute});
  // The commit is reached only after every insert and update has run.
  tx.commit();
  return id;
}

qint64 SaveDish(Database& db, const Dish& dish) {
  return LoggedChange(db, QString::fromUtf8(LoggedAction::kDishSaved), dish.name.trimmed(),
                      [&] { return WriteDish(db, dish); });
}

void DeleteDish(Database& db, qint64 id) {
  // The name is read before the rows are deleted so that it can go into the log entry.
  const QString name = db.scalar(QStringLiteral("select name from Dish where id = ?"), {id}).toString();
  LoggedChange(db, QString::fromUtf8(LoggedAction::kDishDeleted), name, [&] {
    db.exec(QStringLiteral("delete from DishIngredient where dish = ?"), {id});
    // Rows where this dish is another dish's substitute are removed as well, so no substitute can
    // point at a deleted dish.
    db.exec(QStringLiteral("delete from DishSubstitute where dish = ? or substitute = ?"), {id, id});
    db.exec(QStringLiteral("delete from Dish where id = ?"), {id});
  });
}

int MenuLinesNamed(Database& db, const QString& name) {
  int n = 0;
  for (int m = 0; m < kMealCount; ++m)
    n += db.scalar(QStringLiteral("select count(*) from %1 where trim(caiming) = ?").arg(MealTable(m)),
                   {name.trimmed()})
             .toInt();
  return n;
}

std::array<long double, kDishAgeCount> ReadAgeEnergies(Database& db) {
  std::array<long double, kDishAgeCount> e{};
  // ReadStandardRow takes the age itself, 2 … 6, not the index.
  for (int a = 0; a < kDishAgeCount; ++a) e[a] = AgeEnergyOf(ReadStandardRow(db, a + kDishFirstAge));
  return e;
}

std::array<long double, kDishAgeCount> ReadRegisteredByAge(Database& db) {
  std::array<long double, kDishAgeCount> r{};
  for (int a = 0; a < kDishAgeCount; ++a)
    if (const auto c = ReadHeadCount(db, QString::number(a + kDishFirstAge))) r[a] = c->first + c->second;
  return r;
}

DishFigures ReadDishFigures(Database& db, const Dish& dish, int ageIndex) {
  std::vector<FoodComposition> compositions;
  std::vector<std::optional<double>> prices;
  // Both vectors are filled in ingredient order so that index i matches ingredient i in
  // FiguresPerChild.
  for (const DishIngredient& i : dish.ingredients) {
    compositions.push_back(ReadComposition(db, i.foodid));
    prices.push_back(ReadFoodPrice(db, i.foodid));
  }
  return FiguresPerChild(dish, ageIndex, compositions, prices);
}

QStringList ReadDishAllergens(Database& db, const Dish& dish) {
  QSet<QString> found;
  for (const DishIngredient& i : dish.ingredients)
    for (const QString& a : ReadFoodAllergens(db, i.foodid, i.foodname)) found.insert(a);
  QStringList out;
  // Only allergens in AllergenList are kept, and they come out in that list's order.
  for (const QString& a : AllergenList())
    if (found.contains(a)) out << a;
  return out;
}

int AddDishToMeal(Database& db, int meal, const QString& weekday, const QString& ageGroup, const Dish& dish,
                  const DishPersons& weights) {
  // The lines are built before the logged change, so the same lines are both saved and counted.
  const std::vector<MenuLine> lines = DishMenuLines(dish, weights);
  LoggedChange(db, QString::fromUtf8(LoggedAction::kMenuChanged),
               QStringLiteral("%1 %2 %3").arg(weekday, ageGroup, dish.name), [&] {
                 for (const MenuLine& l : lines) SaveMenuLine(db, meal, weekday, ageGroup, l);
               });
  return static_cast<int>(lines.size());
}

int RecountDishLinesOfDay(Database& db, const QString& weekday, const QString& ageGroup, const DishPersons& weights) {
  MealLists lists;
  // All meals of the day and group are loaded together so that one recount covers the whole day.
  for (int m = 0; m < kMealCount; ++m) lists[m] = LoadMealLines(db, m, weekday, ageGroup);
  QStringList names;
  for (const auto& meal : lists)
    for (const MenuLine& l : meal) names << l.dish;
  const std::vector<RecountedLine> changed = RecountDishLines(lists, LoadDishesNamed(db, names), weights);
  // When nothing changed, no save and no log entry are made.
  if (changed.empty()) return 0;
  LoggedChange(db, QString::fromUtf8(LoggedAction::kMenuChanged), QStringLiteral("%1 %2 按人数重算").arg(weekday, ageGroup),
               [&] {
                 for (const RecountedLine& r : changed) SaveMenuLine(db, r.meal, weekday, ageGroup, r.line);
               });
  return static_cast<int>(changed.size());
}

QStringList ReadSubstituteLines(Database& db, const QString& weekday, const QString& ageGroup, const QDate& day) {
  const std::vector<AllergenWarning> warnings = ReadMenuAllergenWarnings(db, weekday, ageGroup, day);
  if (warnings.empty()) return {};
  QStringList names;
  for (const AllergenWarning& w : warnings) names << w.dish;
  QHash<QString, Dish> byName;
  // Names are keyed trimmed, while w.dish is looked up exactly as it comes from the warning.
  for (Dish& d : LoadDishesNamed(db, names)) byName.insert(d.name.trimmed(), std::move(d));
  QStringList out;
  for (const AllergenWarning& w : warnings) {
    // Only the library's dishes can name a substitute.
    if (!byName.contains(w.dish)) continue;
    const QString line = SubstituteLineText(w.child, w.allergen, w.dish, SubstituteOf(byName.value(w.dish), w.allergen));
    // Identical sentences are written once, such as one child with one allergen meeting the same
    // dish in two meals.
    if (!out.contains(line)) out << line;
  }
  return out;
}
