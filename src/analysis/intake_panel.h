#pragma once
#include <QString>
#include <QWidget>
#include <vector>

#include <optional>

#include "analysis/diet_norm_rules.h"
#include "analysis/intake_analysis.h"
#include "widgets/working_window.h"

class DataGrid;
class NutrientBars;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// What differs between the windows that analyse a food list.
struct IntakePanelOptions {
  // "增加" refuses while the divisor is 0 ("折合人数不能为0"): the group's head-count
  // check. One child's days are never 0.
  bool checkHeadCount = true;
  // The group sums retinol and carotene per person and day; one child's analysis does not.
  bool sumsRetinol = true;
  // Hint beside the food name box.
  QString foodNameHint = QStringLiteral("(双击绿框选择食物名称)");
  // The red hint "分析报告打印点击可以先预览" under the entry fields.
  bool showReportHint = true;
  // Column order of the list: one child's list shows the unit price before the amount.
  bool priceBeforeAmount = false;
  // The food list with its entry fields and "增加" … "删除", and the "饼图" button. The
  // weekly menu keeps its own meal lists and shows the bars only.
  bool showList = true;
  bool showPieChart = true;
  // The unit a list starts with (index of UnitName): the group types its period's
  // totals in 公斤, one child's days in 克.
  int defaultUnit = 0;
  // Names of the bars: "Panel6" … "Panel19"; the weekly menu's are "APanel6" … "APanel19".
  QString barPanelPrefix = QStringLiteral("Panel");
};

// The intake page shared by the analyses: the food list of the working table `food`,
// the entry fields (food name from the picker on a double-click, amount with its unit,
// unit price), "增加", "修改", "取消", "删除", the column of nutrient bars with the
// evaluation dialog on a click, and "饼图" with the energy and protein sources. Every
// change of the list is evaluated against the standard and divisor the window sets.
class IntakePanel : public QWidget {
  Q_OBJECT
 public:
  explicit IntakePanel(const IntakePanelOptions& options = {}, QWidget* parent = nullptr);

  const IntakePanelOptions& options() const { return options_; }

  // The window's own pieces: a row above the tool bar (left of "饼图") with a line
  // under it, and tool buttons after "删除".
  void setHeader(const QList<QWidget*>& row, QWidget* below = nullptr);
  QToolButton* addToolButton(const QString& text, const QString& objectName);

  // What the panel's own list is measured against. Takes effect at the next evaluation.
  void setStandard(const NutrientStandard& standard);
  void setDivisor(long double divisor);
  // The analysis shown: the panel's own list, or the one a window handed to showAnalysis.
  const IntakeAnalysis& analysis() const { return *shown_; }
  // Energy shares of the meals where the window knows them (the weekly menu); without
  // them the meal rows of the diet norm check are not assessed.
  void setMealEnergyShares(const std::optional<MealGroupShares>& shares);

  // Rereads the working list into the grid and evaluates it: "插入数据库出错" when the
  // list cannot be read, "打开食物库出错" when a food cannot (FailWith).
  void reloadAndEvaluate();
  // Rows that the window reads itself, evaluated in the panel's own analysis and shown.
  void showRows(std::vector<IntakeRow> rows, std::vector<FoodComposition> compositions);
  // Shows a window's own analysis (the weekly menu's) without copying it; the window keeps
  // it alive and calls this again after changing it.
  void showAnalysis(const IntakeAnalysis& analysis);
  // A list about to be worked on: adding mode, amount and price emptied, the default unit,
  // the list reread (FailWith "插入数据库出错"), bars empty until it is evaluated.
  void startList();
  // After the working table was emptied: grid, analysis and bars empty, adding mode,
  // entry fields empty, the list at its top.
  void clearList();

  // The list as last saved to or opened from a file. A list that is not empty and
  // differs from it is unsaved work: the window asks before it closes over it.
  void markListSaved();
  bool listUnsaved() const;
  // That work for SettleUnsavedWork: saving is the window's "保存".
  UnsavedWork unsavedList(std::function<void()> save) const;

  // Adding mode ("增加" and "删除" shown) rather than modifying a row.
  bool adding() const { return editingId_.isEmpty(); }
  // The entry fields as a user fills them.
  void setEntry(const QString& foodName, const QString& amount, const QString& unit, const QString& unitPrice);

 public Q_SLOTS:
  void onFoodNameDoubleClicked();  // the picker (ComboBox2DblClick)
  void onUnitChanged();
  void onAddClicked();           // "增加"
  void onRowDoubleClicked();     // loads the current row for "修改"
  void onModifyClicked();        // "修改"
  void onCancelEditClicked();    // "取消"
  void onDeleteClicked();        // "删除"
  void onPieChartClicked();      // "饼图"
  void onDietNormClicked();      // "膳食评价": the diet norm check of the list
  void onBarClicked(int nutrient);

 Q_SIGNALS:
  // After every evaluation of the list.
  void evaluated();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void setAddingMode(bool adding);
  void clearEntry();
  void checkTypedField(QLineEdit* edit, const QString& tooLargeText);
  // Checks of "增加"/"修改" steps 2 to 7; the row values on success.
  IntakeRow checkedEntry();
  // Asks before an amount of more than 2,000 g per child and day; No ends the action.
  void confirmPlausibleAmount(const IntakeRow& row);
  void showBars();

  IntakePanelOptions options_;
  IntakeAnalysis own_;  // the list of the working table
  const IntakeAnalysis* shown_ = &own_;
  std::vector<IntakeRow> savedRows_;  // the list as last saved or opened
  QString editingId_;

  QGridLayout* headerLayout_ = nullptr;
  QHBoxLayout* toolLayout_ = nullptr;
  std::optional<MealGroupShares> mealShares_;
  QWidget* headerButtons_ = nullptr;  // "饼图" and "膳食评价", after the window's own header row
  QPushButton* pieChartButton_ = nullptr;
  QPushButton* dietNormButton_ = nullptr;
  QToolButton* addButton_ = nullptr;
  QToolButton* modifyButton_ = nullptr;
  QToolButton* cancelEditButton_ = nullptr;
  QToolButton* deleteButton_ = nullptr;
  DataGrid* foodList_ = nullptr;
  QLabel* analysingNotice_ = nullptr;  // "正  在  分  析" while the charts are prepared
  QLineEdit* foodNameBox_ = nullptr;   // filled only by the picker or a row
  QLineEdit* amountEdit_ = nullptr;
  QComboBox* unitBox_ = nullptr;
  QLineEdit* unitPriceEdit_ = nullptr;
  QLabel* unitPriceLabel_ = nullptr;
  NutrientBars* bars_ = nullptr;
};

// A notice shown over a page while something slow runs ("正  在  分  析").
QLabel* MakeBusyNotice(QWidget* parent, const QString& text, const QString& objectName);
// Shows a notice while it lives, however the action ends.
class BusyNotice {
 public:
  explicit BusyNotice(QWidget* notice);
  ~BusyNotice();
  BusyNotice(const BusyNotice&) = delete;
  BusyNotice& operator=(const BusyNotice&) = delete;

 private:
  QWidget* notice_;
};
