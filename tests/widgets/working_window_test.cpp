/*
 * Checks that Escape closes a plain QDialog but leaves open a dialog passed to KeepOpenOnEscape,
 * and that such a dialog still accepts other keys and closes through reject. Then checks each
 * listed program window: all stay open on Escape except the food picker, which closes.
 */
#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <memory>

#include "analysis/group_analysis_form.h"
#include "food/food_maintenance_form.h"
#include "food/food_picker_form.h"
#include "food/nutrient_query_form.h"
#include "menu/weekly_menu_form.h"
#include "support/window_test.h"
#include "widgets/working_window.h"

namespace {

// Escape on the window itself and on the box that has the focus.
bool survivesEscape(QDialog* window) {
  // Shows the window first, because a hidden window would make isVisible false whatever Escape
  // did.
  window->show();
  auto* box = window->findChild<QLineEdit*>();
  if (box) {
    box->setFocus();
    // Presses Escape once in the focused line edit, if there is one, and once on the window
    // itself, so both paths to the window are tried.
    QTest::keyClick(box, Qt::Key_Escape);
  }
  QTest::keyClick(window, Qt::Key_Escape);
  // True only when the window is still shown after both presses.
  return window->isVisible();
}

}  // namespace

TEST(WorkingWindowTest, EscapeClosesAPlainDialogButNotAWorkingWindow) {
  QDialog plain;
  // The dialog owns the line edit and deletes it; survivesEscape finds it by type.
  new QLineEdit(&plain);
  EXPECT_FALSE(survivesEscape(&plain));

  QDialog working;
  new QLineEdit(&working);
  KeepOpenOnEscape(&working);
  EXPECT_TRUE(survivesEscape(&working));
  // Other keys still reach the window and its boxes.
  auto* box = working.findChild<QLineEdit*>();
  QTest::keyClicks(box, "12");
  EXPECT_EQ(box->text(), "12");
  // KeepOpenOnEscape only blocks Escape, so reject still hides the dialog.
  working.reject();  // its own buttons still close it
  EXPECT_FALSE(working.isVisible());
}

class EveryWorkingWindow : public WindowTest {};

TEST_F(EveryWorkingWindow, KeepsItsWorkOnEscapeAndThePickerCancels) {
  struct Case {
    const char* name;
    std::function<QDialog*()> make;
    bool staysOpen;
  } cases[] = {
      {"食物信息维护", [] { return new FoodMaintenanceForm; }, true},
      {"营养素查询", [] { return new NutrientQueryForm; }, true},
      {"群体营养分析", [] { return new GroupAnalysisForm; }, true},
      {"食谱设计", [] { return new WeeklyMenuForm; }, true},
      {"选择食品", [] { return new FoodPickerForm; }, false},
  };
  for (const Case& c : cases) {
    std::unique_ptr<QDialog> window(c.make());
    // Each window is deleted at the end of its loop turn, before the next window is built.
    EXPECT_EQ(survivesEscape(window.get()), c.staysOpen) << c.name;
  }
}
