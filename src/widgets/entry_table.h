#pragma once
#include <QTableWidget>

// A table typed into cell by cell: Tab and Shift+Tab go to the next (previous) cell the
// user can type into, past labels, dates and hidden rows or columns, so that a whole
// grid of counts is filled without the mouse.
class EntryTable : public QTableWidget {
  Q_OBJECT
 public:
  EntryTable(int rows, int columns, QWidget* parent = nullptr);

 protected:
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
};

// Makes a cell of the table one the user cannot type into (a label or a computed value).
void MakeCellFixed(QTableWidgetItem* item);
