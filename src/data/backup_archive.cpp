#include "data/backup_archive.h"

#include <sqlcipher/sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QUuid>
#include <algorithm>
#include <cstdio>
#include <optional>

#include "data/backup_rules.h"
#include "data/clock.h"
#include "data/data_module.h"
#include "data/database.h"
#include "data/file_modes.h"
#include "data/paths.h"
#include "data/schema_check.h"
#include "data/settings.h"
#include "data/zip_writer.h"

namespace {

// Stored: the encrypted pages do not compress.
constexpr int kStoredLevel = 0;

struct ZipCloser {
  zip_t* za;
  ~ZipCloser() {
    if (za) zip_discard(za);
  }
};

QString entryName(zip_t* za, zip_uint64_t i) {
  const char* name = zip_get_name(za, i, ZIP_FL_ENC_GUESS);
  return name ? QString::fromUtf8(name) : QString();
}

// Copies one entry into a new file; false on a read error, a CRC mismatch or a write error.
bool extractEntry(zip_t* za, zip_int64_t index, const QString& target) {
  zip_file_t* zf = zip_fopen_index(za, static_cast<zip_uint64_t>(index), 0);
  if (!zf) return false;
  QFile out(target);
  // Made 0600 before a byte of the database is in it.
  bool ok = CreateOwnerOnlyFile(target) && out.open(QIODevice::WriteOnly | QIODevice::Truncate);
  QByteArray buffer(1 << 16, Qt::Uninitialized);
  qint64 total = 0;
  while (ok) {
    const zip_int64_t n = zip_fread(zf, buffer.data(), static_cast<zip_uint64_t>(buffer.size()));
    if (n < 0) ok = false;
    if (n <= 0) break;
    total += n;
    if (total > kMaxRestoredDatabaseBytes || out.write(buffer.constData(), n) != n) ok = false;
  }
  zip_fclose(zf);
  if (ok) ok = out.flush() && ::fsync(out.handle()) == 0;
  out.close();
  return ok;
}

// Why the extracted file is not a database of this system; empty when it is.
QString WhyNotSystemDatabase(const QString& path, const QString& password) {
  try {
    Database db(path, password);
    QString why = SchemaDifference(db);
    if (!why.isEmpty()) return why;
    if (db.scalar(QStringLiteral("PRAGMA integrity_check")).toString() != QLatin1String("ok"))
      return QStringLiteral("其中的数据库已损坏（完整性检查未通过）");
    // Without one, nobody could log in to restore another backup.
    if (db.scalar(QStringLiteral("SELECT count(*) FROM Operator WHERE type = 1 AND Status = 1")).toLongLong() == 0)
      return QStringLiteral("其中没有可以登录的管理员");
    return {};
  } catch (const DbError& e) {
    const int code = e.code() & 0xff;
    if (code == SQLITE_CORRUPT) return QStringLiteral("其中的数据库已损坏（完整性检查未通过）");
    return QStringLiteral("其中的数据库打不开：数据库密码不同，或者不是本系统的数据库");
  } catch (const std::exception&) {
    return QStringLiteral("其中的数据库打不开：数据库密码不同，或者不是本系统的数据库");
  }
}

}  // namespace

bool PrepareBackupFolder(const QString& folder) {
  const QFileInfo info(folder);
  if (info.isDir()) return true;
  if (info.exists()) return false;
  // One new level only: the parent must already be there.
  const QString clean = QDir::cleanPath(info.absoluteFilePath());
  if (!QFileInfo(QFileInfo(clean).absolutePath()).isDir()) return false;
  return QDir().mkdir(clean);
}

void CopyLiveDatabase(Database& live, const QString& copy, const QString& password) {
  if (!live.isOpen()) throw BackupError("the database is not open");
  QFile::remove(copy);
  sqlite3* dest = nullptr;
  int rc = sqlite3_open_v2(QFile::encodeName(copy).constData(), &dest, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                           nullptr);
  if (rc == SQLITE_OK) {
    const QByteArray key = password.toUtf8();
    sqlite3_key(dest, key.constData(), key.size());
    // A scratch copy: no journal and no waiting for the disk; the archive is what lasts.
    sqlite3_exec(dest, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    sqlite3_backup* b = sqlite3_backup_init(dest, "main", live.handle(), "main");
    if (!b) {
      rc = sqlite3_errcode(dest);
    } else {
      rc = sqlite3_backup_step(b, -1);
      const int finish = sqlite3_backup_finish(b);
      if (rc == SQLITE_DONE) rc = finish;
    }
  }
  const QString engineText = dest ? QString::fromUtf8(sqlite3_errmsg(dest)) : QString();
  sqlite3_close(dest);
  if (rc != SQLITE_OK) throw BackupError(("online backup failed: " + engineText).toStdString());
}

namespace {

// Databases up to this size are read into memory for the backup; larger ones are copied
// to a temporary file first.
constexpr qint64 kInMemoryBackupBytes = qint64(1024) * 1024 * 1024;

// The database file's bytes between transactions, after the quick check. The
// connection's own shared lock is held while the file is checked and read, so no writer
// (this program or a second one run for a scheduled backup) can change it meanwhile,
// and it is read through the engine's own file handle: opening and closing another
// descriptor of the file would drop this process's locks on it. No bytes when the
// connection is inside a transaction, keeps a write-ahead log, or the file is too
// large: the online copy serves then.
struct LockedRead {
  std::optional<QByteArray> bytes;
  bool damaged = false;
};

LockedRead ReadDatabaseFileUnderLock(Database& live) {
  LockedRead read;
  sqlite3* h = live.handle();
  if (!h || !sqlite3_get_autocommit(h)) return read;
  if (live.scalar(QStringLiteral("PRAGMA journal_mode")).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0)
    return read;
  live.exec(QStringLiteral("BEGIN"));
  try {
    // The first read takes the shared lock (and rolls back what a crashed writer left).
    live.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    read.damaged = !PassesQuickCheck(live);
    sqlite3_file* file = nullptr;
    sqlite3_int64 size = 0;
    if (!read.damaged && sqlite3_file_control(h, "main", SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK && file &&
        file->pMethods && file->pMethods->xFileSize(file, &size) == SQLITE_OK && size > 0 &&
        size <= kInMemoryBackupBytes) {
      QByteArray data(static_cast<qsizetype>(size), Qt::Uninitialized);
      constexpr sqlite3_int64 kChunk = 1 << 20;
      bool ok = true;
      for (sqlite3_int64 at = 0; ok && at < size; at += kChunk) {
        const int n = static_cast<int>(std::min(kChunk, size - at));
        ok = file->pMethods->xRead(file, data.data() + at, n, at) == SQLITE_OK;
      }
      if (ok) read.bytes = std::move(data);
    }
  } catch (const DbError&) {
    read.bytes.reset();
  }
  live.exec(QStringLiteral("COMMIT"));
  return read;
}

}  // namespace

void WriteBackupArchive(Database& live, const QString& archivePath, const QString& password) {
  if (!live.isOpen()) throw BackupError("the database is not open");
  const QString refusal = BackupDestinationRefusal(archivePath, live.path());
  if (!refusal.isEmpty()) throw BackupRefused(refusal);
  LockedRead read;
  try {
    read = ReadDatabaseFileUnderLock(live);
  } catch (const DbError&) {
    read = {};  // the online copy below reports what is wrong
  }
  if (read.damaged) throw BackupRefused(DamagedDatabaseBackupText());
  if (read.bytes) {
    try {
      WriteSingleEntryZip(archivePath, QByteArray(kBackupEntryName), *read.bytes, kStoredLevel, Now());
    } catch (const std::runtime_error& e) {
      throw BackupError(e.what());
    }
    return;
  }

  if (!PassesQuickCheck(live)) throw BackupRefused(DamagedDatabaseBackupText());
  QTemporaryDir work;
  if (!work.isValid()) throw BackupError("no temporary folder");
  const QString copy = work.filePath(QString::fromLatin1(kBackupEntryName));
  CopyLiveDatabase(live, copy, password);

  int err = 0;
  zip_t* za = zip_open(QFile::encodeName(archivePath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!za) throw BackupError("cannot create the archive");
  ZipCloser guard{za};
  zip_source_t* src = zip_source_file(za, QFile::encodeName(copy).constData(), 0, -1);
  if (!src) throw BackupError("cannot read the copy");
  const zip_int64_t index = zip_file_add(za, kBackupEntryName, src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
  if (index < 0) {
    zip_source_free(src);
    throw BackupError("cannot add the entry");
  }
  if (zip_set_file_compression(za, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0) != 0)
    throw BackupError("cannot set the compression");
  zip_file_set_external_attributes(za, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX, 0100600u << 16);
  // libzip writes a temporary file and renames it over the path on success.
  if (zip_close(za) != 0) throw BackupError(std::string("cannot write the archive: ") + zip_strerror(za));
  guard.za = nullptr;
  QFile::setPermissions(archivePath, kOwnerOnlyFile);
}

void BackUpDatabase(Database& live, const QString& archivePath, const QString& password) {
  WriteBackupArchive(live, archivePath, password);
  BackupCompleted(live, archivePath);
}

void BackupCompleted(Database& /*live*/, const QString& archivePath) {
  QStringList lines;
  {
    QFile f(BackupHistoryFile());
    if (f.open(QIODevice::ReadOnly)) lines = QString::fromUtf8(f.read(1024 * 1024)).split('\n', Qt::SkipEmptyParts);
  }
  lines << Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QLatin1Char('\t') +
               ResolvedFilePath(archivePath);
  while (lines.size() > 50) lines.removeFirst();
  QSaveFile f(BackupHistoryFile());
  if (!f.open(QIODevice::WriteOnly)) return;
  f.setPermissions(kOwnerOnlyFile);
  f.write(lines.join('\n').toUtf8() + '\n');
  f.commit();
}

QString BackupHistoryFile() { return DataDir() + QStringLiteral("backups.txt"); }

RememberedBackup LastWrittenBackup() {
  QFile f(BackupHistoryFile());
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QStringList lines = QString::fromUtf8(f.read(1024 * 1024)).split('\n', Qt::SkipEmptyParts);
  for (qsizetype i = lines.size() - 1; i >= 0; --i) {
    const qsizetype tab = lines[i].indexOf('\t');
    if (tab < 0) continue;
    const QString path = lines[i].mid(tab + 1).trimmed();
    if (QFileInfo(path).isFile())
      return {path, QDateTime::fromString(lines[i].left(tab), QStringLiteral("yyyy-MM-dd HH:mm:ss"))};
  }
  return {};
}

bool PassesQuickCheck(Database& db) {
  try {
    return db.scalar(QStringLiteral("PRAGMA quick_check")).toString() == QLatin1String("ok");
  } catch (const DbError& e) {
    const int code = e.code() & 0xff;
    // Another writer is no damage; any other failure is the read of a broken page.
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED || code == SQLITE_NOMEM || code == SQLITE_INTERRUPT) throw;
    return false;
  }
}

QString DamagedDatabaseBackupText() {
  const RememberedBackup last = LastWrittenBackup();
  return QStringLiteral("数据库已损坏，备份未完成：损坏的数据库做成的备份无法恢复。") +
         RestoreFromBackupAdvice(last.path, last.when);
}

QString DamagedDatabaseStartText() {
  const RememberedBackup last = LastWrittenBackup();
  return QStringLiteral("数据库文件已损坏，继续使用会丢失数据。") + RestoreFromBackupAdvice(last.path, last.when);
}

QString BackupDestinationRefusal(const QString& archivePath, const QString& databasePath) {
  const QString database = ResolvedFilePath(databasePath);
  const QString archive = ResolvedFilePath(archivePath);
  const QStringList ownFiles{database, database + QStringLiteral("-journal"), database + QStringLiteral("-wal"),
                             database + QStringLiteral("-shm")};
  const QString dataFolder = QFileInfo(databasePath).absolutePath();
  bool inside = ownFiles.contains(archive) || LiesInsideFolder(archivePath, dataFolder) ||
                LiesInsideFolder(archivePath, QFileInfo(database).absolutePath());
  // A second name (hard link) of the database file.
  const QFileInfo a(archive), d(database);
  if (!inside && a.isFile() && d.isFile()) {
    struct stat sa {}, sd {};
    inside = ::stat(QFile::encodeName(archive).constData(), &sa) == 0 &&
             ::stat(QFile::encodeName(database).constData(), &sd) == 0 && sa.st_dev == sd.st_dev &&
             sa.st_ino == sd.st_ino;
  }
  if (!inside) return {};
  return QStringLiteral("不能把备份保存在数据文件夹“%1”里：备份会覆盖数据库，或者和数据库一起丢失。请选择数据文件夹以外的目的路径（最好是另一个磁盘或U盘）。")
      .arg(QDir::toNativeSeparators(dataFolder));
}

QString BackupPathFile() { return DataDir() + QStringLiteral("backuppath.dat"); }

QString ReadLastBackupPath() {
  QFile f(BackupPathFile());
  if (!f.open(QIODevice::ReadOnly)) return {};
  // A path line, never a large file.
  return QString::fromUtf8(f.read(64 * 1024)).trimmed();
}

bool WriteLastBackupPath(const QString& archivePath) {
  QSaveFile f(BackupPathFile());
  if (!f.open(QIODevice::WriteOnly)) return false;
  f.setPermissions(kOwnerOnlyFile);
  f.write(archivePath.toUtf8() + '\n');
  return f.commit();
}

PreparedRestore PrepareRestore(const QString& archivePath, const QString& password, const QString& folder) {
  PreparedRestore result;
  // An empty archive is a file of no bytes (libzip writes it so): no entry at all.
  if (QFileInfo(archivePath).isFile() && QFileInfo(archivePath).size() == 0) {
    result.status = RestoreCheck::NotABackup;
    result.reason = QStringLiteral("备份文件是空的");
    return result;
  }
  int err = 0;
  zip_t* za = zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
  if (!za) {
    result.status = RestoreCheck::NotOpened;
    return result;
  }
  ZipCloser guard{za};
  QStringList names;
  const zip_int64_t count = zip_get_num_entries(za, 0);
  for (zip_int64_t i = 0; i < count; ++i) names << entryName(za, static_cast<zip_uint64_t>(i));
  if (!IsBackupEntryList(names)) {
    result.status = RestoreCheck::NotABackup;
    result.reason = QStringLiteral("其中没有“%1”").arg(QString::fromLatin1(kBackupEntryName));
    return result;
  }
  // Only this entry is ever read; its name never becomes a path.
  const zip_int64_t index = names.indexOf(QString::fromLatin1(kBackupEntryName));
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(za, static_cast<zip_uint64_t>(index), 0, &st) != 0 ||
      ((st.valid & ZIP_STAT_SIZE) && st.size > static_cast<zip_uint64_t>(kMaxRestoredDatabaseBytes))) {
    result.status = RestoreCheck::NotABackup;
    result.reason = QStringLiteral("其中的数据库大于 4 GB");
    return result;
  }
  const QString temp = QDir(folder).filePath(QStringLiteral("~RS") + QUuid::createUuid().toString(QUuid::Id128).left(8) +
                                             QStringLiteral(".tmp"));
  if (!extractEntry(za, index, temp)) {
    QFile::remove(temp);
    result.status = RestoreCheck::Failed;
    return result;
  }
  result.reason = WhyNotSystemDatabase(temp, password);
  if (!result.reason.isEmpty()) {
    QFile::remove(temp);
    result.status = RestoreCheck::NotABackup;
    return result;
  }
  result.status = RestoreCheck::Ready;
  result.tempPath = temp;
  return result;
}

int RemoveStaleRestoreCopies(const QString& folder) { return RemoveStaleWorkCopies(folder, QStringLiteral("~RS")); }

bool ReplaceDatabaseWith(const QString& preparedPath, const QString& databasePath) {
  // A linked database is replaced where the link points, so the link goes on naming it.
  const QString target = ResolvedFilePath(databasePath);
  const QString kept = target + QString::fromLatin1(kBeforeRestoreSuffix);
  const QByteArray current = QFile::encodeName(target);
  const QByteArray keptName = QFile::encodeName(kept);
  QFile::remove(kept);
  // A second name for the current file, so that the database path never goes missing.
  bool ok = ::link(current.constData(), keptName.constData()) == 0 || QFile::copy(target, kept);
  if (ok) ok = CopyModeAndOwner(target, preparedPath);
  if (ok) ok = std::rename(QFile::encodeName(preparedPath).constData(), current.constData()) == 0;
  if (!ok) QFile::remove(preparedPath);
  return ok;
}

RestoreCheck RestoreBackupArchive(const QString& archivePath, QString* why) {
  const QString path = frmDM && !frmDM->path().isEmpty() ? frmDM->path() : DatabasePath();
  const QString password = DatabasePassword();
  PreparedRestore prepared = PrepareRestore(archivePath, password, QFileInfo(ResolvedFilePath(path)).absolutePath());
  if (why) *why = prepared.reason;
  if (prepared.status != RestoreCheck::Ready) return prepared.status;
  const bool wasOpen = frmDM && frmDM->connected();
  if (frmDM) frmDM->closeConnection();
  if (ReplaceDatabaseWith(prepared.tempPath, path)) {
    // Every restore completes here.
    return RestoreCheck::Ready;
  }
  if (wasOpen) {
    try {
      frmDM->DataModuleCreate(path, password);
    } catch (const std::exception&) {
    }
  }
  return RestoreCheck::Failed;
}
