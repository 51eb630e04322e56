#pragma once
#include <QDialog>

#include "menu/kitchen_sheet_report.h"

class DataGrid;
class DateBox;
class QLabel;

// "厨房备餐单": for a date, per meal and dish each food's grams for the day's head
// count, the special portions of children with allergies and the day's totals.
class KitchenSheetForm : public QDialog {
  Q_OBJECT
 public:
  explicit KitchenSheetForm(QWidget* parent = nullptr);

  DateBox* dateBox() const { return dateBox_; }
  DataGrid* grid() const { return grid_; }
  const KitchenSheet& sheet() const { return sheet_; }
  QString headsText() const;

 public Q_SLOTS:
  void onMakeClicked();    // "生成"
  void onPrintClicked();   // "打印"
  void onExportClicked();  // "保存为Excel"

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  DateBox* dateBox_ = nullptr;
  DataGrid* grid_ = nullptr;
  QLabel* headsLabel_ = nullptr;
  KitchenSheet sheet_;
};
