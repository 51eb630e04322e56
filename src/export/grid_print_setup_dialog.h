#pragma once
#include <QDialog>

#include "export/grid_printer.h"

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QRadioButton;
class QPushButton;

// "打印设置": margins, print font, line stretching, colour, fitting to the page width
// (scaling the whole grid or changing column widths), optimal widths, and the system's
// printer set-up. accept() writes the choices back into the settings.
class GridPrintSetupDialog : public QDialog {
  Q_OBJECT
 public:
  GridPrintSetupDialog(GridPrintSettings& settings, QWidget* parent = nullptr);

  QDoubleSpinBox* top() const { return top_; }
  QDoubleSpinBox* bottom() const { return bottom_; }
  QDoubleSpinBox* left() const { return left_; }
  QDoubleSpinBox* right() const { return right_; }
  QCheckBox* stretch() const { return stretch_; }
  QCheckBox* colour() const { return colour_; }
  QCheckBox* fit() const { return fit_; }
  QRadioButton* scaleGrid() const { return scaleGrid_; }
  QCheckBox* optimal() const { return optimal_; }
  QPushButton* okButton() const { return ok_; }
  void setPrintFont(const QFont& font);

  void accept() override;

 private:
  void chooseFont();
  void printerSetUp();
  GridPrintSettings& settings_;
  QFont font_;
  QPageLayout page_;
  QDoubleSpinBox *top_, *bottom_, *left_, *right_;
  QLabel* fontLabel_;
  QCheckBox *stretch_, *colour_, *fit_, *optimal_;
  QRadioButton *scaleGrid_, *changeWidths_;
  QPushButton* ok_;
};
