// Re-rating every examination and opening the examination window, over the delivered
// reference tables with 10,000 children and 100,000 examinations.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QRandomGenerator>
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
#include "widgets/data_grid.h"

namespace {

struct Fixture {
  QTemporaryDir dir;
  TfrmDM dm;

  explicit Fixture(int children) {
    SetAppHomeForTests(dir.path());
    QDir().mkpath(dir.path() + "/data1");
    const QString path = dir.path() + "/data1/Nutrition.mdb";
    BuildSeedDatabase(path, DatabasePassword(), QStringLiteral(NUTRITION_SOURCE_DIR "/resources/seed"));
    dm.DataModuleCreate(path, DatabasePassword());
    frmDM = &dm;
    fill(children, 10);
  }
  ~Fixture() {
    frmDM = nullptr;
    dm.closeConnection();
  }

  // Children born 2017-2021 in the 44 classes, each examined every half year.
  void fill(int children, int examsEach) {
    QRandomGenerator rng(7);
    Database& db = dm.db();
    Transaction tx(db);
    const QStringList classes = ClassCategories();
    for (int c = 0; c < children; ++c) {
      const QString number = QStringLiteral("%1").arg(c + 1, 5, 10, QLatin1Char('0'));
      const QDate birth = QDate(2017, 1, 1).addDays(rng.bounded(5 * 365));
      const bool boy = rng.bounded(2) == 0;
      db.exec("INSERT INTO StudentInfo (编号, 幼儿姓名, 班级类别, 性别, 出生年月, 状态) VALUES (?,?,?,?,?,1)",
              {number, QStringLiteral("幼儿%1").arg(c), classes[c % classes.size()], boy ? "男" : "女",
               birth.toString(Qt::ISODate)});
      for (int e = 0; e < examsEach; ++e) {
        const QDate when = birth.addMonths(12 + 6 * e);
        const double months = 12 + 6 * e;
        db.exec("INSERT INTO TGFY (编号, TJRQ, SG, TZ, XSS) VALUES (?,?,?,?,?)",
                {number, when.toString(Qt::ISODate), std::round((75 + 0.55 * months + rng.bounded(8.0)) * 10) / 10,
                 std::round((9 + 0.17 * months + rng.bounded(3.0)) * 100) / 100, 100 + int(rng.bounded(60))});
      }
    }
    tx.commit();
  }
};

// 10,000 children (100,000 examinations) or 1,000 (10,000 examinations).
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

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  SetUpApplication(app);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
