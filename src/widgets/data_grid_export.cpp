/*
 * Adapts a DataGrid to the spreadsheet export's source interface. The constructor records which
 * grid columns are visible, and every later call maps a visible-column position back to its grid
 * column through that list. Widths, texts and values are read from the live grid at each call, and
 * current-row and repaint calls go straight to the grid.
 */
#include "widgets/data_grid_export.h"

#include <QTableView>

#include "widgets/data_grid.h"

DataGridExcelSource::DataGridExcelSource(DataGrid* grid) : grid_(grid) {
  const auto& cols = grid_->columns();
  // The visible set is fixed here, so hiding or showing a column after construction does not
  // change what this source exports.
  for (int c = 0; c < cols.size(); ++c)
    if (cols[c].visible) columns_.append(c);
}

QList<ExcelGridSource::Column> DataGridExcelSource::visibleColumns() const {
  QList<Column> out;
  const auto& cols = grid_->columns();
  for (int c : columns_) {
    // A view width of zero or less falls back to the width set in the column's GridColumn.
    const int width = grid_->view()->columnWidth(c) > 0 ? grid_->view()->columnWidth(c) : cols[c].width;
    out.append({cols[c].field, cols[c].title, width, IsDateFormat(cols[c].format)});
  }
  return out;
}

QFont DataGridExcelSource::titleFont(int) const { return grid_->titleFont(); }
QFont DataGridExcelSource::gridFont() const { return grid_->gridFont(); }
int DataGridExcelSource::rowCount() const { return grid_->rowCount(); }

QString DataGridExcelSource::displayText(int row, int visibleColumn) const {
  // A visibleColumn outside the list maps to grid column -1 through QList::value's default.
  return grid_->cellText(row, columns_.value(visibleColumn, -1));
}

QVariant DataGridExcelSource::value(int row, int visibleColumn) const {
  // model() reads any rows still loading first, so the raw value comes from the whole list.
  return grid_->model()->rawValue(row, columns_.value(visibleColumn, -1));
}

int DataGridExcelSource::currentRow() const { return grid_->currentRow(); }
void DataGridExcelSource::setCurrentRow(int row) { grid_->setCurrentRow(row); }
void DataGridExcelSource::setRepaint(bool on) { grid_->view()->setUpdatesEnabled(on); }

QString ExportGridToExcel(const QString& title, DataGrid* grid) {
  DataGridExcelSource source(grid);
  TExcelObject excel;
  excel.title = title;
  excel.StartExcel();
  return excel.ExportGrid(source, true, title);
}
