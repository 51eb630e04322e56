#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "analysis/intake_evaluation_rules.h"
#include "analysis/meal_rules.h"
#include "analysis/nutrient_rules.h"

// The weekly menu: for each weekday and age group up to six meals, each a list of
// ingredient lines with the grams cooked for the whole group.

// "星期一" … "星期日", in the drop-down's order.
const QStringList& MenuWeekdays();
// "2" … "6" and "全部" (the whole kindergarten, a menu of its own).
const QStringList& MenuAgeGroups();
QString AllAgesGroup();  // "全部"
bool IsAllAges(const QString& ageGroup);

// The table of a meal: zaocan, zaodian, wucan, wudian, wancan, wandian.
QString MealTable(int meal);
// "打开早餐表出错，请再查" … by meal.
QString MealListFailure(int meal);

// The dish name column holds at most this many characters; the grid's editor stops there.
constexpr int kDishNameMaxLength = 50;

// One ingredient line of a meal list. rowid is the table's row key (0 for a new line).
struct MenuLine {
  qint64 rowid = 0;
  QString dish;        // column caiming
  QString ingredient;  // foodname (column pei)
  QString id;          // ingredient: foodid
  double grams = 0;    // for the whole group (column zhi)
};
using MealLists = std::array<std::vector<MenuLine>, kMealCount>;

// The checks before a line is written, in this order: "菜谱名不能为空", "配料不能为空",
// "配料不能为空值" (grams empty, 0 or not a number). Empty when the line may be written;
// negative grams are accepted.
QString MenuLineProblem(const QString& caiming, const QString& pei, const QString& zhiText);

// Boys or girls × the ticked meals' shares, added in meal order: the "折合男"/"折合女"
// equivalent. A count of 12.5 is allowed here (only saving needs whole numbers).
long double MealEquivalent(long double count, const MealShares& shares);

// A head-count text as saved: empty reads 0; nullopt when it is not a whole number.
std::optional<qint64> HeadCountOf(const QString& text);

// The persons a menu feeds and the standard they are measured against.
struct MenuStandard {
  long double persons = 0;
  NutrientStandard standard{};
};
// One age: P = M + F and MixBySex of the age's row; nullopt when P is 0.
std::optional<MenuStandard> MenuStandardForAge(const StandardRow& row, long double boys, long double girls);
// "全部": each age weighted by its children (boys + girls, not scaled by the shares).
struct AgeHeadCount {
  long double boys = 0;
  long double girls = 0;
  StandardRow row;
};
std::optional<MenuStandard> MenuStandardForAll(const std::vector<AgeHeadCount>& ages);

// The lines of the ticked, non-empty meals in meal order, as rows of an intake list
// (grams as the amount), so the shared evaluation sums them in that order.
std::vector<IntakeRow> MenuIntakeRows(const MealLists& lists, const MealShares& shares);
// The meal of each of those rows, in the same order.
std::vector<int> MenuIntakeMeals(const MealLists& lists, const MealShares& shares);
// Which meals join the listing: ticked and with a non-empty list.
std::array<bool, kMealCount> MealsInListing(const MealLists& lists, const MealShares& shares);

// The grams of a copied line: scaled by the target group's registered children over the
// source group's when both have some, to one decimal.
double CopiedGrams(double grams, qint64 fromChildren, qint64 toChildren);
// The grams of a recipe template line for a group: kilograms per child and day × 1000 ×
// the registered children, to one decimal.
double TemplateGrams(double kilogramsPerChild, qint64 children);
