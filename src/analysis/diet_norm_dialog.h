#pragma once
#include <QDialog>
#include <vector>

#include "analysis/diet_norm_rules.h"

class DietNormPanel;
class QLabel;

// "膳食营养评价（托幼机构卫生保健标准）": the rows of the check in a panel, with a
// note when the meals of the list are not known.
class DietNormDialog : public QDialog {
  Q_OBJECT
 public:
  explicit DietNormDialog(QWidget* parent = nullptr);

  void setRows(const std::vector<DietNormRow>& rows, bool mealsKnown);
  DietNormPanel* panel() const { return panel_; }
  QString noteText() const;

 private:
  DietNormPanel* panel_ = nullptr;
  QLabel* noteLabel_ = nullptr;
};
