#pragma once
#include <QToolBar>

class DataGrid;
class QAction;

// Tool bar with "首笔", "前笔", "后笔", "末笔" over a data grid. The first two are
// disabled on the first row, the last two on the last row (all four when the grid is
// empty), re-evaluated on every move and every new set of rows. Moving selects only
// the row moved to, so a multi-row selection is cleared.
class NavigatorBar : public QToolBar {
  Q_OBJECT
 public:
  explicit NavigatorBar(DataGrid* grid, QWidget* parent = nullptr);

  // A further button after the four (e.g. "打印", "表格"); connect its triggered().
  QAction* addButton(const QString& caption);

  QAction* firstAction() const { return first_; }
  QAction* priorAction() const { return prior_; }
  QAction* nextAction() const { return next_; }
  QAction* lastAction() const { return last_; }

  void updateButtons();

 private:
  DataGrid* grid_;
  QAction* first_;
  QAction* prior_;
  QAction* next_;
  QAction* last_;
};
