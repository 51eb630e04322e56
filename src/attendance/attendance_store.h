#pragma once
#include <QDate>
#include <QString>
#include <array>
#include <vector>

#include "analysis/meal_rules.h"
#include "attendance/attendance_rules.h"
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

// Head counts for the group analysis: per day and age in completed years on that day, the
// children present and, per meal, how many of them ate it. Days and ages without a
// present child are left out; ordered by day, then age.
struct AttendanceHeadCount {
  QDate day;
  int age = 0;
  int present = 0;
  std::array<int, kMealCount> ate{};
};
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
