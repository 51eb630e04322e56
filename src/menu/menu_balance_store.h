#pragma once
#include <QString>
#include <QStringList>
#include <optional>

#include "data/database.h"
#include "menu/menu_balance_rules.h"
#include "menu/menu_rules.h"

// What the balancing of a day or a week reads from the database and writes back.

// The lines of one weekday (or, with week, of every weekday) of an age group with
// their foods, prices and the diet norm limits. The persons and the standard are the
// ones "动态分析" forms from the saved head counts, every meal with lines included; a
// week is analysed as one list over the persons of all its days (the week's average).
// nullopt when there are no lines. Ends the action with the analysis's sentences.
struct MenuBalance {
  QStringList weekdays;  // BalanceLine::day indexes these
  QString ageGroup;
  BalanceProblem problem;
  std::vector<MenuLine> menuLines;  // as stored, one per problem line
};
std::optional<MenuBalance> LoadMenuBalance(Database& db, const QString& weekday, const QString& ageGroup, bool week);

// The names of the food groups (first two digits of the food number) with the most of a
// nutrient per 100 g on average, richest first; seasonings, alcoholic drinks and
// medicinal foods left out. DbError on a failure.
QStringList RichestFoodGroups(Database& db, int nutrient, int count = 3);
// Fills each missed target's richest groups.
void FillRichFoodGroups(Database& db, BalanceProposal& proposal);

// The proposal computed and its missed targets told where to look.
BalanceProposal ProposeMenuBalance(Database& db, const MenuBalance& balance, const BalanceOptions& options);

// Writes the new grams of the changed lines as ordinary edits of the lines, one
// transaction with its log line. Returns the lines written. DbError on a failure.
int ApplyMenuBalance(Database& db, const MenuBalance& balance, const BalanceProposal& proposal);
