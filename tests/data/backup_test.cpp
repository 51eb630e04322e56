#include <gtest/gtest.h>
#include <zip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <unistd.h>

#include "data/backup_archive.h"
#include "data/backup_dialog.h"
#include "data/backup_rules.h"
#include "data/data_module.h"
#include "data/database.h"
#include "data/schema.h"
#include "data/settings.h"
#include "data/zip_writer.h"
#include "support/window_test.h"

namespace {

const QString kStart = QStringLiteral("开始(&S)");
const QString kNotABackup = QStringLiteral("      您所选的备份不是准确的备份!          ");
const QString kRestoreFailed = QStringLiteral("恢复备份失败！");

QByteArray readAll(const QString& path) {
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// An archive with the given entries, each holding the bytes of a file or a text.
void makeZip(const QString& path, const QList<QPair<QString, QByteArray>>& entries) {
  int err = 0;
  zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  ASSERT_NE(za, nullptr);
  QList<QByteArray> keep;
  for (const auto& [name, bytes] : entries) {
    keep << bytes;
    zip_source_t* s = zip_source_buffer(za, keep.last().constData(), static_cast<zip_uint64_t>(keep.last().size()), 0);
    ASSERT_GE(zip_file_add(za, name.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8), 0);
  }
  ASSERT_EQ(zip_close(za), 0);
}

QStringList zipEntries(const QString& path, int* method = nullptr) {
  int err = 0;
  zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
  if (!za) return {QStringLiteral("<not a zip>")};
  QStringList names;
  for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
    names << QString::fromUtf8(zip_get_name(za, static_cast<zip_uint64_t>(i), 0));
    zip_stat_t st;
    zip_stat_index(za, static_cast<zip_uint64_t>(i), 0, &st);
    if (method) *method = st.comp_method;
  }
  zip_discard(za);
  return names;
}

QStringList childNames(Database& db) {
  QStringList names;
  for (const Row& r : db.query("select 幼儿姓名 from StudentInfo order by iuk")) names << r.text("幼儿姓名");
  return names;
}

void addChild(Database& db, const QString& number, const QString& name) {
  db.exec("insert into StudentInfo (编号, 幼儿姓名, 班级类别, 状态) values (?,?,'小1班',1)", {number, name});
}

// ---- Rules ----

TEST(BackupRules, ArchivePathJoinsTheTrimmedFolderAndNameWithOneSeparator) {
  EXPECT_EQ(BackupArchivePath("/srv/bak", "x"), QString("/srv/bak/x"));
  EXPECT_EQ(BackupArchivePath(" /srv/bak/ ", " x "), QString("/srv/bak/x"));
  EXPECT_EQ(BackupArchivePath("/", "x"), QString("/x"));
  EXPECT_EQ(BackupArchivePath("/srv/bak", "周一.zip"), QString("/srv/bak/周一.zip"));
}

TEST(BackupRules, OnlyAnEntryNamedExactlyNutritionMdbMakesABackup) {
  EXPECT_FALSE(IsBackupEntryList({}));
  EXPECT_FALSE(IsBackupEntryList({"nutrition.mdb"}));
  EXPECT_FALSE(IsBackupEntryList({"data1/Nutrition.mdb"}));
  EXPECT_FALSE(IsBackupEntryList({"../Nutrition.mdb"}));
  EXPECT_TRUE(IsBackupEntryList({"Nutrition.mdb"}));
  EXPECT_TRUE(IsBackupEntryList({"readme.txt", "Nutrition.mdb"}));
}

TEST(BackupRules, TimestampedNamesSortByTime) {
  EXPECT_EQ(TimestampedBackupName(QDateTime(QDate(2024, 3, 5), QTime(2, 30, 7))),
            QString("Nutrition-20240305-023007.zip"));
}

// ---- The archive writer ----

// The entry as an independent reader (libzip) sees it; fails on a bad checksum.
QByteArray ReadEntry(const QString& archive, const char* name, int* method = nullptr) {
  int err = 0;
  zip_t* za = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
  if (!za) return "no archive";
  zip_stat_t st;
  zip_stat_init(&st);
  QByteArray out;
  if (zip_stat(za, name, 0, &st) == 0) {
    if (method) *method = st.comp_method;
    zip_file_t* f = zip_fopen(za, name, 0);
    out.resize(qsizetype(st.size));
    if (!f || zip_fread(f, out.data(), st.size) != zip_int64_t(st.size)) out = "unreadable";
    if (f && zip_fclose(f) != 0) out = "bad checksum";
  }
  zip_close(za);
  return out;
}

TEST(ZipWriter, EntriesOfEverySizeReadBackWhole) {
  QTemporaryDir dir;
  QByteArray text;
  while (text.size() < 9 * 1024 * 1024 + 123) text += "体检记录 TGFY 0001 102.5 16.55\n";
  QByteArray noise(5 * 1024 * 1024, Qt::Uninitialized);
  for (qsizetype i = 0; i < noise.size(); ++i) noise[i] = char((i * 2654435761u) >> 13);
  // Empty, a few bytes, exactly one part, several parts (compressible and not).
  for (const QByteArray& data : {QByteArray(), QByteArray("x"), QByteArray(4 * 1024 * 1024, 'a'), text, noise}) {
    const QString path = dir.filePath("a.zip");
    WriteSingleEntryZip(path, "Nutrition.mdb", data, 6, QDateTime(QDate(2026, 12, 13), QTime(8, 30)));
    int method = -1;
    EXPECT_EQ(ReadEntry(path, "Nutrition.mdb", &method), data) << data.size();
    EXPECT_EQ(method, ZIP_CM_DEFLATE);
    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    ASSERT_TRUE(za);
    EXPECT_EQ(zip_get_num_entries(za, 0), 1);
    zip_close(za);
  }
}

TEST(ZipWriter, AFailedWriteLeavesTheOldArchive) {
  QTemporaryDir dir;
  const QString path = dir.filePath("a.zip");
  WriteSingleEntryZip(path, "Nutrition.mdb", "old", 6, QDateTime::currentDateTime());
  QDir().mkdir(dir.filePath("gone"));
  EXPECT_THROW(WriteSingleEntryZip(dir.filePath("gone/missing/b.zip"), "Nutrition.mdb", "new", 6, QDateTime()),
               std::runtime_error);
  EXPECT_EQ(ReadEntry(path, "Nutrition.mdb"), QByteArray("old"));
}

TEST(BackupArchive, ALargeDatabaseIsArchivedWholeAndOpensAfterRestore) {
  TempHome home;
  {
    Transaction tx(home.db());
    home.db().exec("create table filler (id integer primary key, data blob)");
    for (int i = 0; i < 12000; ++i) home.db().exec("insert into filler (data) values (randomblob(1000))");
    tx.commit();
  }
  QTemporaryDir dir;
  const QString archive = dir.filePath("big.zip");
  WriteBackupArchive(home.db(), archive, DatabasePassword());
  // The entry is the database file itself, byte for byte (read between transactions).
  QFile live(home.databasePath());
  ASSERT_TRUE(live.open(QIODevice::ReadOnly));
  const QByteArray entry = ReadEntry(archive, "Nutrition.mdb");
  EXPECT_GT(entry.size(), 12 * 1024 * 1024);
  EXPECT_TRUE(entry == live.readAll());
  const PreparedRestore prepared = PrepareRestore(archive, DatabasePassword(), dir.path());
  ASSERT_EQ(prepared.status, RestoreCheck::Ready);
  Database restored(prepared.tempPath, DatabasePassword());
  EXPECT_EQ(restored.scalar("select count(*) from filler").toInt(), 12000);
  EXPECT_EQ(restored.scalar("PRAGMA integrity_check").toString(), QString("ok"));
}

TEST(BackupArchive, InsideAWriteTransactionNothingHalfDoneIsArchived) {
  TempHome home;
  QTemporaryDir dir;
  const QString archive = dir.filePath("tx.zip");
  {
    Transaction tx(home.db());
    home.db().exec("insert into cood (b) values ('x')");
    EXPECT_THROW(WriteBackupArchive(home.db(), archive, DatabasePassword()), BackupError);
  }
  EXPECT_FALSE(QFile::exists(archive));
  // The connection is usable afterwards and the next backup restores.
  EXPECT_EQ(home.db().scalar("select count(*) from cood where b='x'").toInt(), 0);
  WriteBackupArchive(home.db(), archive, DatabasePassword());
  EXPECT_EQ(PrepareRestore(archive, DatabasePassword(), dir.path()).status, RestoreCheck::Ready);
}

// ---- The dialog ----

struct BackupFixture : WindowTest {
  BackupFixture() {
    addChild(home.db(), "0001", "O'Brien 小明");
    addChild(home.db(), "0002", "李红");
  }
  // Backs up through the dialog into folder/name; true when it reported success.
  bool backUp(const QString& folder, const QString& name) {
    TDataBackupfrm dialog;
    dialog.setWindowTitle("数据备份");
    dialog.show();
    type(dialog.findChild<QLineEdit*>("destinationEdit"), folder);
    type(dialog.findChild<QLineEdit*>("fileNameEdit"), name);
    sink.clear();
    click(&dialog, kStart);
    return sink.last() == QString("已经备份成功，请妥善保存");
  }
  // Restores through the dialog; true when the program was told to end.
  bool restore(const QString& archive) {
    TDataBackupfrm dialog;
    dialog.setWindowTitle("数据恢复");
    dialog.show();
    QSignalSpy ended(&dialog, &TDataBackupfrm::restoreCompleted);
    type(dialog.findChild<QLineEdit*>("archiveEdit"), archive);
    sink.clear();
    click(&dialog, kStart);
    return ended.count() == 1;
  }
  void reopen() { home.dm().DataModuleCreate(home.databasePath(), DatabasePassword()); }
  QStringList dataFolderFiles() const {
    return QDir(home.home() + "data1").entryList(QDir::Files | QDir::Hidden, QDir::Name);
  }

  QTemporaryDir outside;
};

TEST_F(BackupFixture, RestoringABackupBringsBackExactlyTheBackedUpRows) {
  const QString folder = outside.path() + "/it's 备份";
  QDir().mkdir(folder);
  ASSERT_TRUE(backUp(folder, "x")) << sink.last().toStdString();
  const QString archive = folder + "/x";
  EXPECT_EQ(sink.texts().first(), QString("备份数据到 %1/x?").arg(folder));
  EXPECT_EQ(readAll(home.home() + "data1/backuppath.dat").trimmed(), archive.toUtf8());
  int method = -1;
  EXPECT_EQ(zipEntries(archive, &method), QStringList{"Nutrition.mdb"});
  EXPECT_EQ(method, ZIP_CM_DEFLATE);
  const QStringList backedUp = childNames(home.db());

  // Work goes on after the backup.
  home.db().exec("delete from StudentInfo where 编号='0002'");
  addChild(home.db(), "0003", "张三");
  const QStringList changed = childNames(home.db());

  ASSERT_TRUE(restore(archive)) << sink.texts().join('|').toStdString();
  EXPECT_EQ(sink.last(), QString("恢复备份正确完成,程序将自动退出,请重新登陆！"));
  EXPECT_FALSE(home.dm().connected());
  reopen();
  EXPECT_EQ(childNames(home.db()), backedUp);
  // The replaced database is kept beside it, and no temporary file is left.
  Database kept(home.databasePath() + ".before-restore", DatabasePassword());
  EXPECT_EQ(childNames(kept), changed);
  EXPECT_EQ(dataFolderFiles(), (QStringList{"Nutrition.mdb", "Nutrition.mdb.before-restore", "backuppath.dat"}));
}

TEST_F(BackupFixture, BackupCheckingItsInputAndItsFolder) {
  struct Case {
    QString folder, name, message;
  } cases[] = {
      {"  ", "x", "备份目的路径不能为空！"},
      {outside.path(), " ", "备份文件名不能为空！"},
      {outside.path() + "/no/such", "x", "你输入的路径有误!"},
      {"/proc/self", "x", "备份失败！"},  // a folder nobody can write into, root included
  };
  std::vector<Case> all(std::begin(cases), std::end(cases));
  if (geteuid() != 0) {  // permissions bind everyone but root
    const QString readOnly = outside.path() + "/read-only";
    QDir().mkdir(readOnly);
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ExeOwner);
    all.push_back({readOnly, "x", "备份失败！"});
  }
  for (const Case& c : all) {
    backUp(c.folder, c.name);
    EXPECT_EQ(sink.last(), c.message) << c.folder.toStdString();
  }
  // A missing folder under an existing parent is made.
  EXPECT_TRUE(backUp(outside.path() + "/new", "x"));
  EXPECT_TRUE(QFileInfo(outside.path() + "/new/x").isFile());
}

TEST_F(BackupFixture, DecliningStillRemembersThePathAndASecondBackupReplacesTheFirst) {
  sink.answers.enqueue(false);
  EXPECT_FALSE(backUp(outside.path(), "weekly"));
  EXPECT_EQ(sink.boxes.size(), 1);
  EXPECT_FALSE(QFile::exists(outside.path() + "/weekly"));
  EXPECT_EQ(readAll(home.home() + "data1/backuppath.dat").trimmed(), (outside.path() + "/weekly").toUtf8());

  writeFile(outside.path() + "/weekly", "old contents");
  ASSERT_TRUE(backUp(outside.path(), "weekly"));
  EXPECT_EQ(zipEntries(outside.path() + "/weekly"), QStringList{"Nutrition.mdb"});

  // The restore dialog proposes the last backup.
  TDataBackupfrm dialog;
  dialog.setWindowTitle("数据恢复");
  dialog.show();
  EXPECT_EQ(dialog.findChild<QLineEdit*>("archiveEdit")->text(), outside.path() + "/weekly");
  EXPECT_FALSE(dialog.findChild<QWidget*>("backupPanel")->isVisible());
  EXPECT_TRUE(dialog.findChild<QWidget*>("restorePanel")->isVisible());
}

TEST_F(BackupFixture, RestoreRefusesAMissingChoiceOrFileAndAsksFirst) {
  EXPECT_FALSE(restore("  "));
  EXPECT_EQ(sink.texts(), QStringList{"请选择原来备份的数据库！"});
  EXPECT_FALSE(restore(outside.path() + "/none.zip"));
  EXPECT_EQ(sink.texts(), QStringList{"此备份文件不存在！"});
  ASSERT_TRUE(backUp(outside.path(), "b.zip"));
  sink.answers.enqueue(false);
  EXPECT_FALSE(restore(outside.path() + "/b.zip"));
  EXPECT_EQ(sink.texts(), QStringList{"您确定要恢复备份吗? 备份数据将覆盖原数据！"});
  EXPECT_TRUE(home.dm().connected());
}

// Every wrong archive leaves the live database byte-identical, open and alone.
TEST_F(BackupFixture, WrongArchivesChangeNothing) {
  const QString dir = outside.path() + "/";
  // A database of another kindergarten's program: another password.
  {
    Database other(dir + "other.mdb", "另一个密码", Database::Mode::CreateIfMissing);
    CreateSchema(other);
  }
  // The right password, but none of the system's tables.
  {
    Database empty(dir + "empty.mdb", DatabasePassword(), Database::Mode::CreateIfMissing);
    empty.exec("create table t (a)");
  }
  ASSERT_TRUE(backUp(outside.path(), "good.zip"));
  const QByteArray good = readAll(dir + "good.zip");

  struct Case {
    const char* name;
    std::function<void(const QString&)> make;
    QStringList boxes;
  };
  const QStringList both{kNotABackup, kRestoreFailed};
  const Case cases[] = {
      {"zip-slip", [&](const QString& p) { makeZip(p, {{"../x", "escaped"}, {"../../Nutrition.mdb", "x"}}); }, both},
      {"lower-case", [&](const QString& p) { makeZip(p, {{"nutrition.mdb", readAll(home.databasePath())}}); }, both},
      {"other password", [&](const QString& p) { makeZip(p, {{"Nutrition.mdb", readAll(dir + "other.mdb")}}); }, both},
      {"no tables", [&](const QString& p) { makeZip(p, {{"Nutrition.mdb", readAll(dir + "empty.mdb")}}); }, both},
      {"not a database", [&](const QString& p) { makeZip(p, {{"Nutrition.mdb", "just text"}}); }, both},
      {"empty archive", [&](const QString& p) { writeFile(p, ""); }, both},
      {"truncated", [&](const QString& p) { writeFile(p, good.left(good.size() / 2)); }, {kRestoreFailed}},
      {"text file", [&](const QString& p) { writeFile(p, "not a zip at all"); }, {kRestoreFailed}},
  };
  const QByteArray before = readAll(home.databasePath());
  const QStringList filesBefore = dataFolderFiles();
  for (const Case& c : cases) {
    const QString archive = dir + c.name + ".zip";
    c.make(archive);
    EXPECT_FALSE(restore(archive)) << c.name;
    EXPECT_EQ(sink.texts().mid(1), c.boxes) << c.name;
    EXPECT_EQ(readAll(home.databasePath()), before) << c.name;
    EXPECT_EQ(dataFolderFiles(), filesBefore) << c.name;
    EXPECT_TRUE(home.dm().connected()) << c.name;
  }
  EXPECT_FALSE(QFile::exists(home.home() + "x"));
  EXPECT_FALSE(QFile::exists(home.home() + "data1/../x"));
  EXPECT_EQ(childNames(home.db()).size(), 2);
}

TEST_F(BackupFixture, AnArchiveWithOtherEntriesBesideTheDatabaseRestoresOnlyTheDatabase) {
  ASSERT_TRUE(backUp(outside.path(), "good.zip"));
  QTemporaryDir unpack;
  {
    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(outside.path() + "/good.zip").constData(), ZIP_RDONLY, &err);
    zip_file_t* f = zip_fopen(za, "Nutrition.mdb", 0);
    QByteArray bytes;
    char buf[65536];
    zip_int64_t n;
    while ((n = zip_fread(f, buf, sizeof buf)) > 0) bytes.append(buf, static_cast<int>(n));
    zip_fclose(f);
    zip_discard(za);
    makeZip(outside.path() + "/mixed.zip", {{"../escaped.txt", "x"}, {"Nutrition.mdb", bytes}, {"/tmp/abs.txt", "x"}});
  }
  home.db().exec("delete from StudentInfo");
  ASSERT_TRUE(restore(outside.path() + "/mixed.zip"));
  reopen();
  EXPECT_EQ(childNames(home.db()).size(), 2);
  EXPECT_FALSE(QFile::exists(home.home() + "escaped.txt"));
  EXPECT_FALSE(QFile::exists("/tmp/abs.txt"));
}

}  // namespace
