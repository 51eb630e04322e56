// The examination statistics and the register of children at risk on the large fixture
// (9,999 children, 100,000 rated examinations) (target: the statistics within a second).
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

LargeBenchHome& fixture() {
  static LargeBenchHome home;
  return home;
}

// The fixture is a function-local static, so the large database is built once, by whichever
// benchmark here runs first, and both benchmarks share it.
void BM_StatisticsOfTheWholeKindergarten(benchmark::State& state) {
  LargeBenchHome& f = fixture();
  int examined = 0;
  // Each iteration times both the database load and the tally, for a window from 2023-11-01 to
  // 2024-11-20 counted as of 2024-11-20; the counter keeps only the last iteration's examined
  // total.
  for (auto _ : state) {
    const GrowthStatistics s =
        TallyStatistics(LoadStatisticsChildren(f.dm.db(), "%", {2023, 11, 1}, {2024, 11, 20}), {2024, 11, 20});
    examined = s.total.examined;
  }
  state.counters["examined"] = examined;
}
BENCHMARK(BM_StatisticsOfTheWholeKindergarten)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RegisterOfChildrenAtRisk(benchmark::State& state) {
  LargeBenchHome& f = fixture();
  int listed = 0;
  // The register's size is converted to int only to feed the counter; the load itself is what is
  // timed.
  for (auto _ : state) listed = int(LoadAtRiskRegister(f.dm.db(), "%").size());
  state.counters["listed"] = listed;
}
BENCHMARK(BM_RegisterOfChildrenAtRisk)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
