// The examination statistics and the register of children at risk over 10,000 children
// with 100,000 rated examinations (target: the statistics within a second).
#include <benchmark/benchmark.h>

#include "bench_support.h"

#include <QApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "app/application.h"
#include "children/child_rules.h"
#include "data/data_module.h"
#include "data/paths.h"
#include "data/seed.h"
#include "data/settings.h"
#include "growth/growth_statistics_store.h"

namespace {

struct Fixture : SeededBenchHome {
  Fixture() {
    QRandomGenerator rng(11);
    Database& db = dm.db();
    Transaction tx(db);
    const QStringList classes = ClassCategories();
    auto z = [&] { return rng.bounded(6.0) - 3.0; };  // a spread that puts some children past every cut-off
    for (int c = 0; c < 10000; ++c) {
      const QString number = QStringLiteral("%1").arg(c + 1, 5, 10, QLatin1Char('0'));
      const QDate birth = QDate(2018, 1, 1).addDays(rng.bounded(4 * 365));
      db.exec("INSERT INTO StudentInfo (编号, 幼儿姓名, 班级类别, 性别, 出生年月, 状态) VALUES (?,?,?,?,?,1)",
              {number, QStringLiteral("幼儿%1").arg(c), classes[c % classes.size()], rng.bounded(2) ? "男" : "女",
               birth.toString(Qt::ISODate)});
      for (int e = 0; e < 10; ++e)
        db.exec("INSERT INTO TGFY (编号, TJRQ, XSS, HAZ, WAZ, WHZ, BAZ) VALUES (?,?,?,?,?,?,?)",
                {number, QDate(2023, 1, 15).addMonths(2 * e).toString(Qt::ISODate), 95 + int(rng.bounded(50)), z(),
                 z(), z(), z()});
    }
    tx.commit();
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_StatisticsOfTheWholeKindergarten(benchmark::State& state) {
  Fixture& f = fixture();
  int examined = 0;
  for (auto _ : state) {
    const GrowthStatistics s =
        TallyStatistics(LoadStatisticsChildren(f.dm.db(), "%", {2023, 1, 1}, {2024, 12, 31}), {2024, 12, 31});
    examined = s.total.examined;
  }
  state.counters["examined"] = examined;
}
BENCHMARK(BM_StatisticsOfTheWholeKindergarten)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RegisterOfChildrenAtRisk(benchmark::State& state) {
  Fixture& f = fixture();
  int listed = 0;
  for (auto _ : state) listed = int(LoadAtRiskRegister(f.dm.db(), "%").size());
  state.counters["listed"] = listed;
}
BENCHMARK(BM_RegisterOfChildrenAtRisk)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
