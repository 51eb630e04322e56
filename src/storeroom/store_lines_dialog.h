#pragma once
#include <QDialog>
#include <vector>

#include "storeroom/store_room_rules.h"

class QTableWidget;
class QLabel;

// The lines a purchase list or a day's menus propose, shown before they are saved:
// weights (and, for receipts, prices) may be changed; a line whose weight is cleared or
// set to 0 is left out.
class StoreLinesDialog : public QDialog {
  Q_OBJECT
 public:
  StoreLinesDialog(const QString& title, StoreLineKind kind, std::vector<ProposedLine> lines, const QString& note,
                   QWidget* parent = nullptr);

  QTableWidget* table() const { return table_; }
  // The lines as edited (FailWith naming the row when a weight or price does not read).
  std::vector<StoreLine> linesOrFail() const;
  const std::vector<StoreLine>& accepted() const { return accepted_; }

 public Q_SLOTS:
  void onSaveClicked();

 private:
  StoreLineKind kind_;
  std::vector<ProposedLine> lines_;
  QTableWidget* table_ = nullptr;
  std::vector<StoreLine> accepted_;
};
