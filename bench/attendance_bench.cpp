// The attendance register on the large fixture (9,999 children, a year of weekdays, some
// 2.5 million child-days): saving a class's day of 40 children, the monthly sheet of the
// largest class, a week's group analysis grid filled from attendance, a year's statistics
// of the whole kindergarten, and opening "出勤登记" on a class of 40.
#include <benchmark/benchmark.h>

#include "bench_support.h"

#include <QApplication>
#include <QComboBox>

#include "analysis/group_setup_rules.h"
#include "attendance/attendance_grid_rules.h"
#include "attendance/attendance_register_form.h"
#include "attendance/attendance_sheet_rules.h"
#include "attendance/attendance_store.h"
#include "attendance/sick_leave_rules.h"
#include "data/clock.h"

namespace {

// Forty children of the fixture moved into a class of their own, as a real class is.
const QString kSmallClass = QStringLiteral("小3");

LargeBenchHome& large() {
  static LargeBenchHome* home = [] {
    auto* h = new LargeBenchHome;
    SetClockForTests([] { return QDateTime(LargeBenchHome::today(), QTime(9, 0)); });
    Database& db = h->db();
    db.exec("update StudentInfo set 班级类别 = ? where 编号 in (select 编号 from StudentInfo order by 编号 desc limit 40)",
            {kSmallClass});
    db.exec("update Attendance set class = ? where number in (select 编号 from StudentInfo where 班级类别 = ?)",
            {kSmallClass, kSmallClass});
    return h;
  }();
  SetAppHomeForTests(home->dir.path());
  frmDM = &home->dm;
  return *home;
}

void BM_SaveClassDayOf40(benchmark::State& state) {
  Database& db = large().db();
  const QDate day = LargeBenchHome::today();
  std::vector<AttendanceEntry> entries;
  for (const ClassDayChild& c : ChildrenOfClassOn(db, kSmallClass, day)) {
    AttendanceEntry e;
    e.number = c.number;
    e.meals = 0b1101;
    e.temperatureTenths = 366;
    e.finding = QStringLiteral("正常");
    entries.push_back(e);
  }
  entries[3].present = false;
  entries[3].meals = 0;
  entries[3].absence = kSickLeave;
  entries[3].symptom = QStringLiteral("发热");
  for (auto _ : state)
    if (!SaveClassDay(db, kSmallClass, day, entries).isEmpty()) state.SkipWithError("refused");
  state.counters["children"] = static_cast<double>(entries.size());
}
BENCHMARK(BM_SaveClassDayOf40)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_MonthSheetOfLargestClass(benchmark::State& state) {
  Database& db = large().db();
  const QString largest =
      db.scalar("select class from Attendance where day between '2024-10-01' and '2024-10-31' "
                "group by class order by count(*) desc limit 1")
          .toString();
  std::size_t children = 0;
  for (auto _ : state) {
    const auto sheets = BuildMonthSheets(QDate(2024, 10, 1), AttendanceOfMonth(db, QDate(2024, 10, 1), largest));
    const QString html = MonthSheetHtml(sheets, QStringLiteral("青禾幼儿园"));
    benchmark::DoNotOptimize(html);
    children = sheets.empty() ? 0 : sheets.front().children.size();
  }
  state.counters["children"] = static_cast<double>(children);
}
BENCHMARK(BM_MonthSheetOfLargestClass)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_GroupGridOfAWeekFromAttendance(benchmark::State& state) {
  Database& db = large().db();
  GroupSetup setup = DefaultGroupSetup(LargeBenchHome::today());
  setup.start = QDate(2024, 11, 11);
  long long childDays = 0;
  for (auto _ : state) {
    AttendanceGridFill fill = HeadCountGridFromAttendance(setup, AttendanceHeadCounts(db, setup.start, setup.end()));
    RecomputeGrid(fill.cells, setup.meals, true, true);
    childDays = fill.childDays;
  }
  state.counters["child-days"] = static_cast<double>(childDays);
}
BENCHMARK(BM_GroupGridOfAWeekFromAttendance)->Unit(benchmark::kMillisecond)->Iterations(10);

// A year of the whole kindergarten: the child-days of every day (the food accounts), the
// sick leaves with the outbreak signals.
void BM_YearStatisticsOfTheKindergarten(benchmark::State& state) {
  Database& db = large().db();
  const QDate to = LargeBenchHome::today(), from = to.addYears(-1);
  const double rows = db.scalar("select count(*) from Attendance").toDouble();
  for (auto _ : state) {
    const PeriodChildDays days = ChildDaysOfPeriod(db, from, to, DefaultGroupMealShares());
    const auto sick = SickRecordsOfPeriod(db, from, to);
    benchmark::DoNotOptimize(OutbreakSignals(sick));
    benchmark::DoNotOptimize(SickDaysPerChild(sick));
    benchmark::DoNotOptimize(days.present);
  }
  state.counters["rows"] = rows;
}
BENCHMARK(BM_YearStatisticsOfTheKindergarten)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_OpenAttendanceRegister(benchmark::State& state) {
  large();
  AttendanceRegisterForm form;
  form.show();
  QApplication::processEvents();
  form.findChild<QComboBox*>("classBox")->setCurrentText(kSmallClass);  // the window keeps its class
  QApplication::processEvents();
  form.hide();
  for (auto _ : state) {
    form.show();
    QApplication::processEvents();
    state.PauseTiming();
    form.hide();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenAttendanceRegister)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
