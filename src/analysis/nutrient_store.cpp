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

std::vector<FoodComposition> ReadCompositions(Database& db, const std::vector<IntakeRow>& rows) {
  std::vector<FoodComposition> out;
  out.reserve(rows.size());
  QHash<QString, FoodComposition> seen;
  for (const IntakeRow& r : rows) {
    auto it = seen.constFind(r.foodid);
    if (it == seen.constEnd()) it = seen.insert(r.foodid, ReadComposition(db, r.foodid));
    out.push_back(*it);
  }
  return out;
}
