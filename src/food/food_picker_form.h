#pragma once
#include <QDialog>
#include <optional>

#include "data/database.h"
#include "food/food_picker.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class DataGrid;
class NavigatorBar;

// The food picker: finds foods by name or spell code as the user types and hands one
// food number and name back (PickedFoodId / PickedFoodName).
class FoodPickerForm : public QDialog {
  Q_OBJECT
 public:
  explicit FoodPickerForm(QWidget* parent = nullptr);

  // Shows the picker modally and returns the choice (empty after cancel or close).
  PickedFood pick();
  // The choice of the last showing, once the window closed (non-blocking tests).
  const PickedFood& result() const { return result_; }
  // False when the last search failed (no list).
  bool listLoaded() const { return listLoaded_; }

  QLineEdit* Edit1 = nullptr;      // "食物简拼或名称"
  QCheckBox* CheckBox1 = nullptr;  // "模糊查询"
  QComboBox* ComboBox1 = nullptr;  // "食物类别"
  QPushButton* BitBtn1 = nullptr;  // "确定"
  QPushButton* BitBtn2 = nullptr;  // "取消"
  DataGrid* DBGrid1 = nullptr;
  NavigatorBar* navigator = nullptr;

 public Q_SLOTS:
  void FormShow();
  void search();
  void DBGrid1DblClick();
  void BitBtn1Click();  // 确定
  void BitBtn2Click();  // 取消

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int r) override;

 private:
  void choose(const Row& row);

  QString categoryPattern_ = QStringLiteral("%");
  PickedFood result_;
  bool listLoaded_ = false;
  bool resetting_ = false;
  // Every food of a category, as the empty box lists it, read once per showing: the
  // picker is modal, so the table cannot change while it is open, and going back to
  // the empty box is then no new read of the whole table.
  QString wholeListCategory_;
  std::optional<Rows> wholeList_;
};

// Installs the picker window as the program's food picker (PickFood).
void InstallFoodPickerWindow();
