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
  // The category a class name written out stands for ("小一班" → "小1"); set when the
  // class is not a category and one is obvious. Applied only when the user agrees.
  QString suggestedClass;
};

struct RosterCheck {
  QList<RosterRow> rows;
  QString problem;  // the file as a whole cannot be imported (a required column missing)
};

// Reads the title row (姓名, 性别, 出生日期, 班级 required, in any order; the register's
// other columns optional; unknown columns ignored) and checks every later row: a
// missing name or class, a class that is not one of the 44 categories, a sex other than
// 男/女, an unreadable or missing birth date, a birth after today or after the entry
// date, a child older than 8 years at entry, a text longer than its register column, a
// child registered with the same name and birth date, or the same child earlier in the
// file. Blank rows are left out. Entry date: the column when given, else today.
// mapClassNames: classes written out take the category they stand for ("小一班" → "小1").
RosterCheck CheckRoster(const RosterTable& table, const QSet<QString>& registered, const QDate& today,
                        bool mapClassNames = false);
// True when some row's class could take a category (the preview then offers it).
bool HasClassSuggestions(const QList<RosterRow>& rows);
inline constexpr int kMaxEntryAgeYears = 8;
QList<ChildRecord> GoodRosterChildren(const QList<RosterRow>& rows);

// "2021-03-05", "2021/3/5", "2021.3.5", "2021年3月5日", "20210305", or a spreadsheet
// date serial number (days after 1899-12-30; a time part is ignored) of a day from 1950
// to 2099: a bare year such as 2019 is no date.
std::optional<QDate> ParseRosterDate(const QString& text);
