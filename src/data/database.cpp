#include "data/database.h"

#include "data/file_modes.h"

#include <sqlcipher/sqlite3.h>

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>
#include <algorithm>
#include <cstdio>

DbError::DbError(int code, const QString& message)
    : std::runtime_error(message.toStdString()), code_(code) {}

// ---- Row ----

int Row::find(const QString& name) const {
  if (!header_) return -1;
  // Callers mostly spell a column as the query does; lower-casing is the fallback.
  const auto it = header_->exact.constFind(name);
  if (it != header_->exact.constEnd()) return *it;
  return header_->index.value(name.toLower(), -1);
}

bool Row::has(const QString& name) const { return find(name) >= 0; }

QVariant Row::value(const QString& name) const {
  const int i = find(name);
  if (i < 0) throw DbError(SQLITE_ERROR, QStringLiteral("没有找到字段 '%1'").arg(name));
  return values_[i];
}

QString Row::text(const QString& name) const {
  const QVariant v = value(name);
  if (v.isNull()) return QString();
  if (v.typeId() == QMetaType::Double) return QString::number(v.toDouble(), 'g', 15);
  return v.toString();
}

double Row::number(const QString& name) const {
  const QVariant v = value(name);
  if (v.isNull()) return 0.0;
  // Numbers as stored need no text round trip.
  switch (v.metaType().id()) {
    case QMetaType::Double:
      return v.toDouble();
    case QMetaType::LongLong:
    case QMetaType::Int:
      return static_cast<double>(v.toLongLong());
    default:
      break;
  }
  bool ok = false;
  const double d = v.toString().trimmed().isEmpty() ? 0.0 : v.toDouble(&ok);
  return ok ? d : 0.0;
}

qint64 Row::integer(const QString& name) const {
  const QVariant v = value(name);
  if (v.isNull()) return 0;
  return v.toLongLong();
}

bool Row::isNull(const QString& name) const { return value(name).isNull(); }

// ---- Database ----

QString OpenFailureText(const QString& path, int code, const QString& engineText) {
  QString why;
  switch (code & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_EMPTY:
      why = QStringLiteral("数据库密码不正确，或文件不是本系统的数据库");
      break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      why = QStringLiteral("另一个程序正在使用该数据库，请关闭那个程序后再试");
      break;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
      why = QStringLiteral("没有读写该文件的权限，或文件所在的文件夹不可用（%1）").arg(engineText);
      break;
    default:
      why = QStringLiteral("数据库引擎报告错误（%1）").arg(engineText);
  }
  return QStringLiteral("无法打开数据库“%1”：%2").arg(QDir::toNativeSeparators(path), why);
}

Database::Database(const QString& path, const QString& password, Mode mode) : path_(path) {
  if (mode == Mode::OpenExisting && !QFileInfo(path).isFile()) {
    throw DbError(SQLITE_CANTOPEN, QStringLiteral("找不到数据库文件“%1”").arg(QDir::toNativeSeparators(path)));
  }
  // The engine takes an empty file for a new database with no tables: it is damaged.
  if (mode == Mode::OpenExisting && QFileInfo(path).size() == 0) {
    throw DbError(SQLITE_NOTADB, OpenFailureText(path, SQLITE_NOTADB, QString()));
  }
  // One connection per thread (the program has one): no engine mutex taken per call,
  // which reading every column of every row would otherwise pay for.
  const int flags =
      SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (mode == Mode::CreateIfMissing ? SQLITE_OPEN_CREATE : 0);
  int rc = sqlite3_open_v2(path.toUtf8().constData(), &db_, flags, nullptr);
  if (rc != SQLITE_OK) {
    const QString msg = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString();
    sqlite3_close(db_);
    db_ = nullptr;
    throw DbError(rc, OpenFailureText(path, rc, msg));
  }
  const QByteArray key = password.toUtf8();
  sqlite3_key(db_, key.constData(), key.size());
  sqlite3_busy_timeout(db_, 2000);
  // A wrong key or a file that is no database shows at the first read.
  rc = sqlite3_exec(db_, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    const QString msg = QString::fromUtf8(sqlite3_errmsg(db_));
    sqlite3_close(db_);
    db_ = nullptr;
    throw DbError(rc, OpenFailureText(path, rc, msg));
  }
  sqlite3_exec(db_, "PRAGMA foreign_keys = OFF", nullptr, nullptr, nullptr);
  // Pages are decrypted as they enter the cache; a cache that holds a large register
  // spares decrypting it again at every search.
  sqlite3_exec(db_, "PRAGMA cache_size = -65536", nullptr, nullptr, nullptr);
}

Database::~Database() { close(); }

void Database::finalizeAll() {
  for (sqlite3_stmt* s : std::as_const(cache_)) sqlite3_finalize(s);
  cache_.clear();
}

void Database::close() {
  if (!db_) return;
  // Unfinished cursors end here; the connection cannot close under their statements.
  while (!cursors_.isEmpty()) cursors_.front()->finish();
  finalizeAll();
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

void Database::fail(int rc) const {
  const QString msg = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("数据库未打开");
  throw DbError(rc, msg);
}

sqlite3_stmt* Database::prepare(const QString& sql) {
  if (!db_) throw DbError(SQLITE_MISUSE, QStringLiteral("数据库未打开"));
  if (sqlite3_stmt* s = cache_.value(sql, nullptr)) {
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return s;
  }
  sqlite3_stmt* s = compile(sql);
  cache_.insert(sql, s);
  return s;
}

sqlite3_stmt* Database::compile(const QString& sql) {
  sqlite3_stmt* s = nullptr;
  const QByteArray utf8 = sql.toUtf8();
  const int rc = sqlite3_prepare_v2(db_, utf8.constData(), utf8.size(), &s, nullptr);
  if (rc != SQLITE_OK) fail(rc);
  if (!s) throw DbError(SQLITE_MISUSE, QStringLiteral("空语句"));
  return s;
}

void Database::bindAll(sqlite3_stmt* stmt, const QVariantList& params) {
  const int expected = sqlite3_bind_parameter_count(stmt);
  if (expected != params.size()) {
    throw DbError(SQLITE_RANGE, QStringLiteral("参数个数不符：需要 %1 个，给出 %2 个").arg(expected).arg(params.size()));
  }
  for (int i = 0; i < params.size(); ++i) {
    const QVariant& v = params[i];
    const int pos = i + 1;
    int rc = SQLITE_OK;
    if (v.isNull()) {
      rc = sqlite3_bind_null(stmt, pos);
    } else {
      switch (v.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
          rc = sqlite3_bind_int64(stmt, pos, v.toLongLong());
          break;
        case QMetaType::Double:
        case QMetaType::Float:
          rc = sqlite3_bind_double(stmt, pos, v.toDouble());
          break;
        case QMetaType::QByteArray: {
          const QByteArray b = v.toByteArray();
          rc = sqlite3_bind_blob(stmt, pos, b.constData(), b.size(), SQLITE_TRANSIENT);
          break;
        }
        case QMetaType::QDate: {
          const QByteArray t = v.toDate().toString(Qt::ISODate).toUtf8();
          rc = sqlite3_bind_text(stmt, pos, t.constData(), t.size(), SQLITE_TRANSIENT);
          break;
        }
        case QMetaType::QDateTime: {
          const QByteArray t = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
          rc = sqlite3_bind_text(stmt, pos, t.constData(), t.size(), SQLITE_TRANSIENT);
          break;
        }
        default: {
          const QByteArray t = v.toString().toUtf8();
          rc = sqlite3_bind_text(stmt, pos, t.constData(), t.size(), SQLITE_TRANSIENT);
        }
      }
    }
    if (rc != SQLITE_OK) fail(rc);
  }
}

int Database::exec(const QString& sql, const QVariantList& params) {
  sqlite3_stmt* s = prepare(sql);
  bindAll(s, params);
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
  }
  sqlite3_reset(s);
  if (rc != SQLITE_DONE) fail(rc);
  return sqlite3_changes(db_);
}

namespace {

std::shared_ptr<const Row::Header> HeaderOf(sqlite3_stmt* s) {
  auto header = std::make_shared<Row::Header>();
  const int n = sqlite3_column_count(s);
  for (int i = 0; i < n; ++i) {
    const QString name = QString::fromUtf8(sqlite3_column_name(s, i));
    header->names << name;
    if (!header->index.contains(name.toLower())) header->index.insert(name.toLower(), i);
    if (!header->exact.contains(name)) header->exact.insert(name, i);
  }
  return header;
}

// The statement's current row.
Row ReadRow(sqlite3_stmt* s, const std::shared_ptr<const Row::Header>& header) {
  const int n = static_cast<int>(header->names.size());
  QVector<QVariant> values;
  values.reserve(n);
  for (int i = 0; i < n; ++i) {
    switch (sqlite3_column_type(s, i)) {
      case SQLITE_INTEGER:
        values.emplace_back(static_cast<qlonglong>(sqlite3_column_int64(s, i)));
        break;
      case SQLITE_FLOAT:
        values.emplace_back(sqlite3_column_double(s, i));
        break;
      case SQLITE_TEXT: {
        // The text pointer first, then its length (the order the engine documents).
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
        values.emplace_back(QString::fromUtf8(text, sqlite3_column_bytes(s, i)));
        break;
      }
      case SQLITE_BLOB: {
        const auto* blob = static_cast<const char*>(sqlite3_column_blob(s, i));
        values.emplace_back(QByteArray(blob, sqlite3_column_bytes(s, i)));
        break;
      }
      default:
        values.emplace_back();
    }
  }
  return Row(header, std::move(values));
}

}  // namespace

Rows Database::query(const QString& sql, const QVariantList& params) {
  sqlite3_stmt* s = prepare(sql);
  bindAll(s, params);
  Rows rows;
  const auto header = HeaderOf(s);
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) rows.push_back(ReadRow(s, header));
  sqlite3_reset(s);
  if (rc != SQLITE_DONE) fail(rc);
  return rows;
}

std::unique_ptr<RowCursor> Database::openCursor(const QString& sql, const QVariantList& params) {
  if (!db_) throw DbError(SQLITE_MISUSE, QStringLiteral("数据库未打开"));
  // Not the cached statement: another query of the same text must not reset this one.
  sqlite3_stmt* s = compile(sql);
  try {
    bindAll(s, params);
  } catch (...) {
    sqlite3_finalize(s);
    throw;
  }
  return std::unique_ptr<RowCursor>(new RowCursor(this, s));
}

RowCursor::RowCursor(Database* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt), header_(HeaderOf(stmt)) {
  db_->cursors_.append(this);
}

RowCursor::~RowCursor() { finish(); }

void RowCursor::finish() {
  if (stmt_) sqlite3_finalize(stmt_);
  stmt_ = nullptr;
  if (db_) db_->cursors_.removeOne(this);
  db_ = nullptr;
}

Rows RowCursor::fetch(int maxRows) {
  Rows rows;
  if (!stmt_) return rows;
  while (static_cast<int>(rows.size()) < maxRows) {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) {
      rows.push_back(ReadRow(stmt_, header_));
      continue;
    }
    const QString msg = rc == SQLITE_DONE ? QString() : QString::fromUtf8(sqlite3_errmsg(db_->db_));
    finish();
    if (rc != SQLITE_DONE) throw DbError(rc, msg);
    break;
  }
  return rows;
}

std::optional<Row> Database::queryOne(const QString& sql, const QVariantList& params) {
  Rows rows = query(sql, params);
  if (rows.empty()) return std::nullopt;
  return rows.front();
}

QVariant Database::scalar(const QString& sql, const QVariantList& params) {
  Rows rows = query(sql, params);
  if (rows.empty() || rows.front().size() == 0) return QVariant();
  return rows.front().at(0);
}

void Database::execScript(const QString& sql) {
  if (!db_) throw DbError(SQLITE_MISUSE, QStringLiteral("数据库未打开"));
  char* err = nullptr;
  const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    const QString msg = err ? QString::fromUtf8(err) : QString::fromUtf8(sqlite3_errmsg(db_));
    sqlite3_free(err);
    throw DbError(rc, msg);
  }
}

qint64 Database::lastInsertRowId() const { return db_ ? sqlite3_last_insert_rowid(db_) : 0; }

bool Database::tableExists(const QString& table) {
  return scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND lower(name)=lower(?)"),
                {table})
             .toLongLong() > 0;
}

QStringList Database::tableColumns(const QString& table) {
  if (!IsSafeIdentifier(table)) throw DbError(SQLITE_ERROR, QStringLiteral("无效的表名"));
  QStringList cols;
  for (const Row& r : query(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table))) cols << r.text("name");
  return cols;
}

bool Database::tableHasColumn(const QString& table, const QString& column) {
  for (const QString& c : tableColumns(table))
    if (c.compare(column, Qt::CaseInsensitive) == 0) return true;
  return false;
}

// ---- Transaction ----

Transaction::Transaction(Database& db) : db_(db) {
  nested_ = db_.handle() && sqlite3_get_autocommit(db_.handle()) == 0;
  db_.exec(nested_ ? QStringLiteral("SAVEPOINT nested") : QStringLiteral("BEGIN IMMEDIATE"));
}
Transaction::~Transaction() {
  if (!done_) {
    try {
      if (nested_) {
        db_.exec(QStringLiteral("ROLLBACK TO nested"));
        db_.exec(QStringLiteral("RELEASE nested"));
      } else {
        db_.exec(QStringLiteral("ROLLBACK"));
      }
    } catch (...) {
    }
  }
}
void Transaction::commit() {
  db_.exec(nested_ ? QStringLiteral("RELEASE nested") : QStringLiteral("COMMIT"));
  done_ = true;
}

bool IsSafeIdentifier(const QString& name) {
  static const QRegularExpression re(QStringLiteral("^[A-Za-z_\\x{4e00}-\\x{9fff}][A-Za-z0-9_\\x{4e00}-\\x{9fff}]*$"));
  return re.match(name).hasMatch();
}

// ---- Compaction ----

bool CompactDatabaseFile(const QString& path, const QString& password) {
  // A linked database is compacted where the link points, so the link goes on naming it.
  const QString target = ResolvedFilePath(path);
  const QFileInfo info(target);
  if (!info.isFile()) return false;
  // The copy is written beside the file so that the final rename stays on one file system.
  const QString tmp = info.absolutePath() + QStringLiteral("/~CP") +
                      QUuid::createUuid().toString(QUuid::Id128).left(8) + QStringLiteral(".tmp");
  QFile::remove(tmp);
  // Made 0600 before the engine writes into it: no page of the copy is ever readable by others.
  if (!CreateOwnerOnlyFile(tmp)) return false;
  bool ok = false;
  try {
    // Attached files are opened with the main file's flags: allow creating the copy.
    Database src(target, password, Database::Mode::CreateIfMissing);
    // The lock taken below is kept until the connection closes, i.e. after the rename:
    // a write committed between copy and rename would otherwise be lost.
    src.exec(QStringLiteral("PRAGMA main.locking_mode = EXCLUSIVE"));
    // Refuses when another connection holds a lock.
    src.exec(QStringLiteral("BEGIN EXCLUSIVE"));
    src.exec(QStringLiteral("COMMIT"));
    // Without a KEY clause the copy gets the main file's derived key (and salt), so the
    // password is stretched once per compaction, not once per file.
    src.exec(QStringLiteral("ATTACH DATABASE ? AS compacted"), {tmp});
    src.query(QStringLiteral("SELECT sqlcipher_export('compacted')"));
    src.exec(QStringLiteral("DETACH DATABASE compacted"));
    // Read the copy back from disk: it must decrypt and be whole.
    src.exec(QStringLiteral("ATTACH DATABASE ? AS compacted"), {tmp});
    const bool whole =
        src.scalar(QStringLiteral("PRAGMA compacted.integrity_check")).toString() == QLatin1String("ok") &&
        src.scalar(QStringLiteral("SELECT count(*) FROM compacted.sqlite_master")) ==
            src.scalar(QStringLiteral("SELECT count(*) FROM main.sqlite_master"));
    src.exec(QStringLiteral("DETACH DATABASE compacted"));
    if (!whole) throw DbError(SQLITE_CORRUPT, QStringLiteral("压缩后的数据库副本不完整"));
    // The copy takes the replaced file's mode and owner.
    ok = CopyModeAndOwner(target, tmp) &&
         std::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(target).constData()) == 0;
    src.close();
  } catch (...) {
    ok = false;
  }
  if (!ok) QFile::remove(tmp);
  return ok;
}

void RekeyDatabase(Database& db, const QString& newPassword) {
  if (!db.isOpen()) throw DbError(SQLITE_MISUSE, QStringLiteral("数据库未打开"));
  const QByteArray key = newPassword.toUtf8();
  if (key.isEmpty()) throw DbError(SQLITE_MISUSE, QStringLiteral("新密码为空"));
  sqlite3* h = db.handle();
  // The exclusive lock is taken first and held through the rewrite: a reader elsewhere
  // would otherwise meet pages of two keys, and a refusal changes nothing.
  sqlite3_busy_timeout(h, 0);
  struct Restore {
    Database& db;
    ~Restore() {
      try {
        db.exec(QStringLiteral("PRAGMA main.locking_mode = NORMAL"));
        db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));  // drops the lock
      } catch (...) {
      }
      sqlite3_busy_timeout(db.handle(), 2000);
    }
  } restore{db};
  db.exec(QStringLiteral("PRAGMA main.locking_mode = EXCLUSIVE"));
  db.exec(QStringLiteral("BEGIN EXCLUSIVE"));
  db.exec(QStringLiteral("COMMIT"));
  const int rc = sqlite3_rekey(h, key.constData(), key.size());
  if (rc != SQLITE_OK) throw DbError(rc, QString::fromUtf8(sqlite3_errmsg(h)));
  // Every page must read back under the new key before the caller keeps it.
  if (db.scalar(QStringLiteral("PRAGMA quick_check")).toString() != QLatin1String("ok"))
    throw DbError(SQLITE_CORRUPT, QStringLiteral("修改密码后的数据库检查未通过"));
}

int RemoveStaleWorkCopies(const QString& folder, const QString& prefix) {
  // A copy killed while being written also leaves its "-journal".
  const QRegularExpression name(QStringLiteral("^%1[0-9a-fA-F]{8}\\.tmp(-journal)?$").arg(QRegularExpression::escape(prefix)));
  int removed = 0;
  const QFileInfoList entries =
      QDir(folder).entryInfoList({prefix + QStringLiteral("*.tmp*")}, QDir::Files | QDir::Hidden | QDir::System);
  for (const QFileInfo& fi : entries) {
    if (fi.isSymLink() || !fi.isFile() || !name.match(fi.fileName()).hasMatch()) continue;
    if (QFile::remove(fi.filePath())) ++removed;
  }
  return removed;
}

int RemoveStaleCompactionCopies(const QString& folder) { return RemoveStaleWorkCopies(folder, QStringLiteral("~CP")); }
