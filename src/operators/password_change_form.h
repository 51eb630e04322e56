/*
 * Declares the change-password dialog: FormShow clears the boxes on show, onConfirmClicked makes
 * the change, and the filter walks Enter through the boxes.
 */
#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;

// "修改密码": the logged-in operator replaces his own password.
class PasswordChangeForm : public QDialog {
  Q_OBJECT
 public:
  explicit PasswordChangeForm(QWidget* parent = nullptr);

 public Q_SLOTS:
  void FormShow();
  void onConfirmClicked();  // BitBtn1Click

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLineEdit* oldPasswordEdit_ = nullptr;
  QLineEdit* newPasswordEdit_ = nullptr;
  QLineEdit* confirmEdit_ = nullptr;
  QPushButton* confirmButton_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
};
