// Re-rating every examination and opening the examination window, on the large fixture
// (9,999 children, 100,000 examinations).
#include <benchmark/benchmark.h>

#include "bench_support.h"

#include <QApplication>
#include <QDir>
#include <QTableView>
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

LargeBenchHome& fixture() {
  static LargeBenchHome home;
  return home;
}

void BM_RerateAllExaminations(benchmark::State& state) {
  LargeBenchHome& f = fixture();
  int rated = 0;
  for (auto _ : state) rated = RerateExaminations(f.dm.db(), false);
  state.counters["examinations"] = rated;
}
BENCHMARK(BM_RerateAllExaminations)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

// Showing the window runs the search over every examination of the children in the
// kindergarten: the window is there with the list's first rows (what the user waits for),
// and the whole list is read in behind it.
void openExaminationWindow(benchmark::State& state, bool wholeList) {
  fixture();
  ExaminationForm form;
  for (auto _ : state) {
    form.show();
    QApplication::processEvents();
    DataGrid* list = form.examinationList();
    benchmark::DoNotOptimize(wholeList ? list->rowCount() : list->view()->model()->rowCount());
    state.PauseTiming();
    form.hide();
    QApplication::processEvents();
    state.ResumeTiming();
  }
  state.counters["rows"] = form.examinationList()->rowCount();
}
void BM_OpenExaminationWindow(benchmark::State& state) { openExaminationWindow(state, false); }
void BM_OpenExaminationWindowWholeList(benchmark::State& state) { openExaminationWindow(state, true); }
BENCHMARK(BM_OpenExaminationWindow)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5);
BENCHMARK(BM_OpenExaminationWindowWholeList)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
