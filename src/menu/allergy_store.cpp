/*
 * Database access for children's diets and foods' allergens, built on the pure rules: lists are
 * stored as joined text and split again on reading. ReadMenuAllergenWarnings ties the parts
 * together. It loads the age group's children that have diet entries, then each meal's menu lines
 * with their foods' allergens, and hands both to FindAllergenWarnings.
 */
#include "menu/allergy_store.h"

#include "children/child_rules.h"
#include "menu/menu_rules.h"
#include "menu/menu_store.h"

QStringList ReadFoodAllergens(Database& db, const QString& foodid, const QString& foodname) {
  // A stored row wins even when its list is empty, so a food whose ticks were all cleared no
  // longer falls back to the defaults.
  if (const auto r = db.queryOne(QStringLiteral("select allergens from FoodAllergen where foodid=?"), {foodid.trimmed()}))
    return SplitAllergens(r->text(QStringLiteral("allergens")));
  return DefaultFoodAllergens(foodid, foodname);
}

void SaveFoodAllergens(Database& db, const QString& foodid, const QStringList& allergens) {
  // Saving an empty list still writes a row, which from then on hides the defaults for that food.
  db.exec(QStringLiteral("insert or replace into FoodAllergen (foodid, allergens) values (?, ?)"),
          {foodid.trimmed(), JoinAllergens(allergens)});
}

// A child without a ChildDiet row comes back with empty lists and note; an unknown number leaves
// the name empty too.
DietChild ReadChildDiet(Database& db, const QString& number) {
  DietChild c;
  c.number = number.trimmed();
  if (const auto r = db.queryOne(QStringLiteral("select 幼儿姓名 from StudentInfo where 编号=?"), {c.number}))
    c.name = r->text(QStringLiteral("幼儿姓名")).trimmed();
  if (const auto r = db.queryOne(QStringLiteral("select allergens, other, note from ChildDiet where 编号=?"), {c.number})) {
    c.allergens = SplitAllergens(r->text(QStringLiteral("allergens")));
    c.other = SplitAllergens(r->text(QStringLiteral("other")));
    c.note = r->text(QStringLiteral("note"));
  }
  return c;
}

void SaveChildDiet(Database& db, const DietChild& child) {
  // The free words go through JoinAllergens as well, so they are trimmed and deduplicated like the
  // fixed names.
  db.exec(QStringLiteral("insert or replace into ChildDiet (编号, allergens, other, note) values (?, ?, ?, ?)"),
          {child.number.trimmed(), JoinAllergens(child.allergens), JoinAllergens(child.other), child.note.trimmed()});
}

std::vector<DietChild> LoadGroupDietChildren(Database& db, const QString& ageGroup, const QDate& day) {
  std::vector<DietChild> out;
  // The inner join keeps only children with a ChildDiet row. The age filter runs afterwards in
  // code because the group depends on the day.
  const Rows rows = db.query(
      QStringLiteral("select s.编号 as no, s.幼儿姓名 as name, s.出生年月 as birth, d.allergens, d.other, d.note "
                     "from StudentInfo s join ChildDiet d on d.编号 = s.编号 where s.状态 = ? order by s.编号"),
      {ChildStatus::Present});
  for (const Row& r : rows) {
    const QDate birth = r.value(QStringLiteral("birth")).toDate();
    // For a specific group, a child with an invalid birth date is skipped; for all ages, every
    // present child passes.
    if (!IsAllAges(ageGroup) && (!birth.isValid() || AgeGroupAt(birth, day) != ageGroup.trimmed())) continue;
    DietChild c;
    c.number = r.text(QStringLiteral("no")).trimmed();
    c.name = r.text(QStringLiteral("name")).trimmed();
    c.allergens = SplitAllergens(r.text(QStringLiteral("allergens")));
    c.other = SplitAllergens(r.text(QStringLiteral("other")));
    c.note = r.text(QStringLiteral("note"));
    // Children whose rows hold no allergen and no free word are dropped, since they cannot match
    // any food.
    if (!c.allergens.isEmpty() || !c.other.isEmpty()) out.push_back(c);
  }
  return out;
}

QStringList PresentChildChoices(Database& db) {
  QStringList out;
  for (const Row& r : db.query(QStringLiteral("select 编号, 幼儿姓名 from StudentInfo where 状态 = ? order by 编号"),
                               {ChildStatus::Present}))
    out << r.text(QStringLiteral("编号")).trimmed() + QLatin1Char(' ') + r.text(QStringLiteral("幼儿姓名")).trimmed();
  return out;
}

std::vector<AllergenWarning> ReadMenuAllergenWarnings(Database& db, const QString& weekday, const QString& ageGroup,
                                                      const QDate& day) {
  const std::vector<DietChild> children = LoadGroupDietChildren(db, ageGroup, day);
  // Without such children there can be no warning, so the menu is not read at all.
  if (children.empty()) return {};
  std::vector<DishFood> foods;
  // Each line's food id and ingredient name look up its allergens. The dish and ingredient names
  // are trimmed because free words are matched inside them.
  for (int meal = 0; meal < kMealCount; ++meal)
    for (const MenuLine& l : LoadMealLines(db, meal, weekday, ageGroup))
      foods.push_back({meal, l.dish.trimmed(), l.ingredient.trimmed(), ReadFoodAllergens(db, l.id, l.ingredient)});
  return FindAllergenWarnings(children, foods);
}
