#pragma once
#include <QDialog>

#include "growth/growth_statistics_rules.h"

class DataGrid;
class QChart;
class QComboBox;
class DateBox;
class QLabel;
class BackgroundRead;
class QPushButton;

// "体格检查统计分析表": the examination statistics of a period and a class (or the whole
// kindergarten) as a table and a bar chart, printable and exportable.
class GrowthStatisticsForm : public QDialog {
  Q_OBJECT
 public:
  explicit GrowthStatisticsForm(QWidget* parent = nullptr);

  DateBox* fromEdit() const { return fromEdit_; }
  DateBox* toEdit() const { return toEdit_; }
  QComboBox* classBox() const { return classBox_; }
  DataGrid* grid() const { return grid_; }
  QChart* chart() const { return chart_; }
  const GrowthStatistics& statistics() const { return statistics_; }
  StatisticsReportHead reportHead() const;
  // The first opening's statistics are worked out beside the shown window.
  bool loading() const;
  void waitUntilLoaded();

 public Q_SLOTS:
  void onRunClicked();
  void onPrintClicked();
  void onExportClicked();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void showChart();
  void showStatistics(const GrowthStatistics& statistics, const QDate& from, const QDate& to, const QString& classText);

  DateBox* fromEdit_;
  DateBox* toEdit_;
  QComboBox* classBox_;
  QLabel* scopeLabel_;
  DataGrid* grid_;
  QChart* chart_;
  QPushButton* runButton_;
  QPushButton* printButton_;
  QPushButton* exportButton_;
  QPushButton* closeButton_;
  GrowthStatistics statistics_;
  StatisticsReportHead head_;
  bool ran_ = false;
  BackgroundRead* loader_;
};
