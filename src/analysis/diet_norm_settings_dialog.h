#pragma once
#include <QDialog>
#include <vector>

#include "analysis/diet_norm_rules.h"

class QTableWidget;

// "膳食评价标准": the limits of the diet norm check, one row per item, lower and upper
// limits in percent editable (empty: no limit). A region with stricter figures (90 %)
// sets them here; "恢复默认值" puts the delivered figures back.
class TDietNormFrm : public QDialog {
  Q_OBJECT
 public:
  explicit TDietNormFrm(QWidget* parent = nullptr);

  QTableWidget* limitsTable() const { return table_; }

  void onSaveClicked();
  void onRestoreClicked();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void load();

  QTableWidget* table_ = nullptr;
  std::vector<DietNormLimit> limits_;
};
