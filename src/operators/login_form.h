#pragma once
#include <QDialog>

class BackgroundRead;

class QComboBox;
class QLabel;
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
  // Lets the event loop turn until the note for the chosen account is settled (tests).
  void waitForPasswordNote();


 protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void onOpened();
  void onOkClicked();
  void onExitClicked();
  void showPasswordNote();

  QLabel* note_ = nullptr;  // "注:初始密码为空"
  QComboBox* accountBox_ = nullptr;
  QLineEdit* passwordEdit_ = nullptr;
  QPushButton* okButton_ = nullptr;    // "确 定"
  QPushButton* exitButton_ = nullptr;  // "退 出"
  int attempts_ = 0;
  bool endProgram_ = false;
  BackgroundRead* noteCheck_;  // the chosen account's password check; an older one is dropped

};
