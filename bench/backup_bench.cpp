// Backup of the large fixture (at least 50 MB) and the check of its restore.
#include <benchmark/benchmark.h>

#include "bench_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "data/backup_archive.h"
#include "data/database.h"
#include "data/seed.h"
#include "data/settings.h"

namespace {

// The large fixture, grown to at least 50 MB with examination-sized rows where it is smaller.
struct LargeDatabase : LargeBenchHome {
  LargeDatabase() {
    path = db().path();
    constexpr qint64 kTarget = qint64(50) * 1024 * 1024;
    const qint64 missing = kTarget - QFileInfo(path).size();
    if (missing > 0) {
      // Examinations with a long remark: a restore takes only the program's own tables.
      Transaction tx(db());
      for (qint64 i = 0; i < missing / 1000 + 1; ++i)
        db().exec("insert into TGFY (编号, TJRQ, bz) values ('9999', '2026-01-05', hex(randomblob(500)))");
      tx.commit();
    }
    archive = dir.filePath("backup.zip");
  }
  QString path, archive;
};

LargeDatabase& Large() {
  static LargeDatabase large;
  return large;
}

void BM_Backup50MB(benchmark::State& state) {
  LargeDatabase& large = Large();
  for (auto _ : state) WriteBackupArchive(large.db(), large.archive, DatabasePassword());
  state.counters["MB"] = QFileInfo(large.path).size() / 1048576.0;
}
BENCHMARK(BM_Backup50MB)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true);

// The online copy alone: the backup (checked, read and stored) should stay within 1.2 times it.
void BM_OnlineCopy50MB(benchmark::State& state) {
  LargeDatabase& large = Large();
  Database& db = large.db();
  const QString copy = large.dir.filePath("copy.mdb");
  for (auto _ : state) CopyLiveDatabase(db, copy, DatabasePassword());
  QFile::remove(copy);
}
BENCHMARK(BM_OnlineCopy50MB)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_RestoreCheck50MB(benchmark::State& state) {
  LargeDatabase& large = Large();
  if (!QFile::exists(large.archive)) WriteBackupArchive(large.db(), large.archive, DatabasePassword());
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

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
