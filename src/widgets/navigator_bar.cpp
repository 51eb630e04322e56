/*
 * Builds a fixed tool bar of four row-moving actions over a DataGrid and keeps their enabling in
 * step with the grid. Each action sets the grid's current row directly, clamped to the grid's
 * rows. The grid's currentRowChanged and rowsReset signals call updateButtons, and the constructor
 * also calls it once so the bar starts right.
 */
#include "widgets/navigator_bar.h"

#include <QTableView>

#include <QAction>

#include "widgets/data_grid.h"

NavigatorBar::NavigatorBar(DataGrid* grid, QWidget* parent) : QToolBar(parent), grid_(grid) {
  setToolButtonStyle(Qt::ToolButtonTextOnly);
  setMovable(false);
  first_ = addAction(QStringLiteral("首笔"));
  prior_ = addAction(QStringLiteral("前笔"));
  next_ = addAction(QStringLiteral("后笔"));
  last_ = addAction(QStringLiteral("末笔"));
  first_->setToolTip(QStringLiteral("首笔"));
  prior_->setToolTip(QStringLiteral("前笔"));
  next_->setToolTip(QStringLiteral("后笔"));
  last_->setToolTip(QStringLiteral("末笔"));
  connect(first_, &QAction::triggered, this, [this] { grid_->setCurrentRow(0); });
  // From row 0, or with no current row (-1), max keeps the target at row 0.
  connect(prior_, &QAction::triggered, this,
          [this] { grid_->setCurrentRow(std::max(0, grid_->currentRow() - 1)); });
  // min keeps the move inside the rows: on the last of 10 rows (row 9) the target stays 9.
  connect(next_, &QAction::triggered, this,
          [this] { grid_->setCurrentRow(std::min(grid_->rowCount() - 1, grid_->currentRow() + 1)); });
  connect(last_, &QAction::triggered, this, [this] { grid_->setCurrentRow(grid_->rowCount() - 1); });
  connect(grid_, &DataGrid::currentRowChanged, this, &NavigatorBar::updateButtons);
  connect(grid_, &DataGrid::rowsReset, this, &NavigatorBar::updateButtons);
  updateButtons();
}

QAction* NavigatorBar::addButton(const QString& caption) {
  // Before the first extra button only the four row actions exist, so only that button gets a
  // separator. After it the count is six, and later buttons follow directly.
  if (actions().size() == 4) addSeparator();
  return addAction(caption);
}

void NavigatorBar::updateButtons() {
  // While a gradual list still loads, more rows follow the last one shown: no need to wait.
  const bool loading = grid_->loading();
  const int n = loading ? grid_->view()->model()->rowCount() : grid_->rowCount();
  const int r = grid_->currentRow();
  const bool notFirst = n > 0 && r > 0;
  // While loading, next and last stay enabled even on the last row the view holds, e.g. row 2 of 3
  // rows loaded so far.
  const bool notLast = n > 0 && (loading || r < n - 1);
  first_->setEnabled(notFirst);
  prior_->setEnabled(notFirst);
  next_->setEnabled(notLast);
  last_->setEnabled(notLast);
}
