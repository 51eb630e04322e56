/*
 * Reads the standards and food compositions an analysis needs from the database: one YYbz row by
 * age, one FoodNutrition row by food id, or the compositions for a whole intake list. The batch
 * reader first takes every food listed in the food table in one query, then queries the ids still
 * unknown in chunks. Both steps feed one hash keyed by food id, so each food is built once, and
 * the result lists one composition per intake row, in the same order.
 */
#include "analysis/nutrient_store.h"

#include <QHash>

StandardRow ReadStandardRow(Database& db, int age) {
  StandardRow s;
  const auto row = db.queryOne(QStringLiteral("select * from YYbz where nl=?"), {age});
  // With no row, found stays false and values stays empty, so every value() call reads 0.
  if (!row) return s;
  s.found = true;
  for (int i = 0; i < row->size(); ++i) {
    const QVariant v = row->at(i);
    // Column names are lower-cased to match StandardRow::value; a null field is stored as 0.
    s.values.insert(row->columnName(i).toLower(), v.isNull() ? 0.0L : static_cast<long double>(v.toDouble()));
  }
  return s;
}

FoodComposition CompositionFromRow(const Row& row) {
  FoodComposition f;
  f.found = true;
  f.ediblePercent = row.number(QStringLiteral("foodish"));
  // The columns are read in table order, so content[n] belongs to Nutrient n.
  for (int n = 0; n < kNutrientCount; ++n) f.content[n] = row.number(QString::fromLatin1(NutrientSet()[n].foodColumn));
  f.retinol = row.number(QStringLiteral("Retinol"));
  f.carotene = row.number(QStringLiteral("carotene"));
  f.fiber = row.number(QStringLiteral("fiber"));
  return f;
}

FoodComposition ReadComposition(Database& db, const QString& foodid) {
  const auto row = db.queryOne(QStringLiteral("select * from FoodNutrition where foodid=?"), {foodid});
  // An absent food gives a default FoodComposition, with found false.
  return row ? CompositionFromRow(*row) : FoodComposition{};
}

namespace {
// Only the columns an evaluation reads.
QString compositionColumns() {
  QString cols = QStringLiteral("foodid,foodish,Retinol,carotene,fiber");
  // The nutrient columns follow the five fixed ones, and the take lambda reads them by these
  // positions: 0 to 4, then 5 + n.
  for (const NutrientInfo& n : NutrientSet()) cols += QLatin1Char(',') + QString::fromLatin1(n.foodColumn);
  return cols;
}
}  // namespace

std::vector<FoodComposition> ReadCompositions(Database& db, const std::vector<IntakeRow>& rows) {
  // The foods of the working list in one statement, the other foods of the rows (a menu's
  // lines, a food no longer in the table) in a few more; each food is read once.
  QHash<QString, FoodComposition> known;
  auto take = [&known](const Rows& found) {
    for (const Row& r : found) {
      // Columns by position, in the order of compositionColumns().
      const QString id = r.at(0).toString();
      // The first row seen for an id is kept; since the queries order by rowid, that is the
      // earliest row.
      if (known.contains(id)) continue;
      FoodComposition f;
      f.found = true;
      f.ediblePercent = r.at(1).toDouble();
      f.retinol = r.at(2).toDouble();
      f.carotene = r.at(3).toDouble();
      f.fiber = r.at(4).toDouble();
      for (int n = 0; n < kNutrientCount; ++n) f.content[n] = r.at(5 + n).toDouble();
      known.insert(id, f);
    }
  };
  // The text is built once, because the column list comes from the constant table.
  static const QString listed = QStringLiteral("select %1 from FoodNutrition where foodid in (select foodid from food) "
                                               "order by rowid")
                                    .arg(compositionColumns());
  take(db.query(listed));

  QStringList missing;
  for (const IntakeRow& r : rows)
    if (!known.contains(r.foodid) && !missing.contains(r.foodid)) missing << r.foodid;
  // Example: 950 missing ids give three queries, of 400, 400 and 150 bound values.
  constexpr int kChunk = 400;  // well below the engine's limit of bound values
  for (int start = 0; start < missing.size(); start += kChunk) {
    const QStringList part = missing.mid(start, kChunk);
    QStringList marks;
    QVariantList ids;
    for (const QString& id : part) {
      marks << QStringLiteral("?");
      ids << id;
    }
    take(db.query(QStringLiteral("select %1 from FoodNutrition where foodid in (%2) order by rowid")
                      .arg(compositionColumns(), marks.join(QLatin1Char(','))),
                  ids));
  }

  std::vector<FoodComposition> out;
  out.reserve(rows.size());
  for (const IntakeRow& r : rows) {
    auto it = known.constFind(r.foodid);
    // A food found by neither query gives a default composition with found false; out[i] always
    // belongs to rows[i].
    out.push_back(it == known.constEnd() ? FoodComposition{} : *it);
  }
  return out;
}
