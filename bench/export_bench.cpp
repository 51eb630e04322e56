// Spreadsheet export of 10,000 examinations of the large fixture and preparation of a long report.
#include <benchmark/benchmark.h>

#include "bench_support.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "app/application.h"
#include "data/desktop.h"
#include "export/report_template.h"
#include "widgets/data_grid.h"
#include "widgets/data_grid_export.h"

namespace {

// Makes `count` rows that share one header naming the columns c0, c1, and so on. Column 0 is the
// row number as six zero-padded digits, column 1 is a name, column 2 is a fixed date text, and
// each later column holds r * 0.37 + c (r = 10, c = 3 gives 6.7). Needs at least three columns.
Rows MakeRows(int count, int columns) {
  auto header = std::make_shared<Row::Header>();
  for (int c = 0; c < columns; ++c) {
    header->names << QString("c%1").arg(c);
    header->index.insert(QString("c%1").arg(c), c);
  }
  Rows rows;
  rows.reserve(count);
  for (int r = 0; r < count; ++r) {
    QVector<QVariant> v(columns);
    v[0] = QString("%1").arg(r, 6, 10, QChar('0'));
    v[1] = QString("食物名称%1").arg(r);
    v[2] = "2005-03-01";
    for (int c = 3; c < columns; ++c) v[c] = r * 0.37 + c;
    rows.emplace_back(header, v);
  }
  return rows;
}

// Built on first use and kept for the whole program.
LargeBenchHome& fixture() {
  static LargeBenchHome home;
  return home;
}

// 10,000 examinations of the large fixture in the sixteen columns of the examination list.
void BM_ExportGrid10000x16(benchmark::State& state) {
  Rows rows = fixture().db().query(
      "SELECT a.编号, b.班级类别, b.幼儿姓名, a.TJRQ, a.TZ, a.SG, a.ZG, a.XW, a.TW, a.QZ, a.XSS, a.YS, a.QC, "
      "a.ZYSL, a.YYSL, a.SGPJ FROM TGFY a JOIN StudentInfo b ON a.编号 = b.编号 ORDER BY a.id LIMIT 10000");
  QTemporaryDir home;
  // Points HOME at a temporary folder, so anything the export puts under the home folder lands
  // there.
  qputenv("HOME", home.path().toLocal8Bit());
  // The desktop opener is replaced by one that reports success and opens nothing.
  SetDesktopOpenerForTests([](const QString&) { return true; });
  DataGrid grid;
  QList<GridColumn> cols;
  for (const QString& field : rows.front().columnNames())
    cols.append({field, field, 80, field == "TJRQ" ? "yyyy-MM-dd" : field.startsWith('T') || field.endsWith("SL") ? "0.00" : ""});
  grid.setColumns(cols);
  grid.setRows(std::move(rows));
  if (grid.rowCount() != 10000 || grid.columns().size() != 16) state.SkipWithError("not 10,000 rows of 16 columns");
  for (auto _ : state) {
    // The written file is removed while timing is paused, so each pass exports to a fresh path.
    const QString path = ExportGridToExcel("导出", &grid);
    state.PauseTiming();
    QFile::remove(path);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ExportGrid10000x16)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PrepareReport500(benchmark::State& state) {
  ReportTemplate report;
  // The band between {{#band}} and {{/band}} repeats once per row, and c3 and c4 are printed with
  // two decimals.
  report.loadHtml(
      "<h2>{{user}}</h2><table border=1><tr><th>编号</th><th>名称</th><th>数量</th></tr>"
      "<tr><td>{{#band}}{{c0}}</td><td>{{c1}}</td><td>{{c3:0.00}}</td><td>{{c4:0.00}}{{/band}}</td></tr></table>");
  report.setText("user", "报表");
  report.setRows(MakeRows(500, 5));
  QImage device(10, 10, QImage::Format_RGB32);
  for (auto _ : state) {
    // Giving the same rows back makes each pass redo the preparation; the small QImage serves only
    // as the paint device for layout.
    report.setRows(report.rows());
    benchmark::DoNotOptimize(report.layout(&device));
  }
}
BENCHMARK(BM_PrepareReport500)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
