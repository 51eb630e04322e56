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


 protected:
  void showEvent(QShowEvent* e) override;
  void done(int r) override;

 private:
  void onOpened();
  void search();
  void onRowDoubleClicked();
  void onOkClicked();
  void choose(const Row& row);

  QLineEdit* searchEdit_ = nullptr;    // "食物简拼或名称"
  QCheckBox* fuzzyCheck_ = nullptr;    // "模糊查询"
  QComboBox* categoryBox_ = nullptr;   // "食物类别"
  QPushButton* okButton_ = nullptr;    // "确定"
  QPushButton* cancelButton_ = nullptr;  // "取消"
  DataGrid* grid_ = nullptr;
  NavigatorBar* navigator_ = nullptr;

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
