/*
 * Storage layer for examinations (TGFY), children (StudentInfo) and the WHO reference tables. It
 * parses stored dates and loads reference data. It searches, inserts, updates and deletes
 * examinations, tallies ratings, re-rates every examination and brings older databases up to the
 * current schema. Searches share one WHERE builder that pushes parameters in placeholder order,
 * and writes accept only names from ExaminationColumns. Re-rating runs in one transaction, and the
 * cood upgrade marker is written inside that transaction.
 */
#include "growth/growth_store.h"

#include <climits>

#include <cmath>

#include "data/schema.h"
#include "data/seed.h"

// The delivered WHO parameters are compiled in (the core library is static).
static void initSeedResources() { Q_INIT_RESOURCE(core_resources); }

namespace {

const char* const kAgeTables[] = {"WHONLSGN2", "WHONLSGV2", "WHONLTZN2", "WHONLTZV2"};
const char* const kHeightTables[] = {"WHOSGTZN1", "WHOSGTZN2", "WHOSGTZV1", "WHOSGTZV2"};

// An absent z-score becomes a null value in SQL, not 0.
QVariant nullable(const std::optional<double>& z) { return z ? QVariant(*z) : QVariant(); }

// Appends the four base parameters, plus the two dates when dateRange is set, in placeholder
// order. Callers must therefore run the returned text with that same list. TJRQ compares on its
// first 10 characters.
QString joinedWhere(const ExaminationSearch& s, QVariantList& params) {
  QString where = QStringLiteral(
      " WHERE a.编号 = b.编号 AND b.状态 = ? AND b.性别 LIKE ? AND b.班级类别 LIKE ? ESCAPE '\\' AND b.幼儿姓名 LIKE ?");
  params << s.status << s.sexPattern << s.classPattern << s.namePattern;
  if (s.dateRange) {
    where += QStringLiteral(" AND substr(a.TJRQ, 1, 10) BETWEEN ? AND ?");
    params << s.from.toString(Qt::ISODate) << s.to.toString(Qt::ISODate);
  }
  return where;
}

// Rejects the whole write with DbError before any SQL when a key is not in ExaminationColumns.
// This also limits the column names spliced into the statements.
void checkColumns(const QHash<QString, QVariant>& values) {
  for (auto it = values.begin(); it != values.end(); ++it)
    if (!ExaminationColumns().contains(it.key())) throw DbError(1, QStringLiteral("体检表没有列 %1").arg(it.key()));
}

}  // namespace

// Null gives an invalid date, and QDate or QDateTime values are taken as they are. Text shaped
// YYYY-MM-DD, with anything after it, is read digit by digit. If any of the eight digit places is
// not a digit, QDate::fromString parses the first 10 characters instead, giving an invalid date
// when that fails.
QDate StoredDate(const QVariant& value) {
  if (value.isNull()) return {};
  if (value.metaType().id() == QMetaType::QDate) return value.toDate();
  if (value.metaType().id() == QMetaType::QDateTime) return value.toDateTime().date();
  const QString text = value.toString().trimmed();
  // The stored form "YYYY-MM-DD" is read directly: registers run to 100,000 dates.
  if (text.size() >= 10 && text[4] == QLatin1Char('-') && text[7] == QLatin1Char('-')) {
    int digits[8];
    int n = 0;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9}) {
      const QChar c = text[i];
      if (c < QLatin1Char('0') || c > QLatin1Char('9')) break;
      digits[n++] = c.unicode() - '0';
    }
    if (n == 8)
      return QDate(digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3], digits[4] * 10 + digits[5],
                   digits[6] * 10 + digits[7]);
  }
  return QDate::fromString(text.left(10), Qt::ISODate);
}

GrowthReference LoadGrowthReference(Database& db) {
  GrowthReference ref;
  for (const char* t : kAgeTables) {
    auto& rows = ref.ageRows[QString::fromLatin1(t)];
    for (const Row& r : db.query(QStringLiteral("SELECT NL, B10, B97, XS, XSF1 FROM %1").arg(QString::fromLatin1(t))))
      rows.insert(r.text("NL").trimmed(), {r.number("B10"), r.number("B97"), r.number("XS"), r.number("XSF1")});
  }
  for (const char* t : kHeightTables) {
    auto& rows = ref.heightRows[QString::fromLatin1(t)];
    for (const Row& r : db.query(QStringLiteral("SELECT sg, B10, B97 FROM %1").arg(QString::fromLatin1(t))))
      rows[std::llround(r.number("sg") * 10.0)] = {r.number("B10"), r.number("B97"), 0, 0};
  }
  if (db.tableExists(QStringLiteral("WHOLMS"))) {
    for (const Row& r : db.query(QStringLiteral("SELECT zb, xb, jz, L, M, S FROM WHOLMS"))) {
      auto ind = LmsIndicatorOf(r.text("zb"));
      if (ind) ref.lms.add(*ind, int(r.integer("xb")), r.number("jz"), {r.number("L"), r.number("M"), r.number("S")});
    }
  }
  return ref;
}

std::optional<Row> ChildByNumber(Database& db, const QString& number) {
  return db.queryOne(QStringLiteral("SELECT * FROM StudentInfo WHERE 编号 = ?"), {number});
}

// SQLite keeps the left table of a CROSS JOIN as the outer loop, which is what keeps rows in
// TGFY's table order.
std::unique_ptr<RowCursor> OpenExaminationSearch(Database& db, const ExaminationSearch& search) {
  QVariantList params;
  // Only what the list, its report and the detail page's first look need.
  const QString sql = QStringLiteral(
                          "SELECT a.id, a.编号, a.TJRQ, a.TZ, a.SG, a.ZG, a.XW, a.TW, a.QZ, a.XSS, a.YS, a.QC, a.ZYSL, "
                          "a.YYSL, a.SGPJ, a.TZPJ, a.SGTZ, a.tjdw, b.幼儿姓名, b.班级类别, b.性别 "
                          "FROM TGFY a CROSS JOIN StudentInfo b") +
                      joinedWhere(search, params);  // examinations in table order
  return db.openCursor(sql, params);
}

Rows SearchExaminations(Database& db, const ExaminationSearch& search) {
  // Reads the whole cursor at once.
  return OpenExaminationSearch(db, search)->fetch(INT_MAX);
}

std::optional<Row> ExaminationById(Database& db, qint64 id) {
  return db.queryOne(QStringLiteral("SELECT * FROM TGFY WHERE id = ?"), {id});
}

// Built once from base columns, each finding column of ExaminationFindings, then ratings, notes
// and z-scores. It fixes the column order of inserts and updates and the names checkColumns
// accepts.
const QStringList& ExaminationColumns() {
  static const QStringList columns = [] {
    QStringList c{QStringLiteral("编号"), "TJRQ", "TZ", "SG", "ZG", "XW", "TW", "QZ", "XSS", "YS", "QC", "ZYSL", "YYSL"};
    for (const FindingList& f : ExaminationFindings()) c << f.column;
    c << QStringList{"SGPJ", "TZPJ", "NLSG", "NLTZ", "SGTZ", "XSZPJ", "age", "bz", "tjdw", "HAZ", "WAZ", "WHZ", "BAZ"};
    return c;
  }();
  return columns;
}

// Columns go in ExaminationColumns order regardless of hash order. Columns not given keep the
// table's defaults. Returns the new row's id.
qint64 InsertExamination(Database& db, const QHash<QString, QVariant>& values) {
  checkColumns(values);
  QStringList cols, marks;
  QVariantList params;
  for (const QString& c : ExaminationColumns()) {
    if (!values.contains(c)) continue;
    cols << QStringLiteral("\"%1\"").arg(c);
    marks << QStringLiteral("?");
    params << values.value(c);
  }
  db.exec(QStringLiteral("INSERT INTO TGFY (%1) VALUES (%2)").arg(cols.join(','), marks.join(',')), params);
  return db.lastInsertRowId();
}

void UpdateExamination(Database& db, qint64 id, const QHash<QString, QVariant>& values) {
  checkColumns(values);
  QStringList sets;
  QVariantList params;
  for (const QString& c : ExaminationColumns()) {
    if (!values.contains(c)) continue;
    sets << QStringLiteral("\"%1\" = ?").arg(c);
    params << values.value(c);
  }
  // With nothing to set, no statement runs.
  if (sets.isEmpty()) return;
  params << id;
  db.exec(QStringLiteral("UPDATE TGFY SET %1 WHERE id = ?").arg(sets.join(',')), params);
}

void DeleteExamination(Database& db, qint64 id) { db.exec(QStringLiteral("DELETE FROM TGFY WHERE id = ?"), {id}); }

// Empty rating words and absent z-scores are written as null, so an update clears their earlier
// values.
QHash<QString, QVariant> RatingValues(const ExaminationRating& r) {
  auto word = [](const QString& w) { return w.isEmpty() ? QVariant() : QVariant(w); };
  return {{QStringLiteral("age"), word(r.words.age)}, {QStringLiteral("XSZPJ"), word(r.words.XSZPJ)},
          {QStringLiteral("NLSG"), word(r.words.NLSG)}, {QStringLiteral("SGPJ"), word(r.words.SGPJ)},
          {QStringLiteral("NLTZ"), word(r.words.NLTZ)}, {QStringLiteral("TZPJ"), word(r.words.TZPJ)},
          {QStringLiteral("SGTZ"), word(r.words.SGTZ)}, {QStringLiteral("HAZ"), nullable(r.z.HAZ)},
          {QStringLiteral("WAZ"), nullable(r.z.WAZ)},   {QStringLiteral("WHZ"), nullable(r.z.WHZ)},
          {QStringLiteral("BAZ"), nullable(r.z.BAZ)}};
}

Rows ChildHistory(Database& db, const QString& number) {
  Rows rows = db.query(QStringLiteral("SELECT a.*, b.出生年月, b.性别 FROM TGFY a, StudentInfo b "
                                      "WHERE a.编号 = b.编号 AND a.编号 = ? ORDER BY substr(a.TJRQ, 1, 10), a.id"),
                       {number});
  return rows;
}

// The table name is upper-cased and must pass IsSafeIdentifier before it is spliced into SQL;
// otherwise the result is empty. WHONL tables are by age, with x in months from the NL code, and
// codes giving a negative month are skipped. Other tables are by height, with x = sg. Points are
// sorted by x either way.
QList<CurvePoint> ReferenceCurve(Database& db, const QString& table) {
  QList<CurvePoint> out;
  const QString upper = table.toUpper();
  if (!IsSafeIdentifier(upper)) return out;
  const bool age = upper.startsWith(QStringLiteral("WHONL"));
  const QString sql = age ? QStringLiteral("SELECT NL, B10, B97, XS FROM %1").arg(upper)
                          : QStringLiteral("SELECT sg, B10, B97 FROM %1 ORDER BY sg").arg(upper);
  for (const Row& r : db.query(sql)) {
    CurvePoint p;
    p.x = age ? MonthsOfAgeCode(r.text("NL").trimmed()) : r.number("sg");
    if (age && p.x < 0) continue;
    p.B10 = r.number("B10");
    p.B97 = r.number("B97");
    if (age) p.XS = r.number("XS");
    out << p;
  }
  std::sort(out.begin(), out.end(), [](const CurvePoint& a, const CurvePoint& b) { return a.x < b.x; });
  return out;
}

// Clears zpj, then inserts seven rows. Row i holds, in column a(i+1), the count of matching
// examinations rated with the i-th word of SevenBandWords on SGPJ (height) or TZPJ (weight). The
// WHERE clause is rebuilt each time because joinedWhere appends to the parameter list.
std::array<qint64, 7> TallyRatings(Database& db, const ExaminationSearch& search, bool height) {
  Transaction tx(db);
  db.exec(QStringLiteral("DELETE FROM zpj"));
  const QStringList& words = SevenBandWords();
  for (int i = 0; i < 7; ++i) {
    QVariantList params;
    const QString where = joinedWhere(search, params);
    params << words[i];
    db.exec(QStringLiteral("INSERT INTO zpj (a%1) SELECT count(*) FROM TGFY a, StudentInfo b%2 AND a.%3 = ?")
                .arg(i + 1)
                .arg(where, height ? QStringLiteral("SGPJ") : QStringLiteral("TZPJ")),
            params);
  }
  tx.commit();
  return ReadTally(db);
}

// Each zpj row fills one column, so each column's sum is one of the seven counts. With no row
// returned, the result is all zeros.
std::array<qint64, 7> ReadTally(Database& db) {
  std::array<qint64, 7> out{};
  const Row r = db.queryOne(QStringLiteral("SELECT sum(a1) a1, sum(a2) a2, sum(a3) a3, sum(a4) a4, sum(a5) a5, "
                                           "sum(a6) a6, sum(a7) a7 FROM zpj"))
                    .value_or(Row());
  for (int i = 0; i < 7; ++i) {
    const QString c = QStringLiteral("a%1").arg(i + 1);
    out[size_t(i)] = r.size() ? r.integer(c) : 0;
  }
  return out;
}

namespace {
// The re-rating; beforeCommit runs inside its transaction after the last row.
int rerate(Database& db, bool keepAgeCode, const std::function<void(int, int)>& progress,
           const std::function<void()>& beforeCommit) {
  // Reference data is loaded before the transaction opens.
  const GrowthReference ref = LoadGrowthReference(db);
  // The child's first register row (a number listed twice rates once).
  const Rows rows = db.query(QStringLiteral(
      "SELECT a.id, a.TJRQ, a.SG, a.TZ, a.XSS, a.age, b.性别, b.出生年月, b.编号 AS child FROM TGFY a "
      "LEFT JOIN StudentInfo b ON b.rowid = (SELECT min(rowid) FROM StudentInfo WHERE 编号 = a.编号)"));
  // All updates, and whatever beforeCommit writes, commit together in this one transaction.
  Transaction tx(db);
  // The upgrade keeps the haemoglobin word; a full re-rating writes it again too.
  const QString update = QStringLiteral(
                             "UPDATE TGFY SET age = ?, NLSG = ?, SGPJ = ?, NLTZ = ?, TZPJ = ?, SGTZ = ?, HAZ = ?, WAZ = ?, "
                             "WHZ = ?, BAZ = ?") +
                         (keepAgeCode ? QString() : QStringLiteral(", XSZPJ = ?")) + QStringLiteral(" WHERE id = ?");
  const int total = int(rows.size());
  int done = 0;
  // Columns by position: a name lookup per field costs more than the rating itself.
  enum { kId, kDate, kHeight, kWeight, kHaemoglobin, kAge, kSex, kBirth, kChild };
  // The column positions must follow the SELECT's column order, so a change to either needs the
  // same change in the other.
  for (const Row& r : rows) {
    const qint64 id = r.at(kId).toLongLong();
    ExaminationMeasures m;
    // A null child column means no StudentInfo row matched. Birth then stays invalid, and the
    // stored age code is used.
    const bool childKnown = !r.at(kChild).isNull();
    m.sex = r.at(kSex).toString();
    m.birth = childKnown ? StoredDate(r.at(kBirth)) : QDate();
    m.exam = StoredDate(r.at(kDate));
    m.height = r.at(kHeight).isNull() ? 0 : r.at(kHeight).toDouble();
    m.weight = r.at(kWeight).isNull() ? 0 : r.at(kWeight).toDouble();
    m.haemoglobin = r.at(kHaemoglobin).toInt();
    QString age = r.at(kAge).toString().trimmed();
    // With keepAgeCode the stored age code stays. Otherwise the code is recomputed from birth and
    // examination when both dates are valid, and falls back to the stored code when they are not.
    if (!keepAgeCode && m.birth.isValid() && m.exam.isValid()) age = AgeCode(MonthCount(m.birth, m.exam));
    const ExaminationRating rating = RateExamination(ref, m, age);
    auto word = [](const QString& w) { return w.isEmpty() ? QVariant() : QVariant(w); };
    QVariantList values{word(rating.words.age),  word(rating.words.NLSG), word(rating.words.SGPJ),
                        word(rating.words.NLTZ), word(rating.words.TZPJ), word(rating.words.SGTZ),
                        nullable(rating.z.HAZ),  nullable(rating.z.WAZ),  nullable(rating.z.WHZ),
                        nullable(rating.z.BAZ)};
    // XSZPJ is written only on a full re-rating, which matches the extra placeholder in the
    // update.
    if (!keepAgeCode) values << rating.words.XSZPJ;
    values << id;
    db.exec(update, values);
    ++done;
    // Reports progress every 500 rows and at the last row: 1234 rows report 500, 1000 and 1234.
    if (progress && (done % 500 == 0 || done == total)) progress(done, total);
  }
  // Runs after the last update and before commit, so the marker lands in the same transaction as
  // the ratings.
  if (beforeCommit) beforeCommit();
  tx.commit();
  return done;
}
}  // namespace

int RerateExaminations(Database& db, bool keepAgeCode, const std::function<void(int, int)>& progress) {
  return rerate(db, keepAgeCode, progress, {});
}

int RerateExaminationsAndMark(Database& db, const std::function<void(int, int)>& progress) {
  return rerate(db, false, progress, [&] { SetUpgradeMarker(db); });
}

// ratingsWritten becomes true only after every row has been updated, just before the commit.
int UpgradeExaminations(Database& db, const std::function<void(int, int)>& progress, bool* ratingsWritten) {
  return rerate(db, true, progress, [&] {
    if (ratingsWritten) *ratingsWritten = true;
    SetUpgradeMarker(db);
  });
}

// Tests only the first cood row: the marker counts as set when its b, trimmed, is "200".
bool UpgradeMarkerSet(Database& db) {
  auto r = db.queryOne(QStringLiteral("SELECT b FROM cood LIMIT 1"));
  return r && r->text("b").trimmed() == QStringLiteral("200");
}

// Inserts a row when cood is empty; otherwise it updates only the first row, and only when that
// row differs.
void SetUpgradeMarker(Database& db) {
  auto r = db.queryOne(QStringLiteral("SELECT rowid AS rid, b FROM cood LIMIT 1"));
  if (!r)
    db.exec(QStringLiteral("INSERT INTO cood (b) VALUES ('200')"));
  else if (r->text("b").trimmed() != QStringLiteral("200"))
    db.exec(QStringLiteral("UPDATE cood SET b = '200' WHERE rowid = ?"), {r->integer("rid")});
}

namespace {
// Rebuilds a table with an identity column in front, keeping every row in its order.
void addIdentityColumn(Database& db, const QString& table, const QString& column) {
  // Takes the columns, and the CREATE body between the first '(' and the last ')' from
  // sqlite_master. It builds a _rebuild table with the identity column in front and copies the
  // rows in rowid order, so identities follow that order (1, 2, 3 …). It then replaces the old
  // table. A leftover _rebuild table is dropped first, and an unreadable definition throws
  // DbError.
  const QStringList cols = db.tableColumns(table);
  QStringList quoted;
  for (const QString& c : cols) quoted << QStringLiteral("\"%1\"").arg(c);
  const Row info = db.queryOne(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"), {table})
                       .value_or(Row());
  QString definition = info.size() ? info.text("sql") : QString();
  const int open = definition.indexOf('(');
  const int close = definition.lastIndexOf(')');
  if (open < 0 || close <= open) throw DbError(1, QStringLiteral("无法读取表 %1 的定义").arg(table));
  const QString body = definition.mid(open + 1, close - open - 1);
  const QString temp = table + QStringLiteral("_rebuild");
  db.exec(QStringLiteral("DROP TABLE IF EXISTS \"%1\"").arg(temp));
  db.exec(QStringLiteral("CREATE TABLE \"%1\" (%2 INTEGER PRIMARY KEY AUTOINCREMENT, %3)").arg(temp, column, body));
  db.exec(QStringLiteral("INSERT INTO \"%1\" (%2) SELECT %2 FROM \"%3\" ORDER BY rowid")
              .arg(temp, quoted.join(','), table));
  db.exec(QStringLiteral("DROP TABLE \"%1\"").arg(table));
  db.exec(QStringLiteral("ALTER TABLE \"%1\" RENAME TO \"%2\"").arg(temp, table));
}
}  // namespace

// Runs in one transaction and returns what it added, as "table.column" names and new table names.
// The list is empty when nothing was missing.
QStringList AddMissingColumns(Database& db) {
  QStringList added;
  Transaction tx(db);
  struct Plain {
    const char* table;
    const char* column;
    const char* type;
  };
  const Plain plain[] = {{"TGFY", "bz", "TEXT"},   {"TGFY", "tjdw", "TEXT"}, {"TGFY", "HAZ", "REAL"},
                         {"TGFY", "WAZ", "REAL"},  {"TGFY", "WHZ", "REAL"},  {"TGFY", "BAZ", "REAL"},
                         {"StudentInfo", "photo", "BLOB"}};
  auto addPlain = [&](const Plain& p) {
    const QString t = QString::fromLatin1(p.table), c = QString::fromLatin1(p.column);
    if (db.tableHasColumn(t, c)) return;
    db.exec(QStringLiteral("ALTER TABLE \"%1\" ADD COLUMN \"%2\" %3").arg(t, c, QString::fromLatin1(p.type)));
    added << t + '.' + c;
  };
  // The order of the probes: bz, tjdw, id, iuk, photo; then the z-score columns.
  addPlain(plain[0]);
  addPlain(plain[1]);
  // TGFY.id and StudentInfo.iuk need a table rebuild because they go in front as identity columns.
  if (!db.tableHasColumn(QStringLiteral("TGFY"), QStringLiteral("id"))) {
    addIdentityColumn(db, QStringLiteral("TGFY"), QStringLiteral("id"));
    added << QStringLiteral("TGFY.id");
  }
  if (!db.tableHasColumn(QStringLiteral("StudentInfo"), QStringLiteral("iuk"))) {
    addIdentityColumn(db, QStringLiteral("StudentInfo"), QStringLiteral("iuk"));
    added << QStringLiteral("StudentInfo.iuk");
  }
  addPlain(plain[6]);
  for (int i = 2; i < 6; ++i) addPlain(plain[i]);
  // Indexes on 编号 back the per-child lookups that match TGFY to StudentInfo.
  db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS TGFY_no ON TGFY(编号)"));
  db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS StudentInfo_no ON StudentInfo(编号)"));
  // The WHO parameters came with the z-scores; older databases get the delivered copy.
  if (!db.tableExists(QStringLiteral("WHOLMS"))) {
    db.exec(QStringLiteral("CREATE TABLE WHOLMS (zb VARCHAR(8), xb SMALLINT, jz REAL, L REAL, M REAL, S REAL)"));
    // The seed CSV sits in the static library's resources, which must be registered with
    // Q_INIT_RESOURCE before the ":/" path can be read.
    initSeedResources();
    LoadSeedCsv(db, QStringLiteral(":/core/seed/WHOLMS.csv"));
    added << QStringLiteral("WHOLMS");
  }
  // TWRSF holds the follow-up notes read and written by the at-risk register.
  if (!db.tableExists(QStringLiteral("TWRSF"))) {
    db.exec(QStringLiteral("CREATE TABLE TWRSF (id INTEGER PRIMARY KEY AUTOINCREMENT, 编号 VARCHAR(50), "
                           "SFRQ DATETIME, SFJL TEXT, CZY VARCHAR(50))"));
    added << QStringLiteral("TWRSF");
  }
  // Tables of later versions that start empty (the diet norms are filled when first read).
  for (const QString& table : TablesMadeAtStart())
    if (CreateSchemaTableIfMissing(db, table)) added << table;
  EnsureAttendanceIndex(db);
  tx.commit();
  return added;
}
