/*
 * Orders a picker result by how well each food answers the typed text. ClassifyFoodMatch ranks one
 * name and spell pair, RankedFoodOrder turns those ranks into a stable permutation of positions,
 * and RankFoods applies that permutation to the Rows.
 */
#include "food/food_search_rules.h"

#include <algorithm>
#include <numeric>

// The tests run in enum order and the first hit wins: typed "米" against name "米饭" gives NameStart.
// The spell code is only looked at when the name does not contain the text.
FoodMatch ClassifyFoodMatch(const QString& typed, const QString& name, const QString& spell) {
  const QString t = typed.trimmed();
  if (t.isEmpty()) return FoodMatch::Other;
  const QString n = name.trimmed();
  if (n.compare(t, Qt::CaseInsensitive) == 0) return FoodMatch::ExactName;
  if (n.startsWith(t, Qt::CaseInsensitive)) return FoodMatch::NameStart;
  if (n.contains(t, Qt::CaseInsensitive)) return FoodMatch::NameContains;
  if (spell.trimmed().startsWith(t, Qt::CaseInsensitive)) return FoodMatch::SpellStart;
  return FoodMatch::Other;
}

std::vector<int> RankedFoodOrder(const QString& typed, const QStringList& names, const QStringList& spells) {
  const int count = static_cast<int>(names.size());
  std::vector<int> order(count);
  std::iota(order.begin(), order.end(), 0);
  if (typed.trimmed().isEmpty()) return order;
  std::vector<FoodMatch> match(count);
  // A name with no matching spell entry is ranked against an empty spell code.
  for (int i = 0; i < count; ++i) match[i] = ClassifyFoodMatch(typed, names[i], i < spells.size() ? spells[i] : QString());
  // stable_sort compares the enum values, so foods with an equal kind of match keep their table
  // order.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return match[a] < match[b]; });
  return order;
}

Rows RankFoods(const QString& typed, Rows rows) {
  if (typed.trimmed().isEmpty()) return rows;
  QStringList names, spells;
  names.reserve(static_cast<qsizetype>(rows.size()));
  spells.reserve(static_cast<qsizetype>(rows.size()));
  for (const Row& r : rows) {
    names << r.text(QStringLiteral("foodname"));
    spells << r.text(QStringLiteral("Spell"));
  }
  Rows ranked;
  ranked.reserve(rows.size());
  // Each index appears exactly once in the order, so each row is moved out of rows exactly once.
  for (int i : RankedFoodOrder(typed, names, spells)) ranked.push_back(std::move(rows[i]));
  return ranked;
}
