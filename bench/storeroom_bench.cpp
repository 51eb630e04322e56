// The store room on the large fixture plus a year of its records: 300 foods, a receipt a
// week, an issue every weekday and a count every month each (about 94,000 lines), and a
// quarter of attendance of 1,000 children. Targets: the stock list 100 ms, a food's
// ledger 50 ms, a month's accounts 500 ms, a quarter's survey 1 s, opening 库房管理 50 ms.
#include <benchmark/benchmark.h>

#include "bench_support.h"

#include <QApplication>
#include <memory>

#include "analysis/group_report.h"
#include "data/clock.h"
#include "storeroom/diet_survey.h"
#include "storeroom/food_accounts_store.h"
#include "storeroom/store_room_form.h"
#include "storeroom/store_room_lists.h"
#include "storeroom/store_room_store.h"

namespace {

// The large fixture plus a year of store-room records, all generated in the constructor; the
// benchmarks only read them.
struct Home : LargeBenchHome {
  // One year before today: the first day of the generated records and the start of the fee rate
  // saved below.
  static QDate first() { return today().addYears(-1); }
  // The id of the food at index 150 of the first 300 by id, the one FoodLedger replays; the query
  // must return at least 151 foods.
  QString food;

  Home() {
    Database& d = db();
    // The three tables are emptied first, so the store-room lines below are the only ones,
    // whatever the large fixture held.
    d.exec("delete from StoreReceipt");
    d.exec("delete from StoreIssue");
    d.exec("delete from StockCount");
    const Rows foods = d.query("select foodid from FoodNutrition order by foodid limit 300");
    food = foods[150].text("foodid");
    Transaction tx(d);
    for (size_t f = 0; f < foods.size(); ++f) {
      const QString id = foods[f].text("foodid");
      qint64 stock = 0;
      for (QDate day = first(); day < today(); day = day.addDays(1)) {
        // Mondays bring a receipt of 7000 g plus 100 g per step of f mod 13, and an amount of
        // grams × (300 + 25·(f mod 40) + month) / 1000 in integer division; e.g. f = 15 in March
        // gives 7200 g and 7200 × 678 / 1000 = 4881.
        if (day.dayOfWeek() == 1) {
          const qint64 grams = 7000 + static_cast<qint64>(f % 13) * 100;
          d.exec("insert into StoreReceipt (day, foodid, grams, amountFen, supplier, note) values (?, ?, ?, ?, '配送中心', '')",
                 {day, id, grams, grams * (300 + static_cast<qint64>(f % 40) * 25 + day.month()) / 1000});
          stock += grams;
        }
        // Each weekday issues 1000 g, 5000 g a week, against a receipt of 7000 to 8200 g, so the
        // stock grows through the year.
        if (day.dayOfWeek() <= 5) {
          d.exec("insert into StoreIssue (day, foodid, grams, purpose, note) values (?, ?, 1000, '膳食', '')", {day, id});
          stock -= 1000;
        }
        // The last day of a month is found because the next day is the 1st; 50 g leave the running
        // stock before it is counted, so after k months the count sits 50·k g below receipts minus
        // issues.
        if (day.addDays(1).day() == 1) {
          stock -= 50;
          d.exec("insert into StockCount (day, foodid, grams, note) values (?, ?, ?, '月末盘点')", {day, id, stock});
        }
      }
    }
    const Rows children = d.query("select 编号 from StudentInfo order by 编号 limit 1000");
    // Weekdays of the last three months, for at most 1000 children; every child with c % 17 == 0
    // (0, 17, 34, …) is absent, and "insert or ignore" leaves rows the table's keys already hold
    // untouched.
    for (QDate day = today().addMonths(-3); day < today(); day = day.addDays(1)) {
      if (day.dayOfWeek() > 5) continue;
      for (size_t c = 0; c < children.size(); ++c)
        d.exec("insert or ignore into Attendance (day, number, class, present, meals, absence) values (?, ?, '中1', ?, 29, '')",
               {day.toString(Qt::ISODate), children[c].text("编号"), c % 17 == 0 ? 0 : 1});
    }
    SaveFeeRate(d, {first(), 1200});
    tx.commit();
    // After the commit, the program clock is pinned to 09:00 of today, so every read and window
    // sees the same time.
    SetClockForTests([] { return QDateTime(today(), QTime(9, 0)); });
  }
};
// Made and dropped by the two callables main hands to RunBenchmarks, not by a function static.
std::unique_ptr<Home> home;

void StockList(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(StockRows(ReadStock(home->db())));
}
BENCHMARK(StockList)->Unit(benchmark::kMillisecond);

void FoodLedger(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(LedgerRows(ReplayLedger(LoadFoodLines(home->db(), home->food))));
}
BENCHMARK(FoodLedger)->Unit(benchmark::kMillisecond);

void MonthAccounts(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ReadMonthAccounts(home->db(), Home::today().addMonths(-1)));
}
BENCHMARK(MonthAccounts)->Unit(benchmark::kMillisecond);

void QuarterSurvey(benchmark::State& state) {
  for (auto _ : state) {
    // The survey spans three months up to yesterday. The standard is formed from the survey's own
    // setup, and the group evaluation is the timed result.
    const DietSurvey s = ReadDietSurvey(home->db(), Home::today().addMonths(-3), Home::today().addDays(-1));
    const GroupStandardResult standard = FormGroupStandard(home->db(), s.setup);
    benchmark::DoNotOptimize(GroupIntakeAnalysis(home->db(), standard, s.rows).evaluation());
  }
}
BENCHMARK(QuarterSurvey)->Unit(benchmark::kMillisecond);

void OpenStoreRoom(benchmark::State& state) {
  for (auto _ : state) {
    auto w = std::make_unique<StoreRoomForm>();
    w->show();
    QApplication::processEvents();
    // Only building and showing the form are timed; hiding it, destroying it and handling the
    // events that follow are not.
    state.PauseTiming();
    w->hide();
    w.reset();
    QApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(OpenStoreRoom)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // RunBenchmarks gets one callable that drops home and one that builds a new Home; when each runs
  // is up to RunBenchmarks.
  return RunBenchmarks(
      argc, argv, [] { home.reset(); }, [] { home = std::make_unique<Home>(); });
}
