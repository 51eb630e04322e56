/*
 * Creates and fills a new database from seed CSV files. BuildSeedDatabase makes the file under a
 * temporary name, lays down the schema and calls SeedDatabase, which inserts the fixed rows and
 * then runs LoadSeedCsv over each CSV file in name order. LoadSeedCsv reads records with
 * readRecord, splits them with SplitCsvLine and inserts each through one INSERT statement with ?
 * placeholders built from the header. Only a finished file is renamed into place.
 */
#include "data/seed.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include "data/database.h"
#include "data/file_modes.h"
#include "data/paths.h"
#include "data/schema.h"
#include "data/settings.h"
#include "data/password_hash.h"

// A quote anywhere switches quoting on, a doubled quote inside yields one quote, and a comma
// splits only outside quotes. Example: a,"b,""c""", gives a, then b,"c", then an empty last field.
QStringList SplitCsvLine(const QString& line) {
  QStringList fields;
  QString cur;
  bool quoted = false;
  for (qsizetype i = 0; i < line.size(); ++i) {
    const QChar c = line[i];
    if (quoted) {
      if (c == '"') {
        if (i + 1 < line.size() && line[i + 1] == '"') {
          cur += '"';
          ++i;
        } else {
          quoted = false;
        }
      } else {
        cur += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields << cur;
      cur.clear();
    } else {
      cur += c;
    }
  }
  // The last field is always appended, so an empty line gives one empty field and a trailing comma
  // an empty field at the end.
  fields << cur;
  return fields;
}

namespace {
// Reads whole CSV records, allowing line breaks inside quoted fields.
bool readRecord(QTextStream& in, QString& record) {
  record.clear();
  if (in.atEnd()) return false;
  int quotes = 0;
  do {
    const QString line = in.readLine();
    if (!record.isEmpty()) record += '\n';
    record += line;
    // An odd count of quotes so far means a quoted field is still open and the record goes on to
    // the next line; an escaped pair adds two and leaves the parity alone. Joined lines are
    // separated by a newline.
    quotes += line.count('"');
  } while ((quotes % 2) != 0 && !in.atEnd());
  // A trailing carriage return is dropped so that CR LF records split like LF ones.
  if (record.endsWith('\r')) record.chop(1);
  return true;
}
}  // namespace

int LoadSeedCsv(Database& db, const QString& csvPath) {
  QFile f(csvPath);
  if (!f.open(QIODevice::ReadOnly)) throw DbError(1, QStringLiteral("无法读取种子文件 %1").arg(csvPath));
  QTextStream in(&f);
  in.setEncoding(QStringConverter::Utf8);
  // The table is the file name without its last suffix: Food.csv loads into Food.
  const QString table = QFileInfo(csvPath).completeBaseName();
  if (!IsSafeIdentifier(table)) throw DbError(1, QStringLiteral("种子文件名不是有效的表名：%1").arg(table));
  QString record;
  if (!readRecord(in, record)) return 0;
  // A UTF-8 byte-order mark would otherwise stick to the first column name.
  if (record.startsWith(QChar(0xFEFF))) record.remove(0, 1);
  const QStringList header = SplitCsvLine(record);
  const QStringList known = db.tableColumns(table);
  if (known.isEmpty()) throw DbError(1, QStringLiteral("种子文件 %1 没有对应的表").arg(csvPath));
  QStringList cols;
  for (const QString& h : header) {
    const QString name = h.trimmed();
    bool found = false;
    for (const QString& k : known) found = found || k.compare(name, Qt::CaseInsensitive) == 0;
    // Header names are matched to the table's columns without letter case and quoted as written;
    // an unknown name stops the load before any row is inserted.
    if (!found || !IsSafeIdentifier(name))
      throw DbError(1, QStringLiteral("种子文件 %1 的列 %2 不在表 %3 中").arg(csvPath, name, table));
    cols << QStringLiteral("\"%1\"").arg(name);
  }
  QStringList marks;
  for (int i = 0; i < cols.size(); ++i) marks << QStringLiteral("?");
  const QString sql = QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)").arg(table, cols.join(','), marks.join(','));
  int count = 0;
  // lineNo counts records, the header being 1; a record spanning several lines counts once, and
  // blank records still count.
  int lineNo = 1;
  while (readRecord(in, record)) {
    ++lineNo;
    if (record.trimmed().isEmpty()) continue;
    const QStringList fields = SplitCsvLine(record);
    if (fields.size() != cols.size())
      throw DbError(1, QStringLiteral("种子文件 %1 第 %2 行的字段数不对").arg(csvPath).arg(lineNo));
    QVariantList params;
    // An empty field, quoted or not, becomes NULL; every other value is bound as text.
    for (const QString& v : fields) params << (v.isEmpty() ? QVariant() : QVariant(v));
    db.exec(sql, params);
    ++count;
  }
  return count;
}

int SeedDatabase(Database& db, const QString& seedDir) {
  // All rows, fixed and from CSV, go in one transaction, committed only after the last file loads.
  Transaction tx(db);
  db.exec(QStringLiteral("INSERT INTO Operator (OperatorName, Login, PWD, Status, type) VALUES (?,?,?,?,?)"),
          {QStringLiteral("管理员"), QStringLiteral("001"), HashPassword(QString()), 1, 1});
  // One renshu row for each age from 2 to 6, both counts at zero.
  for (int age = 2; age <= 6; ++age)
    db.exec(QStringLiteral("INSERT INTO renshu (nl, nan, nv) VALUES (?, 0, 0)"), {QString::number(age)});
  db.exec(QStringLiteral("INSERT INTO cood (b) VALUES ('200')"));
  int rows = 0;
  const QDir dir(seedDir);
  for (const QString& name : dir.entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name))
    rows += LoadSeedCsv(db, dir.filePath(name));
  tx.commit();
  return rows;
}

void BuildSeedDatabase(const QString& path, const QString& password, const QString& seedDir) {
  if (QFileInfo::exists(path)) throw DbError(1, QStringLiteral("数据库文件已存在，不会覆盖：%1").arg(path));
  MakeOwnerOnlyFolder(QFileInfo(path).absolutePath());
  // Built under a temporary name so that a failed build leaves no half database.
  const QString tmp = path + QStringLiteral(".building");
  QFile::remove(tmp);
  CreateOwnerOnlyFile(tmp);  // the engine keeps the mode of the file it finds
  try {
    Database db(tmp, password, Database::Mode::CreateIfMissing);
    CreateSchema(db);
    SeedDatabase(db, seedDir);
    db.close();
  } catch (...) {
    // Any failure removes the partial file and passes the exception on.
    QFile::remove(tmp);
    throw;
  }
  // QFile::rename does not replace an existing file, so a database that appeared in the meantime
  // is not overwritten.
  if (!QFile::rename(tmp, path)) {
    QFile::remove(tmp);
    throw DbError(1, QStringLiteral("无法写入数据库文件 %1").arg(path));
  }
}

bool CreateUserDatabaseIfMissing() {
  // Only an installed program builds a database, and only when none exists at DatabasePath.
  if (!RunsInstalled() || QFileInfo::exists(DatabasePath())) return false;
  BuildSeedDatabase(DatabasePath(), DatabasePassword(), SeedDir());
  return true;
}
