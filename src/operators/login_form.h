#pragma once
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

// The login: pick an account, type its password, enter or leave the program.
class LoginForm : public QDialog {
  Q_OBJECT
 public:
  explicit LoginForm(QWidget* parent = nullptr);

  // True when the user left or failed too often: the program must end.
  bool programEndRequested() const { return endProgram_; }
  int attempts() const { return attempts_; }

  QComboBox* usercombo = nullptr;
  QLineEdit* oppass = nullptr;
  QPushButton* Button1 = nullptr;  // "确 定"
  QPushButton* Button2 = nullptr;  // "退 出"

 public Q_SLOTS:
  void FormShow();
  void Button1Click();
  void Button2Click();

 protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  int attempts_ = 0;
  bool endProgram_ = false;
};
