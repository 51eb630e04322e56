/*
 * Tests for the bar widgets: the nutrient bars, the evaluation dialog and the meal-share panel.
 * NutrientBars names each bar and caption after its prefix and sets each bar's width and caption
 * from a ratio. It emits barClicked only for a bar that has a non-zero width. The dialog fills its
 * texts from one nutrient's values and leaves the advice empty when there is no standard. The
 * meal-share panel ticks a meal when it is given a share and untickes it when the share is 0.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTextEdit>

#include "analysis/number_text.h"
#include "analysis/nutrient_evaluation_dialog.h"
#include "analysis/meal_share_panel.h"
#include "analysis/nutrient_bars_widget.h"

TEST(NutrientBarsTest, BarRuleFatHiddenAndUndefined) {
  NutrientBars bars(nullptr, "APanel");
  // The fat bar is never shown.
  EXPECT_FALSE(bars.barShown(kFat));
  EXPECT_TRUE(bars.barShown(kProtein));
  EXPECT_EQ(bars.bar(kSelenium)->objectName(), "APanel19");
  // Bars are placed at fixed positions; selenium sits 403 below the first offset.
  EXPECT_EQ(bars.bar(kSelenium)->y(), 1 + 403);

  QSignalSpy clicks(&bars, &NutrientBars::barClicked);
  // A ratio of 1.25 gives the caption "1.25" and a width of 125. Clicking it emits the bar's
  // nutrient index once.
  bars.SetBar(kEnergy, 1.25L);
  EXPECT_EQ(bars.barCaption(kEnergy), "1.25");
  EXPECT_EQ(bars.barWidth(kEnergy), 125);
  bars.clickBar(kEnergy);
  ASSERT_EQ(clicks.size(), 1);
  EXPECT_EQ(clicks.first().first().toInt(), kEnergy);

  bars.SetBar(kEnergy, 2.0L);
  EXPECT_EQ(bars.barWidth(kEnergy), 200);
  // An empty bar cannot be clicked; nor can one without a standard.
  bars.SetBar(kIron, 0);
  bars.SetUndefined(kZinc);
  EXPECT_EQ(bars.barWidth(kZinc), 0);
  bars.clickBar(kIron);
  bars.clickBar(kZinc);
  EXPECT_EQ(clicks.size(), 1);
  bars.clearBars();
  EXPECT_EQ(bars.barWidth(kEnergy), 0);
}

TEST(NutrientBarsTest, CaptionsReadWholeBesideShortBars) {
  NutrientBars bars(nullptr, "APanel");
  bars.show();
  const QRect field = bars.barField()->contentsRect();
  // A caption that does not fit on a short bar is placed to its right. In every case the whole
  // text fits and stays inside the bar field.
  for (const long double v : {0.0L, 0.01L, 0.05L, 0.1L, 0.2L, 0.3L, 0.5L, 1.25L, 2.0L}) {
    bars.SetBar(kIron, v);
    const QLabel* caption = bars.barField()->findChild<QLabel*>("APanel11Caption");
    ASSERT_NE(caption, nullptr);
    const QString text = FormatFixed2(v);
    EXPECT_EQ(caption->text(), text);
    EXPECT_TRUE(caption->isVisible()) << text.toStdString();
    const QRect r = caption->geometry();
    EXPECT_GE(r.width(), caption->fontMetrics().horizontalAdvance(text)) << text.toStdString();
    EXPECT_TRUE(field.contains(r)) << text.toStdString();
    const QRect bar = bars.bar(kIron)->geometry();
    // Wholly on the bar, or wholly beside it.
    EXPECT_TRUE(bar.contains(r) || r.left() > bar.right()) << text.toStdString();
  }
  bars.SetUndefined(kIron);
  EXPECT_FALSE(bars.barField()->findChild<QLabel*>("APanel11Caption")->isVisible());
  bars.SetBar(kFat, 0.5L);  // the fat bar stays hidden, and so does its caption
  EXPECT_FALSE(bars.barField()->findChild<QLabel*>("APanel7Caption")->isVisible());
  bars.clearBars();
  EXPECT_FALSE(bars.barField()->findChild<QLabel*>("APanel6Caption")->isVisible());
}

TEST(NutrientBarsTest, DialogWithoutStandardShowsDashAndNoAdvice) {
  NutrientEvaluationDialog dialog;
  // Without a standard the ratio reads "—" and there is no advice, while the intake is still
  // written to two decimals.
  dialog.fill(kCarbohydrate, NutrientEvaluationValues{123.456L, 0, 0, 0, false});
  EXPECT_EQ(dialog.nutrientName(), "碳水化合物");
  EXPECT_EQ(dialog.intakeText(), "123.46");
  EXPECT_EQ(dialog.standardText(), "0.00");
  EXPECT_EQ(dialog.ratioText(), "—");
  EXPECT_TRUE(dialog.adviceText().isEmpty());
  dialog.fill(kVitaminA, NutrientEvaluationValues{310, 310, 1, 1, true});
  EXPECT_EQ(dialog.nutrientName(), " va");
  EXPECT_EQ(dialog.adviceText(), "摄入正常。");
}

TEST(MealSharePanelTest, SettingMealsAsAFileDoes) {
  MealSharePanel panel;
  QSignalSpy ticks(&panel, &MealSharePanel::ticksChanged);
  // Giving dinner 0 unticks it. The remainder rises to 40, then falls to 35 when the morning snack
  // takes 5. Each change emits ticksChanged once.
  panel.setMeal(kDinner, 0);
  EXPECT_FALSE(panel.shares().ticked[kDinner]);
  EXPECT_EQ(panel.remainderText(), "40");
  panel.setMeal(kMorningSnack, 5);
  EXPECT_TRUE(panel.shares().ticked[kMorningSnack]);
  EXPECT_TRUE(panel.shareSpin(kMorningSnack)->isEnabled());
  EXPECT_EQ(panel.remainderText(), "35");
  EXPECT_EQ(ticks.size(), 2);
  // Text set directly is shown as it is, not recomputed from the shares.
  panel.setRemainderText("7");  // shown as read
  EXPECT_EQ(panel.remainderText(), "7");
}
