/*
 * Manages the DietNorm table: creating and seeding it, reading limits in xh order, writing edited
 * bounds and putting the delivered rows back. Reading and restoring first go through
 * EnsureDietNormTable, so a missing or empty table is filled before use.
 */
#include "analysis/diet_norm_store.h"

#include "data/seed.h"

// The delivered limits are compiled in (the core library is static).
static void initDietNormResources() { Q_INIT_RESOURCE(core_resources); }

void EnsureDietNormTable(Database& db) {
  Transaction tx(db);
  db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS DietNorm (xh INTEGER, xm VARCHAR(30), mc VARCHAR(60), "
                         "xx REAL, sx REAL)"));
  // Seeds only an empty table, so edited limits survive. A table emptied by hand is filled again
  // on the next read.
  if (db.scalar(QStringLiteral("SELECT count(*) FROM DietNorm")).toInt() == 0) {
    initDietNormResources();
    LoadSeedCsv(db, QStringLiteral(":/core/seed/DietNorm.csv"));
  }
  tx.commit();
}

std::vector<DietNormLimit> ReadDietNorms(Database& db) {
  EnsureDietNormTable(db);
  std::vector<DietNormLimit> out;
  for (const Row& r : db.query(QStringLiteral("SELECT xm, mc, xx, sx FROM DietNorm ORDER BY xh"))) {
    DietNormLimit l;
    // Keys are trimmed here and WriteDietNorms matches trim(xm), so padded keys still match.
    l.item = r.at(0).toString().trimmed();
    l.caption = r.at(1).toString();
    // A NULL bound becomes no limit.
    if (!r.at(2).isNull()) l.lower = r.at(2).toDouble();
    if (!r.at(3).isNull()) l.upper = r.at(3).toDouble();
    out.push_back(l);
  }
  return out;
}

void WriteDietNorms(Database& db, const std::vector<DietNormLimit>& limits) {
  Transaction tx(db);
  // Only existing rows change, so an item without a row updates nothing. Captions are never
  // written.
  for (const DietNormLimit& l : limits)
    db.exec(QStringLiteral("UPDATE DietNorm SET xx = ?, sx = ? WHERE trim(xm) = ?"),
            {l.lower ? QVariant(*l.lower) : QVariant(), l.upper ? QVariant(*l.upper) : QVariant(), l.item});
  tx.commit();
}

void RestoreDeliveredDietNorms(Database& db) {
  EnsureDietNormTable(db);  // its own transaction: they do not nest
  Transaction tx(db);
  // Every row goes, including any beyond the seed, before the delivered file is loaded.
  db.exec(QStringLiteral("DELETE FROM DietNorm"));
  initDietNormResources();
  LoadSeedCsv(db, QStringLiteral(":/core/seed/DietNorm.csv"));
  tx.commit();
}

std::vector<DietNormRow> DietNormsOf(Database& db, const IntakeAnalysis& analysis,
                                     const std::optional<MealGroupShares>& meals) {
  return CheckDietNorms(ReadDietNorms(db), analysis, meals);
}
