#pragma once
#include <QDialog>
#include <QStringList>
#include <functional>

#include "analysis/energy_source_rules.h"

class QChartView;
class QPrinter;
class QPushButton;
class QTextEdit;
class QWidget;

// "营养分析": where the energy and the protein of the food list come from, as three
// pie charts with a verdict each. Reads the working table `food` itself and writes the
// shares to foodre, fooddbz and foodyou.
class Tfenbuform : public QDialog {
  Q_OBJECT
 public:
  explicit Tfenbuform(QWidget* parent = nullptr);

  // Printing goes through a print dialog; tests send it to a PDF file instead.
  static void SetPrintFileForTests(const QString& pdfPath);

  QWidget* Panel1 = nullptr;  // button panel
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;
  QPushButton* BitBtn3 = nullptr;
  QPushButton* BitBtn5 = nullptr;
  QPushButton* BitBtn4 = nullptr;
  QTextEdit* RichEdit1 = nullptr;
  QChartView* DBChart1 = nullptr;
  QChartView* DBChart2 = nullptr;
  QChartView* DBChart3 = nullptr;

  QStringList verdictLines() const;
  int visibleChart() const;  // 1, 2 or 3

 public Q_SLOTS:
  void FormShow();
  void BitBtn1Click();  // "热能的食物来源分布"
  void BitBtn2Click();  // "热能的营养素来源分布"
  void BitBtn3Click();  // "蛋白质的食物来源分布"
  void BitBtn5Click();  // "打印"
  void BitBtn4Click();  // "返回"

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void showChart(int which, const QList<QPair<QString, double>>& slices, const QStringList& verdict);
  void printForm(QPrinter& printer);
};
