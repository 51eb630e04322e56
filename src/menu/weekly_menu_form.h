#pragma once
#include <QDialog>
#include <array>
#include <optional>

#include "data/database.h"
#include "menu/menu_analysis.h"
#include "menu/menu_rules.h"
#include "widgets/working_window.h"

class IntakePanel;
class MealListWidget;
class MealSharePanel;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QWidget;

// The weekly menu window "食谱设计|注意 直接双击选择配料": the six meal lists of a
// weekday and age group, the head counts with their equivalents, the meal shares, the
// nutrient analysis with its bars, the report and the spreadsheet export.
class WeeklyMenuForm : public QDialog {
  Q_OBJECT
 public:
  explicit WeeklyMenuForm(QWidget* parent = nullptr);

  QString weekday() const;
  QString ageGroup() const;
  void setWeekday(const QString& day);     // as a choice in the drop-down
  void setAgeGroup(const QString& group);  // as a choice in the drop-down
  MealSharePanel* sharePanel() const { return shares_; }
  MealListWidget* mealList(int meal) const { return lists_[meal]; }
  MealLists mealLists() const;
  QLineEdit* boysEdit() const { return boysEdit_; }
  QLineEdit* girlsEdit() const { return girlsEdit_; }
  long double boyEquivalent() const { return boyEquivalent_; }
  long double girlEquivalent() const { return girlEquivalent_; }
  QString boyEquivalentText() const;
  QString girlEquivalentText() const;
  bool analysisShown() const;
  QString costText() const;  // "本日每人伙食费 … 本周平均 …"
  QString allergyText() const;  // "过敏提醒：…", empty without a warning
  IntakePanel* analysisPanel() const { return intakePanel_; }
  const IntakeAnalysis& analysis() const { return day_.analysis; }
  const Rows& listing() const { return day_.listing; }
  // Whether a meal's list is on screen (its band shown and the list not hidden).
  bool mealListShown(int meal) const;

  // The preparation of creation and of every showing.
  void prepare();

 public Q_SLOTS:
  void onWeekdayChanged();
  void onAgeGroupChanged();
  void onTicksChanged();
  void onShareChanged();
  void onCountsChanged();
  void onSaveCountsClicked();  // "保存人数"
  void onAnalyseClicked();     // "动态分析"
  void onReportClicked();      // "分析参考报告"
  void onExportClicked();      // "保存为Excel"
  void onCloseAnalysisClicked();
  void onPurchaseListClicked();  // "采购单"
  void onMenuSheetClicked();     // "食谱公示"
  void onDietClicked();          // "过敏与饮食"
  void onCopyClicked();          // "复制食谱": asks for the target, then copyDayTo
  // Copies the chosen day's menu (meal -1: all meals) to a weekday and age group; asks
  // before replacing lines there. False when the user declined.
  bool copyDayTo(const QString& toDay, const QString& toGroup, int meal);
  void onTemplateClicked();  // "模板填充": asks for the meal and age step, then fillFromTemplate
  // Fills a meal of the chosen day and age group from the template of an age step, the
  // grams for the group's registered children; asks before replacing the meal's lines.
  bool fillFromTemplate(int meal, const QString& ageStep);
  // "智能调整": proposes grams that meet the diet norms; reloads the day when they are taken.
  void onBalanceClicked();

 protected:
  void showEvent(QShowEvent* e) override;
  // 返 回 and the title-bar close ask about a meal line not yet saved (✓).
  void done(int result) override;

 private:
  // The meal lines typed and not yet saved, as one piece of unsaved work.
  UnsavedWork unsavedWork();
  // A meal list that was loaded: the day and group the lists show.
  MealListWidget* shownList() const;
  void loadLists(bool onlyNewlyTicked = false);
  void fillCounts();
  void updateEquivalents();
  void updateBands();
  void hideAnalysis();
  // The analysis of both buttons, listing included.
  void evaluate();
  // The cost per child and the allergen warnings of the chosen day and age group.
  void updateDayNotes();

  QComboBox* weekdayBox_ = nullptr;   // "日期选择"
  QComboBox* ageGroupBox_ = nullptr;  // "年龄段"
  MealSharePanel* shares_ = nullptr;
  QLineEdit* boysEdit_ = nullptr;     // "男"
  QLineEdit* girlsEdit_ = nullptr;    // "女"
  QLineEdit* boyEquivalentEdit_ = nullptr;   // "折合男"
  QLineEdit* girlEquivalentEdit_ = nullptr;  // "折合女"
  QPushButton* reportButton_ = nullptr;
  QPushButton* exportButton_ = nullptr;
  QPushButton* analyseButton_ = nullptr;
  QPushButton* saveCountsButton_ = nullptr;
  QPushButton* closeButton_ = nullptr;
  QPushButton* purchaseButton_ = nullptr;
  QPushButton* sheetButton_ = nullptr;
  QLabel* costLabel_ = nullptr;
  QPushButton* dietButton_ = nullptr;
  QPushButton* copyButton_ = nullptr;
  QPushButton* templateButton_ = nullptr;
  QPushButton* balanceButton_ = nullptr;
  QLabel* allergyLabel_ = nullptr;
  QLabel* varietyLabel_ = nullptr;
  QSplitter* bands_ = nullptr;
  std::array<QWidget*, 3> bandWidgets_{};
  std::array<MealListWidget*, kMealCount> lists_{};
  QWidget* analysisBox_ = nullptr;
  IntakePanel* intakePanel_ = nullptr;

  std::array<bool, kMealCount> shownTicks_{};
  long double boyEquivalent_ = 0;
  long double girlEquivalent_ = 0;
  MenuDayAnalysis day_;           // of the last evaluation, shown by the intake panel
  bool analysisCurrent_ = false;  // nothing it depends on changed since
  bool preparing_ = false;
};
