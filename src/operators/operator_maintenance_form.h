#pragma once
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QWidget;
class DataGrid;

// "操作员信息维护": list, add, modify and delete operators.
class OperatorMaintenanceForm : public QDialog {
  Q_OBJECT
 public:
  enum class Mode { Browsing = 0, Adding = 1, Modifying = 2 };

  explicit OperatorMaintenanceForm(QWidget* parent = nullptr);
  Mode mode() const { return mode_; }

 public Q_SLOTS:
  void FormShow();
  void onAddClicked();     // BitBtn_addClick
  void onModifyClicked();  // BitBtn_modifyClick
  void onSaveClicked();    // BitBtn_okClick
  void onDeleteClicked();  // BitBtn_delClick
  void onCancelClicked();  // BitBtn_cancelClick

 protected:
  void showEvent(QShowEvent* e) override;
  // 返回 and the title-bar close ask about an operator being added or changed.
  void done(int result) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void reloadList();
  void showCurrentRow();  // ADOQuery1AfterScroll
  void clearBoxes();
  void setEditAreaEnabled(bool on);
  void setListButtonsEnabled(bool on);

  DataGrid* operatorGrid_ = nullptr;
  QWidget* editArea_ = nullptr;
  QLineEdit* accountEdit_ = nullptr;
  QLineEdit* nameEdit_ = nullptr;
  QLineEdit* passwordEdit_ = nullptr;
  QLineEdit* confirmEdit_ = nullptr;
  QComboBox* statusList_ = nullptr;
  QComboBox* rightsList_ = nullptr;
  QPushButton* addButton_ = nullptr;
  QPushButton* modifyButton_ = nullptr;
  QPushButton* deleteButton_ = nullptr;
  QPushButton* saveButton_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
  QPushButton* returnButton_ = nullptr;
  Mode mode_ = Mode::Browsing;
};
