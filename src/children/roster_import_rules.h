#pragma once
#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

#include "children/child_rules.h"
#include "children/roster_file.h"

// One data row of a roster: its line in the file, the child it describes and what
// keeps it out of the register ("" when it can be added).
struct RosterRow {
  int line = 0;
  ChildRecord child;
  QString problem;
};

struct RosterCheck {
  QList<RosterRow> rows;
  QString problem;  // the file as a whole cannot be imported (a required column missing)
};

// Reads the title row (姓名, 性别, 出生日期, 班级 required, in any order; the register's
// other columns optional; unknown columns ignored) and checks every later row: a
// missing name or class, a sex other than 男/女, an unreadable or missing birth date,
// a child registered with the same name and birth date, or the same child earlier in
// the file. Blank rows are left out. Entry date: the column when given, else today.
RosterCheck CheckRoster(const RosterTable& table, const QSet<QString>& registered, const QDate& today);
QList<ChildRecord> GoodRosterChildren(const QList<RosterRow>& rows);

// "2021-03-05", "2021/3/5", "2021.3.5", "2021年3月5日", "20210305", or a spreadsheet
// date serial number (days after 1899-12-30; a time part is ignored).
std::optional<QDate> ParseRosterDate(const QString& text);
