#pragma once
#include <QDialog>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class DataGrid;
class NavigatorBar;

// "营养素查询": the foods whose content of one nutrient per 100 g meets a comparison.
class NutrientQueryForm : public QDialog {
  Q_OBJECT
 public:
  explicit NutrientQueryForm(QWidget* parent = nullptr);

  bool listLoaded() const { return listLoaded_; }
  QString column() const { return column_; }
  QString op() const { return op_; }

  QComboBox* ComboBox1 = nullptr;  // "营养素名称："
  QComboBox* ComboBox2 = nullptr;  // "条件(每100克)："
  QLineEdit* Edit1 = nullptr;      // "值："
  QLabel* Label4 = nullptr;        // unit
  QPushButton* BitBtn1 = nullptr;  // "查询(&Q)"
  QPushButton* BitBtn2 = nullptr;  // "返回(&B)"
  DataGrid* DBGrid1 = nullptr;
  NavigatorBar* navigator = nullptr;
  QAction* ToolButtonPrint = nullptr;  // "打印"

 public Q_SLOTS:
  void FormShow();
  void ComboBox1Change(int index);
  void ComboBox2Change(int index);
  void BitBtn1Click();
  void ToolButtonPrintClick();

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString column_;
  QString op_;
  bool listLoaded_ = false;
};
