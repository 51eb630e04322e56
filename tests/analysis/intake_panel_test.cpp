#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QToolButton>

#include "analysis/intake_panel.h"
#include "support/window_test.h"
#include "widgets/data_grid.h"
#include "analysis/nutrient_bars_widget.h"

namespace {

// The panel as one child's analysis builds it: no head-count check, the days as the
// divisor, no retinol, the unit price before the amount, its own hint and buttons.
IntakePanelOptions OneChildOptions() {
  IntakePanelOptions o;
  o.checkHeadCount = false;
  o.sumsRetinol = false;
  o.foodNameHint = QStringLiteral("(双击选择食物名称)");
  o.showReportHint = false;
  o.priceBeforeAmount = true;
  return o;
}

using IntakePanelTest = WindowTest;

TEST_F(IntakePanelTest, OneChildsParametersDivideByTheDays) {
  IntakePanel panel(OneChildOptions());
  QToolButton* print = panel.addToolButton(QStringLiteral("打印"), QStringLiteral("printButton"));
  panel.show();
  EXPECT_EQ(findButton(&panel, QStringLiteral("打印")), print);

  QStringList fields;
  for (const GridColumn& c : panel.findChild<DataGrid*>("foodList")->columns()) fields << c.field;
  EXPECT_EQ(fields, QStringList({"foodid", "foodname", "price", "sheru", "Zprice"}));
  bool hintShown = false, reportHintShown = false;
  for (const QLabel* l : panel.findChildren<QLabel*>()) {
    hintShown = hintShown || (l->text() == QStringLiteral("(双击选择食物名称)") && !l->isHidden());
    reportHintShown = reportHintShown || (l->text() == QStringLiteral("分析报告打印点击可以先预览") && !l->isHidden());
  }
  EXPECT_TRUE(hintShown);
  EXPECT_FALSE(reportHintShown);

  NutrientStandard standard{};
  standard[kProtein] = 40;
  panel.setStandard(standard);
  panel.setDivisor(0);  // no head count to check: "增加" still adds
  panel.startList();
  panel.setEntry(QStringLiteral("蛋白测试"), QStringLiteral("40"), QStringLiteral("克"), QString());
  ASSERT_TRUE(click(&panel, QStringLiteral("增加")));
  EXPECT_TRUE(sink.texts().isEmpty()) << sink.last().toStdString();
  ASSERT_EQ(panel.analysis().rows().size(), 1u);

  // 40 g with 20 g protein per 100 g against 40 g: 0.20 on one day, 0.10 over two.
  panel.setDivisor(1);
  panel.reloadAndEvaluate();
  EXPECT_NEAR((double)panel.analysis().evaluation().ratio[kProtein], 0.20, 1e-12);
  EXPECT_EQ(panel.findChild<NutrientBars*>()->barWidth(kProtein), 20);
  panel.setDivisor(2);
  panel.reloadAndEvaluate();
  EXPECT_NEAR((double)panel.analysis().evaluation().ratio[kProtein], 0.10, 1e-12);
  EXPECT_EQ(panel.findChild<NutrientBars*>()->barCaption(kProtein), QStringLiteral("0.10"));
  EXPECT_FALSE(panel.analysis().sumsRetinol());
}

TEST_F(IntakePanelTest, TheGroupIsAskedAboutMoreThanTwoKilogramsPerChildAndDay) {
  IntakePanel panel;  // the group's: 公斤 first, divided by the equivalent head count
  panel.show();
  NutrientStandard standard{};
  standard[kProtein] = 40;
  panel.setStandard(standard);
  panel.setDivisor(10);
  panel.startList();
  EXPECT_EQ(panel.findChild<QComboBox*>("unitBox")->currentText(), QStringLiteral("公斤"));
  // 20 公斤 for 10 children is 2,000 g each: added without a question.
  panel.setEntry(QStringLiteral("稻米"), "20", QString(), QString());
  ASSERT_TRUE(click(&panel, QStringLiteral("增加")));
  EXPECT_TRUE(sink.texts().isEmpty()) << sink.last().toStdString();
  // 20.01 公斤 is 2,001 g: asked, and No keeps the list as it was.
  sink.defaultAnswer = false;
  panel.setEntry(QStringLiteral("稻米"), "20.01", QString(), QString());
  click(&panel, QStringLiteral("增加"));
  EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("每人每日2001克，是否确认？")});
  EXPECT_EQ(panel.analysis().rows().size(), 1u);
  // Changing a row is asked the same way.
  panel.findChild<DataGrid*>("foodList")->setCurrentRow(0);
  panel.onRowDoubleClicked();
  panel.setEntry(QStringLiteral("稻米"), "30", QStringLiteral("公斤"), QString());
  sink.clear();
  click(&panel, QStringLiteral("修改"));
  EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("每人每日3000克，是否确认？")});
  EXPECT_EQ(panel.analysis().rows()[0].grams, 20000);
}

TEST_F(IntakePanelTest, BarsOnlyForRowsTheWindowReads) {
  IntakePanelOptions o;
  o.showList = false;
  o.showPieChart = false;
  o.barPanelPrefix = QStringLiteral("APanel");
  IntakePanel panel(o);
  panel.show();
  EXPECT_TRUE(panel.findChild<DataGrid*>("foodList")->isHidden());
  EXPECT_TRUE(findButton(&panel, QStringLiteral("增加"))->isHidden());
  EXPECT_TRUE(findButton(&panel, QStringLiteral("饼图"))->isHidden());
  EXPECT_NE(panel.findChild<QWidget*>(QStringLiteral("APanel6")), nullptr);

  FoodComposition rice;
  rice.found = true;
  rice.ediblePercent = 100;
  rice.content[kProtein] = 7.4L;
  NutrientStandard standard{};
  standard[kProtein] = 30;
  panel.setStandard(standard);
  panel.setDivisor(18);  // the persons a menu feeds
  panel.showRows({IntakeRow{"011101", QStringLiteral("稻米"), QString(), 900, 0, QString()}}, {rice});
  // 900 / 100 × 7.4 / 18 / 30
  EXPECT_NEAR((double)panel.analysis().evaluation().ratio[kProtein], 9 * 7.4 / 18 / 30, 1e-12);
  EXPECT_EQ(panel.findChild<NutrientBars*>()->barCaption(kProtein), QStringLiteral("0.12"));
}

}  // namespace
