// Backup of a 50 MB database and the check of its restore.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "data/backup_archive.h"
#include "data/database.h"
#include "data/seed.h"
#include "data/settings.h"

namespace {

// The seeded database grown to about 50 MB with examination-sized rows.
struct LargeDatabase {
  LargeDatabase() {
    path = dir.filePath("Nutrition.mdb");
    BuildSeedDatabase(path, DatabasePassword(), QStringLiteral(NUTRITION_SOURCE_DIR "/resources/seed"));
    Database db(path, DatabasePassword());
    Transaction tx(db);
    db.exec("create table filler (id integer primary key, note text, data blob)");
    for (int i = 0; i < 48000; ++i) db.exec("insert into filler (note, data) values ('体检记录', randomblob(1000))");
    tx.commit();
    db.close();
    archive = dir.filePath("backup.zip");
  }
  QTemporaryDir dir;
  QString path, archive;
};

LargeDatabase& Large() {
  static LargeDatabase large;
  return large;
}

void BM_Backup50MB(benchmark::State& state) {
  LargeDatabase& large = Large();
  Database db(large.path, DatabasePassword());
  for (auto _ : state) WriteBackupArchive(db, large.archive, DatabasePassword());
  state.counters["MB"] = QFileInfo(large.path).size() / 1048576.0;
}
BENCHMARK(BM_Backup50MB)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true);

// The part of a backup that is the online copy (the rest is deflating it).
void BM_OnlineCopy50MB(benchmark::State& state) {
  LargeDatabase& large = Large();
  Database db(large.path, DatabasePassword());
  const QString copy = large.dir.filePath("copy.mdb");
  for (auto _ : state) CopyLiveDatabase(db, copy, DatabasePassword());
  QFile::remove(copy);
}
BENCHMARK(BM_OnlineCopy50MB)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_RestoreCheck50MB(benchmark::State& state) {
  LargeDatabase& large = Large();
  if (!QFile::exists(large.archive)) {
    Database db(large.path, DatabasePassword());
    WriteBackupArchive(db, large.archive, DatabasePassword());
  }
  for (auto _ : state) {
    const PreparedRestore prepared = PrepareRestore(large.archive, DatabasePassword(), large.dir.path());
    if (prepared.status != RestoreCheck::Ready) state.SkipWithError("the archive did not check");
    state.PauseTiming();
    QFile::remove(prepared.tempPath);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_RestoreCheck50MB)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
