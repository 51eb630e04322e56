#pragma once
#include <QDate>
#include <QHash>
#include <QString>
#include <vector>

#include "data/database.h"
#include "storeroom/store_room_rules.h"

// The SQL of the store room (tables StoreReceipt, StoreIssue, StockCount). Every
// function throws DbError.

// The lines of one food, as stored.
std::vector<StoreLine> LoadFoodLines(Database& db, const QString& foodid);
// The lines of every food up to a day (null: all), by food, for replaying only: no
// supplier or note, and an issue's purpose only as "膳食" or "其他".
QHash<QString, std::vector<StoreLine>> LoadLinesByFood(Database& db, const QDate& upTo = {});
// Food names by number, for the foods of the food table.
QHash<QString, QString> LoadFoodNames(Database& db);
QString FoodNameOf(Database& db, const QString& foodid);

// Saves new lines (id 0) in one transaction after replaying each food's ledger with
// them; nothing is saved and the sentence is returned when a ledger would not stand.
// Empty when saved.
QString AddStoreLines(Database& db, const std::vector<StoreLine>& lines);
// Removes a line unless the food's ledger would not stand without it (the sentence).
QString DeleteStoreLine(Database& db, StoreLineKind kind, qint64 id);

// The stock of every food that has lines, as of a day (null: all lines).
struct StockRow {
  QString foodid;
  QString foodname;
  qint64 stockGrams = 0;
  double stockValue = 0;    // yuan, unrounded
  double averagePrice = 0;  // yuan per 公斤, unrounded
  QDate lastDay;
};
std::vector<StockRow> ReadStock(Database& db, const QDate& asOf = {});

// Grams issued for the children's meals per food over the days from..to.
QHash<QString, qint64> IssuedForMeals(Database& db, const QDate& from, const QDate& to);
