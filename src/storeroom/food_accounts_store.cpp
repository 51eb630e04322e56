/*
 * Reads and writes the fee-rate and other-income tables, and gathers everything
 * ComputeMonthAccounts needs for one month. ReadMonthAccounts fixes the month's first and last
 * days. It then reads every fee rate, the child-days per day, the other income and the valued meal
 * issues for that span, and hands them to the computation.
 */
#include "storeroom/food_accounts_store.h"

#include "analysis/meal_rules.h"
#include "attendance/attendance_store.h"
#include "storeroom/store_room_store.h"

std::vector<FeeRate> ReadFeeRates(Database& db) {
  std::vector<FeeRate> out;
  for (const Row& r : db.query(QStringLiteral("select fromDay, feeFen from FoodFeeRate order by fromDay")))
    out.push_back({QDate::fromString(r.at(0).toString(), Qt::ISODate), r.at(1).toLongLong()});
  return out;
}

void SaveFeeRate(Database& db, const FeeRate& rate) {
  db.exec(QStringLiteral("insert or replace into FoodFeeRate (fromDay, feeFen) values (?, ?)"), {rate.from, rate.feeFen});
}

std::vector<IncomeLine> ReadOtherIncome(Database& db, const QDate& from, const QDate& to) {
  std::vector<IncomeLine> out;
  for (const Row& r : db.query(QStringLiteral("select id, day, item, amountFen from FoodIncome where day >= ? and day <= ? "
                                              "order by day, id"),
                               {from, to}))
    out.push_back({r.at(0).toLongLong(), QDate::fromString(r.at(1).toString(), Qt::ISODate), r.at(2).toString(),
                   r.at(3).toLongLong()});
  return out;
}

void AddOtherIncome(Database& db, const IncomeLine& line) {
  db.exec(QStringLiteral("insert into FoodIncome (day, item, amountFen) values (?, ?, ?)"),
          {line.day, line.item, line.amountFen});
}

void DeleteOtherIncome(Database& db, qint64 id) {
  db.exec(QStringLiteral("delete from FoodIncome where id = ?"), {id});
}

std::vector<MealIssueValue> ReadMealIssueValues(Database& db, const QDate& from, const QDate& to) {
  std::vector<MealIssueValue> out;
  const QString meals = QString::fromUtf8(kIssueForMeals);
  // LoadLinesByFood takes only the end day; the start day is applied below, when choosing which
  // replayed issues to value.
  QHash<QString, std::vector<StoreLine>> byFood = LoadLinesByFood(db, to);
  for (auto it = byFood.begin(); it != byFood.end(); ++it) {
    // A food with no meal issue on or after "from" is skipped without replaying its ledger.
    bool issued = false;
    for (const StoreLine& l : it.value())
      issued = issued || (l.kind == StoreLineKind::Issue && l.day >= from && l.purpose == meals);
    if (!issued) continue;
    // The lines are moved into ReplayLedger; this map entry is not read again afterwards.
    for (const LedgerStep& s : ReplayLedger(std::move(it.value())).steps)
      if (s.line.kind == StoreLineKind::Issue && s.line.day >= from && s.line.purpose == meals)
        out.push_back({s.line.foodid, s.value});
  }
  return out;
}

QMap<QDate, qint64> ReadChildDaysByDay(Database& db, const QDate& from, const QDate& to) {
  QMap<QDate, qint64> out;
  for (const DayChildDays& d : ChildDaysOfPeriod(db, from, to, DefaultGroupMealShares()).days)
    out.insert(d.day, static_cast<qint64>(d.present));
  return out;
}

MonthAccounts ReadMonthAccounts(Database& db, const QDate& month) {
  AccountsInput in;
  // Any day of the month is moved to the month's first, and the last day is found the same way as
  // in ComputeMonthAccounts, so both agree on the span.
  in.month = QDate(month.year(), month.month(), 1);
  const QDate last = in.month.addMonths(1).addDays(-1);
  in.rates = ReadFeeRates(db);
  in.childDaysByDay = ReadChildDaysByDay(db, in.month, last);
  in.otherIncome = ReadOtherIncome(db, in.month, last);
  in.mealIssues = ReadMealIssueValues(db, in.month, last);
  return ComputeMonthAccounts(in);
}
