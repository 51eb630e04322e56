#pragma once
#include <QDialog>
#include <vector>

#include "attendance/attendance_sheet_rules.h"

class QComboBox;
class QLabel;
class QSpinBox;
class QTableWidget;

// "出勤月报": a class's month (or every class's) as children × days with marks, the days
// present, the rates; print and spreadsheet.
class AttendanceSheetForm : public QDialog {
  Q_OBJECT
 public:
  explicit AttendanceSheetForm(QWidget* parent = nullptr);
  void setMonth(int year, int month);
  void setClass(const QString& className);  // "" for every class
  const std::vector<ClassMonthSheet>& sheets() const { return sheets_; }

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void onOpened();
  void reload();
  void onPrintClicked();
  void onExportClicked();
  QDate month() const;
  QString chosenClass() const;

  QComboBox* classBox_ = nullptr;
  QSpinBox* yearSpin_ = nullptr;
  QSpinBox* monthSpin_ = nullptr;
  QTableWidget* table_ = nullptr;
  QLabel* summary_ = nullptr;
  std::vector<ClassMonthSheet> sheets_;
  bool opening_ = false;
};
