/*
 * Exercises the data layer against real database files in temporary folders: number generation,
 * lookups, the Database, Transaction and cursor wrapper, opening through TfrmDM with its error
 * texts, compaction of the file in place, seeding and message boxes. Most tests start from
 * TempHome, which gives a seeded database, its path and an open data module. Tests that handle the
 * file itself call closeConnection first. RecordingSink records each box and feeds answers queued
 * in it, so no test waits for a user.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "children/child_store.h"
#include "data/backup_archive.h"
#include "data/data_helpers.h"
#include "data/data_module.h"
#include "data/database.h"
#include "data/file_modes.h"
#include "data/messages.h"
#include "data/schema.h"
#include "data/seed.h"
#include "data/settings.h"
#include "food/food_store.h"
#include "support/recording_sink.h"
#include "support/temp_home.h"

namespace {

// Returns the file's bytes, or an empty array if it cannot be opened; the tests use it to prove
// that a file stayed unchanged byte for byte.
QByteArray readAll(const QString& path) {
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

// ---- NextNumber ----

struct NextNumberCase {
  // Becomes the generated test name, so it must be a valid identifier.
  const char* name;
  const char* maximum;  // nullptr: empty table
  int width;
  const char* expected;
};

class NextNumberTest : public ::testing::TestWithParam<NextNumberCase> {};

// The expected values show the rule: the value is trimmed, read as a number, incremented and
// left-padded with zeros to the width, and it may grow past the width. For example, '999' at width
// 3 gives '1000' and ' 12 ' at width 4 gives '0013'.
TEST_P(NextNumberTest, NumbersFollowTheTextMaximum) {
  TempHome home;
  // Removes the seeded operator so the table holds only this case's row, or none at all.
  home.db().exec("delete from Operator");
  if (GetParam().maximum) home.db().exec("insert into Operator (Login) values (?)", {QString(GetParam().maximum)});
  EXPECT_EQ(NextNumber("Login", "Operator", GetParam().width), QString(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, NextNumberTest,
                         ::testing::Values(NextNumberCase{"EmptyTable", nullptr, 3, "001"},
                                           NextNumberCase{"LeadingZeros", "007", 3, "008"},
                                           NextNumberCase{"BeyondTheWidth", "999", 3, "1000"},
                                           NextNumberCase{"FourDigits", "0041", 4, "0042"},
                                           NextNumberCase{"PaddedWithSpaces", " 12 ", 4, "0013"}),
                         [](const ::testing::TestParamInfo<NextNumberCase>& info) { return std::string(info.param.name); });

TEST(NextNumber, NonNumericMaximumEndsTheActionInTheErrorBox) {
  TempHome home;
  RecordingSink sink;
  home.db().exec("insert into Operator (Login) values ('abc')");
  bool reached = false;
  // runUserAction returns false and shows one error box; reached stays false because the throw
  // leaves the lambda before the next statement runs.
  EXPECT_FALSE(runUserAction([&] {
    NextNumber("Login", "Operator", 3);
    reached = true;
  }));
  EXPECT_FALSE(reached);
  ASSERT_EQ(sink.boxes.size(), 1);
  EXPECT_EQ(sink.boxes[0].kind, MessageKind::Error);
  // Errors carry the program's own caption, not the caption of info or warning boxes.
  EXPECT_EQ(sink.boxes[0].caption, QString("儿童营养分析"));
  EXPECT_TRUE(sink.boxes[0].text.contains("abc"));
}

// ---- Shared lookups ----

TEST(FoodIdByName, FindsNamesWithQuotesAndNothingForAnUnknownName) {
  TempHome home;
  // The apostrophes would end a quoted literal if they were spliced into SQL text; finding the
  // seeded row shows they are matched literally.
  EXPECT_EQ(FoodIdByName(home.db(), "O'Brien's 饼干"), QString("141001"));
  EXPECT_EQ(FoodIdByName(home.db(), "不存在的食物"), std::nullopt);
  // A pattern character is an ordinary character in an exact lookup.
  EXPECT_EQ(FoodIdByName(home.db(), "白%"), std::nullopt);
  EXPECT_EQ(FoodIdByName(home.db(), "白菜"), QString("045102"));
}

TEST(FindChildrenLike, MatchesBothPatterns) {
  TempHome home;
  home.db().exec("insert into StudentInfo (编号, 幼儿姓名, 班级类别) values ('0001','张三','小1'), ('0002','李四','中1')");
  // Both arguments are LIKE patterns: '%' sets no limit and '小%' leaves only the child whose class
  // starts with 小.
  const Rows found = FindChildrenLike(home.db(), "%", "小%");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].text("幼儿姓名"), QString("张三"));
  // A quote-laden pattern that would widen the query if spliced into the SQL finds nothing, so it
  // is matched as plain data.
  EXPECT_TRUE(FindChildrenLike(home.db(), "0001' or '1'='1", "%").empty());
}

TEST(Database, RowsAreReadByNameIgnoringCaseAndValuesRoundTrip) {
  TempHome home;
  // The value mixes quotes, LIKE wildcards and a statement terminator, to prove that bound
  // parameters store it word for word.
  const QString tricky = "O'Neil \"双引号\" 100% _x_ ; drop table food; --";
  home.db().exec("insert into food (foodid, foodname, sheru) values (?,?,?)", {"X1", tricky, 12.5});
  const auto r = home.db().queryOne("select * from food where foodname = ?", {tricky});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->text("FOODNAME"), tricky);
  EXPECT_DOUBLE_EQ(r->number("SheRu"), 12.5);
  // Existing columns that were never set read back as an empty string or 0.0, while a column the
  // row lacks throws DbError.
  EXPECT_EQ(r->text("price"), QString());
  EXPECT_DOUBLE_EQ(r->number("zprice"), 0.0);
  EXPECT_THROW(r->value("nosuchcolumn"), DbError);
  EXPECT_TRUE(home.db().tableExists("food"));
}

TEST(Database, TransactionRollsBackWhenNotCommitted) {
  TempHome home;
  {
    // Leaving the scope without commit() rolls the insert back.
    Transaction tx(home.db());
    home.db().exec("insert into cood (b) values ('x')");
  }
  EXPECT_EQ(home.db().scalar("select count(*) from cood where b='x'").toInt(), 0);
}

TEST(Database, ACursorReadsInPartsUndisturbedAndEndsWithTheConnection) {
  QTemporaryDir dir;
  auto db = std::make_unique<Database>(dir.filePath("c.mdb"), "k", Database::Mode::CreateIfMissing);
  db->exec("create table t (n integer, s text)");
  {
    Transaction tx(*db);
    for (int i = 0; i < 1000; ++i) db->exec("insert into t values (?, ?)", {i, QString("第%1行").arg(i)});
    tx.commit();
  }
  const QString sql = "select n, s from t where n >= ? order by n";
  // Rows with n from 10 upward number 990, so the first fetch of 300 ends at n = 309 and 690 rows
  // remain, starting at 310.
  auto cursor = db->openCursor(sql, {10});
  Rows first = cursor->fetch(300);
  ASSERT_EQ(first.size(), 300u);
  EXPECT_EQ(first.front().integer("N"), 10);
  EXPECT_EQ(first.back().text("s"), QString("第309行"));
  // The same statement run in between does not move the cursor.
  EXPECT_EQ(db->query(sql, {990}).size(), 10u);
  // Asking for more rows than remain returns just the 690 left, and the cursor then reports its
  // end.
  Rows rest = cursor->fetch(100000);
  ASSERT_EQ(rest.size(), 690u);
  EXPECT_EQ(rest.front().integer("n"), 310);
  EXPECT_TRUE(cursor->atEnd());
  EXPECT_TRUE(cursor->fetch(5).empty());

  // Closing the connection ends an unfinished cursor; the connection does close.
  auto open = db->openCursor(sql, {0});
  EXPECT_EQ(open->fetch(1).size(), 1u);
  // close() succeeds while this cursor still has rows; afterwards the cursor reports its end and
  // yields nothing.
  db->close();
  EXPECT_TRUE(open->atEnd());
  EXPECT_TRUE(open->fetch(10).empty());
  // The connection is destroyed before the cursor taken from it, so the cursor must survive its
  // connection going away.
  db.reset();
  open.reset();
  // A statement that cannot be prepared fails at once.
  Database again(dir.filePath("c.mdb"), "k");
  EXPECT_THROW(again.openCursor("select nothing from nowhere"), DbError);
  // A placeholder with no bound value is also refused at the moment the cursor is opened.
  EXPECT_THROW(again.openCursor("select n from t where n > ?", {}), DbError);
}

// ---- Opening ----

TEST(DataModule, MissingDatabaseReportsTheEngineTextAndCreatesNothing) {
  QTemporaryDir dir;
  const QString path = dir.path() + "/data1/Nutrition.mdb";
  // The data1 folder does not exist either; the open must fail with an error naming the file, and
  // the file must not appear.
  TfrmDM dm;
  try {
    dm.DataModuleCreate(path, DatabasePassword());
    FAIL() << "opened a missing file";
  } catch (const DbError& e) {
    EXPECT_TRUE(e.message().contains("Nutrition.mdb"));
  }
  EXPECT_FALSE(dm.connected());
  EXPECT_FALSE(QFile::exists(path));
}

TEST(DataModule, WrongPasswordOrDamagedFileIsRefusedAndLeftUnchanged) {
  TempHome home;
  const QString path = home.databasePath();
  // The connection is closed first, so the bytes read are those on disk.
  home.dm().closeConnection();
  const QByteArray before = readAll(path);
  TfrmDM dm;
  EXPECT_THROW(dm.DataModuleCreate(path, "wrong"), DbError);
  EXPECT_FALSE(dm.connected());
  EXPECT_EQ(readAll(path), before);

  QFile junk(home.home() + "junk.mdb");
  junk.open(QIODevice::WriteOnly);
  // A file of 4096 'x' bytes is not a database and must be refused.
  junk.write(QByteArray(4096, 'x'));
  junk.close();
  EXPECT_THROW(dm.DataModuleCreate(junk.fileName(), DatabasePassword()), DbError);
}

TEST(DataModule, EmptyOrForeignFileIsRefusedLikeADamagedOne) {
  QTemporaryDir dir;
  const QString empty = dir.path() + "/empty.mdb";
  QFile(empty).open(QIODevice::WriteOnly);
  const QString foreign = dir.path() + "/foreign.mdb";
  {
    // A valid database with the right password but without this program's tables counts as
    // foreign.
    Database other(foreign, DatabasePassword(), Database::Mode::CreateIfMissing);
    other.exec("create table notes (t text)");
  }
  for (const QString& path : {empty, foreign}) {
    TfrmDM dm;
    try {
      dm.DataModuleCreate(path, DatabasePassword());
      FAIL() << "opened " << path.toStdString();
    } catch (const DbError& e) {
      // Both the empty and the foreign file give the same not-this-system text through
      // ExceptionText.
      EXPECT_TRUE(ExceptionText(e).contains("不是本系统的数据库")) << ExceptionText(e).toStdString();
    }
    EXPECT_FALSE(dm.connected());
  }
  EXPECT_EQ(QFileInfo(empty).size(), 0);
}

TEST(DataModule, DatabaseHeldByAnotherProgramIsNamedSoInChinese) {
  TempHome home;
  // The TempHome connection holds an exclusive lock, so the second open finds the file busy.
  home.db().exec("BEGIN EXCLUSIVE");
  TfrmDM dm;
  try {
    dm.DataModuleCreate(home.databasePath(), DatabasePassword());
    FAIL() << "opened a locked file";
  } catch (const DbError& e) {
    EXPECT_TRUE(ExceptionText(e).contains("另一个程序正在使用")) << ExceptionText(e).toStdString();
  }
  // Releases the lock so TempHome can close its database normally.
  home.db().exec("ROLLBACK");
}

TEST(ExceptionText, EngineWordsNeverStandAlone) {
  const struct {
    std::exception_ptr error;
    const char* sentence;
  } cases[] = {
      {std::make_exception_ptr(DbError(1, "no such table: operator")), "数据库出错，操作没有完成。"},
      {std::make_exception_ptr(DbError(5, "database is locked")), "另一个程序正在使用数据库"},
      {std::make_exception_ptr(DbError(26, "file is not a database")), "数据库文件已损坏"},
      {std::make_exception_ptr(std::runtime_error("bad_alloc")), "程序出错，操作没有完成。"},
  };
  // For each error, the text must carry the Chinese sentence for its kind and also the original
  // message, so the engine's words never stand alone.
  for (const auto& c : cases) {
    try {
      std::rethrow_exception(c.error);
    } catch (const std::exception& e) {
      const QString text = ExceptionText(e);
      EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.sentence)) || text.contains(QString::fromUtf8(c.sentence)))
          << text.toStdString();
      EXPECT_TRUE(text.contains(QString::fromUtf8(e.what()))) << text.toStdString();
    }
  }
  // The program's own Chinese texts pass unchanged.
  EXPECT_EQ(ExceptionText(DbError(1, "相同编号已存在!")), QString("相同编号已存在!"));
}

// ---- Compaction ----

TEST(CompactDatabaseFile, ShrinksTheFileAndKeepsTheData) {
  TempHome home;
  Database& db = home.db();
  {
    Transaction tx(db);
    // 3000 rows with 200-character names give the file pages that the delete below frees.
    for (int i = 0; i < 3000; ++i)
      db.exec("insert into food (foodid, foodname, sheru) values (?,?,?)", {QString::number(i), QString(200, 'x'), i});
    tx.commit();
  }
  // foodid is text, so it is cast before comparing; only ids 0 to 9 stay, hence the count of 10
  // after compaction.
  db.exec("delete from food where cast(foodid as integer) >= 10");
  home.dm().closeConnection();
  const qint64 before = QFileInfo(home.databasePath()).size();
  ASSERT_TRUE(CompactDatabaseFile(home.databasePath(), DatabasePassword()));
  EXPECT_LT(QFileInfo(home.databasePath()).size(), before);
  Database again(home.databasePath(), DatabasePassword());
  EXPECT_EQ(again.scalar("select count(*) from food").toInt(), 10);
  // The seeded operator row is still there, so tables the test never touched survive compaction.
  EXPECT_EQ(again.scalar("select count(*) from Operator").toInt(), 1);
  // Leaves no temporary copy behind.
  EXPECT_EQ(QDir(home.home() + "data1").entryList({"~CP*"}, QDir::Files).size(), 0);
}

// Permission bits and owner of a path; a mode of -1 marks that stat failed.
struct FileMode {
  int mode = -1;
  uid_t uid = 0;
  gid_t gid = 0;
};
FileMode ModeOf(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
  // Keeps the low 12 bits: the permission, setuid, setgid and sticky bits, without the file type.
  return {int(st.st_mode & 07777), st.st_uid, st.st_gid};
}

// Compaction replaces the file: the new one keeps what the old one had, and a linked
// database stays a link to a compacted target.
TEST(CompactDatabaseFile, KeepsModeAndOwnerAndCompactsALinksTarget) {
  TempHome home;
  {
    Transaction tx(home.db());
    for (int i = 0; i < 2000; ++i)
      home.db().exec("insert into food (foodid, foodname) values (?,?)", {QString::number(i), QString(200, 'x')});
    tx.commit();
  }
  home.db().exec("delete from food");
  home.dm().closeConnection();
  QTemporaryDir elsewhere;
  const QString target = elsewhere.filePath("Nutrition.mdb");
  ASSERT_TRUE(QFile::rename(home.databasePath(), target));
  // The database path becomes a symlink to the file moved into another folder.
  ASSERT_TRUE(QFile::link(target, home.databasePath()));
  // 0640 differs from the 0600 that new databases get, so finding 0640 afterwards shows the mode
  // was carried over.
  ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
  // Another owner where the process may give one (root); else its own.
  const uid_t owner = ::geteuid() == 0 ? 4321 : ::geteuid();
  const gid_t group = ::geteuid() == 0 ? 4321 : ::getegid();
  ASSERT_EQ(::chown(QFile::encodeName(target).constData(), owner, group), 0);
  const qint64 before = QFileInfo(target).size();

  ASSERT_TRUE(CompactDatabaseFile(home.databasePath(), DatabasePassword()));
  EXPECT_TRUE(QFileInfo(home.databasePath()).isSymLink());
  // The link is not replaced by a regular file; it still points at the same target, and that
  // target is now smaller.
  EXPECT_EQ(QFileInfo(home.databasePath()).symLinkTarget(), target);
  EXPECT_LT(QFileInfo(target).size(), before);
  const FileMode after = ModeOf(target);
  EXPECT_EQ(after.mode, 0640);
  EXPECT_EQ(after.uid, owner);
  EXPECT_EQ(after.gid, group);
  Database again(home.databasePath(), DatabasePassword());
  EXPECT_EQ(again.scalar("select count(*) from Operator").toInt(), 1);
  EXPECT_TRUE(QDir(home.home() + "data1").entryList({"~CP*"}, QDir::Files).isEmpty());
  // No temporary copy is left beside the link or beside the target.
  EXPECT_TRUE(QDir(elsewhere.path()).entryList({"~CP*"}, QDir::Files).isEmpty());
}

TEST(FileModes, TheDataFolderAndNewDatabasesAreTheOwnersAlone) {
  QTemporaryDir dir;
  const QString data = dir.filePath("a/b/data1");
  // Missing parents are created too, and the checks below show they also get 0700.
  ASSERT_TRUE(MakeOwnerOnlyFolder(data));
  EXPECT_EQ(ModeOf(data).mode, 0700);
  EXPECT_EQ(ModeOf(dir.filePath("a/b")).mode, 0700);
  // A folder that already exists with wider rights is narrowed back to 0700.
  ASSERT_EQ(::chmod(QFile::encodeName(data).constData(), 0755), 0);
  ASSERT_TRUE(MakeOwnerOnlyFolder(data));
  EXPECT_EQ(ModeOf(data).mode, 0700);
  // A database the seed builds inside the folder comes out as 0600.
  BuildSeedDatabase(data + "/Nutrition.mdb", DatabasePassword(), TempHome::SmallSeedDir());
  EXPECT_EQ(ModeOf(data + "/Nutrition.mdb").mode, 0600);
  // A file where the folder should be is no folder.
  QFile blocker(dir.filePath("file"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  // A regular file at the path makes the call return false.
  EXPECT_FALSE(MakeOwnerOnlyFolder(dir.filePath("file")));
}

TEST(CompactDatabaseFile, FileHeldByAnotherProcessIsLeftAsItWas) {
  TempHome home;
  home.dm().closeConnection();
  const QString path = home.databasePath();
  const QByteArray before = readAll(path);

  // Two pipes order the processes: the child writes to ready once it holds the lock, then waits on
  // release before it rolls back.
  int ready[2];
  int release[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // Child process: any error is swallowed, and it leaves through _exit so that none of the
  // parent's test teardown runs in it.
  if (child == 0) {
    // The other process: holds an exclusive lock until told to stop.
    try {
      Database other(path, DatabasePassword());
      other.exec("BEGIN EXCLUSIVE");
      other.exec("insert into cood (b) values ('locked')");
      char c = 'r';
      (void)!write(ready[1], &c, 1);
      (void)!read(release[0], &c, 1);
      other.exec("ROLLBACK");
    } catch (...) {
    }
    _exit(0);
  }
  char c;
  // Waits until the child holds the lock, so compaction is sure to meet it.
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  EXPECT_FALSE(CompactDatabaseFile(path, DatabasePassword()));
  (void)!write(release[1], &c, 1);
  int status = 0;
  waitpid(child, &status, 0);
  // The child's insert was rolled back and the failed compaction changed nothing, so the bytes
  // match those read before.
  EXPECT_EQ(readAll(path), before);
  EXPECT_EQ(QDir(home.home() + "data1").entryList({"~CP*"}, QDir::Files).size(), 0);
}

TEST(CompactDatabaseFile, RowsAnotherConnectionCommitsMeanwhileAreKept) {
  TempHome home;
  home.dm().closeConnection();
  const QString path = home.databasePath();
  // A second connection writes one row after another for as long as compaction runs;
  // every insert it was told succeeded must be in the file afterwards.
  std::atomic<bool> stop{false};
  std::vector<int> committed;
  // committed is written only by this thread and read only after join, so it needs no lock.
  std::thread writer([&] {
    std::unique_ptr<Database> other;
    for (int i = 0; !stop; ++i) {
      try {
        if (!other) other = std::make_unique<Database>(path, DatabasePassword());
        other->exec("insert into cood (b) values (?)", {QString::number(i)});
        // A row counts as committed only once exec has returned without throwing.
        committed.push_back(i);
        QThread::msleep(3);  // a pace that lets the compaction get its lock
      } catch (const DbError&) {
        // Busy, or the file was replaced under this connection: open it again.
        other.reset();
      }
    }
  });
  int compacted = 0;
  // Four compactions, 30 ms apart, run while the writer is busy; at least one must succeed for the
  // check to mean anything.
  for (int round = 0; round < 4; ++round) {
    QThread::msleep(30);
    compacted += CompactDatabaseFile(path, DatabasePassword()) ? 1 : 0;
  }
  // Lets the writer go on inserting after the last compaction before it is stopped.
  QThread::msleep(300);
  stop = true;
  writer.join();
  ASSERT_GT(compacted, 0);
  ASSERT_GT(committed.size(), 0u);
  Database again(path, DatabasePassword());
  QSet<int> present;
  for (const Row& r : again.query("select b from cood")) present.insert(r.text("b").toInt());
  int lost = 0;
  // Counts committed ids that are missing from the file; b holds each id as text.
  for (int id : committed) lost += present.contains(id) ? 0 : 1;
  EXPECT_EQ(lost, 0) << "of " << committed.size() << " committed rows";
}

TEST(CompactDatabaseFile, StaleCopiesAreRemovedAndNothingElse) {
  QTemporaryDir dir;
  const QString folder = dir.path() + "/";
  const auto touch = [&](const QString& name) {
    QFile f(folder + name);
    f.open(QIODevice::WriteOnly);
    f.write("x");
  };
  // Names made of ~CP, eight hex digits in either case and .tmp match, as does such a name's
  // -journal file; these three are removed.
  touch("~CP1a2b3c4d.tmp");
  touch("~CPFFFF0000.tmp");
  touch("~CPFFFF0000.tmp-journal");  // the journal of a copy killed while being written
  touch("~RS1a2b3c4d.tmp");          // an interrupted restore's copy: only its own cleaning
  touch("Nutrition.mdb");
  touch("~CPnotes.tmp");          // not eight hex digits
  touch("~CP1a2b3c4d.tmp.bak");   // another pattern
  touch("x~CP1a2b3c4d.tmp");
  QDir().mkpath(folder + "~CP0000aaaa.tmp");  // a folder of that name stays
  QFile::link(folder + "Nutrition.mdb", folder + "~CP12345678.tmp");  // and so does a link
  // Only regular files count, so the matching folder and symlink are skipped; the return value is
  // the number of files removed.
  EXPECT_EQ(RemoveStaleCompactionCopies(folder), 3);
  EXPECT_TRUE(QFileInfo(folder + "~RS1a2b3c4d.tmp").isFile());
  // The restore cleaner removes its own ~RS copy, leaving the six names checked below.
  EXPECT_EQ(RemoveStaleRestoreCopies(folder), 1);
  QStringList left = QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::System);
  left.sort();
  EXPECT_EQ(left, (QStringList{"Nutrition.mdb", "x~CP1a2b3c4d.tmp", "~CP0000aaaa.tmp", "~CP12345678.tmp",
                               "~CP1a2b3c4d.tmp.bak", "~CPnotes.tmp"}));
  EXPECT_TRUE(QFileInfo(folder + "Nutrition.mdb").isFile());
}

// A missing path and a wrong password both return false instead of throwing, and the wrong
// password leaves the file's bytes as they were.
TEST(CompactDatabaseFile, MissingFileOrWrongPasswordReturnsFalse) {
  TempHome home;
  home.dm().closeConnection();
  EXPECT_FALSE(CompactDatabaseFile(home.home() + "none.mdb", DatabasePassword()));
  const QByteArray before = readAll(home.databasePath());
  EXPECT_FALSE(CompactDatabaseFile(home.databasePath(), "wrong"));
  EXPECT_EQ(readAll(home.databasePath()), before);
}

// ---- Seed ----

TEST(Seed, NewDatabaseHoldsEveryTableTheDefaultAccountAndTheSeedRows) {
  TempHome home;
  Database& db = home.db();
  for (const QString& t : SchemaTables()) EXPECT_TRUE(db.tableExists(t)) << t.toStdString();
  const auto op = db.queryOne("select * from Operator");
  ASSERT_TRUE(op);
  EXPECT_EQ(op->text("Login"), QString("001"));
  EXPECT_EQ(op->text("OperatorName"), QString("管理员"));
  EXPECT_EQ(op->integer("type"), 1);
  EXPECT_EQ(op->integer("Status"), 1);
  EXPECT_FALSE(op->text("PWD").isEmpty());  // a hash, never the clear text
  // The seed holds five renshu rows with nan and nv at zero and nl between '2' and '6', compared
  // as text.
  EXPECT_EQ(db.scalar("select count(*) from renshu where nan=0 and nv=0 and nl between '2' and '6'").toInt(), 5);
  EXPECT_EQ(db.scalar("select b from cood").toString(), QString("200"));
  EXPECT_EQ(db.scalar("select foodid from FoodNutrition where foodname='稻米'").toString(), QString("011101"));
  // The seed leaves vita NULL for this food, and isNull tells that apart from zero.
  EXPECT_TRUE(db.queryOne("select * from FoodNutrition where foodname='稻米'")->isNull("vita"));
}

TEST(Seed, RefusesToOverwriteAndRejectsBadFilesWithoutLeavingAHalfDatabase) {
  QTemporaryDir dir;
  const QString path = dir.path() + "/Nutrition.mdb";
  BuildSeedDatabase(path, DatabasePassword(), TempHome::SmallSeedDir());
  const QByteArray before = readAll(path);
  // A second build on an existing path throws and leaves the first file's bytes untouched.
  EXPECT_THROW(BuildSeedDatabase(path, DatabasePassword(), TempHome::SmallSeedDir()), DbError);
  EXPECT_EQ(readAll(path), before);

  const QString bad = dir.path() + "/bad";
  QDir().mkpath(bad);
  QFile f(bad + "/food.csv");
  f.open(QIODevice::WriteOnly);
  // A CSV header that names a column the table lacks makes the build throw.
  f.write("foodid,nosuchcolumn\n1,2\n");
  f.close();
  const QString other = dir.path() + "/other.mdb";
  EXPECT_THROW(BuildSeedDatabase(other, DatabasePassword(), bad), DbError);
  // Neither the target nor the .building work file is left after a failed build, so the target
  // only appears once a build completes.
  EXPECT_FALSE(QFile::exists(other));
  EXPECT_FALSE(QFile::exists(other + ".building"));
}

TEST(Seed, CsvFieldsFollowQuotingRules) {
  // Quoted fields may hold commas, a doubled quote becomes one quote, and trailing commas give
  // empty fields; an empty line is one empty field.
  EXPECT_EQ(SplitCsvLine("a,\"b,c\",\"say \"\"hi\"\"\",,"), (QStringList{"a", "b,c", "say \"hi\"", "", ""}));
  EXPECT_EQ(SplitCsvLine(""), QStringList{""});
}

// ---- Messages ----

TEST(Messages, FormatAndCaptions) {
  // printf style: %s and %d take the list items in order, %.2f rounds 2.345 to 2.35, and %% gives
  // a single percent sign.
  EXPECT_EQ(FormatText("%s有%d个，%.2f元，100%%", {"小1", 3, 2.345}), QString("小1有3个，2.35元，100%"));
  RecordingSink sink;
  // One answer is queued and AskYesNo takes it; AskYesNoFmt, called after it, returns true.
  sink.answers.enqueue(false);
  ShowInfo("a");
  ShowWarning("b");
  EXPECT_FALSE(AskYesNo("c"));
  EXPECT_TRUE(AskYesNoFmt("%s?", {"d"}));
  // FailWith shows its text as an info box, the fifth one recorded, and then throws SilentAbort.
  EXPECT_THROW(FailWith("e"), SilentAbort);
  ASSERT_EQ(sink.boxes.size(), 5);
  EXPECT_EQ(sink.boxes[0].caption, QString("提示"));
  EXPECT_EQ(sink.boxes[1].caption, QString("警告"));
  // Questions carry the same caption as info boxes.
  EXPECT_EQ(sink.boxes[2].caption, QString("提示"));
  EXPECT_EQ(sink.boxes[3].text, QString("d?"));
  EXPECT_EQ(sink.boxes[4].kind, MessageKind::Info);
  EXPECT_EQ(sink.boxes[4].text, QString("e"));
}

TEST(Messages, UserActionSwallowsSilentAbortAndReportsOtherErrorsOnce) {
  RecordingSink sink;
  // The SilentAbort from FailWith is caught without adding a second box, so only its own text is
  // recorded.
  EXPECT_FALSE(runUserAction([] { FailWith("停止"); }));
  EXPECT_EQ(sink.texts(), QStringList{"停止"});
  EXPECT_FALSE(runUserAction([] { throw DbError(1, "no such table: xyz"); }));
  EXPECT_EQ(sink.boxes.last().caption, QString("儿童营养分析"));
  // The engine's words follow a Chinese sentence, never alone.
  EXPECT_EQ(sink.boxes.last().text, QString("数据库出错，操作没有完成。\n（no such table: xyz）"));
  // A body that returns normally gives true and adds no box, so the count stays at two.
  EXPECT_TRUE(runUserAction([] {}));
  EXPECT_EQ(sink.boxes.size(), 2);
}

}  // namespace
