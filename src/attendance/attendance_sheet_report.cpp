/*
 * Builds a month sheet's columns: class, number and name, then one narrow column per day named
 * d1…dN, then the days-present count.
 */
#include "attendance/attendance_sheet_report.h"

QList<DatasetField> MonthSheetFields(int days) {
  QList<DatasetField> fields{{"class", QStringLiteral("班级"), 6, {}},
                             {"number", QStringLiteral("编号"), 6, {}},
                             {"name", QStringLiteral("姓名"), 10, {}}};
  for (int d = 1; d <= days; ++d) fields.append({QStringLiteral("d%1").arg(d), QString::number(d), 3, {}});
  fields.append({"present", QStringLiteral("出勤天数"), 8, {}});
  return fields;
}
