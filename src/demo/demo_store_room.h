#pragma once
#include <QDate>

class Database;

// The demo kitchen's store room and food accounts: a fee of 8.50 元 per child and day (what its menus cost) from
// the first month on; every Monday of the last six months the week's purchase list
// (its foods a little over the menus' grams, at plausible prices that drift from month
// to month) received; every weekday before today the menus issued for the meals; and
// on each month's last weekday a stock count a little under the book. Returns the
// lines written. Throws DbError.
struct DemoStoreRoom {
  int receipts = 0;
  int issues = 0;
  int counts = 0;
};
DemoStoreRoom FillDemoStoreRoom(Database& db, const QDate& today, int months = 6);
