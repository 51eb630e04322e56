#pragma once
#include <QDialog>
#include <QHash>

#include "data/database.h"
#include "widgets/record_editor.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLayout;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QWidget;
class DataGrid;
class NavigatorBar;

// "食物基本信息维护": list, search, add, change, delete and print foods.
class FoodMaintenanceForm : public QDialog {
  Q_OBJECT
 public:
  explicit FoodMaintenanceForm(QWidget* parent = nullptr);

  RecordEditor::State state() const { return editor_->state(); }
  bool listLoaded() const { return listLoaded_; }
  // The edit box of a FoodNutrition column (any letter case), nullptr for Remark.
  QLineEdit* field(const QString& column) const;

  // The controls, for tests.
  QTabWidget* pages() const { return pages_; }
  QLineEdit* foodIdEdit() const { return foodIdEdit_; }
  QComboBox* categoryBox() const { return categoryBox_; }
  QLineEdit* nameEdit() const { return nameEdit_; }
  QCheckBox* fuzzyCheck() const { return fuzzyCheck_; }
  QPushButton* searchButton() const { return searchButton_; }
  QPushButton* listBackButton() const { return listBackButton_; }
  DataGrid* foodGrid() const { return foodGrid_; }
  QAction* printAction() const { return printAction_; }
  QPushButton* addButton() const { return addButton_; }
  QPushButton* changeButton() const { return changeButton_; }
  QPushButton* saveButton() const { return saveButton_; }
  QPushButton* deleteButton() const { return deleteButton_; }
  QPushButton* cancelButton() const { return cancelButton_; }
  QPushButton* editBackButton() const { return editBackButton_; }
  QAction* changeRowAction() const { return changeRowAction_; }
  QAction* deleteRowsAction() const { return deleteRowsAction_; }

 public Q_SLOTS:
  void onShown();
  void onSearchClicked();
  void onCategoryChanged(int index);
  void onRowDoubleClicked();
  void onPrintClicked();
  void onAddClicked();
  void onChangeClicked();
  void onSaveClicked();
  void onDeleteClicked();
  void onCancelClicked();
  // Context menu: enables its entries for the current selection.
  void onGridMenuAboutToShow();
  void onChangeRowChosen();
  void onDeleteRowsChosen();
  void showEditPage();

 protected:
  void showEvent(QShowEvent* e) override;
  // 返回, the title-bar close: an unsaved row is asked about first.
  void done(int result) override;

 private:
  QWidget* buildListPage();
  QLayout* buildFilter(QWidget* page);  // the search boxes and buttons above the list
  QWidget* buildEditPage();
  void connectListPage();
  void connectEditPage();
  void showBrowse();  // the state, the buttons and the boxes back to browsing
  // Opens the list's current row on the edit page, asking first when another row is
  // unsaved. True when the page then shows that row.
  bool openCurrentRow();
  void selectEditedRow();  // the list follows the row being changed
  void discardPending();
  void loadFields();        // the current row, or empty boxes
  void reloadAllFoods();    // after a delete
  void showSavedRow(qint64 rowKey);
  void nameEdited(const QString& name);

  QTabWidget* pages_ = nullptr;
  QWidget* searchPage_ = nullptr;  // "查询"
  QWidget* editPage_ = nullptr;    // "明细与编辑"
  // Page "查询"
  QLineEdit* foodIdEdit_ = nullptr;       // "食物编号："
  QComboBox* categoryBox_ = nullptr;      // "食物类别："
  QLineEdit* nameEdit_ = nullptr;         // "食物简拼或名称"
  QCheckBox* fuzzyCheck_ = nullptr;       // "模糊查询"
  QPushButton* searchButton_ = nullptr;   // "查询(&Q)"
  QPushButton* listBackButton_ = nullptr; // "返回(&B)"
  DataGrid* foodGrid_ = nullptr;
  NavigatorBar* navigator_ = nullptr;
  QAction* printAction_ = nullptr;        // "打印"
  // Page "明细与编辑"
  QPushButton* addButton_ = nullptr;      // "增加"
  QPushButton* changeButton_ = nullptr;   // "修改"
  QPushButton* saveButton_ = nullptr;     // " 保存"
  QPushButton* deleteButton_ = nullptr;   // "删除"
  QPushButton* cancelButton_ = nullptr;   // "取消"
  QPushButton* editBackButton_ = nullptr; // "返回"
  // Context menu of the list
  QMenu* gridMenu_ = nullptr;
  QAction* changeRowAction_ = nullptr;   // "修改"
  QAction* deleteRowsAction_ = nullptr;  // "删除"

  QHash<QString, QLineEdit*> fields_;  // lower-cased column -> box
  // Adding or changing: a row not yet written (a refused save keeps it so).
  RecordEditor* editor_ = nullptr;
  qint64 editedRowKey_ = -1;
  bool listLoaded_ = false;
  QString categoryPattern_ = QStringLiteral("%");
  QString shownName_;  // the name whose spell code the spell box may still hold
};
