/*
 * A QTableWidget whose Tab and Shift+Tab skip cells that are hidden or not editable, wrapping
 * round the table; every other cursor move is left to the base class.
 */
#include "widgets/entry_table.h"

EntryTable::EntryTable(int rows, int columns, QWidget* parent) : QTableWidget(rows, columns, parent) {}

QModelIndex EntryTable::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  if (action != MoveNext && action != MovePrevious) return QTableWidget::moveCursor(action, modifiers);
  const int columns = columnCount();
  const int cells = rowCount() * columns;
  if (cells == 0) return {};
  const QModelIndex at = currentIndex();
  const int step = action == MoveNext ? 1 : -1;
  // Positions are row-major cell numbers, e.g. cell (1,2) of a 3-column table is 5. With no
  // current cell, the start is chosen so the first step lands on cell 0 going forward, or on the
  // last cell going back.
  int pos = at.isValid() ? at.row() * columns + at.column() : (step > 0 ? cells - 1 : 0);
  // Round the table once, as Tab does past its last cell.
  for (int i = 0; i < cells; ++i) {
    // Adding cells before the modulo makes a backward step from 0 give cells-1 rather than -1.
    pos = (pos + step + cells) % cells;
    const int row = pos / columns;
    const int column = pos % columns;
    if (isRowHidden(row) || isColumnHidden(column)) continue;
    const QModelIndex index = model()->index(row, column);
    if (index.flags() & Qt::ItemIsEditable) return index;
  }
  return at;  // nothing to type into: stay
}

void MakeCellFixed(QTableWidgetItem* item) { item->setFlags(item->flags() & ~Qt::ItemIsEditable); }
