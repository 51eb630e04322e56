/*
 * Reads and writes the Attendance table, on its own or joined with StudentInfo on 编号 = number.
 * ChildrenOfClassOn and AttendanceClasses supply the children and classes a register can be filled
 * for, AttendanceOfClassDay loads a class-day as saved, and SaveClassDay checks entries before
 * replacing that class-day in one logged change. AttendanceHeadCounts and ChildDaysOfPeriod total
 * only present rows, and count meals by reading single bits of the stored meals mask. Days travel
 * as ISO text, so SQL range tests and ordering on them are plain string comparisons.
 */
#include "attendance/attendance_store.h"

#include <QHash>

#include "children/child_rules.h"
#include "data/clock.h"
#include "data/operation_log.h"

namespace {

// yyyy-MM-dd text sorts in the same order as the dates, which is why BETWEEN, <= and ORDER BY on
// these strings work in every query here.
QString Iso(const QDate& d) { return d.toString(Qt::ISODate); }

// Age in completed years of the row's child on the row's day, from the ISO texts.
const char* const kAgeOnDaySql =
    "(CAST(substr(a.day,1,4) AS INTEGER) - CAST(substr(s.出生年月,1,4) AS INTEGER)"
    " - (substr(a.day,6,5) < substr(s.出生年月,6,5)))";

}  // namespace

// The first ten characters of 入园日期 and 离园日期 are compared, so stored values with a time part still
// match a bare day. Example: a child with 离园日期 2024-06-30 is listed for 2024-06-30 and dropped
// from 2024-07-01. A missing entry date lets the child in from any day. born comes from the first
// ten characters of 出生年月 and is an invalid QDate when that text is not ISO.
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

// The UNION also keeps a class that now has no children but still has saved attendance. Empty
// class names are skipped.
QStringList AttendanceClasses(Database& db) {
  QStringList present;
  for (const Row& r : db.query(QStringLiteral("SELECT DISTINCT 班级类别 AS c FROM StudentInfo WHERE 状态 <> ? "
                                              "UNION SELECT DISTINCT class FROM Attendance"),
                               {ChildStatus::Left}))
    if (!r.text("c").isEmpty()) present << r.text("c");
  // Known categories come first, in ClassCategories order. removeAll takes each match out of
  // present, so only unknown names are left, and these follow sorted by text. Example: {中1, 自定义,
  // 小2} gives 小2, 中1, 自定义.
  QStringList ordered;
  for (const QString& c : ClassCategories())
    if (present.removeAll(c) > 0) ordered << c;
  present.sort();
  return ordered + present;
}

// Rows come back ordered by number. temperatureTenths stays unset when the column is NULL, and
// meals is the stored integer cast back to the mask.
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

// Every check runs before the database is touched, and the first problem found is returned. An
// entry's problem is prefixed with its number, as "编号：problem".
QString SaveClassDay(Database& db, const QString& className, const QDate& day,
                     const std::vector<AttendanceEntry>& entries) {
  if (const QString p = AttendanceDayProblem(day, Today()); !p.isEmpty()) return p;
  if (className.trimmed().isEmpty()) return QStringLiteral("请选择班级");
  for (const AttendanceEntry& e : entries) {
    if (e.number.isEmpty()) return QStringLiteral("幼儿编号不能为空");
    if (const QString p = AttendanceEntryProblem(e); !p.isEmpty()) return QStringLiteral("%1：%2").arg(e.number, p);
  }
  const QString dayText = Iso(day);
  // The log line names the class, the day and the entry count, for example "中1 2024-03-11（25人）".
  LoggedChange(db, QStringLiteral("出勤登记"), QStringLiteral("%1 %2（%3人）").arg(className, dayText).arg(entries.size()),
               [&] {
                 // Deleting first removes rows of children no longer in entries. Because the key
                 // is (day, number), INSERT OR REPLACE also takes over a row the same child has
                 // that day under another class. A number repeated in entries keeps its last
                 // entry.
                 db.exec(QStringLiteral("DELETE FROM Attendance WHERE day = ? AND class = ?"), {dayText, className});
                 const QString insert = QStringLiteral(
                     "INSERT OR REPLACE INTO Attendance (day, number, class, present, meals, absence, symptom, "
                     "temperatureTenths, finding) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
                 for (const AttendanceEntry& e : entries)
                   db.exec(insert, {dayText, e.number, className, e.present ? 1 : 0, e.present ? e.meals : 0,
                                    e.absence, e.symptom,
                                    e.temperatureTenths ? QVariant(*e.temperatureTenths) : QVariant(),
                                    e.finding});
               });
  return {};
}

std::vector<AttendanceHeadCount> AttendanceHeadCounts(Database& db, const QDate& from, const QDate& to,
                                                      const QString& className) {
  // The age term subtracts one when the day's month-day text sorts before the birthday's. Example:
  // day 2024-03-10, born 2020-05-01 gives 4 − 1 = 3.
  QString sql = QStringLiteral("SELECT a.day AS day, %1 AS age, count(*) AS present").arg(QString::fromUtf8(kAgeOnDaySql));
  // Column m<n> counts the rows whose meals bit n is set. Example: meals 5 (binary 101) counts
  // toward m0 and m2.
  for (int m = 0; m < kMealCount; ++m) sql += QStringLiteral(", sum((a.meals >> %1) & 1) AS m%1").arg(m);
  // The inner join drops attendance rows whose number has no StudentInfo row, since no birth date
  // means no age.
  sql += QStringLiteral(" FROM Attendance a JOIN StudentInfo s ON s.编号 = a.number "
                        "WHERE a.day BETWEEN ? AND ? AND a.present = 1");
  QVariantList params{Iso(from), Iso(to)};
  if (!className.isEmpty()) {
    sql += QStringLiteral(" AND a.class = ?");
    params << className;
  }
  // Grouping by day and age leaves out any pair with no present child.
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

// There is no join, so present rows are counted even when the child has no StudentInfo row. Only
// days with at least one present row appear in days.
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
    // Only ticked meals add to the total. Example: 20 ate meal 0 at 30% and 18 ate meal 1 at 40%,
    // so equivalent is 6 + 7.2 = 13.2. long double keeps the sum unrounded.
    for (int m = 0; m < kMealCount; ++m)
      if (shares.ticked[m])
        d.equivalent += static_cast<long double>(r.integer(QStringLiteral("m%1").arg(m))) * shares.percent[m] / 100;
    // The period totals are running sums of the per-day values.
    out.present += d.present;
    out.equivalent += d.equivalent;
    out.days.push_back(d);
  }
  return out;
}
