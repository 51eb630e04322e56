#pragma once
#include <QDialog>
#include <array>

class QChart;
class QChartView;
class QLabel;
class QPrinter;
class QPushButton;
class QStackedWidget;

// "总体评价": the spread of the seven-band height or weight ratings of the current
// search as a pie, with the count and share of each word.
class RatingDistributionForm : public QDialog {
  Q_OBJECT
 public:
  explicit RatingDistributionForm(QWidget* parent = nullptr);

  // mode 1 weight ("体重分析"), 2 height ("身高分析图"); counts in the order a1 … a7.
  void showTally(int mode, const std::array<qint64, 7>& counts);
  QChart* chart() const;
  QStringList legendTexts() const;
  void printWindow(QPrinter& printer);

 public Q_SLOTS:
  void onPrintClicked();

 private:
  QStackedWidget* stack_;
  QChartView* views_[2];
  QPushButton* printButton_;
  QPushButton* closeButton_;
  int mode_ = 1;
};
