/*
 * Drives the weekly menu window's 智能调整 preview for Monday's four-year-old menu and checks what
 * reaches the database and the meal lists. The fixture stores eight lines across the meals. Each
 * test opens the modal preview through balance(), which queues its checks before the click so they
 * run inside the dialog's own event loop. Stored grams are then read back in meal order and
 * compared with the proposal. Cancel must leave grams untouched and accepting must write the
 * proposed grams. Locks, the upper bound, dish grouping and the week option must each produce a
 * fresh proposal at once.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>

#include "analysis/nutrient_evaluation_dialog.h"
#include "menu/meal_list_widget.h"
#include "menu/menu_balance_dialog.h"
#include "menu/menu_store.h"
#include "menu/weekly_menu_form.h"
#include "support/window_test.h"
#include "analysis/nutrient_bars_widget.h"

namespace {

// Monday of the four-year-olds: milk and egg for breakfast, rice with cabbage and
// carrot for lunch, tofu in the afternoon, rice and cabbage for dinner.
class MenuBalanceWindow : public WindowTestFor<WeeklyMenuForm> {
 protected:
  MenuBalanceWindow() {
    Database& db = home.db();
    SaveHeadCount(db, "4", 10, 10);
    const struct {
      int meal;
      const char *dish, *food, *id;
      double grams;
    } lines[] = {{kBreakfast, "牛奶", "纯牛奶", "101101", 2000}, {kBreakfast, "鸡蛋", "鸡蛋", "111101", 500},
                 {kLunch, "米饭", "稻米", "011101", 1500},       {kLunch, "炒白菜", "大白菜", "045101", 1200},
                 {kLunch, "炒白菜", "胡萝卜", "041201", 300},    {kAfternoonSnack, "豆腐", "豆腐测试", "031301", 400},
                 {kDinner, "米饭", "稻米", "011101", 1200},      {kDinner, "白菜", "白菜", "045102", 800}};
    for (const auto& l : lines)
      SaveMenuLine(db, l.meal, "星期一", "4",
                   MenuLine{0, QString::fromUtf8(l.dish), QString::fromUtf8(l.food), QString::fromLatin1(l.id), l.grams});
  }
  // The window opens on the day and age group the fixture filled, so 智能调整 works on exactly those
  // eight lines.
  void SetUp() override {
    WindowTestFor<WeeklyMenuForm>::SetUp();
    window->setWeekday("星期一");
    window->setAgeGroup("4");
  }
  std::vector<double> storedGrams() {
    std::vector<double> out;
    // Meals are read in index order and lines in stored order, the order the proposal's gram
    // vectors are compared against: breakfast milk comes first, so index 0 is the milk and indices
    // 3 and 4 are the lunch cabbage and carrot.
    for (int m = 0; m < kMealCount; ++m)
      for (const MenuLine& l : LoadMealLines(home.db(), m, "星期一", "4")) out.push_back(l.grams);
    return out;
  }
  // Runs "智能调整" and, once the preview is up, lets `inside` act on it.
  void balance(const std::function<void(MenuBalanceDialog*)>& inside) {
    // Queued before the click because the click blocks in the modal dialog's event loop, which
    // then runs this timer while the preview is the active modal widget; a failed ASSERT here
    // returns only from the lambda.
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<MenuBalanceDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      inside(dialog);
      // Rejected if still open, so that the click, and with it balance(), can return.
      if (dialog->isVisible()) dialog->reject();
    });
    click(window.get(), QStringLiteral("智能调整"));
  }
};

TEST_F(MenuBalanceWindow, CancelChangesNothing) {
  const std::vector<double> before = storedGrams();
  QString summary;
  balance([&](MenuBalanceDialog* d) {
    summary = d->summaryText();
    EXPECT_GT(d->proposal().changedLines(), 0);
    // One row per stored line of the day.
    EXPECT_EQ(d->linesTable()->rowCount(), 8);
    click(d, QStringLiteral("取消"));
  });
  EXPECT_FALSE(summary.isEmpty());
  EXPECT_EQ(storedGrams(), before);
}

TEST_F(MenuBalanceWindow, TakingTheProposalWritesItsGramsAndShowsThemInTheLists) {
  std::vector<double> proposed;
  std::vector<DietNormRow> claimed;
  balance([&](MenuBalanceDialog* d) {
    proposed = d->proposal().newGrams;
    claimed = d->proposal().checkAfter;
    // The bars after show the proposal's own analysis.
    EXPECT_EQ(d->barsAfter()->barCaption(kCalcium),
              d->proposal().after.evaluation().shownRatioText(kCalcium));
    // Its calcium bar tells the calcium of the proposal.
    QString calcium;
    // Catches the evaluation dialog that a bar click would show and returns 0 at once instead of
    // blocking, keeping its ratio text for the comparison.
    SetAnalysisDialogRunnerForTests([&](QDialog* shown) {
      if (auto* e = qobject_cast<NutrientEvaluationDialog*>(shown)) calcium = e->ratioText();
      return 0;
    });
    d->barsAfter()->clickBar(kCalcium);
    EXPECT_EQ(calcium, d->proposal().after.evaluation().ratioText(kCalcium));
    click(d, QStringLiteral("采用"));
  });
  ASSERT_FALSE(proposed.empty());
  EXPECT_EQ(storedGrams(), proposed);
  ASSERT_EQ(window->mealList(kBreakfast)->lines().size(), 2u);
  EXPECT_EQ(window->mealList(kBreakfast)->lines()[0].grams, proposed[0]);
  EXPECT_TRUE(sink.last().startsWith(QStringLiteral("已调整"))) << sink.last().toStdString();
}

TEST_F(MenuBalanceWindow, LocksAndLimitsProposeAgain) {
  balance([&](MenuBalanceDialog* d) {
    const double milk = d->proposal().oldGrams[0];
    d->setLocked(0, true);
    EXPECT_EQ(d->proposal().newGrams[0], milk);
    // With the upper bound at 100, no line may be proposed above its old grams.
    d->upperBox()->setValue(100);
    for (size_t i = 0; i < d->proposal().newGrams.size(); ++i)
      EXPECT_LE(d->proposal().newGrams[i], d->proposal().oldGrams[i]);
    d->dishBox()->setChecked(true);
    const auto& g = d->proposal();
    // 大白菜 and 胡萝卜 are one dish at lunch.
    EXPECT_NEAR(g.newGrams[3] / g.oldGrams[3], g.newGrams[4] / g.oldGrams[4], 0.001);
    d->weekBox()->setChecked(true);
    EXPECT_TRUE(d->summaryText().startsWith(QStringLiteral("全周平均"))) << d->summaryText().toStdString();
  });
}

// Tuesday has no lines, so only a message appears and no preview opens.
TEST_F(MenuBalanceWindow, ADayWithoutLinesSaysSo) {
  window->setWeekday("星期二");
  click(window.get(), QStringLiteral("智能调整"));
  EXPECT_EQ(sink.last(), QStringLiteral("当天该年龄组食谱没有配料，无法调整。"));
}

}  // namespace
