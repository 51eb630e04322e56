#pragma once
#include <QAbstractTableModel>
#include <QFont>
#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "data/database.h"
#include "export/value_format.h"

class QTableView;
class QTimer;
class QItemSelection;
struct DatasetField;

// One column of a data grid: the row field it shows, its title and how it looks.
struct GridColumn {
  QString field;
  QString title;
  int width = 80;  // pixels
  // "" shows the value as it is; "0", "0.0", "0.00" (any number of decimals) show a
  // fixed number of decimals; "yyyy-MM-dd" or "yyyy-MM-dd hh:mm:ss" show an ISO date.
  QString format;
  bool footerSum = false;
  Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
  bool visible = true;
};

// The grid columns of a spreadsheet's fields, so a window shows what its export writes:
// the field's title and format, numbers (fields with a format) to the right.
QList<GridColumn> GridColumnsOf(const QList<DatasetField>& fields);

// Text of a value under a column format (see FormatDisplayValue).
inline QString FormatGridValue(const QVariant& value, const QString& format) {
  return FormatDisplayValue(value, format);
}

// Table model over a list of rows; sorts them in memory and keeps each record's
// identity so that the current record and the selection follow a sort.
class DataGridModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit DataGridModel(QObject* parent = nullptr);

  void setColumns(const QList<GridColumn>& columns);
  const QList<GridColumn>& columns() const { return columns_; }
  void setRows(Rows rows);
  void appendRows(Rows more);
  const Rows& rows() const { return rows_; }
  // Identity of the record at a position: its place in the list given to setRows.
  int recordId(int row) const { return ids_[static_cast<size_t>(row)]; }

  QVariant rawValue(int row, int column) const;
  QString cellText(int row, int column) const;
  double columnSum(int column) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  void sort(int column, Qt::SortOrder order) override;

 private:
  void resolveFields();
  QList<GridColumn> columns_;
  Rows rows_;
  std::vector<int> ids_;
  std::vector<int> fieldIndex_;  // per column: position in the row, -1 when absent
};

class FrozenTableView;
class GridFooter;

// The grid every list window uses: title-click sorting with a marker (a second click
// reverses), leading columns that stay in place, an optional footer with sums,
// whole-row selection and, when switched on, multi-row selection.
class DataGrid : public QWidget {
  Q_OBJECT
 public:
  explicit DataGrid(QWidget* parent = nullptr);
  ~DataGrid() override;

  void setColumns(const QList<GridColumn>& columns);
  const QList<GridColumn>& columns() const;
  // Replaces the rows; the current row index stays where it was when it still exists
  // (else the last row; the first row when there was none). Clears the sort marker.
  void setRows(Rows rows);
  const Rows& rows() const;
  int rowCount() const;
  // Shows what the query returns; when the query fails (DbError) the grid is emptied
  // and the action fails with the given message (FailWith).
  void setRowsOrFail(const std::function<Rows()>& query, const QString& failure);
  // Shows the cursor's first rows at once and appends the rest a part per turn of the
  // event loop, so a window over a long list opens without waiting for all of it.
  // Whatever needs the whole list (rows(), rowCount(), value(), sorting, model()) reads
  // the rest first. A query that fails empties the grid and fails with the given message
  // (as setRowsOrFail); a read failing later empties it and shows the message.
  void setRowsGradually(const std::function<std::unique_ptr<RowCursor>()>& open, const QString& failure);
  bool loading() const { return pending_ != nullptr; }
  void finishLoading() const;

  int currentRow() const;  // -1 when empty
  // Moves to a row and selects only that row (clears a multi-row selection).
  void setCurrentRow(int row);
  std::optional<Row> current() const;
  // Selected rows in the order the user selected them (positions in the grid).
  QList<int> selectedRows() const;
  void selectRows(const QList<int>& rows);  // in this order; the last becomes current
  // The rows an action on "the selection" works on: the selected rows when several are
  // selected, else the current row; empty when the grid is.
  QList<int> selectedOrCurrentRows() const;

  void setMultiSelect(bool on);
  void setFrozenColumns(int count);
  int frozenColumns() const { return frozen_; }
  void setSortable(bool on);
  // Sorts as a title click would; a second call on the same column reverses.
  void sortByColumn(int column);
  void sortByColumn(int column, Qt::SortOrder order);
  int sortColumn() const { return sortColumn_; }  // -1 when unsorted
  Qt::SortOrder sortOrder() const { return sortOrder_; }

  void setFooterVisible(bool on);
  bool footerVisible() const;
  // Fixed footer text for a column (e.g. "合计"); overrides the sum.
  void setFooterLabel(int column, const QString& text);
  QString footerText(int column) const;
  QString cellText(int row, int column) const;
  QVariant value(int row, const QString& field) const;

  QTableView* view() const;
  DataGridModel* model() const {
    finishLoading();
    return model_;
  }
  QFont titleFont() const;
  QFont gridFont() const;

 Q_SIGNALS:
  void currentRowChanged(int row);
  void rowDoubleClicked(int row);
  void contextMenuRequested(const QPoint& globalPos);
  void rowsReset();  // new rows or a new order

 private:
  void onSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
  void onTitleClicked(int column);
  void applyColumns();
  void emitCurrent();
  // Appends rows from the pending cursor for about budgetMs (all of them when negative).
  void loadMore(int budgetMs);

  DataGridModel* model_;
  std::unique_ptr<RowCursor> pending_;
  QString pendingFailure_;
  QTimer* loadTimer_;
  FrozenTableView* view_;
  GridFooter* footer_;
  QList<QString> footerLabels_;
  QHash<int, qint64> selectionOrder_;  // record id -> when it was selected
  qint64 nextSelectionSeq_ = 0;
  bool multiSelect_ = false;
  bool sortable_ = true;
  int frozen_ = 0;
  int sortColumn_ = -1;
  Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
  int lastEmitted_ = -2;
};

// Up and down in a search box move the grid's current row (stopping at either end), so
// the hands stay on the keys while a list is narrowed by typing.
void MoveThroughGridFromBox(QWidget* box, DataGrid* grid);
