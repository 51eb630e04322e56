// Kills the program's long or many-step writes at random points (SIGKILL in a child
// process) and checks what is left: the database opens with the password, passes the
// integrity check, keeps every row committed before, holds all or none of an atomic
// change, and the next start of the program works on it.
//
// NUTRITION_CRASH_RUNS sets the kills per operation (default 5), NUTRITION_CRASH_SEED
// repeats the kill points of an earlier run, NUTRITION_CRASH_CHILDREN the size of the
// kindergarten the operations work on.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "data/backup_archive.h"
#include "data/database.h"
#include "data/seed.h"
#include "data/settings.h"
#include "demo/demo_kindergarten.h"
#include "support/temp_home.h"

extern char** environ;

namespace {

int EnvInt(const char* name, int fallback) {
  bool ok = false;
  const int v = qEnvironmentVariableIntValue(name, &ok);
  return ok && v > 0 ? v : fallback;
}

quint64 CrashSeed() {
  static const quint64 seed = [] {
    bool ok = false;
    const quint64 given = qEnvironmentVariable("NUTRITION_CRASH_SEED").toULongLong(&ok);
    const quint64 s = ok ? given : static_cast<quint64>(std::time(nullptr));
    std::printf("crash seed %llu (NUTRITION_CRASH_SEED=%llu repeats the kill points)\n",
                static_cast<unsigned long long>(s), static_cast<unsigned long long>(s));
    return s;
  }();
  return seed;
}

// ---- What a database holds ----

struct TableSum {
  qint64 rows = 0;
  QByteArray hash;
  bool operator==(const TableSum&) const = default;
};

// Row counts and a checksum of every row of every table, and the schema.
struct Snapshot {
  QByteArray schema;
  QMap<QString, TableSum> tables;
  bool operator==(const Snapshot&) const = default;
};

void AddValue(QCryptographicHash& h, const QVariant& v) {
  if (v.isNull()) {
    h.addData(QByteArrayView("\x01N", 2));
    return;
  }
  QByteArray text;
  if (v.typeId() == QMetaType::Double)
    text = QByteArray::number(v.toDouble(), 'g', 17);
  else if (v.typeId() == QMetaType::QByteArray)
    text = v.toByteArray().toHex();
  else
    text = v.toString().toUtf8();
  h.addData(QByteArray::number(v.typeId()) + ':' + QByteArray::number(text.size()) + ':' + text);
}

Snapshot TakeSnapshot(Database& db) {
  Snapshot s;
  QCryptographicHash schema(QCryptographicHash::Sha1);
  QStringList tables;
  for (const Row& r : db.query("SELECT type, name, tbl_name AS tbl, sql FROM sqlite_master ORDER BY type, name")) {
    // The operation log's table is made whenever a copy opens an older database, so its
    // making is no part of an operation's result (its lines are).
    if (r.text("tbl") != "OperationLog")
      schema.addData((r.text("type") + '|' + r.text("name") + '|' + r.text("sql") + '\n').toUtf8());
    if (r.text("type") == "table" && !r.text("name").startsWith("sqlite_")) tables << r.text("name");
  }
  s.schema = schema.result();
  for (const QString& t : tables) {
    EXPECT_TRUE(IsSafeIdentifier(t)) << t.toStdString();
    QCryptographicHash h(QCryptographicHash::Sha1);
    TableSum sum;
    // A log line carries the moment of the run that wrote it: what and which record count.
    const QString columns = t == "OperationLog" ? QStringLiteral("login, what, record") : QStringLiteral("*");
    // A table kept in the order of its key has no rowid: its key orders it.
    QMap<qint64, QString> key;
    if (db.scalar("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?", {t}).toString().contains("WITHOUT ROWID"))
      for (const Row& c : db.query(QStringLiteral("PRAGMA table_info(\"%1\")").arg(t)))
        if (c.integer("pk") > 0) key.insert(c.integer("pk"), QStringLiteral("\"%1\"").arg(c.text("name")));
    const QString order = key.isEmpty() ? QStringLiteral("rowid") : key.values().join(',');
    for (const Row& r : db.query(QStringLiteral("SELECT %1 FROM \"%2\" ORDER BY %3").arg(columns, t, order))) {
      for (int i = 0; i < r.size(); ++i) AddValue(h, r.at(i));
      h.addData(QByteArrayView("\n", 1));
      ++sum.rows;
    }
    sum.hash = h.result();
    if (t == "OperationLog" && sum.rows == 0) continue;  // as if it were not made yet
    s.tables.insert(t, sum);
  }
  return s;
}

// Opens the file with the password and checks it; the reason when it is not sound.
struct Inspection {
  QString problem;  // empty: opens and passes the integrity check
  std::optional<Snapshot> snapshot;
};

Inspection Inspect(const QString& path, bool withSnapshot = true) {
  Inspection result;
  if (!QFileInfo(path).isFile()) {
    result.problem = "the database file is missing";
    return result;
  }
  try {
    Database db(path, DatabasePassword());
    const QString check = db.scalar("PRAGMA integrity_check").toString();
    if (check != "ok") {
      result.problem = "integrity_check: " + check;
      return result;
    }
    result.snapshot = withSnapshot ? TakeSnapshot(db) : Snapshot();
  } catch (const std::exception& e) {
    result.problem = QString("does not open: ") + e.what();
  }
  return result;
}

Snapshot SnapshotOf(const QString& path) {
  Inspection i = Inspect(path);
  if (!i.snapshot) throw std::runtime_error(("fixture not sound: " + i.problem).toStdString());
  return *i.snapshot;
}

// Rows of `before` that `now` lacks (by count, per table).
qint64 LostRows(const Snapshot& before, const Snapshot& now) {
  qint64 lost = 0;
  for (auto it = before.tables.cbegin(); it != before.tables.cend(); ++it)
    lost += std::max<qint64>(0, it.value().rows - now.tables.value(it.key()).rows);
  return lost;
}

// The tables (and the schema) in which two snapshots differ.
QStringList DifferingTables(const Snapshot& a, const Snapshot& b) {
  QStringList names;
  if (a.schema != b.schema) names << "(schema)";
  QStringList all = a.tables.keys() + b.tables.keys();
  all.removeDuplicates();
  for (const QString& t : all)
    if (a.tables.value(t) != b.tables.value(t))
      names << QString("%1 (%2 rows, was %3)").arg(t).arg(b.tables.value(t).rows).arg(a.tables.value(t).rows);
  return names;
}

// ---- Folders ----

void CopyTree(const QString& from, const QString& to) {
  QDir().mkpath(to);
  for (const QFileInfo& fi : QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
    const QString target = to + '/' + fi.fileName();
    if (fi.isDir())
      CopyTree(fi.filePath(), target);
    else if (!QFile::copy(fi.filePath(), target))
      throw std::runtime_error("cannot copy " + fi.filePath().toStdString());
  }
}

QByteArray FileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Files an interrupted operation may leave in the data folder.
QStringList LeftoversIn(const QString& dataDir) {
  return QDir(dataDir).entryList({"~*"}, QDir::Files | QDir::Hidden | QDir::System);
}

// ---- The child process ----

struct WorkerResult {
  bool started = false;   // reached the operation
  bool finished = false;  // the operation returned before the kill
  bool killed = false;
  int exitCode = -1;
  double operationMs = 0;  // from the start mark to the end mark (finished runs)
  QString errors;
};

// Runs crash_worker on a program folder; with killAfterMs, SIGKILLs it that long after
// the start mark.
WorkerResult RunWorker(const QString& home, const QString& operation, const QString& archive,
                       std::optional<double> killAfterMs) {
  WorkerResult result;
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  const QByteArray errFile = QFile::encodeName(home + "/worker.err");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<QByteArray> env;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "NUTRITION_HOME=", 15) != 0 && std::strncmp(*e, "NUTRITION_DATA=", 15) != 0) env.emplace_back(*e);
  env.push_back("NUTRITION_HOME=" + QFile::encodeName(home));
  std::vector<char*> envp;
  for (QByteArray& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  QByteArray program(NUTRITION_CRASH_WORKER), op = operation.toUtf8(), arc = QFile::encodeName(archive);
  std::vector<char*> argv{program.data(), op.data()};
  if (!archive.isEmpty()) argv.push_back(arc.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, program.constData(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (rc != 0) {
    ::close(out[0]);
    throw std::runtime_error("cannot start the worker");
  }

  QByteArray seen;
  bool eof = false;
  using Clock = std::chrono::steady_clock;
  // Reads what the worker wrote until `until` (or its end), false on the time limit.
  auto readUntil = [&](Clock::time_point until, const char* wanted) {
    while (!eof && (!wanted || !seen.contains(wanted))) {
      const auto left = until - Clock::now();
      if (left <= Clock::duration::zero()) return false;
      const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
      timespec ts{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
      pollfd p{out[0], POLLIN, 0};
      if (::ppoll(&p, 1, &ts, nullptr) <= 0) continue;
      char buf[64];
      const ssize_t n = ::read(out[0], buf, sizeof buf);
      if (n <= 0)
        eof = true;
      else
        seen.append(buf, n);
    }
    return true;
  };
  const auto limit = Clock::now() + std::chrono::minutes(5);
  readUntil(limit, "S\n");
  const auto startMark = Clock::now();
  result.started = seen.contains("S\n");
  if (killAfterMs && result.started) {
    readUntil(startMark + std::chrono::nanoseconds(static_cast<qint64>(*killAfterMs * 1e6)), nullptr);
    if (!eof) result.killed = ::kill(pid, SIGKILL) == 0;
  } else {
    readUntil(limit, "D\n");
    result.operationMs = std::chrono::duration<double, std::milli>(Clock::now() - startMark).count();
    if (!eof && !seen.contains("D\n")) ::kill(pid, SIGKILL);  // hung: end it
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  readUntil(Clock::now() + std::chrono::seconds(5), nullptr);
  ::close(out[0]);
  result.finished = seen.contains("D\n");
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  result.errors = QString::fromUtf8(FileBytes(home + "/worker.err")).trimmed();
  QFile::remove(home + "/worker.err");
  return result;
}

// ---- The fixture, built once per test run ----

constexpr const char* kBackupArchive = "/backup/Nutrition.zip";
constexpr const char* kRestoreArchive = "/restore/Nutrition.zip";

class CrashFixture {
 public:
  static CrashFixture& get() {
    static CrashFixture fixture;
    return fixture;
  }
  QString base() const { return dir_.path(); }
  // A demo kindergarten of a few thousand children (data1/Nutrition.mdb only).
  QString demo() const { return base() + "/demo"; }
  // The demo as an older version left it: examinations without ratings, identity and
  // z-score columns, and no upgrade marker.
  QString older() const { return base() + "/older"; }

 private:
  CrashFixture() {
    if (!dir_.isValid()) throw std::runtime_error("no temporary folder");
    QElapsedTimer t;
    t.start();
    const QString password = DatabasePassword();
    DemoSize size;
    size.children = EnvInt("NUTRITION_CRASH_CHILDREN", 3000);
    QDir().mkpath(base() + "/build");
    CreateDemoFolder(base() + "/build", password, TempHome::FullSeedDir(), QDate(2026, 9, 1), size);
    QDir().mkpath(demo() + "/data1");
    QFile::copy(base() + "/build/data1/Nutrition.mdb", demo() + "/data1/Nutrition.mdb");

    QDir().mkpath(older() + "/data1");
    QFile::copy(demo() + "/data1/Nutrition.mdb", older() + "/data1/Nutrition.mdb");
    {
      Database db(older() + "/data1/Nutrition.mdb", password);
      db.execScript(
          "BEGIN; ALTER TABLE TGFY RENAME TO TGFY_new; CREATE TABLE TGFY (编号 VARCHAR(50), TJRQ DATETIME, TZ REAL, "
          "SG REAL, XSS SMALLINT, SGPJ VARCHAR(50), TZPJ VARCHAR(50), NLSG VARCHAR(50), NLTZ VARCHAR(50), "
          "SGTZ VARCHAR(50), XSZPJ VARCHAR(50), age VARCHAR(50)); "
          "INSERT INTO TGFY SELECT 编号, TJRQ, TZ, SG, XSS, NULL, NULL, NULL, NULL, NULL, XSZPJ, age FROM TGFY_new "
          "ORDER BY id; DROP TABLE TGFY_new; UPDATE cood SET b = ''; COMMIT;");
    }
    std::printf("fixture: %d children, %.1f MB, built in %.1f s\n", size.children,
                QFileInfo(demo() + "/data1/Nutrition.mdb").size() / 1e6, t.elapsed() / 1000.0);
  }
  QTemporaryDir dir_;
};

// ---- One operation, killed again and again ----

struct Figures {
  int runs = 0, killedMidway = 0, killedAfter = 0, integrityFailures = 0, unexpectedStates = 0, nextStartFailures = 0,
      leftovers = 0;
  qint64 lostRows = 0;
  QStringList problems;
};

class CrashTest : public ::testing::Test {
 protected:
  CrashFixture& fixture = CrashFixture::get();
  int runs = EnvInt("NUTRITION_CRASH_RUNS", 5);

  // A fresh program folder holding a copy of the template folder.
  QString freshHome(const QString& templateDir, const QString& name) {
    const QString home = fixture.base() + "/" + name;
    QDir(home).removeRecursively();
    CopyTree(templateDir, home);
    return home;
  }

  // Runs the operation to its end once: its duration and the folder it leaves.
  double measure(const QString& home, const QString& operation, const QString& archive = {}) {
    const WorkerResult r = RunWorker(home, operation, archive.isEmpty() ? QString() : home + archive, std::nullopt);
    if (r.exitCode != 0 || !r.finished)
      throw std::runtime_error((operation + " did not run through: " + r.errors).toStdString());
    std::printf("%s takes %.1f ms\n", qPrintable(operation), r.operationMs);
    return r.operationMs;
  }

  // The kill runs. accepted: the states the database may be in afterwards; extra: a
  // further check of the folder (empty when sound).
  Figures killRepeatedly(const QString& templateDir, const QString& operation, double durationMs,
                         const std::vector<Snapshot>& accepted, const QString& archive = {},
                         const std::function<QString(const QString& home, const Snapshot&)>& extra = {}) {
    Figures f;
    const auto opIndex = static_cast<quint64>(qHash(operation));
    std::mt19937_64 random(CrashSeed() ^ opIndex);
    std::uniform_real_distribution<double> killPoint(0.0, durationMs * 1.2);
    for (int run = 0; run < runs; ++run) {
      const double at = killPoint(random);
      const QString home = freshHome(templateDir, "run");
      const QString db = home + "/data1/Nutrition.mdb";
      const WorkerResult r = RunWorker(home, operation, archive.isEmpty() ? QString() : home + archive, at);
      ++f.runs;
      auto problem = [&](const QString& what) {
        f.problems << QString("%1 run %2 (kill at %3 ms): %4").arg(operation).arg(run).arg(at, 0, 'f', 2).arg(what);
      };
      if (!r.started) {
        problem("the worker did not reach the operation: " + r.errors);
        continue;
      }
      (r.finished ? f.killedAfter : f.killedMidway)++;
      if (!r.killed && r.exitCode != 0) problem("the operation failed: " + r.errors);

      const Inspection after = Inspect(db);
      if (!after.snapshot) {
        ++f.integrityFailures;
        problem(after.problem);
        continue;
      }
      const bool known = std::find(accepted.begin(), accepted.end(), *after.snapshot) != accepted.end();
      if (!known) {
        ++f.unexpectedStates;
        f.lostRows += LostRows(accepted.front(), *after.snapshot);
        problem("the database holds a state that is neither before nor after the operation; it differs from before in " +
                DifferingTables(accepted.front(), *after.snapshot).join(", ") + " and from after in " +
                DifferingTables(accepted.back(), *after.snapshot).join(", "));
      }
      if (r.finished && *after.snapshot != accepted.back()) problem("a finished operation left no whole result");
      if (extra) {
        const QString more = extra(home, *after.snapshot);
        if (!more.isEmpty()) problem(more);
      }

      // The next start of the program on what is left.
      const WorkerResult next = RunWorker(home, "start", {}, std::nullopt);
      const Inspection reopened = Inspect(db, false);
      if (next.exitCode != 0 || !reopened.snapshot) {
        ++f.nextStartFailures;
        problem("the next start fails: " + next.errors + reopened.problem);
      }
      const QStringList left = LeftoversIn(home + "/data1");
      if (!left.isEmpty()) {
        ++f.leftovers;
        problem("left after the next start: " + left.join(", "));
      }
    }
    QDir(fixture.base() + "/run").removeRecursively();
    std::printf(
        "%s: %d runs, killed mid-operation %d, after it finished %d; integrity failures %d, rows lost %lld, "
        "states neither before nor after %d, next start failures %d, leftovers %d\n",
        qPrintable(operation), f.runs, f.killedMidway, f.killedAfter, f.integrityFailures,
        static_cast<long long>(f.lostRows), f.unexpectedStates, f.nextStartFailures, f.leftovers);
    for (const QString& p : f.problems) std::printf("  %s\n", qPrintable(p));
    std::fflush(stdout);
    return f;
  }

  // The older database with the newer columns added: the state between the two steps of
  // the upgrade and of the re-rating command.
  Snapshot columnsAddedTo(const QString& older) {
    const QString checked = freshHome(older, "checked");
    const WorkerResult start = RunWorker(checked, "start", {}, std::nullopt);
    if (start.exitCode != 0) throw std::runtime_error(("the start-up checks fail: " + start.errors).toStdString());
    return SnapshotOf(checked + "/data1/Nutrition.mdb");
  }

  static void expectSound(const Figures& f) {
    EXPECT_EQ(f.integrityFailures, 0);
    EXPECT_EQ(f.lostRows, 0);
    EXPECT_EQ(f.unexpectedStates, 0);
    EXPECT_EQ(f.nextStartFailures, 0);
    EXPECT_TRUE(f.problems.isEmpty()) << f.problems.join('\n').toStdString();
  }
};

TEST_F(CrashTest, CompactionKeepsTheOldFileOrPutsAWholeCopyInItsPlace) {
  const Snapshot before = SnapshotOf(fixture.demo() + "/data1/Nutrition.mdb");
  const double ms = measure(freshHome(fixture.demo(), "measure"), "compact");
  expectSound(killRepeatedly(fixture.demo(), "compact", ms, {before}));
}

TEST_F(CrashTest, BackupLeavesTheDatabaseAloneAndNoHalfArchiveUnderItsName) {
  // An older archive of another database already at the path.
  const QString templateDir = fixture.base() + "/backup-template";
  QDir(templateDir).removeRecursively();
  CopyTree(fixture.demo(), templateDir);
  QDir().mkpath(templateDir + "/backup");
  {
    TempHome small;
    WriteBackupArchive(small.db(), templateDir + kBackupArchive, DatabasePassword());
  }
  const QByteArray oldArchive = FileBytes(templateDir + kBackupArchive);
  const Snapshot before = SnapshotOf(templateDir + "/data1/Nutrition.mdb");
  const double ms = measure(freshHome(templateDir, "measure"), "backup", kBackupArchive);

  auto archiveWholeOrOld = [&](const QString& home, const Snapshot&) -> QString {
    const QString archive = home + kBackupArchive;
    if (!QFileInfo(archive).isFile()) return "no archive under the final name";
    if (FileBytes(archive) == oldArchive) return {};
    QDir().mkpath(home + "/check");
    const PreparedRestore p = PrepareRestore(archive, DatabasePassword(), home + "/check");
    if (p.status != RestoreCheck::Ready) return "a broken archive under the final name";
    const Inspection inside = Inspect(p.tempPath);
    QFile::remove(p.tempPath);
    if (!inside.snapshot || *inside.snapshot != before) return "the archive does not hold the database";
    return {};
  };
  expectSound(killRepeatedly(templateDir, "backup", ms, {before}, kBackupArchive, archiveWholeOrOld));
}

TEST_F(CrashTest, RestoreLeavesEitherTheOldDatabaseOrTheRestoredOneWhole) {
  // The archive holds the kindergarten after a promotion: every class row differs.
  const QString templateDir = fixture.base() + "/restore-template";
  QDir(templateDir).removeRecursively();
  CopyTree(fixture.demo(), templateDir);
  QDir().mkpath(templateDir + "/restore");
  Snapshot restored;
  {
    // A data folder of its own: no backup is written into a database's folder.
    QDir().mkpath(fixture.base() + "/promoted/data1");
    const QString other = fixture.base() + "/promoted/data1/Nutrition.mdb";
    QFile::remove(other);
    QFile::copy(fixture.demo() + "/data1/Nutrition.mdb", other);
    Database db(other, DatabasePassword());
    db.exec("UPDATE StudentInfo SET 班级类别 = 班级类别 || '班'");
    restored = TakeSnapshot(db);
    WriteBackupArchive(db, templateDir + kRestoreArchive, DatabasePassword());
  }
  const Snapshot before = SnapshotOf(templateDir + "/data1/Nutrition.mdb");
  ASSERT_NE(before, restored);
  const double ms = measure(freshHome(templateDir, "measure"), "restore", kRestoreArchive);

  // Once the restored file is in place, the old one is kept beside it, whole.
  auto oldOneKept = [&](const QString& home, const Snapshot& now) -> QString {
    if (now != restored) return {};
    const Inspection kept = Inspect(home + "/data1/Nutrition.mdb.before-restore");
    if (!kept.snapshot) return "the kept database: " + kept.problem;
    return *kept.snapshot == before ? QString() : "the kept database is not the old one";
  };
  expectSound(killRepeatedly(templateDir, "restore", ms, {before, restored}, kRestoreArchive, oldOneKept));
}

TEST_F(CrashTest, WholeKindergartenPromotionTakesEffectWholeOrNotAtAll) {
  const Snapshot before = SnapshotOf(fixture.demo() + "/data1/Nutrition.mdb");
  const QString measured = freshHome(fixture.demo(), "measure");
  const double ms = measure(measured, "promote");
  const Snapshot promoted = SnapshotOf(measured + "/data1/Nutrition.mdb");
  ASSERT_NE(before, promoted);
  expectSound(killRepeatedly(fixture.demo(), "promote", ms, {before, promoted}));
}

TEST_F(CrashTest, StartUpUpgradeRatesEveryExaminationAndSetsTheMarkerTogether) {
  const Snapshot before = SnapshotOf(fixture.older() + "/data1/Nutrition.mdb");
  const Snapshot columnsAdded = columnsAddedTo(fixture.older());
  const QString measured = freshHome(fixture.older(), "measure");
  const double ms = measure(measured, "upgrade");
  const Snapshot upgraded = SnapshotOf(measured + "/data1/Nutrition.mdb");
  ASSERT_NE(columnsAdded, upgraded);
  expectSound(killRepeatedly(fixture.older(), "upgrade", ms, {before, columnsAdded, upgraded}));
}

TEST_F(CrashTest, RerateCommandRatesEveryExaminationOrNone) {
  const Snapshot before = SnapshotOf(fixture.older() + "/data1/Nutrition.mdb");
  const Snapshot columnsAdded = columnsAddedTo(fixture.older());
  const QString measured = freshHome(fixture.older(), "measure");
  const double ms = measure(measured, "rerate");
  const Snapshot rerated = SnapshotOf(measured + "/data1/Nutrition.mdb");
  ASSERT_NE(columnsAdded, rerated);
  expectSound(killRepeatedly(fixture.older(), "rerate", ms, {before, columnsAdded, rerated}));
}

}  // namespace
