/*
 * Reads and writes the FoodNutrition table through Database. Every SELECT starts from kSelect, or
 * from the picker's narrower column list, so each row carries its rowid as row_key, and most end
 * in kOrder so that rows come in rowid order. Column names spliced into SQL text pass through
 * checkedColumn, which accepts only names from FoodColumns; values are sent as bound parameters.
 */
#include "food/food_store.h"

#include <QStringList>

#include "food/food_rules.h"

namespace {

const QString kSelect = QStringLiteral("SELECT rowid AS row_key, * FROM FoodNutrition ");
const QString kOrder = QStringLiteral(" ORDER BY rowid");

// Column names come only from the fixed column list, never from the caller's text.
QString checkedColumn(const QString& name) {
  const FoodColumnInfo* c = FindFoodColumn(name);
  if (!c) throw DbError(1, QStringLiteral("食物表没有列 %1").arg(name));
  return c->column;
}

// QHash iterates in no fixed order, but names and values are appended in the same pass, so the
// i-th column always matches the i-th parameter. An empty string becomes a null, so an empty box
// is stored as no value. An unknown key throws before any SQL runs.
void splitValues(const FoodValues& values, QStringList* columns, QVariantList* params) {
  for (auto it = values.cbegin(); it != values.cend(); ++it) {
    *columns << checkedColumn(it.key());
    QVariant v = it.value();
    if (v.typeId() == QMetaType::QString && v.toString().isEmpty()) v = QVariant();
    *params << v;
  }
}

}  // namespace

// numberPattern and categoryPattern both test foodid, so a row must match both of them.
Rows SearchFoods(Database& db, const QString& numberPattern, const QString& namePattern,
                 const QString& categoryPattern) {
  return db.query(kSelect +
                      QStringLiteral("WHERE foodid LIKE ? ESCAPE '\\' AND (Spell LIKE ? ESCAPE '\\' OR foodname "
                                     "LIKE ? ESCAPE '\\') AND foodid LIKE ? ESCAPE '\\'") +
                      kOrder,
                  {numberPattern, namePattern, namePattern, categoryPattern});
}

Rows PickerSearchFoods(Database& db, const QString& namePattern, const QString& categoryPattern) {
  // Only the columns the picker shows: every keystroke may list the whole table.
  static const QString select =
      QStringLiteral("SELECT rowid AS row_key, %1 FROM FoodNutrition ").arg(PickerGridColumns().join(QStringLiteral(", ")));
  return db.query(select +
                      QStringLiteral("WHERE (Spell LIKE ? ESCAPE '\\' OR foodname LIKE ? ESCAPE '\\') AND foodid "
                                     "LIKE ? ESCAPE '\\'") +
                      kOrder,
                  {namePattern, namePattern, categoryPattern});
}

Rows ListAllFoods(Database& db) { return db.query(kSelect + kOrder); }

std::optional<Row> FoodByRowKey(Database& db, qint64 rowKey) {
  return db.queryOne(kSelect + QStringLiteral("WHERE rowid = ?"), {rowKey});
}

Rows QueryFoodsByNutrient(Database& db, const QString& column, const QString& op, double value) {
  bool listed = false;
  // The column must be on the nutrient list (case ignored) and the operator on the operator list.
  // Only then are they spliced into the SQL; checkedColumn maps "vitc" to "VitC".
  for (const QueryNutrient& n : QueryNutrients()) listed = listed || n.column.compare(column, Qt::CaseInsensitive) == 0;
  if (!listed || !IsQueryOperator(op)) throw DbError(1, QStringLiteral("营养素查询的列或条件无效"));
  const QString col = checkedColumn(column);
  // Empty values never match, whatever the operator.
  return db.query(kSelect + QStringLiteral("WHERE %1 IS NOT NULL AND %1 %2 ?").arg(col, op) + kOrder, {value});
}

bool FoodNumberTaken(Database& db, const QString& foodId, qint64 rowKey) {
  // The NOT EXISTS part lets twins stay editable. For example, rows 5 and 9 both hold "0101":
  // checking "0101" for rowKey 5 finds that row 5 already has it, so the result is false.
  return db.queryOne(QStringLiteral("SELECT 1 FROM FoodNutrition WHERE foodid = ? AND rowid <> ? AND NOT EXISTS "
                                    "(SELECT 1 FROM FoodNutrition WHERE rowid = ? AND foodid = ?) LIMIT 1"),
                     {foodId, rowKey, rowKey, foodId})
      .has_value();
}

int DeleteFoodByRowKey(Database& db, qint64 rowKey) {
  return db.exec(QStringLiteral("DELETE FROM FoodNutrition WHERE rowid = ?"), {rowKey});
}

qint64 InsertFood(Database& db, const FoodValues& values) {
  QStringList columns;
  QVariantList params;
  splitValues(values, &columns, &params);
  if (columns.isEmpty()) {
    // With no columns to write, DEFAULT VALUES inserts a row, since an empty column list is not
    // valid SQL.
    db.exec(QStringLiteral("INSERT INTO FoodNutrition DEFAULT VALUES"));
    return db.lastInsertRowId();
  }
  QStringList marks;
  for (int i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
  db.exec(QStringLiteral("INSERT INTO FoodNutrition (%1) VALUES (%2)").arg(columns.join(','), marks.join(',')),
          params);
  return db.lastInsertRowId();
}

void UpdateFood(Database& db, qint64 rowKey, const FoodValues& values) {
  QStringList columns;
  QVariantList params;
  splitValues(values, &columns, &params);
  // Nothing to set, so the database is left alone.
  if (columns.isEmpty()) return;
  QStringList sets;
  for (const QString& c : columns) sets << c + QStringLiteral(" = ?");
  // The row key goes after the column values to fill the last "?".
  params << rowKey;
  db.exec(QStringLiteral("UPDATE FoodNutrition SET %1 WHERE rowid = ?").arg(sets.join(',')), params);
}

std::optional<QString> FoodIdByName(Database& db, const QString& name) {
  // The query has no ORDER BY, so when several foods share a name, the row that comes back is up
  // to SQLite.
  const std::optional<Row> r =
      db.queryOne(QStringLiteral("select foodid from FoodNutrition where foodname = ?"), {name});
  if (!r) return std::nullopt;
  return r->text("foodid");
}
