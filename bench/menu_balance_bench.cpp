// "智能调整": the proposal for one day of 30 lines (target ≤ 100 ms) and for a week of
// 150 lines as one average (target ≤ 1 s), reading, solving and re-analysing included.
#include <benchmark/benchmark.h>

#include "bench_support.h"

#include "data/database.h"
#include "menu/menu_balance_store.h"
#include "menu/menu_store.h"

namespace {
// Age group 4's week in the large fixture replaced by five days of 30 lines each: five
// meals of six lines, two dishes of three ingredients per meal, every food priced.
struct Fixture : LargeBenchHome {
  Fixture() {
    Database& d = db();
    Transaction tx(d);
    const Rows foods = d.query("select foodid, foodname from FoodNutrition where energy > 0 order by foodid");
    SaveHeadCount(d, "4", 14, 12);
    const QStringList days = MenuWeekdays();
    for (int day = 0; day < 7; ++day)
      for (int m = 0; m < kMealCount; ++m) {
        for (const MenuLine& old : LoadMealLines(d, m, days[day], "4")) DeleteMenuLine(d, m, old.rowid);
        if (day >= 5 || m == kEveningSnack) continue;
        for (int l = 0; l < 6; ++l) {
          const Row& food = foods[size_t((day * 37 + m * 11 + l * 7) * 13) % foods.size()];
          SaveMenuLine(d, m, days[day], "4",
                       MenuLine{0, QStringLiteral("菜%1").arg(l / 3), food.text("foodname"), food.text("foodid"),
                                300.0 + 40 * l});
          d.exec("insert or replace into FoodPrice (foodid, price) values (?, ?)", {food.text("foodid"), 4.0 + l});
        }
      }
    tx.commit();
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void Balance(benchmark::State& state, bool week, size_t lines) {
  Database& db = fixture().db();
  BalanceOptions options;
  options.keepDishes = state.range(0) != 0;
  for (auto _ : state) {
    const std::optional<MenuBalance> b = LoadMenuBalance(db, "星期一", "4", week);
    if (!b || b->problem.lines.size() != lines) {
      state.SkipWithError("unexpected number of lines");
      break;
    }
    benchmark::DoNotOptimize(ProposeMenuBalance(db, *b, options));
  }
}

void BM_BalanceDay30Lines(benchmark::State& state) { Balance(state, false, 30); }
BENCHMARK(BM_BalanceDay30Lines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_BalanceWeek150Lines(benchmark::State& state) { Balance(state, true, 150); }
BENCHMARK(BM_BalanceWeek150Lines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
