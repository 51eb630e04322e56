/*
 * A read-only four-column table of diet norm rows: caption, figure, limit and mark. setRows
 * rebuilds every cell from the rows it is given. rowTexts and rowCount read back what is shown.
 */
#include "analysis/diet_norm_panel.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

DietNormPanel::DietNormPanel(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  table_ = new QTableWidget(0, 4, this);
  table_->setObjectName(QStringLiteral("dietNormTable"));
  table_->setHorizontalHeaderLabels(
      {QStringLiteral("评价项目"), QStringLiteral("实际值"), QStringLiteral("标准"), QStringLiteral("评价")});
  // Cells cannot be edited, and a click selects the whole row.
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->verticalHeader()->hide();
  table_->verticalHeader()->setDefaultSectionSize(26);  // all sixteen rows without scrolling
  table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  for (int c = 1; c < 4; ++c) table_->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
  layout->addWidget(table_);
}

void DietNormPanel::setRows(const std::vector<DietNormRow>& rows) {
  // Setting the row count drops rows beyond the new count. Each cell then gets a fresh item, which
  // the table takes over in place of the old one, so no text from an earlier call survives.
  table_->setRowCount(static_cast<int>(rows.size()));
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    const DietNormRow& r = rows[i];
    const QStringList texts{r.caption, r.figure, r.limit, NormMarkText(r.mark)};
    for (int c = 0; c < 4; ++c) {
      auto* item = new QTableWidgetItem(texts[c]);
      if (c > 0) item->setTextAlignment(Qt::AlignCenter);
      table_->setItem(i, c, item);
    }
    // Met shows green and NotMet red; NotAssessed keeps the default colour.
    if (r.mark == NormMark::Met) table_->item(i, 3)->setForeground(QColor(0, 128, 0));
    if (r.mark == NormMark::NotMet) table_->item(i, 3)->setForeground(Qt::red);
  }
}

QStringList DietNormPanel::rowTexts(int row) const {
  QStringList out;
  // A missing item, as for a row out of range, reads as an empty string, so the list always has
  // four entries.
  for (int c = 0; c < 4; ++c) out << (table_->item(row, c) ? table_->item(row, c)->text() : QString());
  return out;
}

int DietNormPanel::rowCount() const { return table_->rowCount(); }
