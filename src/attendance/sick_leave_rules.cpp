/*
 * Derives the sick-leave views from a list of SickRecord values. OutbreakSignals groups sick
 * leaves by class and symptom, slides a kOutbreakDays window over each group's days, and merges
 * overlapping qualifying windows into one signal. OutbreakText turns a signal into its warning
 * line. SickDaysPerChild counts each child's sick-leave records. Fever-only records are ignored
 * throughout.
 */
#include "attendance/sick_leave_rules.h"

#include <QMap>
#include <QSet>
#include <algorithm>

std::vector<OutbreakSignal> OutbreakSignals(const std::vector<SickRecord>& records) {
  // class, symptom → day → children away
  QMap<QPair<QString, QString>, QMap<QDate, QSet<QString>>> away;
  // The set per day means a child recorded twice on one day counts once toward the threshold.
  for (const SickRecord& r : records)
    if (r.sickLeave) away[{r.className, r.symptom}][r.day].insert(r.number);
  std::vector<OutbreakSignal> signals;
  for (auto group = away.cbegin(); group != away.cend(); ++group) {
    const QMap<QDate, QSet<QString>>& days = group.value();
    std::optional<OutbreakSignal> open;
    // Each recorded day starts a window through day + 2. Example: {A} on 3/10, {B} on 3/11, {C} on
    // 3/12 and {D} on 3/14 give a 3/10–3/12 window of A, B and C. The windows from 3/11 and 3/12
    // hold only two children.
    for (auto start = days.cbegin(); start != days.cend(); ++start) {
      const QDate last = start.key().addDays(kOutbreakDays - 1);
      QSet<QString> children;
      QDate lastDay = start.key();
      for (auto d = start; d != days.cend() && d.key() <= last; ++d) {
        children.unite(d.value());
        lastDay = d.key();
      }
      if (children.size() < kOutbreakChildren) continue;
      // A qualifying window that starts on or before the open signal's last day extends that
      // signal and adds new children. Otherwise the open signal is finished and a new one begins.
      if (open && start.key() <= open->to) {
        open->to = std::max(open->to, lastDay);
        for (const QString& n : children)
          if (!open->numbers.contains(n)) open->numbers << n;
        continue;
      }
      if (open) signals.push_back(*open);
      open = OutbreakSignal{group.key().first, group.key().second, start.key(), lastDay, QStringList(children.begin(), children.end())};
    }
    if (open) signals.push_back(*open);
  }
  for (OutbreakSignal& s : signals) s.numbers.sort();
  // Ties in first day and class keep no set order between symptoms.
  std::sort(signals.begin(), signals.end(), [](const OutbreakSignal& a, const OutbreakSignal& b) {
    return std::make_pair(a.from, a.className) < std::make_pair(b.from, b.className);
  });
  return signals;
}

// A one-day signal shows that day alone, and a longer one shows "from至to".
QString OutbreakText(const OutbreakSignal& s) {
  const QString days = s.from == s.to ? s.from.toString(Qt::ISODate)
                                      : QStringLiteral("%1至%2").arg(s.from.toString(Qt::ISODate), s.to.toString(Qt::ISODate));
  return QStringLiteral("%1 %2 %3 %4人，请按规定报告").arg(s.className, days, s.symptom).arg(s.numbers.size());
}

// Each sick-leave record adds one day. index keeps one entry per number in first-met order, so
// symptoms stay in the order first seen. The result lists most days first, with ties by number.
std::vector<ChildSickDays> SickDaysPerChild(const std::vector<SickRecord>& records) {
  std::vector<ChildSickDays> out;
  QMap<QString, int> index;
  for (const SickRecord& r : records) {
    if (!r.sickLeave) continue;
    int i = index.value(r.number, -1);
    if (i < 0) {
      i = static_cast<int>(out.size());
      index.insert(r.number, i);
      out.push_back({r.number, r.name, r.className, 0, {}});
    }
    ++out[i].days;
    if (!r.symptom.isEmpty() && !out[i].symptoms.contains(r.symptom)) out[i].symptoms << r.symptom;
  }
  std::sort(out.begin(), out.end(), [](const ChildSickDays& a, const ChildSickDays& b) {
    return a.days != b.days ? a.days > b.days : a.number < b.number;
  });
  return out;
}
