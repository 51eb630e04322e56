/*
 * Keeps the store room's three tables and checks every change against the food's ledger. An
 * addition or deletion reloads the food's stored lines and replays them with the change through
 * ReplayLedger. It writes only when the replay has no fault, inside one transaction. Reads come in
 * two shapes. Full lines for one food come through the shared union query. A lean, directly
 * stepped SQLite read fetches every food's lines for replaying stock and values across the store.
 */
#include "storeroom/store_room_store.h"

#include <QSet>
#include <sqlcipher/sqlite3.h>
#include <algorithm>
#include <limits>
#include <map>
#include <memory>

namespace {
// The three kinds of lines read as one list; kind is StoreLineKind.
const char* const kAllLines =
    "select 0 as kind, id, day, foodid, grams, amountFen, '' as purpose, supplier, note from StoreReceipt "
    "union all select 1, id, day, foodid, grams, 0, purpose, '', note from StoreIssue "
    "union all select 2, id, day, foodid, grams, 0, '', '', note from StockCount";

// Column positions follow kAllLines: kind, id, day, foodid, grams, amountFen, purpose, supplier,
// note. Days are read from ISO text.
StoreLine LineOf(const Row& r) {
  StoreLine l;
  l.kind = static_cast<StoreLineKind>(r.at(0).toInt());
  l.id = r.at(1).toLongLong();
  l.day = QDate::fromString(r.at(2).toString(), Qt::ISODate);
  l.foodid = r.at(3).toString();
  l.grams = r.at(4).toLongLong();
  l.amountFen = r.at(5).toLongLong();
  l.purpose = r.at(6).toString();
  l.supplier = r.at(7).toString();
  l.note = r.at(8).toString();
  return l;
}

QString TableOf(StoreLineKind kind) {
  switch (kind) {
    case StoreLineKind::Receipt: return QStringLiteral("StoreReceipt");
    case StoreLineKind::Issue: return QStringLiteral("StoreIssue");
    case StoreLineKind::Count: return QStringLiteral("StockCount");
  }
  return {};
}

// l.id is not written by any of the three inserts.
void Insert(Database& db, const StoreLine& l) {
  switch (l.kind) {
    case StoreLineKind::Receipt:
      db.exec(QStringLiteral("insert into StoreReceipt (day, foodid, grams, amountFen, supplier, note) values (?, ?, ?, ?, ?, ?)"),
              {l.day, l.foodid, l.grams, l.amountFen, l.supplier, l.note});
      break;
    case StoreLineKind::Issue:
      db.exec(QStringLiteral("insert into StoreIssue (day, foodid, grams, purpose, note) values (?, ?, ?, ?, ?)"),
              {l.day, l.foodid, l.grams, l.purpose, l.note});
      break;
    case StoreLineKind::Count:
      db.exec(QStringLiteral("insert into StockCount (day, foodid, grams, note) values (?, ?, ?, ?)"),
              {l.day, l.foodid, l.grams, l.note});
      break;
  }
}
}  // namespace

std::vector<StoreLine> LoadFoodLines(Database& db, const QString& foodid) {
  std::vector<StoreLine> out;
  // foodid is matched as given, without trimming.
  for (const Row& r : db.query(QStringLiteral("select * from (%1) where foodid = ?").arg(QLatin1String(kAllLines)), {foodid}))
    out.push_back(LineOf(r));
  return out;
}

QHash<QString, std::vector<StoreLine>> LoadLinesByFood(Database& db, const QDate& upTo) {
  // Only what the replay needs: no texts but whether an issue fed the meals, the day as
  // a day number. The year's lines of every food are read here, so the statement is
  // stepped directly rather than through rows of variants.
  const QString where = upTo.isValid() ? QStringLiteral("where day <= ?1") : QString();
  // ?1 appears in all three where clauses and ?2 only in the issue select, where purpose = ?2
  // yields 1 for a meal issue and 0 otherwise. julianday of a day's midnight ends in .5, so adding
  // 0.5 and casting gives the whole Julian day number that QDate::fromJulianDay takes.
  const QByteArray sql = QStringLiteral(
                             "select 0, id, cast(julianday(day) + 0.5 as integer), foodid, grams, amountFen, 0 "
                             "from StoreReceipt %1 "
                             "union all select 1, id, cast(julianday(day) + 0.5 as integer), foodid, grams, 0, "
                             "purpose = ?2 from StoreIssue %1 "
                             "union all select 2, id, cast(julianday(day) + 0.5 as integer), foodid, grams, 0, 0 "
                             "from StockCount %1")
                             .arg(where)
                             .toUtf8();
  sqlite3* h = db.handle();
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(h, sql.constData(), int(sql.size()), &raw, nullptr) != SQLITE_OK)
    throw DbError(sqlite3_errcode(h), QString::fromUtf8(sqlite3_errmsg(h)));
  // The statement is finalized on every exit, including the throws below.
  const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> stmt(raw, sqlite3_finalize);
  const QByteArray day = upTo.toString(Qt::ISODate).toUtf8();
  const QByteArray meals = QByteArray(kIssueForMeals);
  // SQLITE_STATIC lets SQLite keep the pointers, so day and meals must outlive the stepping; both
  // are locals that live until return. Without upTo the text has no ?1 and nothing is bound to it.
  if (upTo.isValid()) sqlite3_bind_text(raw, 1, day.constData(), int(day.size()), SQLITE_STATIC);
  sqlite3_bind_text(raw, 2, meals.constData(), int(meals.size()), SQLITE_STATIC);

  const QString forMeals = QString::fromUtf8(kIssueForMeals);
  const QString other = QStringLiteral("其他");
  QHash<QString, std::vector<StoreLine>> out;
  std::vector<StoreLine>* current = nullptr;
  QString currentFood;
  QByteArray currentBytes;
  int rc;
  while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
    const char* food = reinterpret_cast<const char*>(sqlite3_column_text(raw, 3));
    const int foodBytes = sqlite3_column_bytes(raw, 3);
    // A run of rows for the same food reuses the decoded QString and the vector pointer. A new
    // food looks the hash up again, and because the pointer is reassigned right after any insert,
    // a rehash never leaves it stale.
    if (!current || currentBytes != QByteArrayView(food, foodBytes)) {
      currentBytes = QByteArray(food, foodBytes);
      currentFood = QString::fromUtf8(currentBytes);
      current = &out[currentFood];
    }
    StoreLine l;
    l.kind = static_cast<StoreLineKind>(sqlite3_column_int(raw, 0));
    l.id = sqlite3_column_int64(raw, 1);
    l.day = QDate::fromJulianDay(sqlite3_column_int64(raw, 2));
    l.foodid = currentFood;
    l.grams = sqlite3_column_int64(raw, 4);
    l.amountFen = sqlite3_column_int64(raw, 5);
    // Only the meal flag survives; every other purpose becomes 其他.
    if (l.kind == StoreLineKind::Issue) l.purpose = sqlite3_column_int(raw, 6) ? forMeals : other;
    current->push_back(std::move(l));
  }
  if (rc != SQLITE_DONE) throw DbError(rc, QString::fromUtf8(sqlite3_errmsg(h)));
  return out;
}

QHash<QString, QString> LoadFoodNames(Database& db) {
  QHash<QString, QString> names;
  for (const Row& r : db.query(QStringLiteral("select foodid, foodname from FoodNutrition")))
    names.insert(r.at(0).toString().trimmed(), r.at(1).toString());
  return names;
}

QString FoodNameOf(Database& db, const QString& foodid) {
  const auto r = db.queryOne(QStringLiteral("select foodname from FoodNutrition where foodid = ?"), {foodid});
  // An unknown food falls back to its number.
  return r ? r->at(0).toString() : foodid;
}

QString AddStoreLines(Database& db, const std::vector<StoreLine>& lines) {
  Transaction tx(db);
  // The ordered map checks foods in foodid order, so the sentence returned is for the first faulty
  // food in that order.
  std::map<QString, std::vector<StoreLine>> byFood;
  for (const StoreLine& l : lines) byFood[l.foodid].push_back(l);
  for (auto& [foodid, added] : byFood) {
    std::vector<StoreLine> all = LoadFoodLines(db, foodid);
    // New lines come after the stored ones of their day and kind.
    qint64 next = std::numeric_limits<qint64>::max() - static_cast<qint64>(added.size());
    for (StoreLine l : added) {
      l.id = next++;
      all.push_back(l);
    }
    const FoodLedger ledger = ReplayLedger(std::move(all));
    // Returning here, before commit, means no line has been inserted: every food is checked before
    // any line is written.
    if (!ledger.ok()) return LedgerFaultText(ledger, FoodNameOf(db, foodid));
  }
  for (const StoreLine& l : lines) Insert(db, l);
  tx.commit();
  return {};
}

QString DeleteStoreLine(Database& db, StoreLineKind kind, qint64 id) {
  Transaction tx(db);
  const auto r = db.queryOne(QStringLiteral("select foodid from %1 where id = ?").arg(TableOf(kind)), {id});
  // A missing id returns an empty string, the same as a successful delete.
  if (!r) return {};
  const QString foodid = r->at(0).toString();
  std::vector<StoreLine> rest;
  for (const StoreLine& l : LoadFoodLines(db, foodid))
    if (!(l.kind == kind && l.id == id)) rest.push_back(l);
  // Removing a receipt can leave a later issue larger than the stock or dated before any receipt;
  // the replay reports that.
  const FoodLedger ledger = ReplayLedger(std::move(rest));
  if (!ledger.ok()) return QStringLiteral("删除后") + LedgerFaultText(ledger, FoodNameOf(db, foodid));
  db.exec(QStringLiteral("delete from %1 where id = ?").arg(TableOf(kind)), {id});
  tx.commit();
  return {};
}

std::vector<StockRow> ReadStock(Database& db, const QDate& asOf) {
  const QHash<QString, QString> names = LoadFoodNames(db);
  QHash<QString, std::vector<StoreLine>> byFood = LoadLinesByFood(db, asOf);
  std::vector<StockRow> out;
  out.reserve(static_cast<size_t>(byFood.size()));
  for (auto it = byFood.begin(); it != byFood.end(); ++it) {
    const FoodLedger ledger = ReplayLedger(std::move(it.value()));
    StockRow row;
    row.foodid = it.key();
    row.foodname = names.value(it.key().trimmed(), it.key());
    // A faulted replay keeps the steps before the fault, so the row shows the stock at the last
    // line that stood. With no steps, the row stays at zero with a null day.
    if (!ledger.steps.empty()) {
      const LedgerStep& last = ledger.steps.back();
      row.stockGrams = last.stockGrams;
      row.stockValue = last.stockValue;
      row.averagePrice = last.averagePrice;
      row.lastDay = last.line.day;
    }
    out.push_back(row);
  }
  // QHash order is arbitrary, so the list is sorted by food number.
  std::sort(out.begin(), out.end(), [](const StockRow& a, const StockRow& b) { return a.foodid < b.foodid; });
  return out;
}

QHash<QString, qint64> IssuedForMeals(Database& db, const QDate& from, const QDate& to) {
  QHash<QString, qint64> out;
  // Only issues whose purpose is exactly 膳食 are summed, per food.
  for (const Row& r : db.query(QStringLiteral("select foodid, sum(grams) from StoreIssue where purpose = ? and day >= ? "
                                              "and day <= ? group by foodid"),
                               {QString::fromUtf8(kIssueForMeals), from, to}))
    out.insert(r.at(0).toString(), r.at(1).toLongLong());
  return out;
}
