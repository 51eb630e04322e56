#pragma once
#include <QDate>
#include <QString>
#include <array>
#include <vector>

#include "analysis/meal_rules.h"
#include "attendance/attendance_rules.h"
#include "attendance/attendance_sheet_rules.h"
#include "attendance/sick_leave_rules.h"
#include "data/database.h"

// Attendance(day, number, class, present, meals, absence, symptom, temperatureTenths,
// finding): one row per child (编号) and day (ISO text), primary key (day, number).
inline constexpr const char* kAttendanceTable = "Attendance";

// A child of a class who is in the kindergarten on a day (entered on or before it, not left
// before it), ordered by 编号.
struct ClassDayChild {
  QString number, name, sex;
  QDate born;
};
std::vector<ClassDayChild> ChildrenOfClassOn(Database& db, const QString& className, const QDate& day);
// Classes that have a child in the kindergarten today or a recorded day, in the register's order.
QStringList AttendanceClasses(Database& db);

// The rows of one class and day as saved (empty when the day was not recorded).
std::vector<AttendanceEntry> AttendanceOfClassDay(Database& db, const QString& className, const QDate& day);
// Saves a class's day in one transaction (with its line in the operation log): the class's
// earlier rows of that day are replaced. "" when saved; else the sentence, nothing changed
// (a day after today, an incomplete entry).
QString SaveClassDay(Database& db, const QString& className, const QDate& day,
                     const std::vector<AttendanceEntry>& entries);

// Writes the rows of a day as they are (entry.className is the class), without checks or a
// line in the log, inside the caller's transaction: the demo kindergarten and fixtures.
void AppendAttendanceRows(Database& db, const QDate& day, const std::vector<AttendanceEntry>& entries);

// Head counts for the group analysis (AttendanceHeadCount): per day and age in completed
// years on that day, the children present and, per meal, how many of them ate it. Days and
// ages without a present child are left out; ordered by day, then age.
// Of the whole kindergarten, or of one class when className is given.
std::vector<AttendanceHeadCount> AttendanceHeadCounts(Database& db, const QDate& from, const QDate& to,
                                                      const QString& className = {});

// Child-days for the food accounts: per recorded day the children present and the
// equivalent child-days (Σ children who ate a meal × its share / 100, ticked meals only),
// and both summed over the period. Unrounded; the caller rounds once for display.
struct DayChildDays {
  QDate day;
  long long present = 0;
  long double equivalent = 0;
};
struct PeriodChildDays {
  std::vector<DayChildDays> days;
  long long present = 0;
  long double equivalent = 0;
};
PeriodChildDays ChildDaysOfPeriod(Database& db, const QDate& from, const QDate& to, const MealShares& shares,
                                  const QString& className = {});

// Children present by age and sex over a period, and the number of days with anyone present.
PeriodPresence PresenceOfPeriod(Database& db, const QDate& from, const QDate& to);

// The recorded child-days of a month, of one class or of all (className empty), with the
// children's names, in no particular order (the sheet orders classes and children).
std::vector<MonthRecord> AttendanceOfMonth(Database& db, const QDate& anyDayOfMonth, const QString& className = {});

// Sick-leave absences and fevers at the morning check (kFeverTenths or more) of a period,
// ordered by day, class and number.
std::vector<SickRecord> SickRecordsOfPeriod(Database& db, const QDate& from, const QDate& to);
