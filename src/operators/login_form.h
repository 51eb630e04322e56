#pragma once
#include <QDialog>
#include <vector>

class QThread;

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The login: pick an account, type its password, enter or leave the program.
class LoginForm : public QDialog {
  Q_OBJECT
 public:
  explicit LoginForm(QWidget* parent = nullptr);
  ~LoginForm() override;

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
  int noteCheck_ = 0;                  // the latest account's check; older results are dropped
  std::vector<QThread*> noteThreads_;  // checks still running

};
