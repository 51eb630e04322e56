#pragma once
#include <QDialog>
#include <vector>

#include "analysis/diet_norm_rules.h"

class QTableWidget;

// "膳食评价标准": the limits of the diet norm check, one row per item, lower and upper
// limits in percent editable (empty: no limit). A region with stricter figures (90 %)
// sets them here; "恢复默认值" puts the delivered figures back.
class DietNormSettingsDialog : public QDialog {
  Q_OBJECT
 public:
  explicit DietNormSettingsDialog(QWidget* parent = nullptr);

  QTableWidget* limitsTable() const { return table_; }

  void onSaveClicked();
  void onRestoreClicked();

 protected:
  void showEvent(QShowEvent* e) override;
  // 返回 and the title-bar close ask about changed limits.
  void done(int result) override;

 private:
  void load();
  bool edited() const;  // a limit differs from the stored one

  QTableWidget* table_ = nullptr;
  std::vector<DietNormLimit> limits_;
};
