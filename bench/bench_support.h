#pragma once
// What every benchmark program shares: a program folder of its own with the delivered
// reference data, and the main() that runs the benchmarks inside a QApplication.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <functional>

#include "app/application.h"
#include "data/data_module.h"
#include "data/paths.h"
#include "data/seed.h"
#include "data/settings.h"
#include "analysis/intake_store.h"
#include "demo/demo_kindergarten.h"
#include "growth/growth_store.h"

// data1/Nutrition.mdb seeded from resources/seed in a temporary folder, frmDM open on it.
struct SeededBenchHome {
  QTemporaryDir dir;
  TfrmDM dm;

  SeededBenchHome() {
    SetAppHomeForTests(dir.path());
    QDir().mkpath(dir.path() + "/data1");
    const QString path = dir.path() + "/data1/Nutrition.mdb";
    BuildSeedDatabase(path, DatabasePassword(), QStringLiteral(NUTRITION_SOURCE_DIR "/resources/seed"));
    dm.DataModuleCreate(path, DatabasePassword());
    frmDM = &dm;
  }
  ~SeededBenchHome() {
    frmDM = nullptr;
    dm.closeConnection();
  }
  Database& db() { return dm.db(); }
};

// The large fixture every benchmark runs on: the delivered reference data (2,166 foods),
// the demo kindergarten at 9,999 children (all that four-digit child numbers allow) with
// exactly 100,000 rated examinations, its week of menus, and a 300-row intake list in
// the group analysis' working list. Built once per program (some ten seconds).
struct LargeBenchHome : SeededBenchHome {
  static constexpr int kChildren = 9999;
  static constexpr int kExaminations = 100000;
  static constexpr int kIntakeRows = 300;
  static constexpr int kAttendanceMonths = 12;  // ≈ 2.5 million child-days
  static QDate today() { return QDate(2024, 11, 20); }

  LargeBenchHome() {
    Database& d = db();
    FillDemoKindergarten(d, today(), DemoSize{kChildren, 10, kAttendanceMonths});
    // Ten per child leaves a few short of the round figure: copies of the first ones.
    const int missing = kExaminations - d.scalar("select count(*) from TGFY").toInt();
    if (missing > 0) {
      QStringList columns;
      for (const QString& c : ExaminationColumns()) columns << QStringLiteral("\"%1\"").arg(c);
      const QString list = columns.join(',');
      d.exec(QStringLiteral("insert into TGFY (%1) select %1 from TGFY order by id limit ?").arg(list), {missing});
    }
    Transaction tx(d);
    d.exec("delete from food");
    const Rows foods = d.query("select foodid, foodname from FoodNutrition order by foodid limit ?", {kIntakeRows});
    for (size_t i = 0; i < foods.size(); ++i)
      AppendIntakeRow(d, IntakeRow{foods[i].text("foodid"), foods[i].text("foodname"), QStringLiteral("3元/公斤"),
                                   500.0L + (i * 37) % 4000, 1.5L + (i % 20), {}});
    tx.commit();
  }
};

// Runs the benchmarks headless (unless QT_QPA_PLATFORM says otherwise). setUp runs once
// the application exists; tearDown before it ends, for fixtures that hold windows or
// connections.
inline int RunBenchmarks(int argc, char** argv, const std::function<void()>& tearDown = {},
                         const std::function<void()>& setUp = {}) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  SetUpApplication(app);
  if (setUp) setUp();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (tearDown) tearDown();
  return 0;
}
