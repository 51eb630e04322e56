#pragma once
#include <QString>
#include <optional>
#include <utility>
#include <vector>

#include "data/database.h"
#include "menu/menu_rules.h"

// The SQL of the weekly menu. Every function throws DbError on a failure.

// A meal's lines for a weekday and age group, in the order they were written.
std::vector<MenuLine> LoadMealLines(Database& db, int meal, const QString& weekday, const QString& ageGroup);
// Writes a new line (returns its row key) or changes an existing one (by row key);
// the weekday and age group are set from the selection.
qint64 SaveMenuLine(Database& db, int meal, const QString& weekday, const QString& ageGroup, const MenuLine& line);
void DeleteMenuLine(Database& db, int meal, qint64 rowid);

// Boys and girls of an age group from renshu; nullopt when it has no row.
std::optional<std::pair<qint64, qint64>> ReadHeadCount(Database& db, const QString& ageGroup);
// The totals over every row of renshu.
std::pair<qint64, qint64> SumHeadCounts(Database& db);
// Updates the age group's row; without a row nothing is written.
void SaveHeadCount(Database& db, const QString& ageGroup, qint64 boys, qint64 girls);

// The listing statement: the caipu rows, then each included meal's table, joined by a
// UNION; two parameters (weekday, age group) per part.
QString MenuListingSql(const std::array<bool, kMealCount>& included);
int MenuListingParameterCount(const std::array<bool, kMealCount>& included);

// The menu listing: caipu's rows and those of the included meals (fields aa, bb, nl,
// riqi, caiming, pei, zhi, id).
Rows ReadMenuListing(Database& db, const QString& weekday, const QString& ageGroup,
                     const std::array<bool, kMealCount>& included);

// Copies a day's menu (meal -1: every meal) to another weekday and/or age group. The
// grams are scaled by the target group's registered children over the source group's
// when both have some. With replace, the target meals' lines are deleted first; without,
// the copied lines are added. Returns the lines written. One transaction.
int CopyMenuDay(Database& db, const QString& fromDay, const QString& fromGroup, const QString& toDay,
                const QString& toGroup, int meal, bool replace);
// Fills one meal of a day from a recipe template (MenuTemplate, amounts per child and
// day in kilograms) of an age step: grams = amount × 1000 × the group's registered
// children, to one decimal; the dish is named "推荐食谱" + the age step. With replace,
// the meal's lines are deleted first. Returns the lines written (0: the step has none).
int FillMealFromTemplate(Database& db, const QString& day, const QString& group, int meal, const QString& ageStep,
                         bool replace);
// The template age step of a menu age group: "3" → "3岁"; empty for "全部".
QString TemplateStepOf(const QString& ageGroup);
// Whether the target already has lines in the meals a copy would write.
bool MenuDayHasLines(Database& db, const QString& day, const QString& group, int meal);
