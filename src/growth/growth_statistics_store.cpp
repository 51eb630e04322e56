/*
 * Reads from SQL what the statistics and the at-risk register need, and records follow-up notes.
 * LoadStatisticsChildren yields one StatisticsChild per current child, carrying its latest
 * examination in the period. LoadAtRiskRegister gathers each child's whole examination history
 * oldest first and runs it through FollowRegister. It then attaches the date of that child's
 * latest TWRSF note.
 */
#include "growth/growth_statistics_store.h"

#include "growth/growth_rules.h"
#include "growth/growth_store.h"

namespace {

std::optional<double> OptionalNumber(const Row& r, const QString& name) {
  return r.isNull(name) ? std::nullopt : std::optional<double>(r.number(name));
}

// Age is counted from birth to examination, and days are 0 when either date is invalid. Missing
// z-scores stay empty rather than 0.
ConditionMeasures MeasuresOf(const Row& r, const QDate& birth, const QDate& exam) {
  ConditionMeasures m;
  m.ageMonths = MonthCount(birth, exam);
  m.ageDays = birth.isValid() && exam.isValid() ? birth.daysTo(exam) : 0;
  m.HAZ = OptionalNumber(r, QStringLiteral("HAZ"));
  m.WAZ = OptionalNumber(r, QStringLiteral("WAZ"));
  m.WHZ = OptionalNumber(r, QStringLiteral("WHZ"));
  m.BAZ = OptionalNumber(r, QStringLiteral("BAZ"));
  m.haemoglobin = int(r.integer(QStringLiteral("XSS")));
  return m;
}

}  // namespace

// Dates compare on their first 10 characters, so values stored with a time still fall inside the
// period. Ties on one day go to the highest id. The LEFT JOIN keeps children with no examination;
// their tjid is null, so they count only as expected.
QList<StatisticsChild> LoadStatisticsChildren(Database& db, const QString& classPattern, const QDate& from,
                                              const QDate& to) {
  // One row per child: the latest examination of the period picked by the index on 编号.
  const Rows rows = db.query(
      QStringLiteral("SELECT b.iuk, b.编号, b.幼儿姓名, b.性别, b.班级类别, b.出生年月, a.id AS tjid, a.TJRQ, a.HAZ, "
                     "a.WAZ, a.WHZ, a.BAZ, a.XSS FROM StudentInfo b LEFT JOIN TGFY a ON a.id = "
                     "(SELECT t.id FROM TGFY t WHERE t.编号 = b.编号 AND substr(t.TJRQ, 1, 10) BETWEEN ? AND ? "
                     "ORDER BY substr(t.TJRQ, 1, 10) DESC, t.id DESC LIMIT 1) "
                     "WHERE b.状态 = 1 AND b.班级类别 LIKE ? ESCAPE '\\' ORDER BY b.iuk"),
      {from.toString(Qt::ISODate), to.toString(Qt::ISODate), classPattern});
  QList<StatisticsChild> out;
  qint64 lastChild = -1;
  for (const Row& r : rows) {
    const qint64 iuk = r.integer(QStringLiteral("iuk"));
    // A new iuk starts a new child, and out.isEmpty() also catches the first row.
    if (iuk != lastChild || out.isEmpty()) {
      StatisticsChild c;
      c.number = r.text(QStringLiteral("编号"));
      c.name = r.text(QStringLiteral("幼儿姓名"));
      c.sex = r.text(QStringLiteral("性别"));
      c.classCategory = r.text(QStringLiteral("班级类别"));
      c.birth = StoredDate(r.value(QStringLiteral("出生年月")));
      out.append(c);
      lastChild = iuk;
    }
    if (r.isNull(QStringLiteral("tjid"))) continue;
    StatisticsChild& c = out.last();
    c.examined = true;
    c.examDate = StoredDate(r.value(QStringLiteral("TJRQ")));
    c.measures = MeasuresOf(r, c.birth, c.examDate);
  }
  return out;
}

QList<AtRiskEntry> LoadAtRiskRegister(Database& db, const QString& classPattern) {
  // The inner join leaves out children with no examination at all. Rows come per child, oldest
  // first, as FollowRegister needs.
  const Rows rows = db.query(
      QStringLiteral("SELECT b.iuk, b.编号, b.幼儿姓名, b.性别, b.班级类别, b.出生年月, a.TJRQ, a.HAZ, a.WAZ, a.WHZ, "
                     "a.BAZ, a.XSS FROM StudentInfo b JOIN TGFY a ON a.编号 = b.编号 "
                     "WHERE b.状态 = 1 AND b.班级类别 LIKE ? ESCAPE '\\' "
                     "ORDER BY b.iuk, substr(a.TJRQ, 1, 10), a.id"),
      {classPattern});
  QHash<QString, QDate> lastNotes;
  for (const Row& r : db.query(QStringLiteral("SELECT 编号, MAX(substr(SFRQ, 1, 10)) AS d FROM TWRSF GROUP BY 编号")))
    lastNotes.insert(r.text(QStringLiteral("编号")), StoredDate(r.value(QStringLiteral("d"))));

  QList<AtRiskEntry> out;
  QList<RegisterExamination> history;
  const Row* first = nullptr;
  // Ends one child's history. Only a child whose history opened a stay is listed, and the history
  // is cleared either way. A child with no note keeps an invalid lastNote.
  auto finish = [&] {
    if (!first) return;
    if (auto stay = FollowRegister(history)) {
      AtRiskEntry e{first->text(QStringLiteral("编号")), first->text(QStringLiteral("幼儿姓名")),
                    first->text(QStringLiteral("性别")), first->text(QStringLiteral("班级类别")), *stay, {}};
      e.lastNote = lastNotes.value(e.number);
      out.append(e);
    }
    history.clear();
  };
  for (const Row& r : rows) {
    // first points into rows, which is not changed during the loop, so it marks the current child
    // until iuk changes.
    if (!first || first->integer(QStringLiteral("iuk")) != r.integer(QStringLiteral("iuk"))) {
      finish();
      first = &r;
    }
    const QDate birth = StoredDate(r.value(QStringLiteral("出生年月")));
    const QDate exam = StoredDate(r.value(QStringLiteral("TJRQ")));
    const ConditionMeasures m = MeasuresOf(r, birth, exam);
    history.append({exam, m.ageMonths, FindConditions(m)});
  }
  // The last child has no following row to trigger finish, so it is finished here.
  finish();
  return out;
}

Rows FollowUpNotes(Database& db, const QString& number) {
  return db.query(QStringLiteral("SELECT substr(SFRQ, 1, 10) AS SFRQ, SFJL, CZY FROM TWRSF WHERE 编号 = ? "
                                 "ORDER BY substr(SFRQ, 1, 10) DESC, id DESC"),
                  {number});
}

void AddFollowUpNote(Database& db, const QString& number, const QDate& date, const QString& text,
                     const QString& operatorName) {
  db.exec(QStringLiteral("INSERT INTO TWRSF (编号, SFRQ, SFJL, CZY) VALUES (?, ?, ?, ?)"),
          {number, date.toString(Qt::ISODate), text, operatorName});
}
