#pragma once
#include <QWidget>
#include <vector>

#include "analysis/diet_norm_rules.h"

class QTableWidget;

// The rows of the diet norm check: item, figure, limit and 达标 / 不达标 / —.
class DietNormPanel : public QWidget {
  Q_OBJECT
 public:
  explicit DietNormPanel(QWidget* parent = nullptr);

  void setRows(const std::vector<DietNormRow>& rows);
  // What a row shows, column by column (item, figure, limit, mark).
  QStringList rowTexts(int row) const;
  int rowCount() const;

 private:
  QTableWidget* table_ = nullptr;
};
