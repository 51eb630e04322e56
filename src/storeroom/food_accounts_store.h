#pragma once
#include <QDate>
#include <QMap>
#include <vector>

#include "data/database.h"
#include "storeroom/food_accounts_rules.h"

// The SQL of the food accounts (tables FoodFeeRate, FoodIncome). Every function throws DbError.

std::vector<FeeRate> ReadFeeRates(Database& db);
// Sets the fee from a day on (replacing a rate of the same day).
void SaveFeeRate(Database& db, const FeeRate& rate);

std::vector<IncomeLine> ReadOtherIncome(Database& db, const QDate& from, const QDate& to);
void AddOtherIncome(Database& db, const IncomeLine& line);
void DeleteOtherIncome(Database& db, qint64 id);

// The value of every issue for the meals dated from..to, at the moving-average price
// of its food's ledger.
std::vector<MealIssueValue> ReadMealIssueValues(Database& db, const QDate& from, const QDate& to);

// The children present on each recorded day of from..to (the child-days fed); empty
// when attendance was not recorded.
QMap<QDate, qint64> ReadChildDaysByDay(Database& db, const QDate& from, const QDate& to);

// Everything the month's accounts need, computed.
MonthAccounts ReadMonthAccounts(Database& db, const QDate& month);
