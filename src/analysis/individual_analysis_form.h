#pragma once
#include <QDialog>

#include "analysis/individual_rules.h"
#include "analysis/intake_analysis.h"

class IntakePanel;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolButton;
class IndividualAnalysisForm;

// "选择编号": asks for a child's number and opens that child's analysis. The dialog
// stays behind the analysis and closes with it.
class IndividualNumberDialog : public QDialog {
  Q_OBJECT
 public:
  explicit IndividualNumberDialog(QWidget* parent = nullptr);

  void setNumber(const QString& number);
  IndividualAnalysisForm* analysisWindow() const { return analysisWindow_; }

 public Q_SLOTS:
  void onOkClicked();  // "确定(&O)"

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  QLineEdit* numberEdit_ = nullptr;
  QPushButton* okButton_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
  IndividualAnalysisForm* analysisWindow_ = nullptr;
};

// "个体分析": what one child ate over a number of days against the child's own
// recommended intakes. The shared intake panel with the days as divisor, without the
// head-count check and without retinol and carotene; every way out empties the list.
class IndividualAnalysisForm : public QDialog {
  Q_OBJECT
 public:
  explicit IndividualAnalysisForm(QWidget* parent = nullptr);

  // The child whose analysis the next opening shows.
  void setChild(const ChildData& child);
  const ChildData& child() const { return child_; }
  int days() const;
  void setDays(int days);  // as the arrows set it: re-evaluates
  IntakePanel* intakePanel() const { return intakePanel_; }
  const IntakeAnalysis& analysis() const;
  QString childText() const;  // the child data as shown, for checks

 public Q_SLOTS:
  void onShown();           // every opening starts with an empty list
  void onDaysChanged(int days);
  void onPrintClicked();    // "打印"
  void onSaveClicked();     // "保存"
  void onOpenClicked();     // "打开"
  void onBackClicked();     // "上一步": leaves like "退出"
  void onExitClicked();     // "退出"
  void reject() override;   // the title-bar button

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void showChild();
  // The child's standard in the panel ("查询数据库出错！").
  void loadStandard();
  void leave();

  ChildData child_;
  bool leaving_ = false;
  IntakePanel* intakePanel_ = nullptr;
  QLabel* numberLabel_ = nullptr;
  QLabel* nameLabel_ = nullptr;
  QLabel* sexLabel_ = nullptr;
  QLabel* ageLabel_ = nullptr;
  QSpinBox* daysSpin_ = nullptr;
  QPushButton* openButton_ = nullptr;
  QPushButton* saveButton_ = nullptr;
  QToolButton* printButton_ = nullptr;
  QToolButton* backButton_ = nullptr;
  QToolButton* exitButton_ = nullptr;
};
