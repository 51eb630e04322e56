// Group analysis on the large fixture: one evaluation of its 300-row intake list over the
// 2,166-food table (database reads included), and the head-count grid recomputation.
#include <benchmark/benchmark.h>

#include "bench_support.h"

#include <QApplication>
#include <QTemporaryDir>

#include "analysis/group_analysis_form.h"
#include "analysis/intake_analysis.h"
#include "analysis/group_setup_rules.h"
#include "analysis/intake_store.h"
#include "analysis/nutrient_store.h"
#include "data/data_module.h"
#include "data/database.h"
#include "data/schema.h"
#include "data/settings.h"

namespace {
LargeBenchHome& fixture() {
  static LargeBenchHome home;
  return home;
}

void BM_EvaluateIntakeList300(benchmark::State& state) {
  Database& db = fixture().db();
  const NutrientStandard standard = StandardForBoys(ReadStandardRow(db, 4));
  IntakeAnalysis analysis;
  analysis.setStandard(standard);
  analysis.setDivisor(59);
  for (auto _ : state) {
    LoadWorkingList(db, analysis);
    const long double cost = analysis.totalCost();
    benchmark::DoNotOptimize(analysis.evaluation());
    benchmark::DoNotOptimize(cost);
    if (analysis.rows().size() != 300) state.SkipWithError("list is not 300 rows");
  }
}
BENCHMARK(BM_EvaluateIntakeList300)->Unit(benchmark::kMillisecond);

// The window's whole evaluation: list reopened into the grid, bars set.
void BM_WindowEvaluate300(benchmark::State& state) {
  fixture();
  GroupAnalysisForm form;
  for (auto _ : state) form.evaluateList();
}
BENCHMARK(BM_WindowEvaluate300)->Unit(benchmark::kMillisecond);

HeadCountCells fullGrid() {
  HeadCountCells c = DefaultGroupSetup(QDate(2024, 3, 10)).cells;
  for (int r = 0; r < kGridRows; ++r)
    if (!IsTotalRow(r))
      for (int m = 0; m < 6; ++m) c[r][2 + m] = QString::number(10 + (r + m) % 20);
  return c;
}

void BM_RecomputeGrid(benchmark::State& state) {
  const HeadCountCells start = fullGrid();
  const MealShares meals = DefaultGroupMealShares();
  for (auto _ : state) {
    HeadCountCells c = start;
    RecomputeGrid(c, meals, true, true);
    benchmark::DoNotOptimize(WeightsOfAges(c, 2, 6, true).total());
  }
}
BENCHMARK(BM_RecomputeGrid)->Unit(benchmark::kMillisecond);

// The window's recomputation after a cell edit (cells read from and written to the grid).
void BM_WindowRecomputeGrid(benchmark::State& state) {
  fixture();
  GroupAnalysisForm form;
  const HeadCountCells start = fullGrid();
  for (int r = 0; r < kGridRows; ++r)
    for (int c = 0; c < kGridColumns; ++c) form.setCell(r, c, start[r][c]);
  int flip = 0;
  for (auto _ : state) {
    form.setCell(0, 2, QString::number(10 + (flip++ % 2)));
    form.recomputeGrid();
  }
}
BENCHMARK(BM_WindowRecomputeGrid)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
