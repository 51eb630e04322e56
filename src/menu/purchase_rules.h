#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "data/database.h"

// The kitchen's purchase list "采购单" and the food cost per child, from the weekly menus.
// Menu grams are the weight bought for the whole age group, as every analysis reads
// them (it takes foodish % of them as eaten): the kitchen buys the menu's grams. The
// edible weight (bought × foodish %) is shown beside them for the cook; a food without
// a usable edible share (not in the table, empty, 0 or above 100) shows it as 100 % and
// is flagged. Prices are yuan per 公斤 bought, kept in FoodPrice.

// One ingredient line of a stored menu.
struct PurchaseSource {
  QString weekday;   // "星期一" …
  QString ageGroup;  // "2" … "6", "全部"
  int meal = 0;
  QString dish;      // caiming
  QString foodid;
  QString foodname;
  double grams = 0;  // grams bought for the whole group
};

// Which menus a purchase list and its cost per child cover: the age groups' own menus
// ("2" … "6") or the whole kindergarten's ("全部"); never both, since both feed the
// same children.
enum class PurchaseMenus { AgeGroups, WholeKindergarten };
// "各年龄组食谱", "全园食谱（全部）".
QString PurchaseMenusCaption(PurchaseMenus menus);
bool CoversAgeGroup(PurchaseMenus menus, const QString& ageGroup);
// The default of a week: the age groups when any of their menus has a line, else the
// whole kindergarten's.
PurchaseMenus DefaultPurchaseMenus(const std::vector<PurchaseSource>& weekLines);
// "本周另有全园食谱（全部），未计入。" when the week holds menus of the kind not chosen; empty otherwise.
QString OtherMenusNote(const std::vector<PurchaseSource>& weekLines, PurchaseMenus chosen);
// The lines of the chosen kind.
std::vector<PurchaseSource> LinesOf(const std::vector<PurchaseSource>& lines, PurchaseMenus menus);

// What the food table and the price list know of a food.
struct FoodBuyingFacts {
  bool found = false;
  double ediblePercent = 0;      // edible share in percent
  std::optional<double> price;   // yuan per 公斤 purchased
};
using FoodFacts = QHash<QString, FoodBuyingFacts>;  // by foodid

// The edible share used for buying (0 < share ≤ 1) and whether the table had one.
struct EdibleShare {
  double share = 1;
  bool known = false;
};
EdibleShare EdibleShareOf(const FoodBuyingFacts& facts);

// expected ÷ registered; 1 when nothing is expected or the group has nobody registered.
double HeadCountScale(qint64 registered, std::optional<qint64> expected);

// Rounding on paper: weights to 0.01 公斤 (10 g), money to 0.01 元, half away from zero.
double RoundKg(double kg);
double RoundYuan(double yuan);

// One line of the list: a food bought on one shopping day (the weekday it is cooked).
struct PurchaseRow {
  QString weekday;
  QString foodid;
  QString foodname;
  double ediblePercent = 100;  // percent used for the edible weight
  bool foodishKnown = true;
  double menuKg = 0;         // the menus' grams summed over groups and meals, after scaling
  double purchasedKg = 0;    // menuKg rounded to 0.01
  double edibleKg = 0;       // purchasedKg × foodish %, shown only
  std::optional<double> price;
  double amount = 0;         // purchasedKg (rounded) × price, rounded; 0 without a price
};

// Sums the lines per shopping day and food (weekday order, then food number), scaled
// per age group by scales[ageGroup] (absent: 1).
std::vector<PurchaseRow> BuildPurchaseList(const std::vector<PurchaseSource>& lines, const FoodFacts& facts,
                                           const QHash<QString, double>& scales);
double PurchaseTotal(const std::vector<PurchaseRow>& rows);

// The foods of some lines that have no price, each once (by foodid, else name).
int UnpricedFoods(const std::vector<PurchaseSource>& lines, const FoodFacts& facts);

// The food cost per child of one age group's menu on one day: Σ kg bought × price ÷
// registered children, unrounded. nullopt when nobody is registered, the day has no
// lines, or a food of the day has no price (a cost without it would be too low);
// *unpricedFoods then counts those foods.
std::optional<double> CostPerChild(const std::vector<PurchaseSource>& dayLines, const FoodFacts& facts,
                                   qint64 registered, int* unpricedFoods = nullptr);

// Per weekday (MenuWeekdays order) the cost per child of an age group, and the average
// over the days that have menus, once every one of them has a cost.
struct WeekCosts {
  std::vector<std::optional<double>> perDay;  // seven entries
  std::vector<int> unpricedPerDay;            // seven entries: foods of the day without a price
  std::optional<double> average;
  int unpricedFoods = 0;                      // of the whole week, each food once
};
WeekCosts WeekCostsPerChild(const std::vector<PurchaseSource>& lines, const QString& ageGroup,
                            const FoodFacts& facts, qint64 registered);
// "本日每人伙食费 3.25 元，本周平均 3.10 元"; "—" where there is no cost, with
// "（未定价 N 种）" while foods of the day (of the week) have no price.
QString CostSummaryText(const WeekCosts& costs, int weekdayIndex);
// "3.25元", "—", "—（未定价 2 种）".
QString CostText(const std::optional<double>& cost, int unpricedFoods);

// The list as band rows of the report and the spreadsheet (fields riqi, foodid,
// foodname, kg, foodish, edible, price, amount, note); with a total, a last row "合计"
// showing only the amount.
Rows PurchaseBandRows(const std::vector<PurchaseRow>& rows, std::optional<double> total = std::nullopt);
// The note of a row: "无食部,按100%" and/or "未定价".
QString PurchaseNote(const PurchaseRow& row);
