#pragma once
#include <QDate>
#include <vector>

#include "analysis/group_report_rules.h"
#include "analysis/group_setup_rules.h"
#include "analysis/intake_evaluation_rules.h"
#include "attendance/attendance_store.h"
#include "data/database.h"

// The dietary survey by the bookkeeping method: the food the store room issued for the
// meals over a period, divided by the child-days fed, analysed as the group analysis
// analyses a group's intake. The head counts are the period's totals per age and meal
// (the grid without per-day entry), so the equivalent head count is the grid's own.

// The group set-up of a period: ages from the youngest to the oldest present, each age's
// total row holding the children who ate each meal summed over the days (ages above 6
// counted as 6). The start is the first day; the meals are the default shares.
GroupSetup SurveySetup(const std::vector<AttendanceHeadCount>& counts, const QDate& from);

struct DietSurvey {
  QDate from, to;
  GroupSetup setup;
  std::vector<IntakeRow> rows;  // grams for all children over the period, value at moving-average prices
  long long childDays = 0;      // children present, summed over the days
  ReportPeriodNote note() const;
};
// Reads the period; FailWith when the days are the wrong way round, no food was issued
// for the meals ("所选期间没有膳食出库记录") or no attendance was recorded.
DietSurvey ReadDietSurvey(Database& db, const QDate& from, const QDate& to);
