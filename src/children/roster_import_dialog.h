#pragma once
#include <QDialog>
#include <QList>

#include "children/roster_import_rules.h"

class QLabel;
class QPushButton;
class QTableWidget;

// Preview of a roster: every row with its problem; "导入" adds the good rows.
class RosterImportDialog : public QDialog {
  Q_OBJECT
 public:
  RosterImportDialog(const QList<RosterRow>& rows, QWidget* parent = nullptr);

 private:
  QTableWidget* table_ = nullptr;
  QLabel* summaryLabel_ = nullptr;
  QPushButton* importButton_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
};
