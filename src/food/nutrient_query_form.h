/*
 * Declares the nutrient query dialog. The user picks a nutrient and a comparison and types a
 * value, and the grid lists the foods that match. onNutrientChanged and onConditionChanged turn
 * the combo box texts into column_ and op_, which onSearchClicked passes on to the store.
 * listLoaded_ is false from the start of a search until it completes, and printing checks it. The
 * accessors expose this state and the controls to tests.
 */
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

  // The controls, for tests.
  QComboBox* nutrientBox() const { return nutrientBox_; }
  QComboBox* conditionBox() const { return conditionBox_; }
  QLineEdit* valueEdit() const { return valueEdit_; }
  QLabel* unitLabel() const { return unitLabel_; }
  QPushButton* searchButton() const { return searchButton_; }
  DataGrid* foodGrid() const { return foodGrid_; }
  QAction* printAction() const { return printAction_; }

 public Q_SLOTS:
  void onShown();
  void onNutrientChanged(int index);
  void onConditionChanged(int index);
  void onSearchClicked();
  void onPrintClicked();

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QComboBox* nutrientBox_ = nullptr;    // "营养素名称："
  QComboBox* conditionBox_ = nullptr;   // "条件(每100克)："
  QLineEdit* valueEdit_ = nullptr;      // "值："
  QLabel* unitLabel_ = nullptr;         // unit of the nutrient
  QPushButton* searchButton_ = nullptr; // "查询(&Q)"
  QPushButton* backButton_ = nullptr;   // "返回(&B)"
  DataGrid* foodGrid_ = nullptr;
  NavigatorBar* navigator_ = nullptr;
  QAction* printAction_ = nullptr;      // "打印"
  // Column of the chosen nutrient; empty when the box shows no entry.
  QString column_;
  // Operator of the chosen condition; empty when the box shows no entry.
  QString op_;
  bool listLoaded_ = false;
};
