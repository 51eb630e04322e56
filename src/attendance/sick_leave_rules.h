#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The follow-up of illness: sick-leave absences and fevers at the morning check of a period,
// and the outbreak signal health staff must report.

struct SickRecord {
  QDate day;
  QString className, number, name;
  bool sickLeave = false;               // absent on sick leave (else: a fever at the morning check)
  QString symptom;                      // of a sick leave
  std::optional<int> temperatureTenths; // of the morning check
  QString finding;
};

// A class with this many children away with one symptom within this many days is a signal.
inline constexpr int kOutbreakChildren = 3;
inline constexpr int kOutbreakDays = 3;

struct OutbreakSignal {
  QString className, symptom;
  QDate from, to;       // the days the children were first away, widened while the signal lasts
  QStringList numbers;  // the children, by number
};
// Signals of the sick leaves (fevers at the morning check of children present take no part):
// per class and symptom, every window of kOutbreakDays days holding kOutbreakChildren or more
// children; overlapping windows are one signal. Ordered by first day, then class.
std::vector<OutbreakSignal> OutbreakSignals(const std::vector<SickRecord>& records);
// "中1 2025-03-10至2025-03-12 腹泻 4人，请按规定报告"
QString OutbreakText(const OutbreakSignal& signal);

struct ChildSickDays {
  QString number, name, className;
  int days = 0;  // days away on sick leave in the period
  QStringList symptoms;  // in order first met
};
std::vector<ChildSickDays> SickDaysPerChild(const std::vector<SickRecord>& records);
