/*
 * Turns a DataGrid into a GridPrinter and opens it in the print preview. MakeGridPrinter copies
 * the visible columns' titles, widths and alignment and every row's display text at the moment of
 * the call, so later changes to the grid do not reach the printed copy. PrintGrid adds the headers
 * and a setup hook and hands the shared printer to the preview.
 */
#include "widgets/data_grid_print.h"

#include <QTableView>

#include "data/clock.h"
#include "data/messages.h"
#include "export/grid_print_setup_dialog.h"
#include "export/print_preview.h"
#include "widgets/data_grid.h"

std::shared_ptr<GridPrinter> MakeGridPrinter(const DataGrid* grid) {
  auto printer = std::make_shared<GridPrinter>();
  QList<GridPrintColumn> columns;
  QList<int> shown;
  const auto& cols = grid->columns();
  for (int c = 0; c < cols.size(); ++c) {
    if (!cols[c].visible) continue;
    const int width = grid->view()->columnWidth(c) > 0 ? grid->view()->columnWidth(c) : cols[c].width;
    columns.append({cols[c].title, width, cols[c].align});
    shown.append(c);
  }
  QList<QStringList> cells;
  // rowCount() reads any rows still loading first, so every row is copied.
  cells.reserve(grid->rowCount());
  for (int r = 0; r < grid->rowCount(); ++r) {
    QStringList row;
    row.reserve(shown.size());
    for (int c : shown) row.append(grid->cellText(r, c));
    cells.append(row);
  }
  printer->setColumns(columns);
  printer->setCells(cells);
  // The frozen leading columns identify a row on every page.
  int repeated = 0;
  // Only visible columns among the frozen ones are counted, because the printer numbers just the
  // shown columns; e.g. 3 frozen columns with column 1 hidden repeat 2.
  for (int c = 0; c < std::min(grid->frozenColumns(), static_cast<int>(cols.size())); ++c)
    if (cols[c].visible) ++repeated;
  printer->setRepeatedColumns(repeated);
  return printer;
}

PrintPreviewWindow* PrintGrid(const DataGrid* grid, const QString& title, QWidget* parent) {
  if (grid->rowCount() == 0) FailWith(QStringLiteral("没有可导出的数据！"));
  auto printer = MakeGridPrinter(grid);
  printer->headerCentre = title;
  printer->headerRight = PrintDateHeader(Now());
  PreviewOptions options;
  options.caption = QString::fromUtf8(kGridPreviewCaption);
  // The setup hook keeps only a weak reference, so it does not hold the printer alive; once the
  // printer is gone the hook returns false without showing the dialog.
  std::weak_ptr<GridPrinter> weak = printer;
  options.setUp = [weak](QWidget* parent) {
    auto p = weak.lock();
    if (!p) return false;
    GridPrintSetupDialog dialog(p->settings(), parent);
    return dialog.exec() == QDialog::Accepted;
  };
  return ShowPrintPreview(printer, options, parent);
}
