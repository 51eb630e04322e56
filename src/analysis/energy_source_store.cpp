/*
 * Keeps the three one-row result tables. Clearing deletes every row, writing inserts one row of
 * rounded values, and each reader takes the first row that queryOne returns. A table with no row
 * leaves the returned struct at its zero defaults, which the verdicts show as "—".
 */
#include "analysis/energy_source_store.h"

// Called before WriteSourceTables, so each table holds just one row after a compute.
void ClearSourceTables(Database& db) {
  db.exec(QStringLiteral("Delete from  foodre "));
  db.exec(QStringLiteral("Delete from  foodDBZ "));
  db.exec(QStringLiteral("Delete from  foodYOU "));
}

// Each value is rounded to two decimals again as it is bound. Values from ComputeSources are
// already rounded, so this changes nothing for them, but it keeps the rule for any other caller.
void WriteSourceTables(Database& db, const SourceDistributions& d) {
  const EnergyByFood& e = d.energy;
  db.exec(QStringLiteral("Insert Into foodre(gu,shu,dou,tizhi,dongwu,reneng) Values(?,?,?,?,?,?)"),
          {RoundTo2(e.cereals), RoundTo2(e.tubers), RoundTo2(e.legumes), RoundTo2(e.otherPlants), RoundTo2(e.animal),
           RoundTo2(e.pureEnergy)});
  db.exec(QStringLiteral("Insert Into fooddbz(dbz,zf,tsh) Values(?,?,?)"),
          {RoundTo2(d.nutrients.protein), RoundTo2(d.nutrients.fat), RoundTo2(d.nutrients.carbohydrate)});
  db.exec(QStringLiteral("Insert Into foodyou(you,fei) Values(?,?)"),
          {RoundTo2(d.protein.highQuality), RoundTo2(d.protein.other)});
}

// Columns are read by name, so their order in the table does not matter.
EnergyByFood ReadEnergyByFood(Database& db) {
  EnergyByFood e;
  if (const auto r = db.queryOne(QStringLiteral("select * from foodre"))) {
    e.cereals = r->number(QStringLiteral("gu"));
    e.tubers = r->number(QStringLiteral("shu"));
    e.legumes = r->number(QStringLiteral("dou"));
    e.otherPlants = r->number(QStringLiteral("tizhi"));
    e.animal = r->number(QStringLiteral("dongwu"));
    e.pureEnergy = r->number(QStringLiteral("reneng"));
  }
  return e;
}

EnergyByNutrient ReadEnergyByNutrient(Database& db) {
  EnergyByNutrient e;
  if (const auto r = db.queryOne(QStringLiteral("select * from fooddbz"))) {
    e.protein = r->number(QStringLiteral("dbz"));
    e.fat = r->number(QStringLiteral("zf"));
    e.carbohydrate = r->number(QStringLiteral("tsh"));
  }
  return e;
}

ProteinSources ReadProteinSources(Database& db) {
  ProteinSources p;
  if (const auto r = db.queryOne(QStringLiteral("select * from foodyou"))) {
    p.highQuality = r->number(QStringLiteral("you"));
    p.other = r->number(QStringLiteral("fei"));
  }
  return p;
}
