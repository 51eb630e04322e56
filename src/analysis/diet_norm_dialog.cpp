/*
 * A dialog that shows diet norm rows: a bold title, a DietNormPanel holding the rows, and a
 * wrapped note below them. setRows hands the rows to the panel and rebuilds the note, so it is
 * called each time the rows change.
 */
#include "analysis/diet_norm_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "analysis/diet_norm_panel.h"

DietNormDialog::DietNormDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("dietNormDialog"));
  setWindowTitle(QStringLiteral("膳食评价"));
  resize(600, 640);
  auto* layout = new QVBoxLayout(this);
  auto* title = new QLabel(DietNormTitle(), this);
  title->setAlignment(Qt::AlignCenter);
  title->setStyleSheet(QStringLiteral("font-size: 12pt; font-weight: bold; color: blue;"));
  layout->addWidget(title);
  panel_ = new DietNormPanel(this);
  // Stretch factor 1 gives the panel whatever height the title, note and buttons leave.
  layout->addWidget(panel_, 1);
  noteLabel_ = new QLabel(this);
  noteLabel_->setObjectName(QStringLiteral("noteLabel"));
  noteLabel_->setWordWrap(true);
  layout->addWidget(noteLabel_);
  auto* buttons = new QDialogButtonBox(this);
  // The only button has the reject role, so closing goes through reject(), as Escape does.
  QPushButton* close = buttons->addButton(QStringLiteral("关闭"), QDialogButtonBox::RejectRole);
  close->setObjectName(QStringLiteral("closeButton"));
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

void DietNormDialog::setRows(const std::vector<DietNormRow>& rows, bool mealsKnown) {
  panel_->setRows(rows);
  QString note = QStringLiteral(
      "限值取自膳食评价标准表，可按本地区标准修改。实际值保留两位小数并按所示数值评价；"
      "供能比为蛋白质、脂肪、碳水化合物（扣除膳食纤维）供能之和中的百分比，与报告的“能量来源”一致。");
  // The base note is set on every call. The extra sentence is added only when meals are unknown.
  if (!mealsKnown) note += QStringLiteral("\n本分析不分餐次，三餐供能比不作评价（—）。");
  noteLabel_->setText(note);
}

QString DietNormDialog::noteText() const { return noteLabel_->text(); }
