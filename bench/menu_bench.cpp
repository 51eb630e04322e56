// Weekly menu: "动态分析" over a full day (six meals × 15 lines) on the large fixture.
#include <benchmark/benchmark.h>

#include "bench_support.h"

#include <QApplication>
#include <QTemporaryDir>

#include "analysis/meal_share_panel.h"
#include "data/data_module.h"
#include "data/database.h"
#include "data/schema.h"
#include "data/settings.h"
#include "menu/menu_analysis.h"
#include "menu/menu_store.h"
#include "menu/weekly_menu_form.h"

namespace {
// Monday of age group 4 in the large fixture replaced by six full meals of 15 lines each.
struct Fixture : LargeBenchHome {
  Fixture() {
    Database& d = db();
    Transaction tx(d);
    const Rows foods = d.query("select foodid, foodname from FoodNutrition order by foodid");
    SaveHeadCount(d, "4", 14, 12);
    for (int m = 0; m < kMealCount; ++m) {
      for (const MenuLine& old : LoadMealLines(d, m, "星期一", "4")) DeleteMenuLine(d, m, old.rowid);
      for (int l = 0; l < 15; ++l) {
        const Row& food = foods[size_t((m * 15 + l) * 21) % foods.size()];
        SaveMenuLine(d, m, "星期一", "4",
                     MenuLine{0, QStringLiteral("菜%1").arg(l / 3), food.text("foodname"), food.text("foodid"), 20.0 + l});
      }
    }
    tx.commit();
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

// The window's whole "动态分析": persons and standard, compositions, bars, listing.
void BM_MenuAnalyseFullDay(benchmark::State& state) {
  fixture();
  WeeklyMenuForm form;
  form.setAgeGroup("4");
  for (int m = 0; m < kMealCount; ++m) form.sharePanel()->setTicked(m, true);
  for (auto _ : state) {
    form.onAnalyseClicked();
    if (form.analysis().rows().size() != 90) state.SkipWithError("the day is not 90 lines");
  }
}
BENCHMARK(BM_MenuAnalyseFullDay)->Unit(benchmark::kMillisecond);

// The evaluation and listing without the window.
void BM_MenuAnalysisCore(benchmark::State& state) {
  Database& db = fixture().dm.db();
  MealLists lists;
  MealShares shares;
  for (int m = 0; m < kMealCount; ++m) {
    lists[m] = LoadMealLines(db, m, "星期一", "4");
    shares.ticked[m] = true;
  }
  for (auto _ : state) {
    const IntakeAnalysis a = AnalyseMenu(db, "4", 9, 10.8, MenuIntakeRows(lists, shares));
    benchmark::DoNotOptimize(a.evaluation());
    benchmark::DoNotOptimize(ReadMenuListing(db, "星期一", "4", MealsInListing(lists, shares)));
  }
}
BENCHMARK(BM_MenuAnalysisCore)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
