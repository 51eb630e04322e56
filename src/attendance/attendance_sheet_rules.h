#pragma once
#include <QDate>
#include <QString>
#include <optional>
#include <vector>

#include "data/database.h"

// The monthly attendance sheet of a class: children × days with marks, each child's days
// present, the class's rate per day and for the month.

// One recorded child-day, as the sheet reads it.
struct MonthRecord {
  QString className;
  QDate day;
  QString number;
  QString name;
  bool present = true;
  QString absence;
};

// "√" present, "病" sick leave, "事" personal leave, "其" another absence.
QString AttendanceMark(bool present, const QString& absence);

struct SheetChild {
  QString number, name;
  std::vector<QString> marks;  // per day of the month, "" when not recorded
  int daysPresent = 0;
  int daysRecorded = 0;
};
struct ClassMonthSheet {
  QString className;
  QDate first;  // first day of the month
  int days = 0;
  std::vector<SheetChild> children;  // by number
  std::vector<long long> presentPerDay, recordedPerDay;
  long long present = 0, recorded = 0;
  std::optional<long double> dayRate(int day) const;  // percent, unrounded; nullopt when none recorded
  std::optional<long double> monthRate() const;
};
// One sheet per class found in the records (records ordered or not), classes in the order met.
std::vector<ClassMonthSheet> BuildMonthSheets(const QDate& anyDayOfMonth, const std::vector<MonthRecord>& records);

// "2025年3月"
QString MonthText(const QDate& anyDayOfMonth);
// "2025年3月没有出勤记录" (and the class when one was chosen).
QString NoMonthRecordsText(const QDate& anyDayOfMonth, const QString& className);
// A rate as shown: one decimal and "%", "—" for none.
QString RateText(const std::optional<long double>& rate);

// The sheet as the report prints it (A4 landscape, every class one after the other).
QString MonthSheetHtml(const std::vector<ClassMonthSheet>& sheets, const QString& kindergarten);
// The sheet as the spreadsheet holds it: 班级, 编号, 姓名, d1 … dN, 出勤天数, then each class's
// rate row. Field names "class", "number", "name", "d1"…, "present".
Rows MonthSheetRows(const std::vector<ClassMonthSheet>& sheets);
