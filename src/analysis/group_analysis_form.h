#pragma once
#include <QDialog>
#include <array>
#include <functional>
#include <vector>

#include "analysis/intake_analysis.h"
#include "analysis/group_setup_rules.h"
#include "analysis/nutrient_rules.h"

class DataGrid;
class MealSharePanel;
class NutrientBars;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTableWidget;
class QToolButton;
class TselectForm;

// Actions of the group analysis window that other parts of the program provide: the
// printed report, the set-up document and the saved analysis file. Unset actions do
// nothing.
struct GroupAnalysisActions {
  std::function<void(TselectForm&)> wordPrint;   // "word打印" on the set-up page
  std::function<void(TselectForm&)> report;      // "分析报告打印"
  std::function<void(TselectForm&)> statistics;  // "统计" (hidden)
  std::function<void(TselectForm&)> openFile;    // "打开"
  std::function<void(TselectForm&)> saveFile;    // "保存"
};
GroupAnalysisActions& GroupAnalysisHooks();

// "儿童群体营养分析": what a group of children ate over five days against the
// recommended intakes of their ages. Set-up page (period, meal shares, ages, head
// counts), then the intake page (food list, bars, charts).
class TselectForm : public QDialog {
  Q_OBJECT
 public:
  explicit TselectForm(QWidget* parent = nullptr);

  // ---- set-up state, as the saved file and the report read and write it ----
  GroupSetup currentSetup() const;          // every field and every grid cell
  QDate startDate() const;
  void setStartDate(const QDate& d);        // runs sDateChange
  int youngestAge() const;
  int oldestAge() const;
  void setYoungestAge(int age);             // run the age range rule
  void setOldestAge(int age);
  MealSharePanel* mealPanel() const { return mealPanel_; }
  void setMeal(int meal, int percent);      // 0 or less unticks; runs the meal rules
  QString remainderText() const;
  void setRemainderText(const QString& text);
  bool perDayEntry() const;
  bool perMealEntry() const;
  void setPerDayEntry(bool on);             // as a click on the box
  void setPerMealEntry(bool on);
  QString cell(int row, int column) const;
  void setCell(int row, int column, const QString& text);  // no recomputation
  bool gridRowShown(int row) const;
  bool gridColumnShown(int column) const;
  // Grid recomputation; "输入错误" through FailWith (throws SilentAbort).
  void RecomputeGridCells();
  // "下一步" without the user-action wrapper: FailWith ends it by SilentAbort.
  void NextStep();
  bool onIntakePage() const;

  // ---- results ----
  long double W() const { return W_; }
  const AgeWeights& ageWeights() const { return weights_; }
  const std::array<NutrientStandard, kAges>& ageStandards() const { return ageStandards_; }
  const NutrientStandard& groupStandard() const { return standard_; }
  QString headingText() const;  // "折合人数:" followed by W
  // The analysis of the intake list: divisor W, the group standard, the evaluation.
  const IntakeAnalysis& analysis() const { return analysis_; }
  const IntakeEvaluation& evaluation() const { return analysis_.evaluation(); }
  const std::vector<IntakeRow>& intakeRows() const { return analysis_.rows(); }
  long double totalCost() const { return analysis_.totalCost(); }
  // Reopens the list and evaluates it; FailWith on a database failure.
  void Evaluate();

  // ---- intake entry, as a user fills it ----
  void setEntry(const QString& foodName, const QString& amount, const QString& unit, const QString& unitPrice);

  // Widgets (names as the window's controls).
  QStackedWidget* pages = nullptr;
  QWidget* panela = nullptr;  // set-up page
  QWidget* Panel1 = nullptr;  // intake page
  QDateEdit* sDate = nullptr;
  QDateEdit* Edate = nullptr;
  QSpinBox* SpinEdit7 = nullptr;
  QSpinBox* SpinEdit8 = nullptr;
  QCheckBox* CheckBox7 = nullptr;
  QCheckBox* CheckBox8 = nullptr;
  QTableWidget* StringGrid1 = nullptr;
  QTableWidget* StringGrid2 = nullptr;
  QPushButton* Button_ok = nullptr;
  QPushButton* Button_Cancel = nullptr;
  QPushButton* BitBtn4 = nullptr;  // "word打印"
  QPushButton* BitBtn1 = nullptr;  // "打开"
  QPushButton* BitBtn2 = nullptr;  // "保存"
  QPushButton* BitBtn3 = nullptr;  // "饼图"
  QLabel* Label5 = nullptr;        // "折合人数:"
  DataGrid* DBGridEh1 = nullptr;
  QLineEdit* ComboBox2 = nullptr;  // food name, filled by the picker
  QLineEdit* Edit3 = nullptr;      // amount
  QComboBox* ComboBox3 = nullptr;  // unit
  QLineEdit* Edit4 = nullptr;      // unit price
  QLabel* Label4 = nullptr;        // unit-price label
  QToolButton* ToolButton4 = nullptr;   // "增加"
  QToolButton* ToolButton5 = nullptr;   // "修改"
  QToolButton* ToolButton11 = nullptr;  // "取消"
  QToolButton* ToolButton6 = nullptr;   // "删除"
  QToolButton* ToolButton7 = nullptr;   // "分析报告打印"
  QToolButton* ToolButton12 = nullptr;  // "统计" (hidden)
  QToolButton* ToolButton8 = nullptr;   // "上一步"
  QToolButton* ToolButton10 = nullptr;  // "退出"
  QLabel* PanelAAA = nullptr;  // "正  在  分  析"
  QLabel* PanelBBB = nullptr;  // "正  在  初 始 化"
  NutrientBars* Panel4 = nullptr;

 public Q_SLOTS:
  void FormShow();
  void CheckBox1Click();           // meal update
  void SpinEditChange(int meal);   // SpinEdit1Change ... SpinEdit6Change
  void SpinEdit7Change();
  void SpinEdit8Change();
  void CheckBox7Click();
  void CheckBox8Click();
  void StringGrid1SetEditText();
  void sDateChange();
  void Button_okClick();      // "下一步"
  void Button_CancelClick();  // "取 消"
  void BitBtn4Click();        // "word打印"

  void ComboBox2DblClick();
  void ComboBox3Change();
  void Edit3Change();
  void Edit4Change();
  void ToolButton4Click();   // "增加"
  void DBGridEh1DblClick();  // load the current row
  void ToolButton5Click();   // "修改"
  void ToolButton11Click();  // "取消"
  void ToolButton6Click();   // "删除"
  void ToolButton7Click();   // "分析报告打印"
  void ToolButton12Click();  // "统计"
  void ToolButton8Click();   // "上一步"
  void ToolButton10Click();  // "退出"
  void BitBtn1Click();       // "打开"
  void BitBtn2Click();       // "保存"
  void BitBtn3Click();       // "饼图"
  void PanelClick(int nutrient);  // Panel6Click ... Panel19Click

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Runs one of the actions other parts of the program plug in, as a user action.
  void applyAgeBound(AgeBound changed);
  void runHook(std::function<void(TselectForm&)> GroupAnalysisActions::*hook);
  QWidget* buildSetupPage();
  QWidget* buildIntakePage();
  HeadCountCells readCells() const;
  void writeCells(const HeadCountCells& cells);
  void applyRowVisibility();
  void applyColumnVisibility();
  void emptyZeroCells();
  void setAddingMode(bool adding);
  void clearEntry();
  // Checks of "增加"/"修改" steps 2 to 7; the row values on success.
  IntakeRow checkedEntry();
  void showBars();
  void checkTypedField(QLineEdit* edit, const QString& tooLargeText);

  MealSharePanel* mealPanel_ = nullptr;
  long double W_ = 0;
  AgeWeights weights_;
  std::array<NutrientStandard, kAges> ageStandards_{};
  NutrientStandard standard_{};
  IntakeAnalysis analysis_;
  QString editingId_;
  bool writingCells_ = false;
};
