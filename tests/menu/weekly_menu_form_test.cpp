/*
 * Drives the weekly menu window through its public slots and accessors against a temporary
 * database, the way a cook would use it: head counts, meal shares, entering lines, analysis,
 * report preview and spreadsheet export. The fixture swaps the modal analysis dialogs, the print
 * preview and the desktop file opener for hooks that only record what they receive. Each test can
 * then inspect the dialog, the filled report template or the exported file without blocking.
 * Message boxes go to the shared sink. Its queued answers decide confirmations and save prompts,
 * and its recorded texts are checked after each step.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include "analysis/diet_norm_dialog.h"
#include "analysis/diet_norm_panel.h"
#include "analysis/intake_panel.h"
#include "analysis/nutrient_evaluation_dialog.h"
#include "app/app_rules.h"
#include "app/form_registry.h"
#include "data/desktop.h"
#include "export/print_preview.h"
#include "export/report_template.h"
#include "food/food_picker.h"
#include "menu/meal_list_widget.h"
#include "menu/weekly_menu_form.h"
#include "menu/menu_store.h"
#include "support/window_test.h"
#include "analysis/meal_share_panel.h"
#include "analysis/nutrient_bars_widget.h"

namespace {

class MenuFormTest : public WindowTestFor<WeeklyMenuForm> {
 protected:
  void SetUp() override {
    WindowTestFor<WeeklyMenuForm>::SetUp();
    form = window.get();
    // The dialog is kept, not run. Returning 0 at once lets a click on a bar or on 膳食评价 come back
    // immediately, and the test reads the dialog's texts from this list afterwards.
    SetAnalysisDialogRunnerForTests([this](QDialog* d) {
      dialogs.append(d);
      return 0;
    });
    // Keeps the caption together with the document seen as a ReportTemplate, so the report tests
    // can read its named fields and rows.
    SetPreviewHookForTests([this](std::shared_ptr<PagedDocument> d, const QString& caption) {
      previews.append({caption, std::dynamic_pointer_cast<ReportTemplate>(d)});
    });
    // Returning true reports the open as done. The exported path stays in opened for the export
    // test to unpack.
    SetDesktopOpenerForTests([this](const QString& f) {
      opened << f;
      return true;
    });
  }

  // Both edits are set on every call; an empty string is how a test leaves a count blank.
  void setCounts(const QString& boys, const QString& girls) {
    form->boysEdit()->setText(boys);
    form->girlsEdit()->setText(girls);
  }
  // A line entered as a cook does: "增加", the dish name, a double-click on "配料" to
  // pick the food, the grams, "保存".
  void enterLine(int meal, const QString& dish, const QString& foodid, const QString& foodname,
                 const QString& grams) {
    // The picker is replaced before the double-click on column 1, so the food returned is the one
    // this call asks for. An empty id and name act as a cancelled pick.
    SetFoodPicker([=](QWidget*) { return PickedFood{foodid, foodname}; });
    MealListWidget* list = form->mealList(meal);
    act([&] { list->onAddClicked(); });
    // A null dish (QString()) skips setDish, so the new row keeps the dish it started with. A
    // literal "" is not null: it sets an empty name, which save refuses.
    if (!dish.isNull()) list->setDish(dish);
    act([&] { list->onCellDoubleClicked(list->currentRow(), 1); });
    list->setGrams(grams);
    act([&] { list->onSaveClicked(); });
  }
  // Reads the ratio of nutrient n from the form's latest evaluation, so it reflects only the most
  // recent analysis.
  long double ratio(int n) const { return form->analysis().evaluation().ratio[n]; }
  // The bars widget is looked up inside the analysis panel each time rather than kept, so it
  // follows whatever the panel holds now.
  NutrientBars* bars() const { return form->analysisPanel()->findChild<NutrientBars*>(); }

  WeeklyMenuForm* form = nullptr;
  QList<QDialog*> dialogs;
  QList<QPair<QString, std::shared_ptr<ReportTemplate>>> previews;
  QStringList opened;
};

// A fresh window: default shares leave a remainder of 10. Only the morning and evening snack lists
// start hidden, those two meals being unticked.
TEST_F(MenuFormTest, PreparedWithMondayAgeTwoAndTheDefaultShares) {
  EXPECT_EQ(form->windowTitle(), QStringLiteral("食谱设计|注意 直接双击选择配料"));
  EXPECT_EQ(form->weekday(), QStringLiteral("星期一"));
  EXPECT_EQ(form->ageGroup(), QStringLiteral("2"));
  EXPECT_EQ(form->sharePanel()->remainderText(), QStringLiteral("10"));
  EXPECT_FALSE(form->analysisShown());
  for (int m = 0; m < kMealCount; ++m)
    EXPECT_EQ(form->mealListShown(m), m != kMorningSnack && m != kEveningSnack) << m;
  EXPECT_EQ(form->findChild<QWidget*>(QStringLiteral("APanel6")) != nullptr, true);
  // Registering the forms is what makes an opener for the menu-design tree code available.
  RegisterAllForms();
  EXPECT_TRUE(HasFormOpener(TreeCode::MenuDesign));  // the menu and tree entries are enabled
}

TEST_F(MenuFormTest, EquivalentsAndRemainderFollowCountsAndShares) {
  // The default shares sum to 90, so an equivalent is count × 0.9: 10 boys give 9 and 12 girls
  // give 10.8. Below, 12.5 gives 11.25 and a blank count counts as 0.
  setCounts("10", "12");
  EXPECT_EQ(form->boyEquivalentText(), QStringLiteral("9"));
  EXPECT_EQ(form->girlEquivalentText(), QStringLiteral("10.8"));
  setCounts("12.5", "");
  EXPECT_EQ(form->boyEquivalentText(), QStringLiteral("11.25"));
  EXPECT_EQ(form->girlEquivalentText(), QStringLiteral("0"));

  // Raising a share at remainder 0 leaves it unchanged; the shares never pass 100.
  MealSharePanel* shares = form->sharePanel();
  // Ticking the morning snack and giving it 10 takes the shares to 100, remainder 0.
  shares->setTicked(kMorningSnack, true);
  shares->setPercent(kMorningSnack, 10);
  EXPECT_EQ(shares->remainderText(), QStringLiteral("0"));
  shares->setPercent(kBreakfast, 21);
  EXPECT_EQ(shares->shares().percent[kBreakfast], 20);
  EXPECT_EQ(shares->remainderText(), QStringLiteral("0"));
  // At 100 per cent the factor is 1, so 12.5 boys count as 12.5.
  EXPECT_EQ(form->boyEquivalentText(), QStringLiteral("12.5"));

  // Unticking resets the share to 0 and hides the list; ticking starts from 0.
  shares->setTicked(kMorningSnack, false);
  EXPECT_EQ(shares->shares().percent[kMorningSnack], 0);
  EXPECT_FALSE(form->mealListShown(kMorningSnack));
  shares->setTicked(kMorningSnack, true);
  EXPECT_EQ(shares->shares().percent[kMorningSnack], 0);
  EXPECT_TRUE(form->mealListShown(kMorningSnack));
  // None of these share changes raised a message box.
  EXPECT_TRUE(sink.boxes.isEmpty()) << sink.last().toStdString();
}

TEST_F(MenuFormTest, BandsFollowTheTicks) {
  MealSharePanel* shares = form->sharePanel();
  shares->setTicked(kMorningSnack, true);  // both meals of the first band
  // With both the morning snack and breakfast ticked, each list in their band is held to 400
  // pixels.
  EXPECT_EQ(form->mealList(kMorningSnack)->maximumWidth(), 400);
  shares->setTicked(kBreakfast, false);  // only the snack: it fills the band
  EXPECT_TRUE(form->mealListShown(kMorningSnack));
  EXPECT_GT(form->mealList(kMorningSnack)->maximumWidth(), 400);
  shares->setTicked(kDinner, false);  // dinner and evening snack unticked: band hidden
  EXPECT_FALSE(form->mealListShown(kDinner));
  EXPECT_FALSE(form->mealListShown(kEveningSnack));
  // The whole band is hidden, not only its two lists: the dinner list's parent widget is hidden
  // too.
  EXPECT_TRUE(form->mealList(kDinner)->parentWidget()->isHidden());
}

TEST_F(MenuFormTest, HeadCountsSavedPerAgeAndSummedForTheWholeKindergarten) {
  form->setAgeGroup("3");
  setCounts("10", "12");
  ASSERT_TRUE(click(form, QStringLiteral("保存人数")));
  form->setAgeGroup("4");
  // A blank girls count is saved as 0, and the edit is redrawn showing 0.
  setCounts("7", "");
  ASSERT_TRUE(click(form, QStringLiteral("保存人数")));
  EXPECT_EQ(form->girlsEdit()->text(), QStringLiteral("0"));
  // A fractional count is refused with a message, and the saved 7/0 for age 4 stays as it was.
  setCounts("12.5", "3");
  ASSERT_TRUE(click(form, QStringLiteral("保存人数")));
  EXPECT_EQ(sink.last(), QStringLiteral("“12.5”不是有效的整数"));
  EXPECT_EQ(ReadHeadCount(home.db(), "4"), std::make_pair(qint64(7), qint64(0)));

  // 全部 shows the sums over the saved ages, 10 + 7 boys and 12 + 0 girls, in read-only edits.
  // Choosing an age again re-enables them and shows that age's own counts.
  form->setAgeGroup("全部");
  EXPECT_FALSE(form->boysEdit()->isEnabled());
  EXPECT_FALSE(form->girlsEdit()->isEnabled());
  EXPECT_EQ(form->boysEdit()->text(), QStringLiteral("17"));
  EXPECT_EQ(form->girlsEdit()->text(), QStringLiteral("12"));
  form->setAgeGroup("3");
  EXPECT_TRUE(form->boysEdit()->isEnabled());
  EXPECT_EQ(form->boysEdit()->text(), QStringLiteral("10"));
}

TEST_F(MenuFormTest, RowChecksAndTheNextRowStartsWithTheLastSavedDish) {
  form->setAgeGroup("3");
  // The "" dish sets an empty name and save is refused. The editor stays in Adding, so each failed
  // entry is cancelled before the next try.
  enterLine(kLunch, "", "011101", "稻米", "100");
  EXPECT_EQ(sink.last(), QStringLiteral("菜谱名不能为空"));
  EXPECT_EQ(form->mealList(kLunch)->mode(), RecordEditor::State::Adding);
  form->mealList(kLunch)->onCancelClicked();
  enterLine(kLunch, "西红柿炒蛋", "", "", "100");  // picker cancelled
  EXPECT_EQ(sink.last(), QStringLiteral("配料不能为空"));
  form->mealList(kLunch)->onCancelClicked();
  // Empty grams give a message of their own, distinct from the missing-food one above.
  enterLine(kLunch, "西红柿炒蛋", "111101", "鸡蛋", "");
  EXPECT_EQ(sink.last(), QStringLiteral("配料不能为空值"));
  form->mealList(kLunch)->onCancelClicked();
  sink.clear();

  enterLine(kLunch, "西红柿炒蛋", "111101", "鸡蛋", "-30");  // negative grams accepted
  enterLine(kLunch, QString(), "045101", "大白菜", "200");   // keeps the dish name
  EXPECT_TRUE(sink.boxes.isEmpty()) << sink.last().toStdString();
  // Lines come back in entry order: the -30 egg line first, then the cabbage line saved under the
  // carried-over dish name.
  const auto lunch = LoadMealLines(home.db(), kLunch, "星期一", "3");
  ASSERT_EQ(lunch.size(), 2u);
  EXPECT_EQ(lunch[1].dish, QStringLiteral("西红柿炒蛋"));
  EXPECT_EQ(lunch[0].grams, -30);
  EXPECT_EQ(lunch[1].id, QStringLiteral("045101"));

  // A new breakfast row starts with an empty dish: the dish saved at lunch is not carried into
  // another meal's list.
  act([&] { form->mealList(kBreakfast)->onAddClicked(); });
  EXPECT_EQ(form->mealList(kBreakfast)->grid()->item(0, 0)->text(), QString());
  form->mealList(kBreakfast)->onCancelClicked();

  // Delete asks first; No keeps the row.
  MealListWidget* list = form->mealList(kLunch);
  list->setCurrentRow(0);
  sink.answers.enqueue(false);
  act([&] { list->onDeleteClicked(); });
  EXPECT_EQ(LoadMealLines(home.db(), kLunch, "星期一", "3").size(), 2u);
  // With no answer queued, the second press goes through. The row leaves both the table and the
  // widget's lines.
  act([&] { list->onDeleteClicked(); });
  EXPECT_EQ(LoadMealLines(home.db(), kLunch, "星期一", "3").size(), 1u);
  EXPECT_EQ(list->lines().size(), 1u);
}

TEST_F(MenuFormTest, AnalysisDividesByTheEquivalents) {
  form->setAgeGroup("3");
  setCounts("10", "10");  // default shares: 9 + 9 = 18 persons
  enterLine(kLunch, "米饭", "011101", "稻米", "900");
  ASSERT_TRUE(click(form, QStringLiteral("动态分析")));
  EXPECT_TRUE(sink.boxes.isEmpty()) << sink.last().toStdString();
  EXPECT_TRUE(form->analysisShown());
  EXPECT_EQ(form->analysis().divisor(), 18);
  // Worked: 900 g of rice at 7.4 protein per 100 g gives 66.6. Per person that is 66.6 / 18 = 3.7,
  // which against the standard of 30 is a ratio of about 0.1233.
  EXPECT_NEAR((double)ratio(kProtein), 900.0 / 100 * 100 / 100 * 7.4 / 18 / 30, 1e-15);
  // The fat standard of the seed is empty: no ratio, "—".
  EXPECT_EQ(form->analysis().evaluation().ratioText(kFat), QStringLiteral("—"));

  // A change of tick hides the panel; the next analysis leaves the meal out.
  form->sharePanel()->setTicked(kLunch, false);
  EXPECT_FALSE(form->analysisShown());
  ASSERT_TRUE(click(form, QStringLiteral("动态分析")));
  // The only line was at lunch, now unticked, so the protein ratio and its bar drop to 0.
  EXPECT_EQ(ratio(kProtein), 0);
  EXPECT_EQ(bars()->barWidth(kProtein), 0);
}

TEST_F(MenuFormTest, NoPersonsStopsBeforeAnyDivision) {
  form->setAgeGroup("2");
  setCounts("", "");
  ASSERT_TRUE(click(form, QStringLiteral("动态分析")));
  // The message keeps its padding spaces, and the whole text is compared.
  EXPECT_EQ(sink.last(), QStringLiteral("            没有加入人数!                     "));
  EXPECT_FALSE(form->analysisShown());
  form->setAgeGroup("全部");  // renshu holds no children at all
  ASSERT_TRUE(click(form, QStringLiteral("分析参考报告")));
  EXPECT_EQ(sink.last(), QStringLiteral("            没有加入人数!                     "));
  // The report stops at the same check, so no preview is produced.
  EXPECT_TRUE(previews.isEmpty());
}

TEST_F(MenuFormTest, WholeKindergartenDividesByItsChildrenWhateverTheShares) {
  SaveHeadCount(home.db(), "3", 10, 10);
  form->setAgeGroup("全部");
  form->sharePanel()->setTicked(kDinner, false);
  form->sharePanel()->setPercent(kLunch, 25);
  enterLine(kLunch, "米饭", "011101", "稻米", "900");
  ASSERT_TRUE(click(form, QStringLiteral("动态分析")));
  EXPECT_TRUE(sink.boxes.isEmpty()) << sink.last().toStdString();
  // For 全部 the divisor is the 20 saved children of age 3. Unticking dinner and giving lunch 25 per
  // cent change nothing, so the ratio is 9 × 7.4 / 20 / 30.
  EXPECT_EQ(form->analysis().divisor(), 20);
  EXPECT_NEAR((double)ratio(kProtein), 9 * 7.4 / 20 / 30, 1e-15);
}

TEST_F(MenuFormTest, BarsCapAtTwoAndTheDialogShowsTheWholeRatio) {
  form->setAgeGroup("3");
  setCounts("10", "10");
  // 2.37 of the protein standard from a food with nothing but protein.
  enterLine(kLunch, "蛋白", "121901", "蛋白测试", QString::number(2.37 * 30 * 18 * 100 / 20, 'g', 17));
  enterLine(kLunch, "蛋白", "999999", "已删除的食物", "500");  // no longer in the table: adds nothing
  ASSERT_TRUE(click(form, QStringLiteral("动态分析")));
  EXPECT_TRUE(sink.boxes.isEmpty()) << sink.last().toStdString();
  // A bar is 100 pixels per whole ratio and stops at 200, so 2.37 is drawn and captioned as 2.00
  // while the dialog keeps 2.37.
  EXPECT_EQ(bars()->barWidth(kProtein), 200);
  EXPECT_EQ(bars()->barCaption(kProtein), QStringLiteral("2.00"));
  EXPECT_EQ(bars()->barWidth(kVitaminC), 0);  // absent from every food
  bars()->clickBar(kProtein);
  ASSERT_EQ(dialogs.size(), 1);
  auto* dialog = qobject_cast<NutrientEvaluationDialog*>(dialogs.last());
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->ratioText(), QStringLiteral("2.37"));
  EXPECT_EQ(dialog->standardText(), QStringLiteral("30.00"));
  EXPECT_EQ(dialog->adviceText(), QStringLiteral("蛋白质摄入充裕。"));

  // 0.6049 of the calcium standard is captioned 0.60 and reads as low.
  form->mealList(kLunch)->setCurrentRow(0);
  act([&] { form->mealList(kLunch)->onDeleteClicked(); });
  // At 13 calcium per 100 g of rice, a standard of 600 and 18 persons, these grams give 0.6049,
  // which draws a bar of 60 pixels.
  enterLine(kDinner, "米饭", "011101", "稻米", QString::number(0.6049 * 600 * 18 * 100 / 13, 'g', 17));
  ASSERT_TRUE(click(form, QStringLiteral("动态分析")));
  EXPECT_EQ(bars()->barWidth(kCalcium), 60);
  EXPECT_EQ(bars()->barCaption(kCalcium), QStringLiteral("0.60"));
  bars()->clickBar(kCalcium);
  // The dialog pointer from the first click is read again and now shows the calcium figures and
  // the advice for a low ratio.
  EXPECT_EQ(dialog->ratioText(), QStringLiteral("0.60"));
  EXPECT_EQ(dialog->adviceText(),
            QStringLiteral("摄入低下,建议增加以下食物:白菜(脱水)、奶酪、芝麻、胡萝卜、豆腐干。"));
}

TEST_F(MenuFormTest, DietNormCheckAssessesTheMealsOfTheMenu) {
  form->setAgeGroup("3");
  setCounts("10", "10");
  // Rice only: 3114 kcal at lunch and 1038 at dinner, nothing at breakfast.
  enterLine(kLunch, "米饭", "011101", "稻米", "900");
  enterLine(kDinner, "米饭", "011101", "稻米", "300");
  ASSERT_TRUE(click(form, QStringLiteral("动态分析")));
  // 膳食评价 is a button on the analysis panel, so the analysis has to run first.
  ASSERT_TRUE(click(form->analysisPanel(), QStringLiteral("膳食评价")));
  ASSERT_EQ(dialogs.size(), 1) << sink.last().toStdString();
  auto* dialog = qobject_cast<DietNormDialog*>(dialogs.last());
  ASSERT_NE(dialog, nullptr);
  // Rows 13 to 15 are the breakfast, lunch and dinner energy shares. Lunch is 3114 / 4152 = 75 %,
  // outside 35–45, and dinner is 1038 / 4152 = 25 %, inside 25–35.
  ASSERT_EQ(dialog->panel()->rowCount(), 16);
  EXPECT_EQ(dialog->panel()->rowTexts(13), (QStringList{QStringLiteral("早餐（含早点）供能比（%）"), "0.00",
                                                        QStringLiteral("25～35"), QStringLiteral("不达标")}));
  EXPECT_EQ(dialog->panel()->rowTexts(14).mid(1), (QStringList{"75.00", QStringLiteral("35～45"), QStringLiteral("不达标")}));
  EXPECT_EQ(dialog->panel()->rowTexts(15).mid(1), (QStringList{"25.00", QStringLiteral("25～35"), QStringLiteral("达标")}));
  // The note must not contain the phrase 不作评价.
  EXPECT_FALSE(dialog->noteText().contains(QStringLiteral("不作评价")));
}

TEST_F(MenuFormTest, ListingHoldsCaipuAndTheTickedNonEmptyMeals) {
  // This row is written straight into caipu with an sql insert. It is listed even though breakfast
  // is unticked below and no meal list was used for it.
  home.db().exec("insert into caipu (nl, riqi, caiming, pei, zhi, id) values ('3', '星期一', '汤', '大白菜', 50, '045101')");
  form->setAgeGroup("3");
  setCounts("10", "10");
  form->sharePanel()->setTicked(kEveningSnack, true);
  // Dish and food names with apostrophes check that the text survives saving and listing
  // unchanged.
  enterLine(kLunch, "O'Brien's 饼", "141001", "O'Brien's 饼干", "300");
  enterLine(kEveningSnack, "牛奶", "101101", "纯牛奶", "2000");
  enterLine(kBreakfast, "粥", "011101", "稻米", "400");
  // Only lunch stays ticked, and the morning snack was never ticked. The porridge typed at
  // breakfast and the milk at the evening snack therefore drop out.
  for (int m : {kBreakfast, kAfternoonSnack, kDinner, kEveningSnack}) form->sharePanel()->setTicked(m, false);
  ASSERT_TRUE(click(form, QStringLiteral("动态分析")));
  EXPECT_TRUE(sink.boxes.isEmpty()) << sink.last().toStdString();
  QStringList meals;
  // Each row is condensed into one string and the list sorted, so the comparison holds whatever
  // order the listing uses.
  for (const Row& r : form->listing())
    meals << r.text("aa") + r.text("bb") + r.text("caiming") + r.text("riqi") + r.text("nl");
  meals.sort();
  EXPECT_EQ(meals, (QStringList{"0早餐汤星期一3", "3午餐O'Brien's 饼星期一3"}));

  // Ticking the evening snack again adds its rows whatever the afternoon snack does.
  form->sharePanel()->setTicked(kEveningSnack, true);
  ASSERT_TRUE(click(form, QStringLiteral("动态分析")));
  EXPECT_EQ(form->listing().size(), 3u);
}

TEST_F(MenuFormTest, TickingAMealShowsItsListOfTheCurrentSelection) {
  form->setAgeGroup("3");
  enterLine(kLunch, "米饭", "011101", "稻米", "100");
  form->sharePanel()->setTicked(kLunch, false);
  // Changing the day while lunch is unticked leaves the hidden list holding its Monday line.
  form->setWeekday("星期二");
  EXPECT_EQ(form->mealList(kLunch)->lines().size(), 1u);  // not reloaded while unticked
  // Ticking reloads the list for the current day, Tuesday, which has no lines.
  form->sharePanel()->setTicked(kLunch, true);
  EXPECT_TRUE(form->mealList(kLunch)->lines().empty());
}

TEST_F(MenuFormTest, ReportPrintsTheAnalysisOnScreenAndAnalysesAStaleOneAgain) {
  form->setAgeGroup("3");
  setCounts("10", "10");
  enterLine(kLunch, "米饭", "011101", "稻米", "900");
  ASSERT_TRUE(click(form, QStringLiteral("动态分析")));
  // The panel shows the window's own analysis, evaluated once.
  EXPECT_EQ(&form->analysisPanel()->analysis(), &form->analysis());
  EXPECT_EQ(form->analysis().evaluationCount(), 1);
  // The standards are not read again for the report: it prints what is on screen.
  home.db().exec("update YYbz set ca=700 where nl=3");
  ASSERT_TRUE(click(form, QStringLiteral("分析参考报告")));
  ASSERT_EQ(previews.size(), 1);
  // E1 still shows the calcium standard of 600 read when the analysis ran, not the 700 now stored.
  EXPECT_EQ(previews[0].second->text("E1"), QStringLiteral("600.00"));
  // Still one evaluation: the report reused the one on screen.
  EXPECT_EQ(form->analysis().evaluationCount(), 1);
  // Other head counts make the analysis on screen stale: the report analyses again.
  setCounts("12", "10");
  ASSERT_TRUE(click(form, QStringLiteral("分析参考报告")));
  ASSERT_EQ(previews.size(), 2);
  // The fresh analysis reads the updated standard of 700.
  EXPECT_EQ(previews[1].second->text("E1"), QStringLiteral("700.00"));
}

TEST_F(MenuFormTest, ReportFillsTheFourteenRowsUnderTheEvaluation) {
  form->setAgeGroup("3");
  setCounts("10", "10");
  // At 13 calcium per 100 g, a standard of 600 and 18 persons, these grams give a ratio of 0.75.
  enterLine(kLunch, "米饭", "011101", "稻米", QString::number(0.75 * 600 * 18 * 100 / 13, 'g', 17));
  ASSERT_TRUE(click(form, QStringLiteral("分析参考报告")));
  EXPECT_TRUE(sink.boxes.isEmpty()) << sink.last().toStdString();
  // The report runs its own analysis without opening the analysis panel.
  EXPECT_FALSE(form->analysisShown());
  ASSERT_EQ(previews.size(), 1);
  const ReportTemplate& report = *previews[0].second;
  EXPECT_EQ(report.text("Memo15"), QStringLiteral("营养素评价"));
  EXPECT_EQ(report.text("E1"), QStringLiteral("600.00"));
  EXPECT_EQ(report.text("E3"), QStringLiteral("0.75"));
  // At 0.75 the advice wording differs from the one for 0.60 in the bars test, though the
  // suggested foods are the same.
  EXPECT_EQ(report.text("E4"),
            QStringLiteral("摄入不足,建议增加以下食物:白菜(脱水)、奶酪、芝麻、胡萝卜、豆腐干。"));
  EXPECT_EQ(report.text("B3"), QStringLiteral("—"));  // no fat standard
  EXPECT_EQ(report.text("I4"), QString());            // no vitamin C: left as the template has it
  // One menu line gives one detail row, and its dish name appears in the page text.
  EXPECT_EQ(report.rows().size(), 1u);
  EXPECT_TRUE(report.plainText().contains(QStringLiteral("米饭")));

  // Without the template: no report.
  QFile::remove(home.home() + "打印模板/食谱1.html");
  ASSERT_TRUE(click(form, QStringLiteral("分析参考报告")));
  EXPECT_EQ(sink.last(), QStringLiteral("未加载打印模板"));
  EXPECT_EQ(previews.size(), 1);
}

TEST_F(MenuFormTest, ExportRunsWithoutAnEvaluation) {
  form->setAgeGroup("4");
  // Age 4 has no lines, so the export is refused with a message.
  ASSERT_TRUE(click(form, QStringLiteral("保存为Excel")));
  EXPECT_EQ(sink.last(), QStringLiteral("没有可导出的数据！"));
  sink.clear();
  enterLine(kBreakfast, "O'Brien's 粥", "011101", "稻米", "400");
  ASSERT_TRUE(click(form, QStringLiteral("保存为Excel")));
  EXPECT_TRUE(sink.boxes.isEmpty()) << sink.last().toStdString();
  ASSERT_EQ(opened.size(), 1);
  // Reads the workbook's shared strings with Python's zipfile module. The test needs python3 on
  // the path and waits up to 20 seconds for it.
  QProcess python;
  python.start("python3", {"-c",
                           "import sys,zipfile; z=zipfile.ZipFile(sys.argv[1]); "
                           "print(z.read('xl/sharedStrings.xml').decode('utf-8'))",
                           opened[0]});
  ASSERT_TRUE(python.waitForFinished(20000));
  const QString strings = QString::fromUtf8(python.readAllStandardOutput());
  EXPECT_TRUE(opened[0].contains(QStringLiteral("菜谱"))) << opened[0].toStdString();
  // The header captions and the entered data, apostrophe included, must all be among the
  // workbook's strings.
  for (const char* text : {"餐次", "年龄", "日期", "菜名", "配料", "克数", "食物编号", "早餐", "O'Brien's 粥", "星期一"})
    EXPECT_TRUE(strings.contains(QString::fromUtf8(text))) << text;
}

}  // namespace

namespace {

TEST_F(MenuFormTest, EnterMovesToTheNextCell) {
  MealListWidget* list = form->mealList(kLunch);
  act([&] { list->onAddClicked(); });
  list->grid()->setFocus();
  // Return moves the current cell one column to the right each time, from 0 to 1 to 2.
  QTest::keyClick(list->grid(), Qt::Key_Return);
  EXPECT_EQ(list->grid()->currentColumn(), 1);
  QTest::keyClick(list->grid(), Qt::Key_Return);
  EXPECT_EQ(list->grid()->currentColumn(), 2);
}

// A 克数 typed over a saved line, its cell editor still open, is asked about on every
// way out: 是 writes it, 否 drops it, 取消 keeps the window and the typing.
struct UnsavedGramsCase {
  // Suffix used as the generated test's name.
  const char* name;
  // True closes with form->close(), as the title bar would; false clicks the 返  回 button.
  bool titleBarClose;
  // The queued reply to the save prompt.
  SaveAnswer answer;
};
class MenuFormUnsavedGrams : public MenuFormTest, public ::testing::WithParamInterface<UnsavedGramsCase> {};

TEST_P(MenuFormUnsavedGrams, ClosingAsksAboutTheChangedCell) {
  form->setAgeGroup("3");
  enterLine(kLunch, QStringLiteral("米饭"), "011101", QStringLiteral("稻米"), "100");
  MealListWidget* list = form->mealList(kLunch);
  QTableWidget* grid = list->grid();
  // The grams cell is opened and typed into without committing, so the 150 lives only in the open
  // editor.
  grid->setCurrentCell(0, 2);
  grid->editItem(grid->item(0, 2));
  auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(grid->currentIndex()));
  ASSERT_NE(editor, nullptr);
  editor->setText("150");
  sink.clear();
  sink.saveAnswers.enqueue(GetParam().answer);
  if (GetParam().titleBarClose)
    form->close();
  else
    ASSERT_TRUE(click(form, QStringLiteral("返  回")));
  // Exactly one prompt, whichever way out was taken.
  ASSERT_EQ(sink.texts(), QStringList{QStringLiteral("数据尚未保存，是否保存？")});
  // Read from the database, not the grid, so it shows what was written.
  const double stored = LoadMealLines(home.db(), kLunch, QStringLiteral("星期一"), "3").at(0).grams;
  switch (GetParam().answer) {
    case SaveAnswer::Save:
      EXPECT_FALSE(form->isVisible());
      EXPECT_EQ(stored, 150);
      break;
    case SaveAnswer::Discard:
      EXPECT_FALSE(form->isVisible());
      EXPECT_EQ(stored, 100);
      break;
    case SaveAnswer::Cancel:
      EXPECT_TRUE(form->isVisible());
      EXPECT_EQ(stored, 100);
      // Cancel leaves the list in Changing, with the typed 150 still in the cell.
      EXPECT_EQ(list->mode(), RecordEditor::State::Changing);
      EXPECT_EQ(grid->item(0, 2)->text(), "150");
      break;
  }
}
// Six cases, each way out crossed with each reply. The lambda turns the name field into the test
// names.
INSTANTIATE_TEST_SUITE_P(
    Ways, MenuFormUnsavedGrams,
    ::testing::Values(UnsavedGramsCase{"BackSaves", false, SaveAnswer::Save},
                      UnsavedGramsCase{"BackDiscards", false, SaveAnswer::Discard},
                      UnsavedGramsCase{"BackCancels", false, SaveAnswer::Cancel},
                      UnsavedGramsCase{"TitleBarSaves", true, SaveAnswer::Save},
                      UnsavedGramsCase{"TitleBarDiscards", true, SaveAnswer::Discard},
                      UnsavedGramsCase{"TitleBarCancels", true, SaveAnswer::Cancel}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuFormTest, AnotherDayAsksBeforeReloadingOverATypedLine) {
  MealListWidget* list = form->mealList(kLunch);
  act([&] { list->onAddClicked(); });
  list->setDish(QStringLiteral("面条"));
  // Cancel on the prompt keeps Monday and the half-typed row in Adding.
  sink.saveAnswers.enqueue(SaveAnswer::Cancel);
  form->setWeekday(QStringLiteral("星期二"));
  EXPECT_EQ(sink.last(), QStringLiteral("数据尚未保存，是否保存？"));
  EXPECT_EQ(form->weekday(), QStringLiteral("星期一"));
  EXPECT_EQ(list->mode(), RecordEditor::State::Adding);
  // The day a window opens with next is the one the user stayed on.
  const auto nextOpening = [] {
    WeeklyMenuForm other;
    other.show();
    return other.weekday();
  };
  EXPECT_EQ(nextOpening(), QStringLiteral("星期一"));
  // Discard drops the typed row, moves to Tuesday and returns the list to Browse. The next window
  // then opens on Tuesday.
  sink.saveAnswers.enqueue(SaveAnswer::Discard);
  form->setWeekday(QStringLiteral("星期二"));
  EXPECT_EQ(form->weekday(), QStringLiteral("星期二"));
  EXPECT_EQ(list->mode(), RecordEditor::State::Browse);
  EXPECT_EQ(nextOpening(), QStringLiteral("星期二"));
}

// On a 1024×768 screen (1016×708 for the window) the lunch list shows its grams, also
// with the analysis beside the lists, and the window asks for no more than the screen.
TEST_F(MenuFormTest, LunchGramsStayInViewBesideTheAnalysisOnASmallScreen) {
  SaveHeadCount(home.db(), "3", 10, 10);
  form->setAgeGroup("3");
  enterLine(kLunch, "米饭", "011101", "稻米", "900");
  // 1016 × 708 is the usable window size on the 1024 × 768 screen named above.
  form->resize(1016, 708);
  // Checked once without and once with the analysis panel; processing events lets the layout
  // settle before measuring.
  for (const bool analysis : {false, true}) {
    if (analysis) ASSERT_TRUE(click(form, QStringLiteral("动态分析")));
    QApplication::processEvents();
    ASSERT_EQ(form->analysisShown(), analysis);
    EXPECT_LE(form->minimumSizeHint().width(), 1016) << analysis;
    EXPECT_LE(form->width(), 1016) << analysis;
    // The afternoon snack beside lunch gives way to the analysis.
    for (const int meal : {kBreakfast, kLunch, kAfternoonSnack, kDinner}) {
      if (analysis && meal == kAfternoonSnack) continue;
      QTableWidget* grid = form->mealList(meal)->grid();
      // The grams column (2) must end inside the viewport and be at least as wide as 10000 in the
      // grid's font.
      EXPECT_LE(grid->columnViewportPosition(2) + grid->columnWidth(2), grid->viewport()->width()) << meal << analysis;
      EXPECT_GE(grid->columnWidth(2), grid->fontMetrics().horizontalAdvance(QStringLiteral("10000"))) << meal << analysis;
    }
  }
  EXPECT_TRUE(sink.boxes.isEmpty()) << sink.last().toStdString();
}

TEST_F(MenuFormTest, ReopenedOnTheWholeKindergartenItShowsItsSummedCounts) {
  SaveHeadCount(home.db(), "3", 10, 12);
  SaveHeadCount(home.db(), "4", 5, 6);
  form->setWeekday(QStringLiteral("星期四"));
  form->setAgeGroup("全部");
  // Hiding and showing again keeps the chosen day and age group. The edits show the sums 10 + 5
  // and 12 + 6, read-only, and the lunch list stays on Thursday for 全部.
  form->hide();
  form->show();
  EXPECT_EQ(form->weekday(), QStringLiteral("星期四"));
  EXPECT_EQ(form->ageGroup(), QStringLiteral("全部"));
  EXPECT_EQ(form->boysEdit()->text(), "15");
  EXPECT_EQ(form->girlsEdit()->text(), "18");
  EXPECT_FALSE(form->boysEdit()->isEnabled());
  EXPECT_EQ(form->mealList(kLunch)->shownWeekday(), QStringLiteral("星期四"));
  EXPECT_EQ(form->mealList(kLunch)->shownAgeGroup(), QStringLiteral("全部"));
}

// A week of menus for all six age groups (about 1,500 lines) opens and analyses.
TEST_F(MenuFormTest, AWeekForEveryGroupOpensAndAnalyses) {
  {
    // One transaction for the whole week: six lines per meal, day and group. The sixth line points
    // at the food id the bars test treats as gone from the table, and every dish name holds an
    // apostrophe.
    Transaction tx(home.db());
    for (const QString& day : MenuWeekdays())
      for (const QString& group : MenuAgeGroups())
        for (int m = 0; m < kMealCount; ++m)
          for (int l = 0; l < 6; ++l)
            SaveMenuLine(home.db(), m, day, group,
                         MenuLine{0, QStringLiteral("菜'%1").arg(l), "稻米", l == 5 ? "999999" : "011101", 100.0 + l});
    tx.commit();
  }
  // Ages 2 to 6 get 10 + 10 each, 100 children in all.
  for (int age = 2; age <= 6; ++age) SaveHeadCount(home.db(), QString::number(age), 10, 10);
  // prepare is run again so the lists load from the filled tables.
  act([&] { form->prepare(); });  // shown again over the filled tables
  for (int m = 0; m < kMealCount; ++m) form->sharePanel()->setTicked(m, true);
  for (const QString& day : MenuWeekdays())
    for (const QString& group : MenuAgeGroups()) {
      form->setWeekday(day);
      form->setAgeGroup(group);
      ASSERT_TRUE(click(form, QStringLiteral("动态分析")));
      // 36 rows: six lines in each of the six ticked meals.
      ASSERT_EQ(form->analysis().rows().size(), 36u) << day.toStdString() << group.toStdString();
      EXPECT_EQ(form->listing().size(), 36u);  // the deleted food's lines are listed too
    }
  EXPECT_TRUE(sink.boxes.isEmpty()) << sink.last().toStdString();
  // All six meals ticked at shares 20/0/30/10/30/0: "全部" still divides by its 100 children.
  EXPECT_EQ(form->analysis().divisor(), 100);
}

}  // namespace
