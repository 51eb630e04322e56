#include "attendance/attendance_demo.h"

#include <QHash>
#include <QMap>
#include <QRandomGenerator>
#include <QSet>
#include <algorithm>
#include <vector>

#include "analysis/meal_rules.h"
#include "attendance/attendance_store.h"
#include "children/child_rules.h"
#include "data/database.h"

namespace {

struct DemoChild {
  QString number;
  QDate entered;
};

// Symptoms of a sick leave, in tenths of the sick leaves.
QString DrawSymptom(QRandomGenerator& rng) {
  static const char* const pool[] = {"发热", "发热", "发热", "咳嗽", "咳嗽", "咳嗽", "腹泻", "呕吐", "皮疹", "其他"};
  return QString::fromUtf8(pool[rng.bounded(int(std::size(pool)))]);
}

// The third weekday of a run of three consecutive weekdays ending about two weeks before today.
QDate ClusterStart(const QDate& today) {
  QDate d = today.addDays(-14);
  while (d.dayOfWeek() > 3) d = d.addDays(-1);  // Monday to Wednesday: three weekdays follow
  return d;
}

}  // namespace

long long FillDemoAttendance(Database& db, const QDate& today, int months, quint32 seed) {
  QRandomGenerator rng(seed);
  QMap<QString, std::vector<DemoChild>> classes;
  for (const Row& r : db.query(QStringLiteral("SELECT 编号, 班级类别, substr(入园日期,1,10) AS entered FROM StudentInfo "
                                              "WHERE 状态 = ? ORDER BY 编号"),
                               {ChildStatus::Present}))
    classes[r.text("班级类别")].push_back({r.text("编号"), QDate::fromString(r.text("entered"), Qt::ISODate)});
  if (classes.isEmpty()) return 0;

  // The cluster: four children of the middle class away with 腹泻 over three weekdays.
  const QStringList names = classes.keys();
  const QString clusterClass = names.contains(QStringLiteral("中1")) ? QStringLiteral("中1") : names.front();
  const QDate clusterStart = ClusterStart(today);
  QHash<QString, QSet<QDate>> clusterDays;  // number → days away
  {
    const std::vector<DemoChild>& kids = classes[clusterClass];
    const int n = std::min<int>(4, static_cast<int>(kids.size()));
    for (int k = 0; k < n; ++k) {
      const QDate first = clusterStart.addDays(k < 2 ? 0 : k - 1);
      clusterDays[kids[k].number] << first << first.addDays(1);
    }
  }

  const MealMask served = MaskOfTicked(DefaultGroupMealShares().ticked);
  const QDate start = today.addMonths(-months);
  // 5 % … 15 % away, by class.
  QHash<QString, double> rate;
  for (int i = 0; i < names.size(); ++i)
    rate.insert(names[i], 0.05 + 0.10 * (names.size() > 1 ? double(i) / (names.size() - 1) : 0.5));
  // Sick leaves of the last days by class and symptom, so that chance makes no cluster.
  QHash<QString, QHash<QString, QMap<QDate, QSet<QString>>>> recent;
  long long written = 0;
  std::vector<AttendanceEntry> entries;
  // Day by day, so that the rows arrive in the order of the table's key.
  for (QDate day = start; day <= today; day = day.addDays(1)) {
    if (day.dayOfWeek() > 5) continue;
    entries.clear();
    for (auto c = classes.cbegin(); c != classes.cend(); ++c) {
      for (const DemoChild& child : c.value()) {
        if (child.entered.isValid() && child.entered > day) continue;
        AttendanceEntry e;
        e.number = child.number;
        e.className = c.key();
        const bool planted = c.key() == clusterClass && clusterDays.value(child.number).contains(day);
        if (planted || rng.generateDouble() < rate.value(c.key())) {
          e.present = false;
          const double why = rng.generateDouble();
          e.absence = planted || why < 0.55 ? kSickLeave : why < 0.95 ? kPersonalLeave : kOtherAbsence;
          if (e.absence == kSickLeave) {
            e.symptom = planted ? QStringLiteral("腹泻") : DrawSymptom(rng);
            // Three children with one symptom within three days would be a signal.
            QSet<QString> near{e.number};
            auto& days = recent[c.key()][e.symptom];
            for (auto d = days.lowerBound(day.addDays(-2)); d != days.end(); ++d) near.unite(d.value());
            if (!planted && near.size() >= 3) {
              e.absence = kPersonalLeave;
              e.symptom.clear();
            } else {
              days[day] << e.number;
            }
          }
        } else {
          e.meals = rng.bounded(100) < 3 ? served & ~(1 << kBreakfast) : served;
          // Most mornings normal; now and then a child warm at the check.
          if (rng.bounded(200) == 0) {
            e.temperatureTenths = 373 + rng.bounded(10);
            e.finding = QStringLiteral("发热");
          } else {
            e.temperatureTenths = 362 + rng.bounded(8);
            e.finding = QStringLiteral("正常");
          }
        }
        entries.push_back(std::move(e));
      }
    }
    std::sort(entries.begin(), entries.end(),
              [](const AttendanceEntry& a, const AttendanceEntry& b) { return a.number < b.number; });
    AppendAttendanceRows(db, day, entries);
    written += static_cast<long long>(entries.size());
  }
  return written;
}
