// One picker search per keystroke, from the text change to the grid holding the rows,
// over the delivered food table and over a 10,000-row synthetic table.
#include <benchmark/benchmark.h>

#include "bench_support.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <memory>

#include "app/application.h"
#include "data/data_module.h"
#include "data/paths.h"
#include "data/seed.h"
#include "data/settings.h"
#include "food/food_picker_form.h"
#include "food/food_rules.h"
#include "food/food_store.h"
#include "widgets/data_grid.h"

namespace {

// What a user types and erases while looking for a few foods.
const QStringList kKeystrokes = {"b", "bc", "b", "", "j", "jd", "j", "", "白", "白菜", "白", ""};

struct Fixture {
  std::unique_ptr<LargeBenchHome> large;  // the delivered table, in the large fixture
  QTemporaryDir dir;                      // or a synthetic table of its own
  TfrmDM dm;
  std::unique_ptr<FoodPickerForm> picker;
  int foods = 0;

  QLineEdit* searchEdit() const { return picker->findChild<QLineEdit*>(QStringLiteral("searchEdit")); }
  DataGrid* grid() const { return picker->findChild<DataGrid*>(QStringLiteral("foodGrid")); }

  explicit Fixture(int syntheticRows) {
    if (syntheticRows == 0) {
      large = std::make_unique<LargeBenchHome>();
    } else {
      SetAppHomeForTests(dir.path());
      QDir().mkpath(dir.path() + "/data1");
      QDir().mkpath(dir.path() + "/noseed");
      const QString path = dir.path() + "/data1/Nutrition.mdb";
      BuildSeedDatabase(path, DatabasePassword(), dir.path() + "/noseed");
      dm.DataModuleCreate(path, DatabasePassword());
      frmDM = &dm;
      fill(syntheticRows);
    }
    foods = db().scalar("SELECT count(*) FROM FoodNutrition").toInt();
    picker = std::make_unique<FoodPickerForm>();
    picker->show();
  }
  ~Fixture() {
    picker.reset();
    if (large) return;
    frmDM = nullptr;
    dm.closeConnection();
  }
  Database& db() { return large ? large->db() : dm.db(); }

  void fill(int rows) {
    const QString hanzi = QStringLiteral("白菜鸡蛋牛奶米面豆腐猪肉鱼虾萝卜青椒土豆番茄苹果香蕉梨桃瓜葱姜蒜油盐糖");
    const QString letters = QStringLiteral("abcdefghjklmnpqrstwxyz");
    QRandomGenerator rng(42);
    Transaction tx(db());
    for (int i = 0; i < rows; ++i) {
      QString name, spell;
      const int len = 2 + int(rng.bounded(4));
      for (int k = 0; k < len; ++k) {
        name += hanzi.at(int(rng.bounded(hanzi.size())));
        spell += letters.at(int(rng.bounded(letters.size())));
      }
      const QString id = QStringLiteral("%1%2").arg(1 + int(rng.bounded(21)), 2, 10, QLatin1Char('0')).arg(i, 6, 10, QLatin1Char('0'));
      QVariantList values{id, name, spell};
      for (int n = 0; n < 28; ++n) values << rng.bounded(500.0);
      db().exec(
          "INSERT INTO FoodNutrition (foodid, foodname, Spell, foodish, water, energy, Energy_kJ, protein, fat, "
          "carbohydra, fiber, Cholesterol, Ash, vita, carotene, Retinol, Thiamin, Riboflavin, Niacin, VitC, vite, "
          "a_Vit_E, ca, p, k, na, mg, fe, zn, se, cu) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
          values);
    }
    tx.commit();
  }
};

void typeKeystrokes(benchmark::State& state, Fixture& f) {
  qsizetype k = 0;
  qint64 rows = 0;
  for (auto _ : state) {
    f.searchEdit()->setText(kKeystrokes.at(k));
    rows += f.grid()->rowCount();
    k = (k + 1) % kKeystrokes.size();
  }
  state.counters["foods"] = f.foods;
  state.counters["rows_per_search"] = double(rows) / double(state.iterations());
}

// Made in main while the application exists, torn down before it goes.
std::unique_ptr<Fixture> fixture;
int fixtureRows = -1;
Fixture& fixtureWith(int syntheticRows) {
  if (fixtureRows != syntheticRows) {
    fixture.reset();
    fixture = std::make_unique<Fixture>(syntheticRows);
    fixtureRows = syntheticRows;
  }
  return *fixture;
}

void BM_PickerKeystroke_FullTable(benchmark::State& state) { typeKeystrokes(state, fixtureWith(0)); }
void BM_PickerKeystroke_Synthetic10k(benchmark::State& state) { typeKeystrokes(state, fixtureWith(10000)); }

// The empty box: every food listed, also what the picker shows when it opens.
void BM_PickerEmptyBox_FullTable(benchmark::State& state) {
  Fixture& f = fixtureWith(0);
  // A blank and an empty box both list every food; alternating them makes each pass search.
  bool blank = false;
  for (auto _ : state) {
    blank = !blank;
    f.searchEdit()->setText(blank ? QStringLiteral(" ") : QString());
  }
  state.counters["rows_per_search"] = f.grid()->rowCount();
}

// The statement alone, to tell the database's share from the grid's.
void BM_PickerStatementOnly_FullTable(benchmark::State& state) {
  Fixture& f = fixtureWith(0);
  qsizetype k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(PickerSearchFoods(f.db(), NamePattern(kKeystrokes.at(k), true), "%"));
    k = (k + 1) % kKeystrokes.size();
  }
}

BENCHMARK(BM_PickerEmptyBox_FullTable)->Unit(benchmark::kMillisecond)->Iterations(60)->Repetitions(10);
void BM_PickerStatementOnly_EmptyBox(benchmark::State& state) {
  Fixture& f = fixtureWith(0);
  for (auto _ : state) benchmark::DoNotOptimize(PickerSearchFoods(f.db(), NamePattern("", true), "%"));
}

BENCHMARK(BM_PickerStatementOnly_EmptyBox)->Unit(benchmark::kMillisecond)->Iterations(60)->Repetitions(10);
BENCHMARK(BM_PickerStatementOnly_FullTable)->Unit(benchmark::kMillisecond)->Iterations(120)->Repetitions(10);
BENCHMARK(BM_PickerKeystroke_FullTable)->Unit(benchmark::kMillisecond)->Iterations(120)->Repetitions(10);
BENCHMARK(BM_PickerKeystroke_Synthetic10k)->Unit(benchmark::kMillisecond)->Iterations(120)->Repetitions(10);

}  // namespace

int main(int argc, char** argv) {
  return RunBenchmarks(argc, argv, [] { fixture.reset(); });
}
