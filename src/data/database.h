#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// A failed statement or connection. what() is the engine's own text.
class DbError : public std::runtime_error {
 public:
  DbError(int code, const QString& message);
  int code() const { return code_; }
  QString message() const { return QString::fromUtf8(what()); }

 private:
  int code_;
};

// The Chinese sentence for a database file that cannot be opened: damaged or not ours,
// held by another program, not readable; the engine's text only in brackets after it.
QString OpenFailureText(const QString& path, int code, const QString& engineText);

// One result row; columns are found by name without regard to letter case.
class Row {
 public:
  struct Header {
    QStringList names;
    QHash<QString, int> index;  // lower-cased name -> position
    QHash<QString, int> exact;  // name as the query gave it -> position (spares lower-casing)
  };
  Row() = default;
  Row(std::shared_ptr<const Header> header, QVector<QVariant> values)
      : header_(std::move(header)), values_(std::move(values)) {}

  bool has(const QString& name) const;
  QVariant value(const QString& name) const;  // DbError when there is no such column
  QString text(const QString& name) const;    // null gives ""
  double number(const QString& name) const;   // null or non-numeric text gives 0
  qint64 integer(const QString& name) const;
  bool isNull(const QString& name) const;

  int size() const { return values_.size(); }
  QVariant at(int i) const { return values_.value(i); }
  QString columnName(int i) const { return header_ ? header_->names.value(i) : QString(); }
  QStringList columnNames() const { return header_ ? header_->names : QStringList(); }

 private:
  int find(const QString& name) const;
  std::shared_ptr<const Header> header_;
  QVector<QVariant> values_;
};

using Rows = std::vector<Row>;

class Database;

// A query read a part at a time, so that a long list can be shown while the rest is
// still being read. It has a statement of its own; closing the connection ends it.
class RowCursor {
 public:
  ~RowCursor();
  RowCursor(const RowCursor&) = delete;
  RowCursor& operator=(const RowCursor&) = delete;
  // Up to maxRows next rows; DbError when reading fails (the cursor is then at its end).
  Rows fetch(int maxRows);
  bool atEnd() const { return stmt_ == nullptr; }

 private:
  friend class Database;
  RowCursor(Database* db, sqlite3_stmt* stmt);
  void finish();
  Database* db_;
  sqlite3_stmt* stmt_;
  std::shared_ptr<const Row::Header> header_;
};

// The SQLCipher connection. Values are always bound as parameters: "?" placeholders
// filled from the list in order. QDate and QDateTime are bound as ISO text.
class Database {
 public:
  enum class Mode { OpenExisting, CreateIfMissing };
  // Opens the file with the key and checks that the key fits (first read).
  Database(const QString& path, const QString& password, Mode mode = Mode::OpenExisting);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  bool isOpen() const { return db_ != nullptr; }
  void close();
  const QString& path() const { return path_; }

  int exec(const QString& sql, const QVariantList& params = {});  // returns changed rows
  Rows query(const QString& sql, const QVariantList& params = {});
  std::optional<Row> queryOne(const QString& sql, const QVariantList& params = {});
  // The same rows as query(), read as the caller asks for them.
  std::unique_ptr<RowCursor> openCursor(const QString& sql, const QVariantList& params = {});
  QVariant scalar(const QString& sql, const QVariantList& params = {});
  // Several statements without parameters (schema scripts).
  void execScript(const QString& sql);
  qint64 lastInsertRowId() const;

  bool tableExists(const QString& table);
  QStringList tableColumns(const QString& table);
  bool tableHasColumn(const QString& table, const QString& column);

  sqlite3* handle() const { return db_; }

 private:
  sqlite3_stmt* prepare(const QString& sql);  // cached
  sqlite3_stmt* compile(const QString& sql);  // not cached; the caller finalizes it
  void bindAll(sqlite3_stmt* stmt, const QVariantList& params);
  [[noreturn]] void fail(int rc) const;
  void finalizeAll();
  friend class RowCursor;

  sqlite3* db_ = nullptr;
  QList<RowCursor*> cursors_;
  QString path_;
  QHash<QString, sqlite3_stmt*> cache_;
};

// Begins a transaction; rolled back when destroyed without commit(). Inside another
// transaction it is a savepoint of it, so that a store's own transaction can be part of a
// larger one (a change and its line in the operation log).
class Transaction {
 public:
  explicit Transaction(Database& db);
  ~Transaction();
  void commit();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

 private:
  Database& db_;
  bool done_ = false;
  bool nested_ = false;
};

// True when the text is a plain SQL identifier (letters, digits, "_" or CJK), so that
// a table or column name chosen by the program can be put into a statement.
bool IsSafeIdentifier(const QString& name);

// Writes a compacted copy of the closed database file with the same key and puts it in
// place by an atomic rename. False, with the file untouched, on any failure.
bool CompactDatabaseFile(const QString& path, const QString& password);

// Encrypts the open database with a new key in one step (every page rewritten in one
// transaction, under an exclusive lock). DbError SQLITE_BUSY, with nothing changed, while
// another connection holds the file; DbError on any other failure, the old key still in use.
void RekeyDatabase(Database& db, const QString& newPassword);

// Deletes the work copies (prefix + eight hex digits + ".tmp", and their journals) that an
// interrupted operation left in the folder; never a link, a folder or any other name.
// Only while no other copy of the program runs on it. Returns how many were removed.
int RemoveStaleWorkCopies(const QString& folder, const QString& prefix);
// The copies of an interrupted compaction ("~CP").
int RemoveStaleCompactionCopies(const QString& folder);
