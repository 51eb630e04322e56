#include "attendance/attendance_store.h"

#include <QHash>

#include "children/child_rules.h"
#include "data/clock.h"
#include "data/operation_log.h"

namespace {

QString Iso(const QDate& d) { return d.toString(Qt::ISODate); }

// Age in completed years of the row's child on the row's day, from the ISO texts, as
// CompletedMonths / 12 counts it (one born on 29 February completes a year on 28 February).
const char* const kAgeOnDaySql =
    "(CAST(substr(a.day,1,4) AS INTEGER) - CAST(substr(s.出生年月,1,4) AS INTEGER)"
    " - (substr(a.day,6,5) < CASE WHEN substr(s.出生年月,6,5) = '02-29' AND NOT"
    " ((CAST(substr(a.day,1,4) AS INTEGER) % 4 = 0 AND CAST(substr(a.day,1,4) AS INTEGER) % 100 <> 0)"
    " OR CAST(substr(a.day,1,4) AS INTEGER) % 400 = 0) THEN '02-28' ELSE substr(s.出生年月,6,5) END))";

}  // namespace

std::vector<ClassDayChild> ChildrenOfClassOn(Database& db, const QString& className, const QDate& day) {
  // A left child without a leaving date counts as gone; one still here has none.
  const Rows rows = db.query(
      QStringLiteral("SELECT 编号, 幼儿姓名, 性别, substr(出生年月,1,10) AS born FROM StudentInfo "
                     "WHERE 班级类别 = ? AND (入园日期 IS NULL OR substr(入园日期,1,10) <= ?) "
                     "AND (CASE WHEN 离园日期 IS NULL OR 离园日期 = '' THEN 状态 <> ? "
                     "ELSE substr(离园日期,1,10) >= ? END) ORDER BY 编号"),
      {className, Iso(day), ChildStatus::Left, Iso(day)});
  std::vector<ClassDayChild> out;
  out.reserve(rows.size());
  for (const Row& r : rows)
    out.push_back({r.text("编号"), r.text("幼儿姓名"), r.text("性别"), QDate::fromString(r.text("born"), Qt::ISODate)});
  return out;
}

QStringList AttendanceClasses(Database& db) {
  QStringList present;
  for (const Row& r : db.query(QStringLiteral("SELECT DISTINCT 班级类别 AS c FROM StudentInfo WHERE 状态 <> ?"),
                               {ChildStatus::Left}))
    if (!r.text("c").isEmpty()) present << r.text("c");
  // The recorded classes one seek each along the class index, never a pass over every row.
  QVariant next = db.scalar(QStringLiteral("SELECT min(class) FROM Attendance"));
  while (!next.isNull()) {
    const QString c = next.toString();
    if (!c.isEmpty() && !present.contains(c)) present << c;
    next = db.scalar(QStringLiteral("SELECT min(class) FROM Attendance WHERE class > ?"), {c});
  }
  QStringList ordered;
  for (const QString& c : ClassCategories())
    if (present.removeAll(c) > 0) ordered << c;
  present.sort();
  return ordered + present;
}

std::vector<AttendanceEntry> AttendanceOfClassDay(Database& db, const QString& className, const QDate& day) {
  std::vector<AttendanceEntry> out;
  for (const Row& r : db.query(QStringLiteral("SELECT * FROM Attendance WHERE class = ? AND day = ? ORDER BY number"),
                               {className, Iso(day)})) {
    AttendanceEntry e;
    e.number = r.text("number");
    e.className = r.text("class");
    e.present = r.integer("present") != 0;
    e.meals = static_cast<MealMask>(r.integer("meals"));
    e.absence = r.text("absence");
    e.symptom = r.text("symptom");
    if (!r.isNull("temperatureTenths")) e.temperatureTenths = static_cast<int>(r.integer("temperatureTenths"));
    e.finding = r.text("finding");
    out.push_back(e);
  }
  return out;
}

QString SaveClassDay(Database& db, const QString& className, const QDate& day,
                     const std::vector<AttendanceEntry>& entries) {
  if (const QString p = AttendanceDayProblem(day, Today()); !p.isEmpty()) return p;
  if (className.trimmed().isEmpty()) return QStringLiteral("请选择班级");
  for (const AttendanceEntry& e : entries) {
    if (e.number.isEmpty()) return QStringLiteral("幼儿编号不能为空");
    if (const QString p = AttendanceEntryProblem(e); !p.isEmpty()) return QStringLiteral("%1：%2").arg(e.number, p);
  }
  const QString dayText = Iso(day);
  LoggedChange(db, QStringLiteral("出勤登记"), QStringLiteral("%1 %2（%3人）").arg(className, dayText).arg(entries.size()),
               [&] {
                 db.exec(QStringLiteral("DELETE FROM Attendance WHERE day = ? AND class = ?"), {dayText, className});
                 std::vector<AttendanceEntry> rows = entries;
                 for (AttendanceEntry& e : rows) e.className = className;
                 AppendAttendanceRows(db, day, rows);
               });
  return {};
}

void AppendAttendanceRows(Database& db, const QDate& day, const std::vector<AttendanceEntry>& entries) {
  const QString dayText = Iso(day);
  const QString insert = QStringLiteral(
      "INSERT OR REPLACE INTO Attendance (day, number, class, present, meals, absence, symptom, "
      "temperatureTenths, finding) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
  for (const AttendanceEntry& e : entries)
    db.exec(insert, {dayText, e.number, e.className, e.present ? 1 : 0, e.present ? e.meals : 0, e.absence, e.symptom,
                     e.temperatureTenths ? QVariant(*e.temperatureTenths) : QVariant(), e.finding});
}

std::vector<AttendanceHeadCount> AttendanceHeadCounts(Database& db, const QDate& from, const QDate& to,
                                                      const QString& className) {
  QString sql = QStringLiteral("SELECT a.day AS day, %1 AS age, count(*) AS present").arg(QString::fromUtf8(kAgeOnDaySql));
  for (int m = 0; m < kMealCount; ++m) sql += QStringLiteral(", sum((a.meals >> %1) & 1) AS m%1").arg(m);
  sql += QStringLiteral(" FROM Attendance a JOIN StudentInfo s ON s.编号 = a.number "
                        "WHERE a.day BETWEEN ? AND ? AND a.present = 1");
  QVariantList params{Iso(from), Iso(to)};
  if (!className.isEmpty()) {
    sql += QStringLiteral(" AND a.class = ?");
    params << className;
  }
  sql += QStringLiteral(" GROUP BY a.day, age ORDER BY a.day, age");
  std::vector<AttendanceHeadCount> out;
  for (const Row& r : db.query(sql, params)) {
    AttendanceHeadCount c;
    c.day = QDate::fromString(r.text("day"), Qt::ISODate);
    c.age = static_cast<int>(r.integer("age"));
    c.present = static_cast<int>(r.integer("present"));
    for (int m = 0; m < kMealCount; ++m) c.ate[m] = static_cast<int>(r.integer(QStringLiteral("m%1").arg(m)));
    out.push_back(c);
  }
  return out;
}

PeriodChildDays ChildDaysOfPeriod(Database& db, const QDate& from, const QDate& to, const MealShares& shares,
                                  const QString& className) {
  QString sql = QStringLiteral("SELECT day, count(*) AS present");
  for (int m = 0; m < kMealCount; ++m) sql += QStringLiteral(", sum((meals >> %1) & 1) AS m%1").arg(m);
  sql += QStringLiteral(" FROM Attendance WHERE day BETWEEN ? AND ? AND present = 1");
  QVariantList params{Iso(from), Iso(to)};
  if (!className.isEmpty()) {
    sql += QStringLiteral(" AND class = ?");
    params << className;
  }
  sql += QStringLiteral(" GROUP BY day ORDER BY day");
  PeriodChildDays out;
  for (const Row& r : db.query(sql, params)) {
    DayChildDays d;
    d.day = QDate::fromString(r.text("day"), Qt::ISODate);
    d.present = r.integer("present");
    for (int m = 0; m < kMealCount; ++m)
      if (shares.ticked[m])
        d.equivalent += static_cast<long double>(r.integer(QStringLiteral("m%1").arg(m))) * shares.percent[m] / 100;
    out.present += d.present;
    out.equivalent += d.equivalent;
    out.days.push_back(d);
  }
  return out;
}

PeriodPresence PresenceOfPeriod(Database& db, const QDate& from, const QDate& to) {
  PeriodPresence out;
  out.days = db.scalar(QStringLiteral("SELECT count(DISTINCT day) FROM Attendance WHERE day BETWEEN ? AND ? AND present = 1"),
                       {Iso(from), Iso(to)})
                 .toInt();
  const QString sql = QStringLiteral(
                          "SELECT %1 AS age, sum(s.性别 = ?) AS boys, sum(s.性别 = ?) AS girls "
                          "FROM Attendance a JOIN StudentInfo s ON s.编号 = a.number "
                          "WHERE a.day BETWEEN ? AND ? AND a.present = 1 GROUP BY age ORDER BY age")
                          .arg(QString::fromUtf8(kAgeOnDaySql));
  for (const Row& r : db.query(sql, {QStringLiteral("男"), QStringLiteral("女"), Iso(from), Iso(to)}))
    out.byAge.push_back({static_cast<int>(r.integer("age")), r.integer("boys"), r.integer("girls")});
  return out;
}

std::vector<MonthRecord> AttendanceOfMonth(Database& db, const QDate& anyDayOfMonth, const QString& className) {
  const QDate first(anyDayOfMonth.year(), anyDayOfMonth.month(), 1);
  const QDate last = first.addMonths(1).addDays(-1);
  QString sql = QStringLiteral(
      "SELECT class, day, number, present, absence FROM Attendance WHERE day BETWEEN ? AND ?");
  QVariantList params{Iso(first), Iso(last)};
  if (!className.isEmpty()) {
    sql += QStringLiteral(" AND class = ?");
    params << className;
  }
  std::vector<MonthRecord> out;
  auto cursor = db.openCursor(sql, params);
  while (!cursor->atEnd())
    for (const Row& r : cursor->fetch(4096))
      out.push_back({r.text("class"), QDate::fromString(r.text("day"), Qt::ISODate), r.text("number"), QString(),
                     r.integer("present") != 0, r.text("absence")});
  // The names once per child rather than once per day.
  QHash<QString, QString> names;
  for (const MonthRecord& m : out) names.insert(m.number, QString());
  for (const Row& r : db.query(QStringLiteral("SELECT 编号, 幼儿姓名 FROM StudentInfo")))
    if (names.contains(r.text("编号"))) names[r.text("编号")] = r.text("幼儿姓名");
  for (MonthRecord& m : out) m.name = names.value(m.number);
  return out;
}

std::vector<SickRecord> SickRecordsOfPeriod(Database& db, const QDate& from, const QDate& to) {
  std::vector<SickRecord> out;
  for (const Row& r : db.query(
           QStringLiteral("SELECT a.day AS day, a.class AS class, a.number AS number, s.幼儿姓名 AS name, "
                          "a.present AS present, a.absence AS absence, a.symptom AS symptom, "
                          "a.temperatureTenths AS temperature, a.finding AS finding "
                          "FROM Attendance a LEFT JOIN StudentInfo s ON s.编号 = a.number "
                          "WHERE a.day BETWEEN ? AND ? AND ((a.present = 0 AND a.absence = ?) OR a.temperatureTenths >= ?) "
                          "ORDER BY a.day, a.class, a.number"),
           {Iso(from), Iso(to), kSickLeave, kFeverTenths})) {
    SickRecord rec;
    rec.day = QDate::fromString(r.text("day"), Qt::ISODate);
    rec.className = r.text("class");
    rec.number = r.text("number");
    rec.name = r.text("name");
    rec.sickLeave = r.integer("present") == 0 && r.text("absence") == kSickLeave;
    rec.symptom = r.text("symptom");
    if (!r.isNull("temperature")) rec.temperatureTenths = static_cast<int>(r.integer("temperature"));
    rec.finding = r.text("finding");
    out.push_back(rec);
  }
  return out;
}
