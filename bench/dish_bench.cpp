// The dish library and the kitchen's sheet on the large fixture plus 1,000 dishes of ten
// foods each. Targets: a search keystroke ≤ 20 ms, adding a dish of 10 foods to a meal with
// the re-analysis ≤ 50 ms, the kitchen sheet of a day ≤ 200 ms, opening 菜品库 ≤ 50 ms.
#include <benchmark/benchmark.h>

#include "bench_support.h"

#include <QApplication>
#include <QLineEdit>

#include "data/database.h"
#include "data/user_action.h"
#include "food/spell_rules.h"
#include "menu/dish_choice_dialog.h"
#include "menu/dish_library_form.h"
#include "menu/dish_store.h"
#include "menu/kitchen_sheet_report.h"
#include "menu/menu_store.h"
#include "menu/weekly_menu_form.h"

namespace {

struct Fixture : LargeBenchHome {
  static constexpr int kDishes = 1000;
  qint64 tenFoods = 0;
  Fixture() {
    Database& d = db();
    const Rows foods = d.query("select foodid, foodname from FoodNutrition order by foodid");
    Transaction tx(d);
    for (int i = 0; i < kDishes; ++i) {
      Dish dish;
      dish.name = QStringLiteral("试验菜品%1").arg(i, 4, 10, QLatin1Char('0'));
      dish.kind = DishKinds().at(i % DishKinds().size());
      dish.spell = QStringLiteral("sycp%1").arg(i);
      for (int f = 0; f < 10; ++f) {
        const Row& food = foods[size_t(i * 13 + f * 7) % foods.size()];
        dish.ingredients.push_back({food.text("foodid"), food.text("foodname"), {10.0 + f, 12, 14, 16, 18}, false});
      }
      const qint64 id = WriteDish(d, dish);
      if (i == kDishes / 2) tenFoods = id;
    }
    tx.commit();
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_DishSearchKeystroke(benchmark::State& state) {
  fixture();
  DishLibraryForm form;
  form.show();
  QApplication::processEvents();
  const QStringList typed{"试", "试验", "试验菜品05", "sycp1", "番茄", ""};
  int i = 0;
  for (auto _ : state) form.searchEdit()->setText(typed[i++ % typed.size()]);
}
BENCHMARK(BM_DishSearchKeystroke)->Unit(benchmark::kMillisecond);

void BM_OpenDishLibrary(benchmark::State& state) {
  fixture();
  for (auto _ : state) {
    DishLibraryForm form;
    form.show();
    QApplication::processEvents();
  }
}
BENCHMARK(BM_OpenDishLibrary)->Unit(benchmark::kMillisecond);

// "添加菜品" of ten foods into lunch with the analysis open, then the lines taken out again.
void BM_AddDishWithAnalysis(benchmark::State& state) {
  Fixture& f = fixture();
  WeeklyMenuForm form;
  form.show();
  form.setWeekday("星期一");
  form.setAgeGroup("4");
  runUserAction([&] { form.onAnalyseClicked(); });
  for (auto _ : state) {
    int written = 0;
    runUserAction([&] { written = AddDishToMenu(&form, kLunch, f.tenFoods); });
    if (written != 10) state.SkipWithError("the dish did not go in");
    state.PauseTiming();
    f.db().exec("delete from wucan where riqi = '星期一' and nl = '4' and caiming = ?", {QStringLiteral("试验菜品0500")});
    state.ResumeTiming();
  }
}
BENCHMARK(BM_AddDishWithAnalysis)->Unit(benchmark::kMillisecond);

void BM_KitchenSheetOfADay(benchmark::State& state) {
  Database& db = fixture().db();
  for (auto _ : state) {
    const KitchenSheet sheet = MakeKitchenSheet(db, LargeBenchHome::today().addDays(-2));  // a Monday
    if (sheet.dishes.empty()) state.SkipWithError("no menu that day");
    benchmark::DoNotOptimize(KitchenSheetRows(sheet));
  }
}
BENCHMARK(BM_KitchenSheetOfADay)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
