#pragma once
#include <QDialog>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "analysis/group_report_rules.h"
#include "analysis/group_setup_rules.h"
#include "analysis/intake_analysis.h"
#include "analysis/menu_import_rules.h"
#include "analysis/nutrient_rules.h"

class IntakePanel;
class MealSharePanel;
class QCheckBox;
class DateBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTableWidget;
class QToolButton;
class GroupAnalysisForm;

// Actions of the group analysis window that other parts of the program provide: the
// printed report, the set-up document and the saved analysis file. Unset actions do
// nothing.
struct GroupAnalysisActions {
  std::function<void(GroupAnalysisForm&)> wordPrint;   // "word打印" on the set-up page
  std::function<void(GroupAnalysisForm&)> report;      // "分析报告打印"
  std::function<void(GroupAnalysisForm&)> statistics;  // "统计" (hidden)
  std::function<void(GroupAnalysisForm&)> openFile;    // "打开"
  std::function<void(GroupAnalysisForm&)> saveFile;    // "保存"
};
GroupAnalysisActions& GroupAnalysisHooks();

// Answers the "从食谱导入" choice instead of the dialog (nullopt: cancelled).
void SetMenuImportChoiceForTests(std::function<std::optional<MenuImportChoice>()> choose);

// "儿童群体营养分析": what a group of children ate over five days against the
// recommended intakes of their ages. Set-up page (period, meal shares, ages, head
// counts), then the intake page (the shared intake panel with the group's divisor W).
class GroupAnalysisForm : public QDialog {
  Q_OBJECT
 public:
  explicit GroupAnalysisForm(QWidget* parent = nullptr);

  // ---- set-up state, as the saved file and the report read and write it ----
  GroupSetup currentSetup() const;  // every field and every grid cell
  QDate startDate() const;
  void setStartDate(const QDate& d);  // rewrites the end date and the grid's dates
  int youngestAge() const;
  int oldestAge() const;
  void setYoungestAge(int age);  // run the age range rule
  void setOldestAge(int age);
  void setMeal(int meal, int percent);  // 0 or less unticks; runs the meal rules
  QString remainderText() const;
  void setRemainderText(const QString& text);
  bool perDayEntry() const;
  bool perMealEntry() const;
  void setPerDayEntry(bool on);  // as a click on the box
  void setPerMealEntry(bool on);
  QString cell(int row, int column) const;
  void setCell(int row, int column, const QString& text);   // no recomputation
  void typeIntoCell(int row, int column, const QString& text);  // as the user types: recomputes
  bool gridRowShown(int row) const;
  bool gridColumnShown(int column) const;
  // Grid recomputation; "输入错误" through FailWith (throws SilentAbort).
  void recomputeGrid();
  // "下一步": FailWith ends it by SilentAbort.
  void nextStep();
  bool onIntakePage() const;
  void showSetupPage();

  // ---- results ----
  long double W() const;
  const AgeWeights& ageWeights() const { return weights_; }
  const std::array<NutrientStandard, kAges>& ageStandards() const { return ageStandards_; }
  const NutrientStandard& groupStandard() const { return standard_; }
  QString headingText() const;  // "折合人数:" followed by W
  // A survey's period, method and child-days for the heading and the report (until the
  // window is shown again).
  void setPeriodNote(const std::optional<ReportPeriodNote>& note);
  const std::optional<ReportPeriodNote>& periodNote() const { return periodNote_; }
  // The analysis of the intake list: divisor W, the group standard, the evaluation.
  const IntakeAnalysis& analysis() const;
  const IntakeEvaluation& evaluation() const { return analysis().evaluation(); }
  const std::vector<IntakeRow>& intakeRows() const { return analysis().rows(); }
  long double totalCost() const { return analysis().totalCost(); }
  // Rereads the list and evaluates it; FailWith on a database failure.
  void evaluateList();

  // ---- intake entry, as a user fills it ----
  void setEntry(const QString& foodName, const QString& amount, const QString& unit, const QString& unitPrice);

 public Q_SLOTS:
  // The handlers of the user's clicks run inside runUserAction (connectAction); a
  // FailWith ends them by SilentAbort, so a caller runs them the same way.
  void onShown();                 // FormShow: every showing starts afresh
  void onMealTicksChanged();      // CheckBox1Click
  void onYoungestAgeChanged();
  void onOldestAgeChanged();
  void onPerDayEntryClicked();    // CheckBox7Click
  void onPerMealEntryClicked();   // CheckBox8Click
  void onStartDateChanged();
  void onCancelClicked();         // "取 消"
  void onWordPrintClicked();      // "word打印"
  void onReportClicked();         // "分析报告打印"
  void onStatisticsClicked();     // "统计"
  void onExitClicked();           // "退出"
  void onOpenClicked();           // "打开"
  void onSaveClicked();           // "保存"
  void onExportClicked();         // "导出": the list and its evaluation to a spreadsheet
  void fillHeadCountsFromAttendance();  // "按出勤填人数": the period's head counts from the register
  void onImportMenusClicked();          // "从食谱导入": asks for the age groups and weekdays
  // The chosen menus into the intake list, their children into the grid, then the
  // evaluated list as "下一步" shows it. The choice's sentences through FailWith.
  void importMenus(const MenuImportChoice& choice);

 // The intake list as saved to or opened from a file: closing asks about a list that
  // differs from it.
  void markListSaved();

 protected:
  void showEvent(QShowEvent* e) override;
  // 退出, 取消 and the title-bar close ask about an intake list not saved to a file.
  void done(int result) override;

 private:
  bool settleUnsavedList();
  void applyAgeBound(AgeBound changed);
  // Runs one of the actions other parts of the program plug in; nothing when unset.
  void runHook(std::function<void(GroupAnalysisForm&)> GroupAnalysisActions::*hook);
  QWidget* buildSetupPage();
  IntakePanel* buildIntakePage();
  HeadCountCells readCells() const;
  void writeCells(const HeadCountCells& cells);
  void applyRowVisibility();
  void applyColumnVisibility();
  void emptyZeroCells();

  AgeWeights weights_;
  std::array<NutrientStandard, kAges> ageStandards_{};
  NutrientStandard standard_{};
  bool writingCells_ = false;
  std::optional<ReportPeriodNote> periodNote_;

  QStackedWidget* pages_ = nullptr;
  QWidget* setupPage_ = nullptr;  // panela
  IntakePanel* intakePanel_ = nullptr;  // the intake page, Panel1
  DateBox* startDateEdit_ = nullptr;  // sDate
  DateBox* endDateEdit_ = nullptr;    // Edate
  QSpinBox* youngestAgeSpin_ = nullptr;  // SpinEdit7
  QSpinBox* oldestAgeSpin_ = nullptr;    // SpinEdit8
  QCheckBox* perDayEntryBox_ = nullptr;   // CheckBox7
  QCheckBox* perMealEntryBox_ = nullptr;  // CheckBox8
  QTableWidget* headCountGrid_ = nullptr;   // StringGrid1
  QTableWidget* columnTitleGrid_ = nullptr; // StringGrid2
  MealSharePanel* mealPanel_ = nullptr;
  QPushButton* nextButton_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
  QPushButton* wordPrintButton_ = nullptr;
  QPushButton* openButton_ = nullptr;
  QPushButton* saveButton_ = nullptr;
  QLabel* headingLabel_ = nullptr;  // Label5, "折合人数:"
  QToolButton* reportButton_ = nullptr;
  QToolButton* statisticsButton_ = nullptr;
  QToolButton* exportButton_ = nullptr;
  QToolButton* backButton_ = nullptr;
  QToolButton* exitButton_ = nullptr;
  QLabel* initialisingNotice_ = nullptr;  // PanelBBB, "正  在  初 始 化"
};
