/*
 * Holds the SQL of the weekly menu. Each meal is a table named by MealTable, whose lines are
 * filtered by weekday (riqi) and age group (nl) and addressed by rowid. Head counts live in renshu
 * and the recipe templates in MenuTemplate. Saving decides between insert and update by the line's
 * rowid. Copying and template filling both scale grams by registered children from RegisteredOf,
 * then write their lines through SaveMenuLine inside one Transaction that is committed at the end.
 */
#include "menu/menu_store.h"


std::vector<MenuLine> LoadMealLines(Database& db, int meal, const QString& weekday, const QString& ageGroup) {
  // Ordering by rowid keeps the lines in the order they were written; the rowid is read under the
  // alias rk.
  const Rows rows = db.query(
      QStringLiteral("select rowid as rk, caiming, pei, zhi, id from %1 where riqi=? and nl=? order by rowid")
          .arg(MealTable(meal)),
      {weekday.trimmed(), ageGroup.trimmed()});
  std::vector<MenuLine> lines;
  lines.reserve(rows.size());
  for (const Row& r : rows) {
    MenuLine l;
    l.rowid = r.integer(QStringLiteral("rk"));
    l.dish = r.text(QStringLiteral("caiming"));
    l.ingredient = r.text(QStringLiteral("pei"));
    l.grams = r.number(QStringLiteral("zhi"));
    l.id = r.text(QStringLiteral("id"));
    lines.push_back(l);
  }
  return lines;
}

qint64 SaveMenuLine(Database& db, int meal, const QString& weekday, const QString& ageGroup, const MenuLine& line) {
  const QString table = MealTable(meal);
  // A rowid of 0 marks a new line.
  if (line.rowid == 0) {
    db.exec(QStringLiteral("insert into %1 (nl, riqi, caiming, pei, zhi, id) values (?, ?, ?, ?, ?, ?)").arg(table),
            {ageGroup.trimmed(), weekday.trimmed(), line.dish, line.ingredient, line.grams, line.id});
    return db.lastInsertRowId();
  }
  // An update rewrites every field, so a line can move to another weekday or group under the same
  // rowid.
  db.exec(QStringLiteral("update %1 set nl=?, riqi=?, caiming=?, pei=?, zhi=?, id=? where rowid=?").arg(table),
          {ageGroup.trimmed(), weekday.trimmed(), line.dish, line.ingredient, line.grams, line.id, line.rowid});
  return line.rowid;
}

void DeleteMenuLine(Database& db, int meal, qint64 rowid) {
  db.exec(QStringLiteral("delete from %1 where rowid=?").arg(MealTable(meal)), {rowid});
}

std::optional<std::pair<qint64, qint64>> ReadHeadCount(Database& db, const QString& ageGroup) {
  const std::optional<Row> r =
      db.queryOne(QStringLiteral("select nan, nv from renshu where nl=?"), {ageGroup.trimmed()});
  if (!r) return std::nullopt;
  return std::make_pair(r->integer(QStringLiteral("nan")), r->integer(QStringLiteral("nv")));
}

std::pair<qint64, qint64> SumHeadCounts(Database& db) {
  const std::optional<Row> r = db.queryOne(QStringLiteral("select sum(nan) as w1, sum(nv) as w2 from renshu"));
  if (!r) return {0, 0};
  return {r->integer(QStringLiteral("w1")), r->integer(QStringLiteral("w2"))};
}

void SaveHeadCount(Database& db, const QString& ageGroup, qint64 boys, qint64 girls) {
  db.exec(QStringLiteral("update renshu set nan=?, nv=? where nl=?"), {boys, girls, ageGroup.trimmed()});
}

// Part 0 is always caipu, labelled '0' and '早餐'. Each included meal m adds a part labelled m+1
// with MealName(m) and read from MealTable(m).
QString MenuListingSql(const std::array<bool, kMealCount>& included) {
  QString sql = QStringLiteral("select '0' as aa, '早餐' as bb, nl, riqi, caiming, pei, zhi, id from caipu "
                               "where riqi=? and nl=?");
  for (int m = 0; m < kMealCount; ++m) {
    if (!included[m]) continue;
    sql += QStringLiteral(" union select '%1' as aa, '%2' as bb, nl, riqi, caiming, pei, zhi, id from %3 "
                          "where riqi=? and nl=?")
               .arg(m + 1)
               .arg(MealName(m), MealTable(m));
  }
  return sql;
}

int MenuListingParameterCount(const std::array<bool, kMealCount>& included) {
  int parts = 1;
  for (bool in : included) parts += in ? 1 : 0;
  // Two placeholders per part; for example two included meals make 3 parts and 6 parameters.
  return parts * 2;
}

Rows ReadMenuListing(Database& db, const QString& weekday, const QString& ageGroup,
                     const std::array<bool, kMealCount>& included) {
  QVariantList params;
  const int count = MenuListingParameterCount(included);
  // Adds count/2 weekday and age-group pairs, matching the placeholders in MenuListingSql part by
  // part.
  for (int i = 0; i < count; i += 2) params << weekday.trimmed() << ageGroup.trimmed();
  return db.query(MenuListingSql(included), params);
}

namespace {
// For the all-ages group it returns the sum of boys and girls over all rows; a group without a row
// gives 0.
qint64 RegisteredOf(Database& db, const QString& group) {
  if (IsAllAges(group)) {
    const auto all = SumHeadCounts(db);
    return all.first + all.second;
  }
  const auto c = ReadHeadCount(db, group);
  return c ? c->first + c->second : 0;
}
}  // namespace

bool MenuDayHasLines(Database& db, const QString& day, const QString& group, int meal) {
  // A negative meal checks every meal; otherwise only that meal's table is checked.
  for (int m = 0; m < kMealCount; ++m)
    if ((meal < 0 || meal == m) && !LoadMealLines(db, m, day, group).empty()) return true;
  return false;
}

int CopyMenuDay(Database& db, const QString& fromDay, const QString& fromGroup, const QString& toDay,
                const QString& toGroup, int meal, bool replace) {
  // Both counts are read before the transaction opens; CopiedGrams gets both for every line.
  const qint64 from = RegisteredOf(db, fromGroup);
  const qint64 to = RegisteredOf(db, toGroup);
  Transaction tx(db);
  int written = 0;
  for (int m = 0; m < kMealCount; ++m) {
    if (meal >= 0 && meal != m) continue;
    // The source lines are loaded before the target is deleted, so copying a day onto itself with
    // replace re-inserts the same lines.
    const std::vector<MenuLine> lines = LoadMealLines(db, m, fromDay, fromGroup);
    if (replace)
      db.exec(QStringLiteral("delete from %1 where riqi=? and nl=?").arg(MealTable(m)), {toDay.trimmed(), toGroup.trimmed()});
    for (MenuLine l : lines) {
      // A zeroed rowid makes SaveMenuLine insert a new line instead of overwriting the source.
      l.rowid = 0;
      l.grams = CopiedGrams(l.grams, from, to);
      SaveMenuLine(db, m, toDay, toGroup, l);
      ++written;
    }
  }
  tx.commit();
  return written;
}

QString TemplateStepOf(const QString& ageGroup) {
  return IsAllAges(ageGroup) ? QString() : ageGroup.trimmed() + QStringLiteral("岁");
}

int FillMealFromTemplate(Database& db, const QString& day, const QString& group, int meal, const QString& ageStep,
                         bool replace) {
  const qint64 children = RegisteredOf(db, group);
  const Rows rows = db.query(
      QStringLiteral("select foodid, foodName, foodgross from MenuTemplate where Name=? and foodgross>0 order by rowid"),
      {ageStep.trimmed()});
  // A step without template rows returns before the transaction, so replace deletes nothing in
  // that case.
  if (rows.empty()) return 0;
  Transaction tx(db);
  if (replace)
    db.exec(QStringLiteral("delete from %1 where riqi=? and nl=?").arg(MealTable(meal)), {day.trimmed(), group.trimmed()});
  for (const Row& r : rows) {
    MenuLine l;
    l.dish = QStringLiteral("推荐食谱") + ageStep.trimmed();
    l.id = r.text(QStringLiteral("foodid")).trimmed();
    l.ingredient = r.text(QStringLiteral("foodName")).trimmed();
    // TemplateGrams gets the template amount and the group's registered children.
    l.grams = TemplateGrams(r.number(QStringLiteral("foodgross")), children);
    SaveMenuLine(db, meal, day, group, l);
  }
  tx.commit();
  return static_cast<int>(rows.size());
}
