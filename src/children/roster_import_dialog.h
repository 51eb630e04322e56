#pragma once
#include <QDialog>
#include <QList>
#include <functional>

#include "children/roster_import_rules.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;

// Preview of a roster: every row with its problem; "导入" adds the good rows. When some
// classes are written out ("小一班"), a box offers their categories; the rows are checked
// again with them only when it is ticked.
class RosterImportDialog : public QDialog {
  Q_OBJECT
 public:
  // recheck(mapClassNames) gives the rows checked again.
  RosterImportDialog(const QList<RosterRow>& rows, std::function<QList<RosterRow>(bool)> recheck = {},
                     QWidget* parent = nullptr);
  RosterImportDialog(const QList<RosterRow>& rows, QWidget* parent)
      : RosterImportDialog(rows, std::function<QList<RosterRow>(bool)>(), parent) {}
  // The rows as last shown (with the categories when the box is ticked).
  const QList<RosterRow>& rows() const { return rows_; }

 private:
  void showRows();

  QList<RosterRow> rows_;
  std::function<QList<RosterRow>(bool)> recheck_;
  QTableWidget* table_ = nullptr;
  QCheckBox* mapClassesBox_ = nullptr;
  QLabel* summaryLabel_ = nullptr;
  QPushButton* importButton_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
};
