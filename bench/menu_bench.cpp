// Weekly menu: "动态分析" over a full day (six meals × 15 lines) with a 2,000-food table.
#include <benchmark/benchmark.h>

#include "bench_support.h"

#include <QApplication>
#include <QTemporaryDir>

#include "bench_foods.h"
#include "data/data_module.h"
#include "data/database.h"
#include "data/schema.h"
#include "data/settings.h"
#include "menu/menu_form.h"
#include "menu/menu_store.h"
#include "widgets/meal_share_panel.h"

namespace {
struct Fixture {
  QTemporaryDir dir;
  TfrmDM dm;
  Fixture() {
    const QString path = dir.path() + "/bench.mdb";
    {
      Database db(path, DatabasePassword(), Database::Mode::CreateIfMissing);
      CreateSchema(db);
      Transaction tx(db);
      for (int i = 0; i < 2000; ++i) InsertBenchFood(db, i);
      InsertBenchStandard(db);
      for (int age = 2; age <= 6; ++age)
        db.exec("insert into renshu(nl,nan,nv) values(?,?,?)", {QString::number(age), 10 + age, 12});
      for (int m = 0; m < kMealCount; ++m)
        for (int l = 0; l < 15; ++l) {
          const int food = (m * 15 + l) * 21;
          SaveMenuLine(db, m, "星期一", "4",
                       MenuLine{0, QStringLiteral("菜%1").arg(l / 3), QStringLiteral("食物%1").arg(food),
                                BenchFoodId(food), 200.0 + l});
        }
      tx.commit();
    }
    dm.DataModuleCreate(path, DatabasePassword());
    frmDM = &dm;
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

// The window's whole "动态分析": persons and standard, compositions, bars, listing.
void BM_MenuAnalyseFullDay(benchmark::State& state) {
  fixture();
  Tcaipuform form;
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
