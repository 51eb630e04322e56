// Re-rating every examination and opening the examination window, over the delivered
// reference tables with the demo kindergarten at 10,000 children (some 100,000 examinations).
#include <benchmark/benchmark.h>

#include "bench_support.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cmath>
#include <map>
#include <memory>

#include "app/application.h"
#include "data/data_module.h"
#include "data/paths.h"
#include "data/seed.h"
#include "data/settings.h"
#include "growth/examination_form.h"
#include "growth/growth_store.h"
#include "demo/demo_kindergarten.h"
#include "widgets/data_grid.h"

namespace {

struct Fixture : SeededBenchHome {
  explicit Fixture(int children) { fill(children, 10); }

  // The demo kindergarten at a larger size: children in the classes, each examined
  // every three months and rated, menus and head counts.
  void fill(int children, int examsEach) {
    FillDemoKindergarten(dm.db(), QDate(2024, 11, 20), DemoSize{children, examsEach});
  }
};

// 10,000 children (some 100,000 examinations) or 1,000 (some 10,000).
Fixture& fixture(int children) {
  static std::map<int, std::unique_ptr<Fixture>> made;
  auto& f = made[children];
  if (!f) f = std::make_unique<Fixture>(children);
  SetAppHomeForTests(f->dir.path());
  frmDM = &f->dm;
  return *f;
}

void BM_RerateAllExaminations(benchmark::State& state) {
  Fixture& f = fixture(10000);
  int rated = 0;
  for (auto _ : state) rated = RerateExaminations(f.dm.db(), false);
  state.counters["examinations"] = rated;
}
BENCHMARK(BM_RerateAllExaminations)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

// Showing the window runs the search over every examination of the children in the
// kindergarten and fills the list.
void BM_OpenExaminationWindow(benchmark::State& state) {
  fixture(int(state.range(0)));
  TXTJFrm form;
  for (auto _ : state) {
    form.show();
    QApplication::processEvents();
    benchmark::DoNotOptimize(form.examinationList()->rowCount());
    state.PauseTiming();
    form.hide();
    QApplication::processEvents();
    state.ResumeTiming();
  }
  state.counters["rows"] = form.examinationList()->rowCount();
}
BENCHMARK(BM_OpenExaminationWindow)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
