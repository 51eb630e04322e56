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
