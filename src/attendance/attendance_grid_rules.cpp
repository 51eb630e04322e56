/*
 * Turns per-day, per-age head counts from the attendance register into the group analysis grid,
 * along with the age range and the child-day totals that go with it.
 */
#include "attendance/attendance_grid_rules.h"

#include <algorithm>

AttendanceGridFill HeadCountGridFromAttendance(const GroupSetup& setup, const std::vector<AttendanceHeadCount>& counts) {
  AttendanceGridFill fill;
  fill.cells = setup.cells;
  ClearGrid(fill.cells);
  WriteGridLabels(fill.cells, setup.start);
  fill.youngest = setup.youngest;
  fill.oldest = setup.oldest;
  bool any = false;
  for (const AttendanceHeadCount& c : counts) {
    const qint64 dayIndex = setup.start.daysTo(c.day);
    if (dayIndex < 0 || dayIndex >= kPeriodDays || c.present <= 0) continue;
    if (c.age < 0 || c.age >= kAges) {
      fill.outsideAges += c.present;
      continue;
    }
    // Each age has a block of six rows, one per day of the period; for example, age 2 on the
    // period's third day (dayIndex 2) is row 6×2+2 = 14.
    const int row = 6 * c.age + static_cast<int>(dayIndex);
    for (int m = 0; m < kMealCount; ++m)
      fill.cells[row][kFirstMealColumn + m] = setup.meals.ticked[m] ? QString::number(c.ate[m]) : QString();
    fill.childDays += c.present;
    fill.youngest = any ? std::min(fill.youngest, c.age) : c.age;
    fill.oldest = any ? std::max(fill.oldest, c.age) : c.age;
    any = true;
  }
  return fill;
}

QString AttendanceGridEmptyText(const QDate& from, const QDate& to) {
  return QStringLiteral("%1至%2没有出勤记录，请先在“出勤登记”中登记")
      .arg(from.toString(Qt::ISODate), to.toString(Qt::ISODate));
}
