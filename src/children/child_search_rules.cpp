/*
 * Ranks children against what was typed in the child picker. ClassifyChildMatch tests the kinds of
 * match in the order of the ChildMatch enum and returns the first that holds, so each child gets
 * only its best kind. MatchingChildren classifies every child and stable-sorts the matching
 * positions by that kind, so children of one kind keep the order they were given in.
 */
#include "children/child_search_rules.h"

#include <algorithm>

#include "food/spell_rules.h"

namespace {

// "12" and "0012" are the same number once both are all digits.
bool SameNumber(const QString& typed, const QString& number) {
  // The literal test comes first, so a number containing letters can still match itself exactly.
  if (typed.compare(number, Qt::CaseInsensitive) == 0) return true;
  bool typedDigits = false, numberDigits = false;
  const qulonglong a = typed.toULongLong(&typedDigits), b = number.toULongLong(&numberDigits);
  // Both texts must parse as whole numbers: "12" against "0012" compares 12 with 12; "12a" parses
  // as neither, so only the literal test above can match it.
  return typedDigits && numberDigits && a == b;
}

}  // namespace

ChildMatch ClassifyChildMatch(const QString& typed, const QString& number, const QString& name) {
  const QString t = typed.trimmed();
  if (t.isEmpty()) return ChildMatch::None;
  const QString n = number.trimmed(), who = name.trimmed();
  if (SameNumber(t, n)) return ChildMatch::ExactNumber;
  if (who.compare(t, Qt::CaseInsensitive) == 0) return ChildMatch::ExactName;
  if (who.startsWith(t, Qt::CaseInsensitive)) return ChildMatch::NameStart;
  if (who.contains(t, Qt::CaseInsensitive)) return ChildMatch::NameContains;
  // Tried only after every name test, so a name that already contains the typed text ranks as a
  // name match, not by its initials.
  if (!who.isEmpty() && MakeSpellCode(who, 0).startsWith(t, Qt::CaseInsensitive)) return ChildMatch::InitialsStart;
  if (n.startsWith(t, Qt::CaseInsensitive)) return ChildMatch::NumberStart;
  return ChildMatch::None;
}

std::vector<int> MatchingChildren(const QString& typed, const QStringList& numbers, const QStringList& names) {
  const int count = static_cast<int>(numbers.size());
  std::vector<int> order;
  if (typed.trimmed().isEmpty()) {
    for (int i = 0; i < count; ++i) order.push_back(i);
    return order;
  }
  std::vector<ChildMatch> match(count);
  for (int i = 0; i < count; ++i) {
    // names.value(i) gives an empty name when names is shorter than numbers.
    match[i] = ClassifyChildMatch(typed, numbers[i], names.value(i));
    if (match[i] != ChildMatch::None) order.push_back(i);
  }
  // The sort is stable, so among children of one kind the given order is kept.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return match[a] < match[b]; });
  return order;
}
