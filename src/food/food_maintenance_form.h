#pragma once
#include <QDialog>
#include <QHash>

#include "data/database.h"
#include "widgets/working_window.h"

class QAction;
class QCheckBox;
class QComboBox;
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
  enum class EditState { Browse, Adding, Changing };

  explicit FoodMaintenanceForm(QWidget* parent = nullptr);

  EditState state() const { return state_; }
  bool listLoaded() const { return listLoaded_; }
  // The edit box of a FoodNutrition column (any letter case), nullptr for Remark.
  QLineEdit* field(const QString& column) const;

  QTabWidget* PageControl1 = nullptr;
  QWidget* TabSheet1 = nullptr;  // "查询"
  QWidget* TabSheet2 = nullptr;  // "明细与编辑"
  // Page "查询"
  QLineEdit* Edit1 = nullptr;      // "食物编号："
  QComboBox* ComboBox1 = nullptr;  // "食物类别："
  QLineEdit* Edit2 = nullptr;      // "食物简拼或名称"
  QCheckBox* CheckBox1 = nullptr;  // "模糊查询"
  QPushButton* BitBtn1 = nullptr;  // "查询(&Q)"
  QPushButton* BitBtn2 = nullptr;  // "返回(&B)"
  DataGrid* DBGrid1 = nullptr;
  NavigatorBar* navigator = nullptr;
  QAction* ToolButtonPrint = nullptr;  // "打印"
  // Page "明细与编辑"
  QPushButton* AddButton = nullptr;     // "增加"
  QPushButton* ModifyButton = nullptr;  // "修改"
  QPushButton* SaveButton = nullptr;    // " 保存"
  QPushButton* DeleteButton = nullptr;  // "删除"
  QPushButton* CancelButton = nullptr;  // "取消"
  QPushButton* BackButton = nullptr;    // "返回"
  // Context menu of the grid
  QMenu* PopupMenu1 = nullptr;
  QAction* N1 = nullptr;  // "修改"
  QAction* N2 = nullptr;  // "删除"

 public Q_SLOTS:
  void FormShow();
  void BitBtn1Click();  // search
  void ComboBox1Change(int index);
  void DBGrid1DblClick();
  void ToolButtonPrintClick();
  void AddButtonClick();
  void ModifyButtonClick();
  void SaveButtonClick();
  void DeleteButtonClick();
  void CancelButtonClick();
  // Context menu: enables its entries for the current selection.
  void PopupMenu1Popup();
  void N1Click();  // 修改
  void N2Click();  // 删除
  void showEditPage();

 protected:
  void showEvent(QShowEvent* e) override;
  // 返回, the title-bar close: an unsaved row is asked about first.
  void done(int result) override;

 private:
  QWidget* buildListPage();
  QWidget* buildEditPage();
  void setState(EditState state);
  void setButtons(bool browse);  // the button row of the state table
  // Opens the list's current row on the edit page, asking first when another row is
  // unsaved. True when the page then shows that row.
  bool openCurrentRow();
  void selectEditedRow();  // the list follows the row being changed
  void discardPending();
  UnsavedWork unsavedWork();
  void setFieldsEnabled(bool on);
  void loadFields();        // the current row, or empty boxes
  void reloadAllFoods();    // after a delete
  void showSavedRow(qint64 rowKey);
  void nameEdited(const QString& name);

  QHash<QString, QLineEdit*> fields_;  // lower-cased column -> box
  EditState state_ = EditState::Browse;
  bool pending_ = false;        // an added or changed row not yet written
  bool pendingInsert_ = false;  // ... and it is a new row
  qint64 editedRowKey_ = -1;
  bool listLoaded_ = false;
  QString categoryPattern_ = QStringLiteral("%");
  QString shownName_;  // the name whose spell code the spell box may still hold
};
