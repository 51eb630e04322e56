#pragma once
#include <QDialog>

class DataGrid;
class QComboBox;
class DateBox;
class QPushButton;

// "操作记录": the operation log for administrators, searched by days and operator,
// printed and exported as the other lists are.
class OperationLogForm : public QDialog {
  Q_OBJECT
 public:
  explicit OperationLogForm(QWidget* parent = nullptr);

  DateBox* fromEdit() const { return fromEdit_; }
  DateBox* toEdit() const { return toEdit_; }
  QComboBox* operatorBox() const { return operatorBox_; }
  DataGrid* grid() const { return grid_; }

 public Q_SLOTS:
  void onSearchClicked();
  void onPrintClicked();
  void onExportClicked();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  DateBox* fromEdit_;
  DateBox* toEdit_;
  QComboBox* operatorBox_;
  DataGrid* grid_;
  QPushButton* searchButton_;
  QPushButton* printButton_;
  QPushButton* exportButton_;
  QPushButton* closeButton_;
};
