// The register search shown in its grid, the whole-kindergarten promotion and the two
// windows on the large fixture (9,999 children); the roster import of 1,000 rows into a
// register of 500 (the large one has no child numbers left).
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include <xlsxwriter.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include "app/application.h"
#include "children/child_store.h"
#include "children/leave_form.h"
#include "children/student_info_form.h"
#include "children/roster_file.h"
#include "children/roster_import_rules.h"
#include "data/data_module.h"
#include "data/database.h"
#include "data/schema.h"
#include "widgets/data_grid.h"

namespace {

// Builds a throwaway register in its own temporary folder: the schema, then `children` child rows
// numbered from 0001 upward in four-digit, zero-padded text (i = 0 gives "0001", i = 499 gives
// "0500"). The later steps and the import benchmark's cleanup depend on this numbering.
struct Register {
  QTemporaryDir dir;
  std::unique_ptr<Database> db;
  explicit Register(int children) {
    db = std::make_unique<Database>(dir.filePath("bench.mdb"), "bench", Database::Mode::CreateIfMissing);
    CreateSchema(*db);
    // All the inserts and the status update share one transaction, committed once at the end, so
    // the rows are written in a single commit.
    Transaction tx(*db);
    const QStringList classes = ClassCategories();
    for (int i = 0; i < children; ++i) {
      ChildRecord c;
      c.number = QString("%1").arg(i + 1, 4, 10, QChar('0'));
      c.name = QString("幼儿%1").arg(i);
      // Classes are dealt out in turn: child i goes to classes[i % classes.size()].
      c.classCategory = classes[i % classes.size()];
      c.sex = i % 2 ? "女" : "男";
      // Birthdays cycle through 1,400 days from 2019-01-01, so i = 1400 comes back to 2019-01-01.
      c.born = QDate(2019, 1, 1).addDays(i % 1400);
      c.entered = QDate(2023, 9, 1);
      c.father = "父亲";
      c.address = "青禾路1号";
      InsertChild(*db, c);
    }
    // A fifth of them have left.
    db->exec("update StudentInfo set 状态=2 where iuk % 5 = 0");
    tx.commit();
  }
};

// Writes an xlsx roster with a title row 0 and `rows` children below it, and returns the path it
// was given.
QString WriteRoster(const QString& path, int rows) {
  lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
  lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
  const char* titles[] = {"姓名", "性别", "出生日期", "班级", "父亲姓名", "联系电话"};
  for (int c = 0; c < 6; ++c) worksheet_write_string(sheet, 0, c, titles[c], nullptr);
  lxw_format* date = workbook_add_format(book);
  format_set_num_format(date, "yyyy-mm-dd");
  for (int r = 1; r <= rows; ++r) {
    worksheet_write_string(sheet, r, 0, QString("新生%1").arg(r).toUtf8().constData(), nullptr);
    worksheet_write_string(sheet, r, 1, r % 2 ? "女" : "男", nullptr);
    // The day is capped at 28 so every month gives a real date: r = 13 gives 2022-02-14.
    lxw_datetime born = {2022, 1 + r % 12, 1 + r % 28, 0, 0, 0};
    worksheet_write_datetime(sheet, r, 2, &born, date);
    // The class of row r is category r % 44 of ClassCategories().
    worksheet_write_string(sheet, r, 3, ClassCategories()[r % 44].toUtf8().constData(), nullptr);
    worksheet_write_string(sheet, r, 4, "父亲", nullptr);
    worksheet_write_string(sheet, r, 5, "13800000000", nullptr);
  }
  // workbook_close is what writes the file to disk, so it has to run before ReadRosterFile opens
  // the path.
  workbook_close(book);
  return path;
}

// Each pass reads the file, checks it against the register's name-and-birth keys as of 2025-09-01,
// and adds the rows that pass. The register starts at numbers 0001 to 0500.
void BM_ImportRoster1000(benchmark::State& state) {
  Register reg(500);
  const QString path = WriteRoster(reg.dir.filePath("roster.xlsx"), 1000);
  for (auto _ : state) {
    QString problem;
    const auto table = ReadRosterFile(path, &problem);
    const RosterCheck check = CheckRoster(*table, RegisteredNameBirthKeys(*reg.db), QDate(2025, 9, 1));
    if (AddChildren(*reg.db, GoodRosterChildren(check.rows)) != AddChildrenResult::Added) state.SkipWithError("numbers exhausted");
    state.PauseTiming();
    // With timing paused, deletes every number above '0500'. Four-digit zero-padded text compares
    // like the numbers, so this returns the register to its 500 children before the next pass.
    reg.db->exec("delete from StudentInfo where 编号 > '0500'");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ImportRoster1000)->Unit(benchmark::kMillisecond)->Iterations(10);

// The fixture is built once. The app home and frmDM are set again on every call because they are
// process-wide.
LargeBenchHome& large() {
  static LargeBenchHome home;
  SetAppHomeForTests(home.dir.path());
  frmDM = &home.dm;
  return home;
}

void BM_SearchAllChildrenShownInGrid(benchmark::State& state) {
  Database& db = large().db();
  DataGrid grid;
  QList<GridColumn> columns;
  // Columns whose name contains 日期, or is 出生年月, are shown as yyyy-MM-dd; all others have no
  // format.
  for (const QString& c : ChildListColumns()) columns.append({c, c, 80, c.contains("日期") || c == "出生年月" ? "yyyy-MM-dd" : ""});
  grid.setColumns(columns);
  grid.setFrozenColumns(2);
  grid.setMultiSelect(true);
  grid.resize(1000, 500);
  grid.show();
  ChildSearch search;  // every child in the kindergarten
  for (auto _ : state) {
    grid.setRows(SearchChildren(db, search));
    grid.setCurrentRow(0);
    // Processing events lets the shown grid lay out and paint, so that work is inside the timed
    // pass.
    QApplication::processEvents();
  }
  state.counters["rows"] = grid.rowCount();
}
BENCHMARK(BM_SearchAllChildrenShownInGrid)->Unit(benchmark::kMillisecond)->Iterations(20);

// The same search without the grid: where the time goes.
void BM_SearchQueryOnly(benchmark::State& state) {
  Database& db = large().db();
  ChildSearch search;
  for (auto _ : state) benchmark::DoNotOptimize(SearchChildren(db, search));
}
BENCHMARK(BM_SearchQueryOnly)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_WholePromotion(benchmark::State& state) {
  Database& db = large().db();
  // Snapshots StudentInfo into `saved` so that each promotion starts from the same register. The
  // table is dropped afterwards so a later run can create it again.
  db.exec("create table saved as select * from StudentInfo");
  for (auto _ : state) {
    PromoteWholeKindergarten(db);
    state.PauseTiming();
    db.exec("delete from StudentInfo");
    db.exec("insert into StudentInfo select * from saved");
    state.ResumeTiming();
  }
  db.exec("drop table saved");
}
BENCHMARK(BM_WholePromotion)->Unit(benchmark::kMillisecond)->Iterations(10);

// Opening the register runs the status reset and the first search into the grid.
void BM_OpenRegisterWindow(benchmark::State& state) {
  large();
  StudentInfoForm form;
  // Only show() and its event processing are timed; hide() runs while timing is paused.
  for (auto _ : state) {
    form.show();
    QApplication::processEvents();
    state.PauseTiming();
    form.hide();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenRegisterWindow)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_OpenPromotionWindow(benchmark::State& state) {
  large();
  LeaveForm form;
  for (auto _ : state) {
    form.show();
    QApplication::processEvents();
    state.PauseTiming();
    form.hide();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenPromotionWindow)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
