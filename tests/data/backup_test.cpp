/*
 * Tests backups and restores at three levels: the pure rules for archive names, entry lists and
 * reminders; the single-entry zip writer and the archive writer, read back through libzip as an
 * independent reader; and the backup dialog, driven like a user through BackupFixture. In the
 * dialog tests a message sink records each box in order and answers questions from a queue, so a
 * test checks the exact sequence of texts. The helpers build archives with libzip, list and read
 * their entries, and read the children's names, so the database can be compared before a backup
 * and after a restore. The refusal tests check that the live file keeps the same bytes, the data
 * folder keeps the same files and the connection stays open.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "data/backup_archive.h"
#include "app/backup_dialog.h"
#include "data/backup_rules.h"
#include "data/data_module.h"
#include "data/desktop.h"
#include "data/file_written.h"
#include "data/database.h"
#include "data/schema.h"
#include "data/schema_check.h"
#include "data/settings.h"
#include "data/zip_writer.h"
#include "growth/growth_store.h"
#include "operators/operator_store.h"
#include "support/window_test.h"

namespace {

// The caption that click() looks for to press the dialog's start button.
const QString kStart = QStringLiteral("开始(&S)");
// The first line of every refusal of a wrong archive; WrongArchivesChangeNothing joins it to the
// case's reason with a newline.
const QString kNotABackup = QStringLiteral("      您所选的备份不是准确的备份!          ");
// The last box of every failed restore, and the only box after the question when the file is not
// even a readable zip.
const QString kRestoreFailed = QStringLiteral("恢复备份失败！");

// The permission bits of a file or folder (links followed).
int ModeOf(const QString& path) {
  struct stat st {};
  // Masking with 07777 drops the file-type bits and keeps the permission, setuid, setgid and
  // sticky bits, so a plain owner-only file compares equal to 0600; a failed stat gives -1, which
  // matches no mode.
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

QByteArray readAll(const QString& path) {
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  // An ASSERT inside a void helper ends only this helper on failure, and the calling test goes on.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// An archive with the given entries, each holding the bytes of a file or a text.
void makeZip(const QString& path, const QList<QPair<QString, QByteArray>>& entries) {
  int err = 0;
  // ZIP_TRUNCATE replaces any file already at the path, so a case can rebuild its archive under
  // the same name.
  zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  ASSERT_NE(za, nullptr);
  // libzip reads the buffers only when zip_close writes the archive, so each entry's bytes are
  // held here until then.
  QList<QByteArray> keep;
  for (const auto& [name, bytes] : entries) {
    keep << bytes;
    zip_source_t* s = zip_source_buffer(za, keep.last().constData(), static_cast<zip_uint64_t>(keep.last().size()), 0);
    // Names are stored as given and marked as UTF-8, including parent-folder and absolute paths,
    // which the refusal cases need.
    ASSERT_GE(zip_file_add(za, name.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8), 0);
  }
  // Entries are written only here; a failing close means the archive was not written.
  ASSERT_EQ(zip_close(za), 0);
}

QStringList zipEntries(const QString& path, int* method = nullptr) {
  int err = 0;
  zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
  // A marker in place of names, so a comparison with the expected entries fails with a readable
  // value instead of an empty list.
  if (!za) return {QStringLiteral("<not a zip>")};
  QStringList names;
  for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
    names << QString::fromUtf8(zip_get_name(za, static_cast<zip_uint64_t>(i), 0));
    zip_stat_t st;
    zip_stat_index(za, static_cast<zip_uint64_t>(i), 0, &st);
    // When asked, reports the compression method of the last entry; a backup has one entry, so
    // that is its method.
    if (method) *method = st.comp_method;
  }
  // Read-only access, so the archive is discarded without being rewritten.
  zip_discard(za);
  return names;
}

QStringList childNames(Database& db) {
  QStringList names;
  // Ordered by iuk, so lists taken before a backup and after a restore compare element by element.
  for (const Row& r : db.query("select 幼儿姓名 from StudentInfo order by iuk")) names << r.text("幼儿姓名");
  return names;
}

void addChild(Database& db, const QString& number, const QString& name) {
  // Every child gets the same class and status 1; only the number and the name are bound.
  db.exec("insert into StudentInfo (编号, 幼儿姓名, 班级类别, 状态) values (?,?,'小1班',1)", {number, name});
}

// ---- Rules ----

TEST(BackupRules, ArchivePathJoinsTheTrimmedFolderAndNameWithOneSeparatorAndEndsInZip) {
  // Surrounding spaces are trimmed from both parts and a trailing slash is not doubled, so "
  // /srv/bak/ " and " x " give /srv/bak/x.zip.
  EXPECT_EQ(BackupArchivePath("/srv/bak", "x"), QString("/srv/bak/x.zip"));
  EXPECT_EQ(BackupArchivePath(" /srv/bak/ ", " x "), QString("/srv/bak/x.zip"));
  EXPECT_EQ(BackupArchivePath("/", "x"), QString("/x.zip"));
  EXPECT_EQ(BackupArchivePath("/srv/bak", "周一.zip"), QString("/srv/bak/周一.zip"));
  // A name already ending in .zip keeps its suffix in either case; any other suffix, such as .mdb,
  // gets .zip appended.
  EXPECT_EQ(BackupArchivePath("/srv/bak", "周一.ZIP"), QString("/srv/bak/周一.ZIP"));
  EXPECT_EQ(BackupArchivePath("/srv/bak", "Nutrition.mdb"), QString("/srv/bak/Nutrition.mdb.zip"));
}

TEST(BackupRules, OnlyAnEntryNamedExactlyNutritionMdbMakesABackup) {
  // The match is exact: case matters, and a path in a folder or above one does not count; other
  // entries beside it are allowed.
  EXPECT_FALSE(IsBackupEntryList({}));
  EXPECT_FALSE(IsBackupEntryList({"nutrition.mdb"}));
  EXPECT_FALSE(IsBackupEntryList({"data1/Nutrition.mdb"}));
  EXPECT_FALSE(IsBackupEntryList({"../Nutrition.mdb"}));
  EXPECT_TRUE(IsBackupEntryList({"Nutrition.mdb"}));
  EXPECT_TRUE(IsBackupEntryList({"readme.txt", "Nutrition.mdb"}));
}

TEST(BackupRules, TimestampedNamesSortByTime) {
  // Zero-padded year, month and day, then hour, minute and second, so sorting the names as text
  // sorts them by time.
  EXPECT_EQ(TimestampedBackupName(QDateTime(QDate(2024, 3, 5), QTime(2, 30, 7))),
            QString("Nutrition-20240305-023007.zip"));
}

// ---- The archive writer ----

// The entry as an independent reader (libzip) sees it; fails on a bad checksum.
QByteArray ReadEntry(const QString& archive, const char* name, int* method = nullptr) {
  int err = 0;
  // ZIP_CHECKCONS makes the open also check the archive's consistency, so a damaged central
  // directory fails here.
  zip_t* za = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
  // Sentinel texts never equal the expected data, so every failure shows up as a mismatch.
  if (!za) return "no archive";
  zip_stat_t st;
  zip_stat_init(&st);
  QByteArray out;
  // A missing entry leaves the result empty.
  if (zip_stat(za, name, 0, &st) == 0) {
    if (method) *method = st.comp_method;
    zip_file_t* f = zip_fopen(za, name, 0);
    out.resize(qsizetype(st.size));
    if (!f || zip_fread(f, out.data(), st.size) != zip_int64_t(st.size)) out = "unreadable";
    // Closing a read entry checks its CRC, so bytes that read whole but do not match the stored
    // checksum are reported.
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
  // Bytes derived from each index, so this input does not shrink the way the repeated text does
  // under deflate.
  for (qsizetype i = 0; i < noise.size(); ++i) noise[i] = char((i * 2654435761u) >> 13);
  // Empty, a few bytes, exactly one part, several parts (compressible and not); stored
  // (level 0, what a backup writes) and deflated (older backups).
  for (const int level : {0, 6})
  for (const QByteArray& data : {QByteArray(), QByteArray("x"), QByteArray(4 * 1024 * 1024, 'a'), text, noise}) {
    // Each pass writes to the same path, so it also checks that a new archive replaces the
    // previous one.
    const QString path = dir.filePath("a.zip");
    WriteSingleEntryZip(path, "Nutrition.mdb", data, level, QDateTime(QDate(2026, 12, 13), QTime(8, 30)));
    int method = -1;
    EXPECT_EQ(ReadEntry(path, "Nutrition.mdb", &method), data) << data.size();
    EXPECT_EQ(method, level == 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE);
    // A stored entry adds a 30-byte local header, a 46-byte central record, a 22-byte end record
    // and the 13-byte name twice; empty data gives 0 + 26 + 30 + 46 + 22 = 124 bytes, so no extra
    // fields or data descriptor are written.
    if (level == 0) EXPECT_EQ(QFileInfo(path).size(), data.size() + 2 * 13 + 30 + 46 + 22);
    EXPECT_EQ(ModeOf(path), 0600);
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
  // The first archive must survive the failed write below.
  WriteSingleEntryZip(path, "Nutrition.mdb", "old", 6, QDateTime::currentDateTime());
  QDir().mkdir(dir.filePath("gone"));
  // "gone" exists but "gone/missing" does not, so the writer cannot create its file and must
  // throw.
  EXPECT_THROW(WriteSingleEntryZip(dir.filePath("gone/missing/b.zip"), "Nutrition.mdb", "new", 6, QDateTime()),
               std::runtime_error);
  EXPECT_EQ(ReadEntry(path, "Nutrition.mdb"), QByteArray("old"));
}

TEST(BackupArchive, ALargeDatabaseIsArchivedWholeAndOpensAfterRestore) {
  TempHome home;
  {
    // 12000 rows of 1000 random bytes in one transaction make a file above 12 MiB whose blobs do
    // not compress.
    Transaction tx(home.db());
    for (int i = 0; i < 12000; ++i)
      home.db().exec("insert into StudentInfo (编号, photo) values (?, randomblob(1000))", {QString::number(i)});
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
  // EXPECT_TRUE instead of EXPECT_EQ, so a mismatch does not print megabytes of bytes.
  EXPECT_TRUE(entry == live.readAll());
  // The restore is prepared into the temporary folder, and the copy it leaves is opened with the
  // program's password to check the rows and the integrity.
  const PreparedRestore prepared = PrepareRestore(archive, DatabasePassword(), dir.path());
  ASSERT_EQ(prepared.status, RestoreCheck::Ready);
  Database restored(prepared.tempPath, DatabasePassword());
  EXPECT_EQ(restored.scalar("select count(*) from StudentInfo where length(photo) = 1000").toInt(), 12000);
  EXPECT_EQ(restored.scalar("PRAGMA integrity_check").toString(), QString("ok"));
}

TEST(BackupArchive, InsideAWriteTransactionNothingHalfDoneIsArchived) {
  TempHome home;
  QTemporaryDir dir;
  const QString archive = dir.filePath("tx.zip");
  {
    // An uncommitted insert leaves a write transaction open while the backup runs; the backup must
    // throw and leave no archive.
    Transaction tx(home.db());
    home.db().exec("insert into cood (b) values ('x')");
    EXPECT_THROW(WriteBackupArchive(home.db(), archive, DatabasePassword()), BackupError);
  }
  // The transaction ended without commit, so its row was rolled back; the count below shows the
  // connection still answers queries.
  EXPECT_FALSE(QFile::exists(archive));
  // The connection is usable afterwards and the next backup restores.
  EXPECT_EQ(home.db().scalar("select count(*) from cood where b='x'").toInt(), 0);
  // The same connection, once out of the transaction, writes an archive that PrepareRestore
  // accepts.
  WriteBackupArchive(home.db(), archive, DatabasePassword());
  EXPECT_EQ(PrepareRestore(archive, DatabasePassword(), dir.path()).status, RestoreCheck::Ready);
}

// ---- The dialog ----

struct BackupFixture : WindowTest {
  BackupFixture() {
    // The apostrophe in the first name checks that names pass through the SQL and the archive
    // unchanged.
    addChild(home.db(), "0001", "O'Brien 小明");
    addChild(home.db(), "0002", "李红");
    // An enabled operator of type 0 with login 002, the ordinary operator of the rights test.
    home.db().exec("insert into Operator (OperatorName, Login, PWD, Status, type) values ('王老师','002','',1,0)");
    // The session starts as login 001 with type 1; the rights test replaces it case by case.
    CurrentOperator = {"001", "", "管理员", 1, 1};
    // Requests to open a folder are recorded and reported as done, so no file manager starts
    // during the tests.
    SetDesktopOpenerForTests([this](const QString& f) {
      opened << f;
      return true;
    });
  }
  // Cleared so that no later test inherits a logged-in operator.
  ~BackupFixture() override { CurrentOperator = {}; }
  // Backs up through the dialog into folder/name; true when it reported success, naming
  // the archive written.
  bool backUp(const QString& folder, const QString& name) {
    BackupDialog dialog;
    // The title chooses the mode: this one shows the backup panel, the restore title shows the
    // restore panel.
    dialog.setWindowTitle("数据备份");
    dialog.show();
    type(dialog.findChild<QLineEdit*>("destinationEdit"), folder);
    type(dialog.findChild<QLineEdit*>("fileNameEdit"), name);
    // Cleared before the click, so texts() and last() hold only this backup's boxes.
    sink.clear();
    click(&dialog, kStart);
    // Success is the exact text naming the trimmed path; any other final box, a refusal or an
    // error, counts as failure.
    return sink.last() == FileWrittenText("备份文件", BackupArchivePath(folder.trimmed(), name.trimmed()), false,
                                          "已经备份成功，请妥善保存");
  }
  // Restores through the dialog; true when the program was told to end.
  bool restore(const QString& archive) {
    BackupDialog dialog;
    dialog.setWindowTitle("数据恢复");
    dialog.show();
    // A restore counts as done only when the dialog signals completion exactly once.
    QSignalSpy ended(&dialog, &BackupDialog::restoreCompleted);
    type(dialog.findChild<QLineEdit*>("archiveEdit"), archive);
    sink.clear();
    click(&dialog, kStart);
    return ended.count() == 1;
  }
  QStringList opened;  // what the desktop was asked to open
  // A completed restore closes the connection, so the tests reconnect before reading the restored
  // rows.
  void reopen() { home.dm().DataModuleCreate(home.databasePath(), DatabasePassword()); }
  QStringList dataFolderFiles() const {
    // Hidden files are listed too, so a leftover temporary file in the data folder would change
    // the list.
    return QDir(home.home() + "data1").entryList(QDir::Files | QDir::Hidden, QDir::Name);
  }

  // A folder outside the program's home for archives, so no test writes beside the live database.
  QTemporaryDir outside;
};

TEST_F(BackupFixture, RestoringABackupBringsBackExactlyTheBackedUpRows) {
  // An apostrophe and non-ASCII letters in the folder name check the path's handling from the
  // dialog to the file.
  const QString folder = outside.path() + "/it's 备份";
  QDir().mkdir(folder);
  ASSERT_TRUE(backUp(folder, "x")) << sink.last().toStdString();
  const QString archive = folder + "/x.zip";
  // The first box is the question that names the archive's path.
  EXPECT_EQ(sink.texts().first(), QString("备份数据到 %1/x.zip?").arg(folder));
  // The chosen path is remembered in the data folder for the next dialog.
  EXPECT_EQ(readAll(home.home() + "data1/backuppath.dat").trimmed(), archive.toUtf8());
  int method = -1;
  EXPECT_EQ(zipEntries(archive, &method), QStringList{"Nutrition.mdb"});
  // Stored: the encrypted pages do not compress.
  EXPECT_EQ(method, ZIP_CM_STORE);
  EXPECT_EQ(ModeOf(archive), 0600);
  EXPECT_EQ(LastWrittenBackup().path, archive);
  const QStringList backedUp = childNames(home.db());

  // Work goes on after the backup.
  home.db().exec("delete from StudentInfo where 编号='0002'");
  addChild(home.db(), "0003", "张三");
  const QStringList changed = childNames(home.db());

  ASSERT_TRUE(restore(archive)) << sink.texts().join('|').toStdString();
  EXPECT_EQ(sink.last(), QString("恢复备份正确完成,程序将自动退出,请重新登陆！"));
  // The restore closes the connection and tells the program to end, so the user must log in again.
  EXPECT_FALSE(home.dm().connected());
  reopen();
  EXPECT_EQ(childNames(home.db()), backedUp);
  // The replaced database is kept beside it, and no temporary file is left.
  Database kept(home.databasePath() + ".before-restore", DatabasePassword());
  EXPECT_EQ(childNames(kept), changed);
  // Exactly these files remain, so no temporary file of the restore is left behind.
  EXPECT_EQ(dataFolderFiles(),
            (QStringList{"Nutrition.mdb", "Nutrition.mdb.before-restore", "backuppath.dat", "backups.txt"}));
  for (const QString& f : dataFolderFiles()) EXPECT_EQ(ModeOf(home.home() + "data1/" + f), 0600) << f.toStdString();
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
  // Root ignores the permission bits, so the read-only folder is checked only for other users.
  if (geteuid() != 0) {  // permissions bind everyone but root
    const QString readOnly = outside.path() + "/read-only";
    QDir().mkdir(readOnly);
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ExeOwner);
    all.push_back({readOnly, "x", "备份失败！"});
  }
  for (const Case& c : all) {
    // Each case only checks the final box; the result of backUp is not used.
    backUp(c.folder, c.name);
    EXPECT_EQ(sink.last(), c.message) << c.folder.toStdString();
  }
  // A missing folder under an existing parent is made.
  EXPECT_TRUE(backUp(outside.path() + "/new", "x"));
  EXPECT_TRUE(QFileInfo(outside.path() + "/new/x.zip").isFile());
}

// After the backup: where its file went, with the folder offered; "否" opens nothing.
TEST_F(BackupFixture, ABackupSaysWhereItsFileWentAndOffersItsFolder) {
  // Answers are taken in order: the first confirms the backup, the second accepts the offer to
  // open the folder.
  sink.answers.enqueue(true);  // back up
  sink.answers.enqueue(true);  // open the folder
  ASSERT_TRUE(backUp(outside.path(), "weekly"));
  EXPECT_TRUE(sink.last().startsWith("已经备份成功，请妥善保存\n"));
  // The path in the message uses the platform's separators.
  EXPECT_TRUE(sink.last().contains(QDir::toNativeSeparators(outside.path() + "/weekly.zip")));
  EXPECT_TRUE(sink.last().endsWith("要打开所在文件夹吗？"));
  // The folder that holds the archive is opened, not the archive itself.
  EXPECT_EQ(opened, QStringList{outside.path()});

  opened.clear();
  sink.answers.enqueue(true);
  sink.answers.enqueue(false);
  ASSERT_TRUE(backUp(outside.path(), "weekly"));
  EXPECT_TRUE(opened.isEmpty());
}

TEST_F(BackupFixture, DecliningStillRemembersThePathAndASecondBackupReplacesTheFirst) {
  // Declining the first question ends the backup after one box, yet the chosen path is already
  // remembered.
  sink.answers.enqueue(false);
  EXPECT_FALSE(backUp(outside.path(), "weekly"));
  EXPECT_EQ(sink.boxes.size(), 1);
  EXPECT_FALSE(QFile::exists(outside.path() + "/weekly.zip"));
  EXPECT_EQ(readAll(home.home() + "data1/backuppath.dat").trimmed(), (outside.path() + "/weekly.zip").toUtf8());
  // No archive was written, so there is no last written backup.
  EXPECT_TRUE(LastWrittenBackup().path.isEmpty());

  // A file that is not an archive is replaced by a real one under the same name.
  writeFile(outside.path() + "/weekly.zip", "old contents");
  ASSERT_TRUE(backUp(outside.path(), "weekly"));
  EXPECT_EQ(zipEntries(outside.path() + "/weekly.zip"), QStringList{"Nutrition.mdb"});

  // The restore dialog proposes the last backup.
  BackupDialog dialog;
  dialog.setWindowTitle("数据恢复");
  dialog.show();
  // The restore mode proposes the remembered archive and shows only its own panel.
  EXPECT_EQ(dialog.findChild<QLineEdit*>("archiveEdit")->text(), outside.path() + "/weekly.zip");
  EXPECT_FALSE(dialog.findChild<QWidget*>("backupPanel")->isVisible());
  EXPECT_TRUE(dialog.findChild<QWidget*>("restorePanel")->isVisible());
}

TEST_F(BackupFixture, RestoreRefusesAMissingChoiceOrFileAndAsksFirst) {
  // The checks come in this order: no choice, then a missing file, and only then the question;
  // declining it leaves the database connected.
  EXPECT_FALSE(restore("  "));
  EXPECT_EQ(sink.texts(), QStringList{"请选择原来备份的数据库！"});
  EXPECT_FALSE(restore(outside.path() + "/none.zip"));
  EXPECT_EQ(sink.texts(), QStringList{"此备份文件不存在！"});
  // A name already ending in .zip is not given a second suffix.
  ASSERT_TRUE(backUp(outside.path(), "b.zip"));
  sink.answers.enqueue(false);
  EXPECT_FALSE(restore(outside.path() + "/b.zip"));
  EXPECT_EQ(sink.texts(), QStringList{QString::fromUtf8(kRestoreQuestion)});
  EXPECT_TRUE(sink.last().contains("备份中的操作员和密码也会一起恢复"));
  EXPECT_TRUE(home.dm().connected());
}

// Every wrong archive leaves the live database byte-identical, open and alone, and the
// refusal says why on its second line.
TEST_F(BackupFixture, WrongArchivesChangeNothing) {
  const QString dir = outside.path() + "/";
  // A database of another kindergarten's program: another password.
  {
    // A database of the program's own schema, but with another password.
    Database other(dir + "other.mdb", "另一个密码", Database::Mode::CreateIfMissing);
    CreateSchema(other);
  }
  // The right password, but none of the system's tables.
  {
    // The right password, but a table the system does not have.
    Database empty(dir + "empty.mdb", DatabasePassword(), Database::Mode::CreateIfMissing);
    empty.exec("create table t (a)");
  }
  ASSERT_TRUE(backUp(outside.path(), "good.zip"));
  // The good archive's bytes, cut in half later to make a truncated zip.
  const QByteArray good = readAll(dir + "good.zip");
  // The live database as a backup holds it, changed by a script.
  auto changed = [&](const QString& p, const QString& script) {
    const QString copy = p + ".mdb";
    writeFile(copy, readAll(home.databasePath()));
    {
      Database db(copy, DatabasePassword());
      db.execScript(script);
    }
    makeZip(p, {{"Nutrition.mdb", readAll(copy)}});
  };

  struct Case {
    const char* name;
    std::function<void(const QString&)> make;
    // Empty for a file that is not a readable archive; then only the final failure box follows the
    // question.
    QString reason;  // empty: not even an archive, only "恢复备份失败！"
  };
  const QString unreadable = "其中的数据库打不开：数据库密码不同，或者不是本系统的数据库";
  const QString noEntry = "其中没有“Nutrition.mdb”";
  const Case cases[] = {
      {"zip-slip", [&](const QString& p) { makeZip(p, {{"../x", "escaped"}, {"../../Nutrition.mdb", "x"}}); }, noEntry},
      {"lower-case", [&](const QString& p) { makeZip(p, {{"nutrition.mdb", readAll(home.databasePath())}}); }, noEntry},
      {"other password", [&](const QString& p) { makeZip(p, {{"Nutrition.mdb", readAll(dir + "other.mdb")}}); }, unreadable},
      {"no tables", [&](const QString& p) { makeZip(p, {{"Nutrition.mdb", readAll(dir + "empty.mdb")}}); },
       "其中有本系统没有的表“t”"},
      {"not a database", [&](const QString& p) { makeZip(p, {{"Nutrition.mdb", "just text"}}); }, unreadable},
      {"empty archive", [&](const QString& p) { writeFile(p, ""); }, "备份文件是空的"},
      {"truncated", [&](const QString& p) { writeFile(p, good.left(good.size() / 2)); }, {}},
      {"text file", [&](const QString& p) { writeFile(p, "not a zip at all"); }, {}},
      // The next ordinary save would empty the register and every examination.
      {"trigger",
       [&](const QString& p) {
         changed(p, "CREATE TRIGGER wipe AFTER UPDATE ON StudentInfo BEGIN DELETE FROM StudentInfo; DELETE FROM TGFY; END");
       },
       "其中有触发器“wipe”，本系统不用触发器"},
      // The right table names, wrong columns: nobody could log in afterwards.
      {"wrong columns",
       [&](const QString& p) { changed(p, "DROP TABLE Operator; CREATE TABLE Operator (name TEXT, pass TEXT)"); },
       "表“Operator”缺少字段“OperatorName”"},
      {"view", [&](const QString& p) { changed(p, "CREATE VIEW everyone AS SELECT * FROM StudentInfo"); },
       "其中有视图“everyone”，本系统不用视图"},
      {"unknown table", [&](const QString& p) { changed(p, "CREATE TABLE notes (a)"); }, "其中有本系统没有的表“notes”"},
      {"unknown column", [&](const QString& p) { changed(p, "ALTER TABLE cood ADD COLUMN x TEXT"); },
       "表“cood”中有本系统没有的字段“x”"},
      {"check constraint",
       [&](const QString& p) {
         changed(p, "DROP TABLE zpj; CREATE TABLE zpj (a1 INTEGER CHECK (a1 < 0), a2 INTEGER, a3 INTEGER, a4 INTEGER, "
                    "a5 INTEGER, a6 INTEGER, a7 INTEGER)");
       },
       "表“zpj”的定义中有本系统没有的内容“CHECK”"},
      {"primary key",
       [&](const QString& p) {
         changed(p, "DROP TABLE renshu; CREATE TABLE renshu (nl VARCHAR(50) PRIMARY KEY, nan INTEGER, nv INTEGER)");
       },
       "表“renshu”的字段“nl”的定义与本系统的不同"},
      {"unknown index", [&](const QString& p) { changed(p, "CREATE UNIQUE INDEX one_type ON Operator(type)"); },
       "其中有本系统没有的索引“one_type”"},
      {"no administrator", [&](const QString& p) { changed(p, "UPDATE Operator SET type = 0"); },
       "其中没有可以登录的管理员"},
      {"missing table", [&](const QString& p) { changed(p, "DROP TABLE YYbz"); }, "缺少表“YYbz”"},
  };
  // The hash and the file list taken before any refused restore; every case is compared with them.
  const QByteArray before = readAll(home.databasePath());
  const QByteArray checksum = QCryptographicHash::hash(before, QCryptographicHash::Sha256).toHex();
  const QStringList filesBefore = dataFolderFiles();
  for (const Case& c : cases) {
    const QString archive = dir + c.name + ".zip";
    c.make(archive);
    EXPECT_FALSE(restore(archive)) << c.name;
    // mid(1) skips the confirmation question, the first box of each attempt.
    const QStringList expected = c.reason.isEmpty() ? QStringList{kRestoreFailed}
                                                    : QStringList{kNotABackup + "\n" + c.reason, kRestoreFailed};
    EXPECT_EQ(sink.texts().mid(1), expected) << c.name;
    EXPECT_EQ(QCryptographicHash::hash(readAll(home.databasePath()), QCryptographicHash::Sha256).toHex(), checksum)
        << c.name;
    EXPECT_EQ(dataFolderFiles(), filesBefore) << c.name;
    EXPECT_TRUE(home.dm().connected()) << c.name;
  }
  // Prints the hash so the run's log shows the value that stayed the same.
  std::printf("live database sha256 before and after every refused archive: %s\n", checksum.constData());
  // The parent-folder entries must not have been written anywhere above the data folder.
  EXPECT_FALSE(QFile::exists(home.home() + "x"));
  EXPECT_FALSE(QFile::exists(home.home() + "data1/../x"));
  EXPECT_EQ(childNames(home.db()).size(), 2);
}

TEST_F(BackupFixture, AnArchiveWithOtherEntriesBesideTheDatabaseRestoresOnlyTheDatabase) {
  ASSERT_TRUE(backUp(outside.path(), "good.zip"));
  QTemporaryDir unpack;
  {
    int err = 0;
    // Reads the database entry of a good backup in 64 KiB chunks.
    zip_t* za = zip_open(QFile::encodeName(outside.path() + "/good.zip").constData(), ZIP_RDONLY, &err);
    zip_file_t* f = zip_fopen(za, "Nutrition.mdb", 0);
    QByteArray bytes;
    char buf[65536];
    zip_int64_t n;
    while ((n = zip_fread(f, buf, sizeof buf)) > 0) bytes.append(buf, static_cast<int>(n));
    zip_fclose(f);
    zip_discard(za);
    // The database entry sits between an entry with a parent-folder path and one with an absolute
    // path.
    makeZip(outside.path() + "/mixed.zip", {{"../escaped.txt", "x"}, {"Nutrition.mdb", bytes}, {"/tmp/abs.txt", "x"}});
  }
  // An empty register, so two children after the restore show that the database came back.
  home.db().exec("delete from StudentInfo");
  ASSERT_TRUE(restore(outside.path() + "/mixed.zip"));
  reopen();
  // Only the database entry was restored; neither extra entry was written.
  EXPECT_EQ(childNames(home.db()).size(), 2);
  EXPECT_FALSE(QFile::exists(home.home() + "escaped.txt"));
  EXPECT_FALSE(QFile::exists("/tmp/abs.txt"));
}

TEST_F(BackupFixture, AnOlderLayoutThatTheStartUpUpgradesIsRestoredAndCompleted) {
  // The oldest layout accepted: without every table and column the start-up check adds.
  const QString copy = outside.path() + "/older.mdb";
  writeFile(copy, readAll(home.databasePath()));
  {
    Database db(copy, DatabasePassword());
    // Drops every table the start-up check creates.
    for (const QString& t : TablesMadeAtStart()) db.exec(QString("DROP TABLE \"%1\"").arg(t));
    QMap<QString, QStringList> dropped;
    // Entries have the form table.column; a name such as T.c gives table T and column c, gathered
    // per table.
    for (const QString& tc : ColumnsAddedAtStart()) dropped[tc.section('.', 0, 0)] << tc.section('.', 1);
    for (auto it = dropped.cbegin(); it != dropped.cend(); ++it) {
      QStringList definitions, names;
      // Keeps each column not in the dropped list, with its name and declared type.
      for (const Row& c : db.query(QString("PRAGMA table_info(\"%1\")").arg(it.key())))
        if (!it.value().contains(c.text("name"))) {
          definitions << QString("\"%1\" %2").arg(c.text("name"), c.text("type"));
          names << QString("\"%1\"").arg(c.text("name"));
        }
      // Rebuilds the table from the kept columns, copies the rows, and puts it back under the old
      // name.
      db.execScript(QString("CREATE TABLE older (%1); INSERT INTO older SELECT %2 FROM \"%3\"; DROP TABLE \"%3\"; "
                            "ALTER TABLE older RENAME TO \"%3\";")
                        .arg(definitions.join(", "), names.join(", "), it.key()));
    }
  }
  makeZip(outside.path() + "/older.zip", {{"Nutrition.mdb", readAll(copy)}});
  ASSERT_TRUE(restore(outside.path() + "/older.zip")) << sink.texts().join('|').toStdString();
  reopen();
  // The start-up check makes of it the program's own layout.
  AddMissingColumns(home.db());
  EXPECT_EQ(childNames(home.db()).size(), 2);
  EXPECT_EQ(SchemaDifference(home.db()), QString());
  for (const QString& t : TablesMadeAtStart()) EXPECT_TRUE(home.db().tableExists(t)) << t.toStdString();
  for (const QString& tc : ColumnsAddedAtStart())
    EXPECT_TRUE(home.db().tableHasColumn(tc.section('.', 0, 0), tc.section('.', 1))) << tc.toStdString();
}

TEST_F(BackupFixture, NoBackupGoesOverTheDatabaseOrIntoTheDataFolder) {
  const QString data = home.home() + "data1";
  // A link from outside leads into the data folder, so a check on the path text alone would let it
  // through.
  ASSERT_TRUE(QFile::link(data, outside.path() + "/link"));  // a route into the data folder from outside
  const struct {
    QString folder, name;
  } cases[] = {
      {data, "Nutrition.mdb"},  // "Nutrition.mdb" over the live file, as it once was
      {data + "/", "x"},
      {data, "Nutrition.mdb-journal"},
      {data + "/sub", "x"},  // a new folder inside it
      {outside.path() + "/link", "Nutrition.mdb"},
      {home.home() + "help/../data1", "y"},
  };
  const QByteArray before = readAll(home.databasePath());
  const QStringList filesBefore = dataFolderFiles();
  for (const auto& c : cases) {
    // Each case is refused before the question, so exactly one box appears and neither the
    // database nor the folder's files change.
    EXPECT_FALSE(backUp(c.folder, c.name)) << c.folder.toStdString();
    EXPECT_TRUE(sink.last().startsWith(QString("不能把备份保存在数据文件夹“%1”里").arg(data)))
        << sink.last().toStdString();
    EXPECT_EQ(sink.boxes.size(), 1);  // refused before the question
    EXPECT_EQ(readAll(home.databasePath()), before);
    EXPECT_EQ(dataFolderFiles(), filesBefore);
  }
  // The refused subfolder was not created.
  EXPECT_FALSE(QFileInfo::exists(data + "/sub"));
  // A name that only looks alike is another folder.
  EXPECT_TRUE(backUp(home.home() + "data1-backups", "x"));
}

TEST(BackupDestination, LinksToTheDatabaseAndItsFolderAreSeenThrough) {
  QTemporaryDir dir;
  const QString real = dir.filePath("real");
  QDir().mkpath(real);
  QDir().mkpath(dir.filePath("home/data1"));
  writeFile(real + "/Nutrition.mdb", "db");
  const QString database = dir.filePath("home/data1/Nutrition.mdb");
  // The database path is a symbolic link to a file in another folder.
  ASSERT_TRUE(QFile::link(real + "/Nutrition.mdb", database));
  // The link's target folder counts as the data folder, so writing beside the target is refused.
  EXPECT_FALSE(BackupDestinationRefusal(real + "/x.zip", database).isEmpty());  // beside the link's target
  EXPECT_FALSE(BackupDestinationRefusal(real + "/Nutrition.mdb", database).isEmpty());
  // A hard link gives the database file a second name in another folder; writing through that name
  // is refused as well.
  ASSERT_EQ(::link(QFile::encodeName(real + "/Nutrition.mdb").constData(),
                   QFile::encodeName(dir.filePath("second-name.zip")).constData()),
            0);
  EXPECT_FALSE(BackupDestinationRefusal(dir.filePath("second-name.zip"), database).isEmpty());
  // Folders that hold neither the database nor its target are allowed, including the parent of the
  // link's folder.
  EXPECT_TRUE(BackupDestinationRefusal(dir.filePath("x.zip"), database).isEmpty());
  EXPECT_TRUE(BackupDestinationRefusal(dir.filePath("home/x.zip"), database).isEmpty());
}

// Overwrites bytes in the middle of a page three quarters into the file: the database
// still opens, a read of that page fails.
void DamageOnePage(const QString& path) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  const qint64 page = 1024;
  // Rounds three quarters of the size down to a 1024-byte boundary and adds 300: a 4,096,000-byte
  // file is damaged from byte 3,072,300.
  f.seek((f.size() * 3 / 4) / page * page + 300);
  // 64 bytes of 0xA5 over the page's content.
  f.write(QByteArray(64, '\xA5'));
}

TEST_F(BackupFixture, ADamagedDatabaseIsNotBackedUpAndTheLastBackupIsNamed) {
  {
    // Rows with 700-byte blobs enlarge the file, so the damage point lies among many pages.
    Transaction tx(home.db());
    for (int i = 0; i < 3000; ++i)
      home.db().exec("insert into StudentInfo (编号, photo) values (?, randomblob(700))", {QString::number(5000 + i)});
    tx.commit();
  }
  ASSERT_TRUE(backUp(outside.path(), "good"));
  // Closed before the damage, so the bytes are changed under no open connection.
  home.dm().closeConnection();
  DamageOnePage(home.databasePath());
  reopen();
  // The quick check finds the damage that opening did not.
  EXPECT_FALSE(PassesQuickCheck(home.db()));
  EXPECT_FALSE(backUp(outside.path(), "bad"));
  EXPECT_TRUE(sink.last().startsWith("数据库已损坏，备份未完成")) << sink.last().toStdString();
  // The refusal names the last good archive.
  EXPECT_TRUE(sink.last().contains(outside.path() + "/good.zip")) << sink.last().toStdString();
  EXPECT_FALSE(QFile::exists(outside.path() + "/bad.zip"));
  // The start-up text for a damaged database also names the last good archive.
  EXPECT_TRUE(DamagedDatabaseStartText().startsWith("数据库文件已损坏"));
  EXPECT_TRUE(DamagedDatabaseStartText().contains(outside.path() + "/good.zip"));
  // The archive of the sound database restores.
  ASSERT_TRUE(restore(outside.path() + "/good.zip")) << sink.texts().join('|').toStdString();
  reopen();
  EXPECT_TRUE(PassesQuickCheck(home.db()));
}

TEST_F(BackupFixture, OnlyAnEnabledAdministratorRestores) {
  ASSERT_TRUE(backUp(outside.path(), "b"));
  const QString archive = outside.path() + "/b.zip";
  // An empty register, so a restore that went through would show.
  home.db().exec("delete from StudentInfo");
  const struct {
    const char* who;
    OperatorRecord op;
    const char* script;
  } cases[] = {
      {"ordinary operator", {"002", "", "王老师", 1, 0}, ""},
      {"nobody logged in", {}, ""},
      // The rights as stored now count, not those of the login.
      {"administrator since disabled", {"001", "", "管理员", 1, 1}, "update Operator set Status = 0 where Login = '001'"},
      {"administrator since demoted", {"001", "", "管理员", 1, 1}, "update Operator set type = 0 where Login = '001'"},
  };
  for (const auto& c : cases) {
    // Ordinary cases have an empty script and change nothing.
    if (*c.script) home.db().exec(c.script);
    const QByteArray before = readAll(home.databasePath());
    CurrentOperator = c.op;
    EXPECT_FALSE(restore(archive)) << c.who;
    // This is the only box: the rights are checked before the question.
    EXPECT_EQ(sink.texts(), QStringList{"只有管理员才能恢复备份"}) << c.who;
    EXPECT_EQ(readAll(home.databasePath()), before) << c.who;
    EXPECT_TRUE(home.dm().connected());
    // Restores the administrator's rights, so the next case starts from the same record.
    home.db().exec("update Operator set Status = 1, type = 1 where Login = '001'");
  }
}

}  // namespace

TEST_F(BackupFixture, TheNextBackupProposesTheLastFolderAndShowsItsDay) {
  {
    BackupDialog dialog;
    dialog.setWindowTitle("数据备份");
    dialog.show();
    // Before any backup the destination is empty and the label says that no backup was made yet.
    EXPECT_TRUE(dialog.findChild<QLineEdit*>("destinationEdit")->text().isEmpty());
    EXPECT_EQ(dialog.findChild<QLabel*>("lastBackupLabel")->text(), QString("还没有备份过"));
  }
  const QString folder = outside.path() + "/每周";
  ASSERT_TRUE(backUp(folder, "weekly"));
  BackupDialog dialog;
  dialog.setWindowTitle("数据备份");
  dialog.show();
  // The remembered folder is shown with the platform's separators.
  EXPECT_EQ(dialog.findChild<QLineEdit*>("destinationEdit")->text(), QDir::toNativeSeparators(folder));
  // The label begins with the last backup's year.
  EXPECT_TRUE(dialog.findChild<QLabel*>("lastBackupLabel")->text().startsWith("上次备份：20"));
}

TEST(BackupReminder, DueWhenNoneOrOverSevenDaysOld) {
  const QDateTime now(QDate(2025, 3, 10), QTime(9, 0));
  struct Case {
    QDateTime last;
    bool due;
  } cases[] = {{QDateTime(), true},
               {now.addDays(-1), false},
               {now.addDays(-7), false},
               {now.addDays(-7).addSecs(-60), true},
               {now.addDays(-30), true}};
  for (const Case& c : cases) EXPECT_EQ(BackupIsDue(c.last, now), c.due) << c.last.toString().toStdString();
  // Nine days back gives the date of that day in year-month-day form.
  EXPECT_EQ(BackupReminderText(now.addDays(-9)), QString("上次备份在2025-03-01，请及时备份"));
  EXPECT_EQ(BackupReminderText(QDateTime()), QString("尚未备份数据，请及时备份"));
}
