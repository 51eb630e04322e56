/*
 * Reads and writes the intake list kept in the table food, mapping each row to an IntakeRow, and
 * hands that list to an IntakeAnalysis together with the compositions of its foods. Grams and cost
 * are stored in the columns sheru and Zprice. Rows are always returned in rowid order.
 */
#include "analysis/intake_store.h"

#include "analysis/nutrient_store.h"
#include "data/data_helpers.h"

Rows ReadIntakeList(Database& db) {
  // rowid keeps the order in which the rows were added.
  return db.query(QStringLiteral("select * from food order by rowid"));
}

IntakeRow IntakeRowFrom(const Row& r) {
  IntakeRow i;
  i.foodid = r.text(QStringLiteral("foodid"));
  i.foodname = r.text(QStringLiteral("foodname"));
  i.price = r.text(QStringLiteral("price"));
  // The column sheru holds the grams and Zprice holds the cost.
  i.grams = r.number(QStringLiteral("sheru"));
  i.cost = r.number(QStringLiteral("Zprice"));
  i.id = r.text(QStringLiteral("id"));
  return i;
}

std::vector<IntakeRow> ReadIntakeRows(Database& db) {
  const Rows rows = ReadIntakeList(db);
  std::vector<IntakeRow> out;
  out.reserve(rows.size());
  for (const Row& r : rows) out.push_back(IntakeRowFrom(r));
  return out;
}

void ClearIntakeRows(Database& db) { db.exec(QStringLiteral("Delete from  food ")); }

void InsertIntakeRow(Database& db, const IntakeRow& row) {
  // Grams and cost are bound as double. The id given in row is stored unchanged.
  db.exec(QStringLiteral("insert into food(foodid,foodname,price,sheru,Zprice,id) values(?,?,?,?,?,?)"),
          {row.foodid, row.foodname, row.price, static_cast<double>(row.grams), static_cast<double>(row.cost),
           row.id});
}

QString AppendIntakeRow(Database& db, const IntakeRow& row) {
  // The copy's id replaces any id the caller passed, so the caller's row is left untouched.
  IntakeRow r = row;
  r.id = NextNumber(db, QStringLiteral("id"), QStringLiteral("food"), 4);
  InsertIntakeRow(db, r);
  return r.id;
}

void UpdateIntakeRow(Database& db, const QString& id, const IntakeRow& row) {
  // Rows are matched by the id argument. row.id is ignored, so a row's key never changes here.
  db.exec(QStringLiteral("update food set foodid=?,foodname=?,price=?,sheru=?,Zprice=? where id=?"),
          {row.foodid, row.foodname, row.price, static_cast<double>(row.grams), static_cast<double>(row.cost), id});
}

void DeleteIntakeRow(Database& db, const QString& id) {
  db.exec(QStringLiteral("delete from food where id=?"), {id});
}

void LoadIntakeRows(Database& db, IntakeAnalysis& analysis, std::vector<IntakeRow> rows) {
  // The compositions must be read before rows is moved into the analysis below.
  std::vector<FoodComposition> compositions = ReadCompositions(db, rows);
  analysis.setRows(std::move(rows), std::move(compositions));
}

void LoadWorkingList(Database& db, IntakeAnalysis& analysis) { LoadIntakeRows(db, analysis, ReadIntakeRows(db)); }
