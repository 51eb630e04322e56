#include "analysis/energy_source_store.h"

void ClearSourceTables(Database& db) {
  db.exec(QStringLiteral("Delete from  foodre "));
  db.exec(QStringLiteral("Delete from  foodDBZ "));
  db.exec(QStringLiteral("Delete from  foodYOU "));
}

void WriteSourceTables(Database& db, const SourceDistributions& d) {
  const EnergyByFood& e = d.energy;
  db.exec(QStringLiteral("Insert Into foodre(gu,shu,dou,tizhi,dongwu,reneng) Values(?,?,?,?,?,?)"),
          {RoundTo2(e.gu), RoundTo2(e.shu), RoundTo2(e.dou), RoundTo2(e.tizhi), RoundTo2(e.dongwu),
           RoundTo2(e.reneng)});
  db.exec(QStringLiteral("Insert Into fooddbz(dbz,zf,tsh) Values(?,?,?)"),
          {RoundTo2(d.nutrients.dbz), RoundTo2(d.nutrients.zf), RoundTo2(d.nutrients.tsh)});
  db.exec(QStringLiteral("Insert Into foodyou(you,fei) Values(?,?)"),
          {RoundTo2(d.protein.you), RoundTo2(d.protein.fei)});
}

EnergyByFood ReadEnergyByFood(Database& db) {
  EnergyByFood e;
  if (const auto r = db.queryOne(QStringLiteral("select * from foodre"))) {
    e.gu = r->number(QStringLiteral("gu"));
    e.shu = r->number(QStringLiteral("shu"));
    e.dou = r->number(QStringLiteral("dou"));
    e.tizhi = r->number(QStringLiteral("tizhi"));
    e.dongwu = r->number(QStringLiteral("dongwu"));
    e.reneng = r->number(QStringLiteral("reneng"));
  }
  return e;
}

EnergyByNutrient ReadEnergyByNutrient(Database& db) {
  EnergyByNutrient e;
  if (const auto r = db.queryOne(QStringLiteral("select * from fooddbz"))) {
    e.dbz = r->number(QStringLiteral("dbz"));
    e.zf = r->number(QStringLiteral("zf"));
    e.tsh = r->number(QStringLiteral("tsh"));
  }
  return e;
}

ProteinSources ReadProteinSources(Database& db) {
  ProteinSources p;
  if (const auto r = db.queryOne(QStringLiteral("select * from foodyou"))) {
    p.you = r->number(QStringLiteral("you"));
    p.fei = r->number(QStringLiteral("fei"));
  }
  return p;
}
