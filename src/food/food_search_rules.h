#pragma once
#include <QString>
#include <QStringList>
#include <vector>

#include "data/database.h"

// How well a food answers what was typed in the picker's search box, best first.
enum class FoodMatch {
  ExactName,     // the name is the text
  NameStart,     // the name starts with it
  NameContains,  // the name contains it
  SpellStart,    // the spell code starts with it
  Other,         // found some other way (a spell code containing it)
};

// Case is ignored (spell codes are typed in either case); blanks around the text too.
FoodMatch ClassifyFoodMatch(const QString& typed, const QString& name, const QString& spell);

// Positions of the foods best match first; within one kind of match the given (table)
// order stays. An empty text keeps the order as it is.
std::vector<int> RankedFoodOrder(const QString& typed, const QStringList& names, const QStringList& spells);

// The picker's list in that order (fields foodname and Spell).
Rows RankFoods(const QString& typed, Rows rows);
