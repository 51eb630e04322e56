#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "data/database.h"
#include "export/excel_object.h"

// The kitchen's purchase list "采购单" and the food cost per child, from the weekly menus.
// Menu grams are edible grams cooked for the whole age group; the kitchen buys the
// purchased weight = edible ÷ edible share (foodish %). A food without a usable edible
// share (not in the table, empty, 0 or above 100) is bought as it is eaten (100 %) and
// flagged. Prices are yuan per 公斤 of purchased weight, kept in FoodPrice.

// One ingredient line of a stored menu.
struct PurchaseSource {
  QString weekday;   // "星期一" …
  QString ageGroup;  // "2" … "6", "全部"
  int meal = 0;
  QString dish;      // caiming
  QString foodid;
  QString foodname;
  double grams = 0;  // edible grams for the whole group
};

// What the food table and the price list know of a food.
struct FoodBuyingFacts {
  bool found = false;
  double foodish = 0;            // edible share in percent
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
  double foodish = 100;      // percent used
  bool foodishKnown = true;
  double edibleKg = 0;       // summed over groups and meals, after scaling
  double purchasedKg = 0;    // rounded to 0.01
  std::optional<double> price;
  double amount = 0;         // purchasedKg (rounded) × price, rounded; 0 without a price
};

// Sums the lines per shopping day and food (weekday order, then food number), scaled
// per age group by scales[ageGroup] (absent: 1).
std::vector<PurchaseRow> BuildPurchaseList(const std::vector<PurchaseSource>& lines, const FoodFacts& facts,
                                           const QHash<QString, double>& scales);
double PurchaseTotal(const std::vector<PurchaseRow>& rows);

// The food cost per child of one age group's menu on one day: Σ edible kg ÷ share ×
// price ÷ registered children, unrounded. nullopt when nobody is registered or the day
// has no lines. Lines without a price add nothing; missingPrices counts them.
std::optional<double> CostPerChild(const std::vector<PurchaseSource>& dayLines, const FoodFacts& facts,
                                   qint64 registered, int* missingPrices = nullptr);

// Per weekday (MenuWeekdays order) the cost per child of an age group, and the average
// over the days that have a cost.
struct WeekCosts {
  std::vector<std::optional<double>> perDay;  // seven entries
  std::optional<double> average;
  int missingPrices = 0;
};
WeekCosts WeekCostsPerChild(const std::vector<PurchaseSource>& lines, const QString& ageGroup,
                            const FoodFacts& facts, qint64 registered);
// "本日每人伙食费 3.25 元，本周平均 3.10 元" (— where there is no cost).
QString CostSummaryText(const WeekCosts& costs, int weekdayIndex);

// The list as band rows of the report and the spreadsheet (fields riqi, foodid,
// foodname, foodish, edible, kg, price, amount, note); with a total, a last row "合计"
// showing only the amount.
Rows PurchaseBandRows(const std::vector<PurchaseRow>& rows, std::optional<double> total = std::nullopt);
QList<DatasetField> PurchaseListFields();
// The note of a row: "无食部,按100%" and/or "未定价".
QString PurchaseNote(const PurchaseRow& row);
