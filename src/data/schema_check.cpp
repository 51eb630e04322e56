/*
 * Checks whether an opened database's schema matches the one the program itself creates. The
 * reference is built once, on the first call, by running CreateSchema and the former index
 * statements in an in-memory database and reading back its sqlite_master. Each object of the
 * checked database is then compared against it in rowid order, and the first mismatch is returned
 * as a sentence for the user. Tables are compared column by column and by the bare words of their
 * CREATE statements, indexes by their normalized statements.
 */
#include "data/schema_check.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include "data/database.h"
#include "data/schema.h"

namespace {

struct Column {
  QString name;
  int pk = 0;
  bool notNull = false;
};

struct Table {
  QString name;
  QList<Column> columns;
};

QList<Column> ColumnsOf(Database& db, const QString& table) {
  QList<Column> columns;
  // The name is bound nowhere in a PRAGMA: it comes from sqlite_master and is quoted.
  QString quoted = table;
  // Doubling each double quote keeps a name such as a"b inside the quoted identifier: it becomes
  // "a""b".
  quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  for (const Row& r : db.query(QStringLiteral("PRAGMA table_info(\"%1\")").arg(quoted)))
    columns.append({r.text("name"), int(r.integer("pk")), r.integer("notnull") != 0});
  return columns;
}

// The bare words of a statement: quoted texts and names ('…', "…", […], `…`) left out.
QStringList BareWords(const QString& sql) {
  QStringList words;
  QString word;
  auto flush = [&] {
    if (!word.isEmpty()) words << word;
    word.clear();
  };
  for (qsizetype i = 0; i < sql.size(); ++i) {
    const QChar c = sql[i];
    // The closing mark of a quoted span, or null when c opens none; a bracket closes with ']',
    // each quote closes with itself.
    const QChar close = c == '\'' ? QChar('\'') : c == '"' ? QChar('"') : c == '`' ? QChar('`') : c == '[' ? QChar(']') : QChar();
    if (!close.isNull()) {
      flush();
      for (++i; i < sql.size(); ++i) {
        if (sql[i] != close) continue;
        // Brackets have no doubled form, so only the three quote kinds skip a repeated closing
        // mark; 'it''s' stays one skipped span.
        if (close != ']' && i + 1 < sql.size() && sql[i + 1] == close) {
          ++i;  // a doubled quote inside
          continue;
        }
        break;
      }
      continue;
    }
    // Characters from 0x80 up count as word characters, so a name in Chinese stays one word.
    // Example: CREATE TABLE "a b" (x INT) gives CREATE, TABLE, x, INT.
    if (c.isLetterOrNumber() || c == '_' || c.unicode() >= 0x80)
      word += c;
    else
      flush();
  }
  // Flushes the word the statement ends on when no punctuation follows it.
  flush();
  return words;
}

// An index statement compared without letter case, blanks and quotes.
QString Normalized(const QString& sql) {
  QString out;
  for (const QChar c : sql)
    if (!c.isSpace() && c != '"' && c != '`' && c != '[' && c != ']' && c != '\'') out += c.toLower();
  return out;
}

// The program's own schema, read from a database made by CreateSchema.
struct Reference {
  QHash<QString, Table> tables;          // by lower-case name
  QHash<QString, QString> indexes;       // lower-case name -> normalized statement
  QSet<QString> words;                   // bare words of its table statements (lower case)
};

const Reference& Own() {
  // Built on the first call only; later calls return the same object.
  static const Reference reference = [] {
    Reference ref;
    Database db(QStringLiteral(":memory:"), QString(), Database::Mode::CreateIfMissing);
    CreateSchema(db);
    // The former index statements are run too, so an index an older layout made is still known and
    // accepted.
    for (const QString& statement : FormerIndexStatements()) db.exec(statement);
    // Only objects with stored SQL are read, which leaves out the engine's automatic indexes.
    for (const Row& r : db.query(QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL"))) {
      const QString name = r.text("name");
      if (r.text("type") == QLatin1String("table")) {
        ref.tables.insert(name.toLower(), {name, ColumnsOf(db, name)});
        for (const QString& w : BareWords(r.text("sql"))) ref.words.insert(w.toLower());
      } else if (r.text("type") == QLatin1String("index")) {
        ref.indexes.insert(name.toLower(), Normalized(r.text("sql")));
      }
    }
    return ref;
  }();
  return reference;
}

const Column* FindColumn(const QList<Column>& columns, const QString& name) {
  for (const Column& c : columns)
    if (c.name.compare(name, Qt::CaseInsensitive) == 0) return &c;
  return nullptr;
}

// Returns the first difference between one table of the checked database and the program's table
// of the same name, or empty. A missing column passes only when ColumnsAddedAtStart lists it as
// Table.column; a shared column must match in primary-key position and NOT NULL; an extra column
// fails.
QString TableDifference(Database& db, const Table& own, const QString& name, const QString& sql) {
  const QList<Column> columns = ColumnsOf(db, name);
  const QStringList addedAtStart = ColumnsAddedAtStart();
  for (const Column& c : own.columns) {
    const Column* theirs = FindColumn(columns, c.name);
    if (!theirs) {
      if (addedAtStart.contains(own.name + QLatin1Char('.') + c.name)) continue;
      return QStringLiteral("表“%1”缺少字段“%2”").arg(own.name, c.name);
    }
    if (theirs->pk != c.pk || theirs->notNull != c.notNull)
      return QStringLiteral("表“%1”的字段“%2”的定义与本系统的不同").arg(own.name, c.name);
  }
  for (const Column& c : columns)
    if (!FindColumn(own.columns, c.name)) return QStringLiteral("表“%1”中有本系统没有的字段“%2”").arg(own.name, c.name);
  // Constraints (CHECK, UNIQUE, COLLATE, REFERENCES, WITHOUT ROWID …) show as words the
  // program's own statements do not use.
  for (const QString& w : BareWords(sql)) {
    const QString lower = w.toLower();
    // A word passes if the program's own table statements use it, if it names a column of this
    // table, or if it is the table's name; a CHECK clause, for instance, fails on the word CHECK
    // unless the program's statements use it.
    if (Own().words.contains(lower) || FindColumn(columns, w) || lower == name.toLower()) continue;
    return QStringLiteral("表“%1”的定义中有本系统没有的内容“%2”").arg(own.name, w);
  }
  return {};
}

}  // namespace

QString SchemaDifference(Database& db) {
  const Reference& own = Own();
  QSet<QString> present;
  // Ordering by rowid makes the reported difference the first mismatching object in
  // sqlite_master's stored order.
  for (const Row& r : db.query(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY rowid"))) {
    const QString type = r.text("type"), name = r.text("name"), lower = name.toLower();
    if (type == QLatin1String("trigger")) return QStringLiteral("其中有触发器“%1”，本系统不用触发器").arg(name);
    if (type == QLatin1String("view")) return QStringLiteral("其中有视图“%1”，本系统不用视图").arg(name);
    if (type == QLatin1String("table")) {
      if (lower.startsWith(QLatin1String("sqlite_"))) continue;  // the engine's own (sequence, statistics)
      const auto it = own.tables.constFind(lower);
      if (it == own.tables.constEnd()) return QStringLiteral("其中有本系统没有的表“%1”").arg(name);
      const QString difference = TableDifference(db, *it, name, r.text("sql"));
      if (!difference.isEmpty()) return difference;
      present.insert(lower);
      continue;
    }
    if (type == QLatin1String("index")) {
      // Automatic indexes behind UNIQUE or PRIMARY KEY constraints have no SQL; they pass when
      // they belong to a known table.
      const bool engineIndex = lower.startsWith(QLatin1String("sqlite_autoindex_")) && r.isNull("sql");
      if (engineIndex && own.tables.contains(r.text("tbl_name").toLower())) continue;
      // An unknown name gives an empty expected statement and a missing SQL normalizes to empty
      // too; the isEmpty test keeps that pair from counting as a match.
      if (own.indexes.value(lower) != Normalized(r.text("sql")) || r.text("sql").isEmpty())
        return QStringLiteral("其中有本系统没有的索引“%1”").arg(name);
      continue;
    }
    return QStringLiteral("其中有本系统不认识的对象“%1”").arg(name);
  }
  // Tables in TablesMadeAtStart may be missing, matched by exact name; every other table of
  // SchemaTables must have been seen above.
  const QStringList madeAtStart = TablesMadeAtStart();
  for (const QString& t : SchemaTables())
    if (!present.contains(t.toLower()) && !madeAtStart.contains(t)) return QStringLiteral("缺少表“%1”").arg(t);
  return {};
}
