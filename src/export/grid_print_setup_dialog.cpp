/*
 * Builds the print settings dialog. The constructor copies the print font and page layout into the
 * dialog and sets every control from the settings it is given. Font and printer choices change
 * only these copies. accept() then writes the margins, font, options and page layout back into the
 * referenced settings, so cancelling leaves the settings untouched.
 */
#include "export/grid_print_setup_dialog.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "data/messages.h"
#include "data/user_action.h"

GridPrintSetupDialog::GridPrintSetupDialog(GridPrintSettings& settings, QWidget* parent)
    : QDialog(parent), settings_(settings), font_(settings.printFont), page_(settings.page) {
  setWindowTitle(QStringLiteral("打印设置"));
  auto* margins = new QGroupBox(QStringLiteral("页边距(&M)"), this);
  auto* form = new QFormLayout(margins);
  // Every margin box takes 0 to 100 millimetres in steps of one decimal place.
  auto spin = [&](double v) {
    auto* s = new QDoubleSpinBox(margins);
    s->setRange(0, 100);
    s->setDecimals(1);
    s->setSuffix(QStringLiteral(" 毫米"));
    s->setValue(v);
    return s;
  };
  top_ = spin(settings.marginsMm.top());
  bottom_ = spin(settings.marginsMm.bottom());
  left_ = spin(settings.marginsMm.left());
  right_ = spin(settings.marginsMm.right());
  auto addRow = [&](const QString& caption, QDoubleSpinBox* box) {
    auto* label = new QLabel(caption, margins);
    label->setBuddy(box);
    form->addRow(label, box);
  };
  addRow(QStringLiteral("上(&T)"), top_);
  addRow(QStringLiteral("下(&B)"), bottom_);
  addRow(QStringLiteral("左(&L)"), left_);
  addRow(QStringLiteral("右(&R)"), right_);

  auto* fontRow = new QHBoxLayout;
  fontLabel_ = new QLabel(this);
  fontLabel_->setFrameShape(QFrame::StyledPanel);
  auto* fontButton = new QPushButton(QStringLiteral("..."), this);
  fontButton->setFixedWidth(32);
  fontRow->addWidget(new QLabel(QStringLiteral("打印字体"), this));
  fontRow->addWidget(fontLabel_, 1);
  fontRow->addWidget(fontButton);
  setPrintFont(font_);

  stretch_ = new QCheckBox(QStringLiteral("拉伸长线(&S)"), this);
  colour_ = new QCheckBox(QStringLiteral("彩色的(&C)"), this);
  fit_ = new QCheckBox(QStringLiteral("调整宽度以适合页宽(&F)"), this);
  scaleGrid_ = new QRadioButton(QStringLiteral("缩放整个表格(&G)"), this);
  changeWidths_ = new QRadioButton(QStringLiteral("改变列宽度(&H)"), this);
  optimal_ = new QCheckBox(QStringLiteral("最佳列宽(&W)"), this);
  stretch_->setChecked(settings.stretchLongLines);
  colour_->setChecked(settings.colour);
  fit_->setChecked(settings.fitToPageWidth);
  (settings.scaleWholeGrid ? scaleGrid_ : changeWidths_)->setChecked(true);
  optimal_->setChecked(settings.optimalColumnWidths);
  // The fit choices are enabled only while fitting to the page width is checked. They are set once
  // here for the starting state and again on every toggle.
  auto enableFit = [this] {
    scaleGrid_->setEnabled(fit_->isChecked());
    changeWidths_->setEnabled(fit_->isChecked());
  };
  connect(fit_, &QCheckBox::toggled, this, enableFit);
  enableFit();

  auto* printer = new QPushButton(QStringLiteral("打印机设置(&P)"), this);
  ok_ = new QPushButton(QStringLiteral("确定(&O)"), this);
  auto* cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
  ok_->setDefault(true);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connectAction(fontButton, &QPushButton::clicked, this, &GridPrintSetupDialog::chooseFont);
  connectAction(printer, &QPushButton::clicked, this, &GridPrintSetupDialog::printerSetUp);

  auto* options = new QVBoxLayout;
  options->addLayout(fontRow);
  options->addWidget(stretch_);
  options->addWidget(colour_);
  options->addWidget(fit_);
  auto* fitChoice = new QVBoxLayout;
  fitChoice->setContentsMargins(20, 0, 0, 0);
  fitChoice->addWidget(scaleGrid_);
  fitChoice->addWidget(changeWidths_);
  options->addLayout(fitChoice);
  options->addWidget(optimal_);
  options->addStretch();
  auto* top = new QHBoxLayout;
  top->addWidget(margins);
  top->addLayout(options, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(printer);
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(buttons);
}

void GridPrintSetupDialog::setPrintFont(const QFont& font) {
  font_ = font;
  // A font sized only in pixels is shown in points at 96 dpi, so 16 px shows as 12.
  const double pt = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 72.0 / 96.0;
  fontLabel_->setText(QStringLiteral("%1, %2").arg(font.family()).arg(pt));
}

void GridPrintSetupDialog::chooseFont() {
  bool ok = false;
  const QFont f = QFontDialog::getFont(&ok, font_, this, QStringLiteral("字体"));
  // Cancelling the font dialog keeps the current font.
  if (ok) setPrintFont(f);
}

void GridPrintSetupDialog::printerSetUp() {
  QPrinter printer;
  // The printer exists only for the dialog. It is seeded with the page layout chosen so far, and
  // only an accepted dialog copies the new layout back.
  printer.setPageLayout(page_);
  QPageSetupDialog dialog(&printer, this);
  if (dialog.exec() == QDialog::Accepted) page_ = printer.pageLayout();
}

void GridPrintSetupDialog::accept() {
  // QMarginsF takes left, top, right, bottom, in that order.
  settings_.marginsMm = QMarginsF(left_->value(), top_->value(), right_->value(), bottom_->value());
  settings_.printFont = font_;
  settings_.stretchLongLines = stretch_->isChecked();
  settings_.colour = colour_->isChecked();
  settings_.fitToPageWidth = fit_->isChecked();
  // Reads the radio button even when fitting is off, so the last choice is kept for next time.
  settings_.scaleWholeGrid = scaleGrid_->isChecked();
  settings_.optimalColumnWidths = optimal_->isChecked();
  settings_.page = page_;
  QDialog::accept();
}
