/*
 * Checks FitIntoScreen, which fits a wanted window rectangle and a minimum size into a screen
 * area. Then opens each listed program window and checks that its smallest possible size fits a
 * 1024×768 screen. Finally checks that AddSaveShortcut makes Ctrl+S press only an enabled save
 * button.
 */
#include <gtest/gtest.h>

#include <QDialog>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <memory>

#include "analysis/diet_norm_settings_dialog.h"
#include "analysis/group_analysis_form.h"
#include "analysis/individual_analysis_form.h"
#include "children/child_picker_dialog.h"
#include "children/leave_form.h"
#include "children/student_info_form.h"
#include "app/backup_dialog.h"
#include "food/food_maintenance_form.h"
#include "food/food_picker_form.h"
#include "food/nutrient_query_form.h"
#include "food/recipe_template_form.h"
#include "food/recommended_recipe_form.h"
#include "growth/at_risk_form.h"
#include "growth/examination_form.h"
#include "growth/growth_chart_form.h"
#include "growth/growth_statistics_form.h"
#include "growth/rating_distribution_form.h"
#include "menu/diet_dialog.h"
#include "menu/purchase_form.h"
#include "menu/weekly_menu_form.h"
#include "operators/database_key_dialog.h"
#include "operators/operation_log_form.h"
#include "operators/operator_maintenance_form.h"
#include "operators/password_change_form.h"
#include "support/qt_print.h"
#include "support/window_test.h"
#include "widgets/save_shortcut.h"
#include "widgets/window_placement.h"

namespace {

// wanted is the requested geometry, minimum is the window's smallest size (an empty QSize means
// none), and expected is what FitIntoScreen must return.
struct FitCase {
  const char* name;
  QRect wanted;
  QSize minimum;
  QRect expected;
};

class ScreenFit : public ::testing::TestWithParam<FitCase> {};

const QRect kScreen(0, 0, 1024, 740);  // 1024×768 less a task bar

TEST_P(ScreenFit, KeepsTheWindowOnTheScreen) {
  const FitCase& c = GetParam();
  // Worked cases: a width of 1180 is cut to 1024. x 900 plus width 400 passes 1024, so x becomes
  // 1024−400=624. A window at x 3000 is off the screen and is centred at ((1024−400)/2,
  // (740−300)/2)=(312, 220). A minimum of 600×350 enlarges a wanted 500×300.
  EXPECT_EQ(FitIntoScreen(c.wanted, c.minimum, kScreen), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenFit,
    ::testing::Values(FitCase{"KeptPlaceAndSize", QRect(100, 50, 600, 400), QSize(300, 200), QRect(100, 50, 600, 400)},
                      FitCase{"TooWideShrinks", QRect(0, 0, 1180, 720), QSize(900, 600), QRect(0, 0, 1024, 720)},
                      FitCase{"OffTheRightMovesBack", QRect(900, 100, 400, 300), QSize(), QRect(624, 100, 400, 300)},
                      FitCase{"OnAnotherScreenCentres", QRect(3000, 100, 400, 300), QSize(), QRect(312, 220, 400, 300)},
                      FitCase{"MinimumWins", QRect(0, 0, 500, 300), QSize(600, 350), QRect(0, 0, 600, 350)}),
    [](const ::testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

// Every window of the program opens on a 1024×768 screen without parts off it: its
// layout's smallest size leaves room for the window frame and a task bar.
class WindowsFitTheSmallScreen : public WindowTest {};

TEST_F(WindowsFitTheSmallScreen, SmallestSizeOfEveryWindow) {
  const QList<std::pair<const char*, std::function<QWidget*()>>> windows = {
      {"基本信息维护", [] { return new StudentInfoForm; }},
      {"升班与转园", [] { return new LeaveForm; }},
      {"体格检查", [] { return new ExaminationForm; }},
      {"生长曲线", [] { return new GrowthChartForm; }},
      {"评价分布", [] { return new RatingDistributionForm; }},
      {"体检统计", [] { return new GrowthStatisticsForm; }},
      {"体弱儿", [] { return new AtRiskForm; }},
      {"食物维护", [] { return new FoodMaintenanceForm; }},
      {"营养素查询", [] { return new NutrientQueryForm; }},
      {"食谱模板", [] { return new RecipeTemplateForm; }},
      {"推荐食谱", [] { return new RecommendedRecipeForm; }},
      {"选择食品", [] { return new FoodPickerForm; }},
      {"食谱设计", [] { return new WeeklyMenuForm; }},
      {"采购单", [] { return new PurchaseListForm; }},
      {"过敏与特殊饮食", [] { return new DietDialog; }},
      {"膳食标准", [] { return new DietNormSettingsDialog; }},
      {"群体分析", [] { return new GroupAnalysisForm; }},
      {"个体分析", [] { return new IndividualAnalysisForm; }},
      {"选择幼儿", [] { return new ChildPickerDialog; }},
      {"数据备份", [] { return new BackupDialog; }},
      {"操作员", [] { return new OperatorMaintenanceForm; }},
      {"修改口令", [] { return new PasswordChangeForm; }},
      {"数据库密码", [] { return new DatabaseKeyDialog; }},
      {"操作记录", [] { return new OperationLogForm; }},
  };
  for (const auto& [title, make] : windows) {
    std::unique_ptr<QWidget> w(make());
    w->show();
    QApplication::processEvents();
    // Takes the larger of the set minimum and the layout's hint in each direction, since either
    // one stops the user from shrinking the window further.
    QSize smallest = w->minimumSize().expandedTo(w->minimumSizeHint());
    // A window whose minimum equals its maximum cannot be resized, so its current size is what has
    // to fit.
    if (w->minimumSize() == w->maximumSize()) smallest = w->size();
    // 1016 and 736 leave 8 pixels of width and 32 of height out of 1024×768 for the frame and the
    // task bar.
    EXPECT_LE(smallest.width(), 1016) << title;
    EXPECT_LE(smallest.height(), 736) << title;
    w->hide();
  }
}

}  // namespace

namespace {

class SaveShortcut : public WindowTest {};

TEST_F(SaveShortcut, CtrlSPressesTheOnlyVisibleSaveButton) {
  QDialog window;
  // The leading space and the & mnemonic are part of the text, so the save button must be
  // recognised despite them. The second button's text also contains the save word and must not be
  // pressed.
  auto* save = new QPushButton(QStringLiteral(" 保存(&S)"), &window);
  auto* other = new QPushButton(QStringLiteral("保存为Excel"), &window);
  auto* edit = new QLineEdit(&window);
  auto* layout = new QVBoxLayout(&window);
  for (QWidget* w : {static_cast<QWidget*>(save), static_cast<QWidget*>(other), static_cast<QWidget*>(edit)})
    layout->addWidget(w);
  int saved = 0, exported = 0;
  QObject::connect(save, &QPushButton::clicked, [&] { ++saved; });
  QObject::connect(other, &QPushButton::clicked, [&] { ++exported; });
  AddSaveShortcut(&window);
  window.show();
  window.activateWindow();
  // Shortcuts only reach an active window, so the test stops if the window never becomes active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  edit->setFocus();
  // Ctrl+S pressed while the line edit has the focus must still reach the window's shortcut.
  QTest::keyClick(edit, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(saved, 1);
  save->setEnabled(false);  // nothing to save: nothing happens
  // With the save button disabled the shortcut presses nothing, and it does not fall back to the
  // other button.
  QTest::keyClick(edit, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(saved, 1);
  EXPECT_EQ(exported, 0);
}

}  // namespace
