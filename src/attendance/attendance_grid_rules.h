#pragma once
#include <vector>

#include "analysis/group_setup_rules.h"
#include "attendance/attendance_rules.h"

// The group analysis grid filled from the register: for each of the period's days and each
// age, the children who ate each ticked meal (per day and per meal entry); a day or age
// without a present child stays empty, as one nobody typed.
struct AttendanceGridFill {
  HeadCountCells cells;
  int youngest = 0;  // the ages found, for the set-up's age range (unchanged when none)
  int oldest = 0;
  long long childDays = 0;  // children present over the period, at the grid's ages
  long long outsideAges = 0;  // child-days at ages the grid has no block for
};
AttendanceGridFill HeadCountGridFromAttendance(const GroupSetup& setup, const std::vector<AttendanceHeadCount>& counts);
// "2025-03-10至2025-03-14没有出勤记录，请先在“出勤登记”中登记"
QString AttendanceGridEmptyText(const QDate& from, const QDate& to);
