#pragma once
#include <QDate>
#include <QHash>
#include <QString>
#include <optional>
#include <vector>

#include "data/database.h"
#include "storeroom/food_accounts_rules.h"
#include "storeroom/store_room_rules.h"
#include "storeroom/store_room_store.h"
#include "export/excel_object.h"

// The store room's lists as the window, the printout and the spreadsheet show them.
// Reading functions throw DbError.

// Receipts of the days from..to (fields id, day, foodid, foodname, kg, price, amount,
// supplier, note), read as stored.
Rows ReadReceiptRows(Database& db, const QDate& from, const QDate& to);
// Issues or counts of the days from..to with their values at the moving-average price
// (fields id, day, foodid, foodname, kg, purpose, value, counted, book, note).
Rows ReadStepRows(Database& db, StoreLineKind kind, const QDate& from, const QDate& to);
// A food's ledger (fields id, kindcode, day, kind, change, price, value, stock, average,
// stockvalue, detail, note).
Rows LedgerRows(const FoodLedger& ledger);
// The stock list (fields foodid, foodname, kg, average, value, lastday); with a limit,
// only the foods whose stock is below it (grams).
Rows StockRows(const std::vector<StockRow>& stock, std::optional<qint64> belowGrams = std::nullopt);
// The statement's lines (fields item, amount, note).
Rows StatementRows(const MonthAccounts& accounts);

QList<DatasetField> StatementFields();
