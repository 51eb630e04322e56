/*
 * Implements the register's fixed choice lists and its checks. Temperatures are parsed into whole
 * tenths and printed back, ticked meals are packed into a bit mask, and ages are counted in
 * completed years. Two checks return the sentences that refuse a future day or an inconsistent
 * entry. Each list is built once in a function-local static and returned by reference.
 */
#include "attendance/attendance_rules.h"

#include <QRegularExpression>

const QStringList& AbsenceReasons() {
  static const QStringList names{kSickLeave, kPersonalLeave, kOtherAbsence};
  return names;
}

const QStringList& SickLeaveSymptoms() {
  static const QStringList names{QStringLiteral("发热"), QStringLiteral("腹泻"), QStringLiteral("呕吐"),
                                 QStringLiteral("咳嗽"), QStringLiteral("皮疹"), QStringLiteral("其他")};
  return names;
}

const QStringList& MorningCheckFindings() {
  static const QStringList names{QStringLiteral("正常"), QStringLiteral("发热"),   QStringLiteral("皮疹"),
                                 QStringLiteral("咳嗽"), QStringLiteral("精神差"), QStringLiteral("其他")};
  return names;
}

std::optional<int> ParseTemperature(const QString& text) {
  // Whole tenths from the digits, never through a binary fraction.
  static const QRegularExpression form(QStringLiteral("^(\\d{2})(?:\\.(\\d))?$"));
  const auto match = form.match(text.trimmed());
  if (!match.hasMatch()) return std::nullopt;
  // "36.8" gives 36*10+8 = 368 and "37" gives 370. Exactly two whole digits are required, so "9.5"
  // or "100" never match.
  const int tenths = match.captured(1).toInt() * 10 + (match.captured(2).isEmpty() ? 0 : match.captured(2).toInt());
  if (tenths < kLowestTemperatureTenths || tenths > kHighestTemperatureTenths) return std::nullopt;
  return tenths;
}

QString TemperatureText(int tenths) {
  // 368 splits into 368/10 = 36 and 368%10 = 8, giving "36.8".
  return QStringLiteral("%1.%2").arg(tenths / 10).arg(tenths % 10);
}

MealMask MaskOfTicked(const std::array<bool, kMealCount>& ticked) {
  MealMask mask = 0;
  for (int m = 0; m < kMealCount; ++m)
    if (ticked[m]) mask |= 1 << m;
  return mask;
}

int AgeOnDay(const QDate& born, const QDate& day) {
  int age = day.year() - born.year();
  // For a child born on 10 May 2020, on 9 May 2024 the year gap is 4, but the birthday has not
  // come yet, so the age is 3.
  if (day.month() < born.month() || (day.month() == born.month() && day.day() < born.day())) --age;
  return age;
}

QString AttendanceDayProblem(const QDate& day, const QDate& today) {
  if (!day.isValid()) return QStringLiteral("请输入正确的日期");
  if (day > today) return kFutureAttendance;
  return {};
}

QString AttendanceEntryProblem(const AttendanceEntry& e) {
  // The checks run in order and the first failure is returned, so an absent child with no reason
  // reports the reason before any meal or temperature problem.
  if (e.present) {
    if (!e.absence.isEmpty() || !e.symptom.isEmpty()) return QStringLiteral("出勤的幼儿不填缺勤原因");
  } else {
    if (!AbsenceReasons().contains(e.absence)) return QStringLiteral("请选择缺勤原因（病假、事假或其他）");
    if (e.absence == kSickLeave && !SickLeaveSymptoms().contains(e.symptom))
      return QStringLiteral("病假请选择症状（发热、腹泻、呕吐、咳嗽、皮疹或其他）");
    if (e.absence != kSickLeave && !e.symptom.isEmpty()) return QStringLiteral("只有病假填写症状");
    if (e.meals != 0) return QStringLiteral("缺勤的幼儿没有用餐");
  }
  if (e.temperatureTenths &&
      (*e.temperatureTenths < kLowestTemperatureTenths || *e.temperatureTenths > kHighestTemperatureTenths))
    return QStringLiteral("体温必须在34.0到43.0℃之间，保留一位小数");
  if (!e.finding.isEmpty() && !MorningCheckFindings().contains(e.finding))
    return QStringLiteral("晨检结果请从列表中选择");
  return {};
}

std::optional<long double> AttendanceRate(long long present, long long all) {
  // No recorded child-days gives nullopt instead of a division by zero; 27 present of 30 gives 90.
  if (all <= 0) return std::nullopt;
  return static_cast<long double>(present) * 100 / all;
}
