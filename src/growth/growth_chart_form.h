#pragma once
#include <QDialog>
#include <QString>

class QChartView;
class QComboBox;
class QLabel;
class QPrinter;
class QStackedWidget;
class QChart;

// "体检评价": the child's examinations over the reference lines. Mode 1 weight (for age
// or for height, by the choice at the top left), mode 2 height for age.
class GrowthChartForm : public QDialog {
  Q_OBJECT
 public:
  explicit GrowthChartForm(QWidget* parent = nullptr);

  // Reads the child, its examinations and the curves; "查询体检表出错!" on a database error.
  void load(int mode, const QString& childNumber, qint64 examinationId);
  int visibleChart() const;  // 0 weight for age, 1 weight for height, 2 height for age
  QChart* chart(int index) const;
  QString labelText(int line) const;  // 0 number, 1 sex, 2 age
  QString weightForHeightTable() const { return heightTable_; }
  void printChart(QPrinter& printer);

 public Q_SLOTS:
  void onChoiceChanged(int index);
  void onPrintClicked();

 private:
  QStackedWidget* stack_;
  QChartView* views_[3];
  QComboBox* choice_;
  QLabel* labels_[3];
  int mode_ = 1;
  QString heightTable_;
};
