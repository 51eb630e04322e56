/*
 * Declares the operator maintenance dialog. The public slots match the buttons and the show hook.
 * The overridden events add Esc as cancel, the Enter focus walk, the typing filter and the close
 * check. The private builders create the widgets that the handlers reach through the pointer
 * members.
 */
#pragma once
#include <QDialog>

#include "widgets/record_editor.h"

class QBoxLayout;
class QComboBox;
class QLineEdit;
class QPushButton;
class QWidget;
class DataGrid;

// "操作员信息维护": list, add, modify and delete operators.
class OperatorMaintenanceForm : public QDialog {
  Q_OBJECT
 public:
  explicit OperatorMaintenanceForm(QWidget* parent = nullptr);
  RecordEditor::State mode() const { return editor_->state(); }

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
  QWidget* buildEditArea();
  QBoxLayout* buildButtonRow();
  void buildGrid();
  void reloadList();
  void showCurrentRow();  // ADOQuery1AfterScroll
  void clearBoxes();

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
  // Holds the Browse, Adding and Changing state; mode() reports it and the handlers switch it.
  RecordEditor* editor_ = nullptr;
};
