#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

#include "analysis/meal_rules.h"

// Why a child is away: "" while present, else one of AbsenceReasons().
inline const QString kSickLeave = QStringLiteral("病假");
inline const QString kPersonalLeave = QStringLiteral("事假");
inline const QString kOtherAbsence = QStringLiteral("其他");
// "病假", "事假", "其他".
const QStringList& AbsenceReasons();
// Symptoms of a sick leave: "发热", "腹泻", "呕吐", "咳嗽", "皮疹", "其他".
const QStringList& SickLeaveSymptoms();
// Findings of the morning check: "正常", "发热", "皮疹", "咳嗽", "精神差", "其他".
const QStringList& MorningCheckFindings();

// Body temperatures are kept in tenths of a degree; 37.3 °C or more is a fever.
inline constexpr int kFeverTenths = 373;
inline constexpr int kLowestTemperatureTenths = 340;
inline constexpr int kHighestTemperatureTenths = 430;
inline bool IsFever(int tenths) { return tenths >= kFeverTenths; }
// "36.8" → 368; nullopt for text that is not a temperature of 34.0 to 43.0 with at most one
// decimal. Empty text is "not measured" (also nullopt; check for emptiness first).
std::optional<int> ParseTemperature(const QString& text);
QString TemperatureText(int tenths);  // 368 → "36.8"

// Meals a child ate: bit m for meal m of meal_rules.h.
using MealMask = int;
inline bool AteMeal(MealMask mask, int meal) { return (mask >> meal) & 1; }
MealMask MaskOfTicked(const std::array<bool, kMealCount>& ticked);

// One child on one day, as the register keeps it.
struct AttendanceEntry {
  QString number;      // the child's 编号
  QString className;   // the class the child was in on that day
  bool present = true;
  MealMask meals = 0;  // only while present
  QString absence;     // "" while present
  QString symptom;     // only with a sick leave
  std::optional<int> temperatureTenths;  // morning check, optional
  QString finding;                       // morning check, optional

  bool operator==(const AttendanceEntry&) const = default;
};

// Age in completed years on a day (a child born on 29 February turns a year older on 1 March
// in other years).
int AgeOnDay(const QDate& born, const QDate& day);

// "" when the day may be recorded; else the sentence (days after today are refused).
QString AttendanceDayProblem(const QDate& day, const QDate& today);
inline const QString kFutureAttendance = QStringLiteral("不能登记将来的出勤");
// "" when an entry is complete and consistent; else the sentence naming what is wrong.
QString AttendanceEntryProblem(const AttendanceEntry& entry);

// Percent of present child-days in all child-days, from unrounded counts; nullopt with none.
std::optional<long double> AttendanceRate(long long present, long long all);
