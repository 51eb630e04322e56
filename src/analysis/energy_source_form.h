#pragma once
#include <QDialog>
#include <QStringList>
#include <functional>

#include "analysis/energy_source_rules.h"

class QChart;
class QChartView;
class QPrinter;
class QPushButton;
class QTextEdit;
class QWidget;

// "营养分析": where the energy and the protein of the food list come from, as three
// pie charts with a verdict each. Reads the working table `food` itself and writes the
// shares to foodre, fooddbz and foodyou.
class EnergySourceForm : public QDialog {
  Q_OBJECT
 public:
  explicit EnergySourceForm(QWidget* parent = nullptr);

  // Printing goes through a print dialog; tests send it to a PDF file instead.
  static void SetPrintFileForTests(const QString& pdfPath);

  QStringList verdictLines() const;
  int visibleChart() const;  // 1, 2 or 3
  QChart* chart(int which) const;  // 1 energy by food, 2 energy by nutrient, 3 protein

 public Q_SLOTS:
  // The buttons' handlers run inside runUserAction (connectAction).
  void onShown();                // FormShow: computes and stores the distributions, shows the first chart
  void showEnergyByFood();       // "热能的食物来源分布"
  void showEnergyByNutrient();   // "热能的营养素来源分布"
  void showProteinSources();     // "蛋白质的食物来源分布"
  void onPrintClicked();         // "打印"
  void onBackClicked();          // "返回"

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void showChart(int which, const QList<QPair<QString, double>>& slices, const QStringList& verdict);
  void printForm(QPrinter& printer);
  // Empties foodre, fooddbz and foodyou and writes the shares of the working list.
  void computeDistributions();

  QWidget* buttonPanel_ = nullptr;
  QTextEdit* verdictBox_ = nullptr;  // RichEdit1
  QChartView* energyByFoodChart_ = nullptr;      // DBChart1
  QChartView* energyByNutrientChart_ = nullptr;  // DBChart2
  QChartView* proteinChart_ = nullptr;           // DBChart3
};
