#pragma once
#include <QString>
#include <QStringList>
#include <vector>

// How a child answers what was typed in the child picker, best first.
enum class ChildMatch {
  ExactNumber,     // "0012" or "12" for 0012
  ExactName,
  NameStart,
  NameContains,    // "浩然" finds 张浩然
  InitialsStart,   // "zhr" finds 张浩然 (the spell code of the name)
  NumberStart,     // "00" finds 0012
  None,
};

// Case and blanks around the text are ignored; an empty text matches nothing.
ChildMatch ClassifyChildMatch(const QString& typed, const QString& number, const QString& name);

// Positions of the children that match, best match first; within one kind of match
// the given order (by number) stays. An empty text lists every child in order.
std::vector<int> MatchingChildren(const QString& typed, const QStringList& numbers, const QStringList& names);
