#include "analysis/nutrient_store.h"

#include <QHash>

StandardRow ReadStandardRow(Database& db, int age) {
  StandardRow s;
  const auto row = db.queryOne(QStringLiteral("select * from YYbz where nl=?"), {age});
  if (!row) return s;
  s.found = true;
  for (int i = 0; i < row->size(); ++i) {
    const QVariant v = row->at(i);
    s.values.insert(row->columnName(i).toLower(), v.isNull() ? 0.0L : static_cast<long double>(v.toDouble()));
  }
  return s;
}

FoodComposition CompositionFromRow(const Row& row) {
  FoodComposition f;
  f.found = true;
  f.foodish = row.number(QStringLiteral("foodish"));
  for (int n = 0; n < kNutrientCount; ++n) f.content[n] = row.number(QString::fromLatin1(NutrientSet()[n].foodColumn));
  f.retinol = row.number(QStringLiteral("Retinol"));
  f.carotene = row.number(QStringLiteral("carotene"));
  f.fiber = row.number(QStringLiteral("fiber"));
  return f;
}

FoodComposition ReadComposition(Database& db, const QString& foodid) {
  const auto row = db.queryOne(QStringLiteral("select * from FoodNutrition where foodid=?"), {foodid});
  return row ? CompositionFromRow(*row) : FoodComposition{};
}

namespace {
// Only the columns an evaluation reads.
QString compositionColumns() {
  QString cols = QStringLiteral("foodid,foodish,Retinol,carotene,fiber");
  for (const NutrientInfo& n : NutrientSet()) cols += QLatin1Char(',') + QString::fromLatin1(n.foodColumn);
  return cols;
}
}  // namespace

std::vector<FoodComposition> ReadCompositions(Database& db, const std::vector<IntakeRow>& rows) {
  // The foods of the working list in one statement; a row that is not in the list
  // (or a food no longer in the table) is read on its own.
  QHash<QString, FoodComposition> known;
  static const QString listed = QStringLiteral("select %1 from FoodNutrition where foodid in (select foodid from food) "
                                               "order by rowid")
                                    .arg(compositionColumns());
  for (const Row& r : db.query(listed)) {
    // Columns by position, in the order of compositionColumns().
    const QString id = r.at(0).toString();
    if (known.contains(id)) continue;
    FoodComposition f;
    f.found = true;
    f.foodish = r.at(1).toDouble();
    f.retinol = r.at(2).toDouble();
    f.carotene = r.at(3).toDouble();
    f.fiber = r.at(4).toDouble();
    for (int n = 0; n < kNutrientCount; ++n) f.content[n] = r.at(5 + n).toDouble();
    known.insert(id, f);
  }
  std::vector<FoodComposition> out;
  out.reserve(rows.size());
  for (const IntakeRow& r : rows) {
    auto it = known.constFind(r.foodid);
    if (it == known.constEnd()) it = known.insert(r.foodid, ReadComposition(db, r.foodid));
    out.push_back(*it);
  }
  return out;
}
