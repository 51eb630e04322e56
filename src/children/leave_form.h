#pragma once
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "幼儿升班和转园": promotes one class (or one child of it), the whole kindergarten,
// or transfers one child out with an optional letter.
class LeaveForm : public QDialog {
  Q_OBJECT
 public:
  explicit LeaveForm(QWidget* parent = nullptr);

 public Q_SLOTS:
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void onOpened();
  void onChoiceChanged();
  void onRunClicked();
  void promoteChosenClass();
  void promoteWholeKindergarten();
  void transferChild();

  QRadioButton* promoteClassRadio_ = nullptr;  // "选择升班"
  QRadioButton* promoteAllRadio_ = nullptr;    // "全部升班"
  QRadioButton* transferRadio_ = nullptr;      // "转园"
  QLabel* numberLabel_ = nullptr;
  QLineEdit* numberEdit_ = nullptr;
  QPushButton* childFinder_ = nullptr;  // "查找…": the child picker
  QLabel* classLabel_ = nullptr;
  QComboBox* classBox_ = nullptr;
  QLabel* kindergartenLabel_ = nullptr;
  QLineEdit* kindergartenEdit_ = nullptr;
  QPushButton* runButton_ = nullptr;    // "确定(&O)"
  QPushButton* closeButton_ = nullptr;  // "返回(&B)"
};
