/*
 * Checks the week evaluation built from stored menus: each day's intake per child, their mean as
 * the week's average, and that average's percentages against the age's norms. The same result is
 * then read through the report command's PDF and through the weekly menu window's dialog. Each
 * test stores the same two days for age 4 with SaveTwoDays.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTableWidget>

#include "menu/menu_report_cli.h"
#include "menu/menu_store.h"
#include "menu/week_evaluation_dialog.h"
#include "menu/week_evaluation_store.h"
#include "menu/weekly_menu_form.h"
#include "support/command_capture.h"
#include "support/pdf_text.h"
#include "support/window_test.h"

namespace {

// Monday: rice 900 g at lunch and milk 2000 g as the evening snack, 20 children of 4 at
// lunch's 30 % and the snack's 0 %: 6 persons. Tuesday: the rice alone, 6 persons.
// Per child: Monday 4194 / 6 = 699 kcal and (66.6 + 60) / 6 = 21.10 g protein,
// Tuesday 3114 / 6 = 519 kcal and 11.10 g; the week's average 609 kcal and 16.10 g,
// against 1275 kcal and 30 g: 47.76 % and 53.67 %.
void SaveTwoDays(Database& db) {
  SaveHeadCount(db, "4", 10, 10);
  SaveMenuLine(db, kLunch, "星期一", "4", MenuLine{0, "米饭", "稻米", "011101", 900});
  SaveMenuLine(db, kEveningSnack, "星期一", "4", MenuLine{0, "牛奶", "纯牛奶", "101101", 2000});
  SaveMenuLine(db, kLunch, "星期二", "4", MenuLine{0, "米饭", "稻米", "011101", 900});
}

// Reads one named field of a table row as text, so expectations compare the displayed strings.
QString Text(const Rows& rows, int row, const char* field) { return rows.at(row).text(QString::fromLatin1(field)); }

}  // namespace

TEST(WeekEvaluation, TheAverageIsTheMeanOfTheDaysIntakesPerChildAndTheNormsJudgeIt) {
  TempHome home;
  SaveTwoDays(home.db());
  const auto judgement = JudgeStoredWeek(home.db(), "4");
  ASSERT_TRUE(judgement);
  const Rows rows = WeekTableRows(judgement->week);
  // Two day rows come first, followed by a final average row.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(Text(rows, 0, "weekday"), "星期一");
  EXPECT_EQ(Text(rows, 0, "energy"), "699.0");
  EXPECT_EQ(Text(rows, 1, "energy"), "519.0");
  EXPECT_EQ(Text(rows, 2, "weekday"), "平均");
  EXPECT_EQ(Text(rows, 2, "energy"), "609.0");
  EXPECT_EQ(Text(rows, 2, "energyPct"), "47.76");
  EXPECT_EQ(Text(rows, 2, "proteinPct"), "53.67");
  // Returns a default row when the item is absent, so a missing norm fails the comparisons below
  // instead of stopping the test.
  const auto row = [&](const char* item) {
    for (const DietNormRow& n : judgement->norms)
      if (n.item == item) return n;
    return DietNormRow{};
  };
  EXPECT_EQ(row("energy").figure, "47.76");
  // 47.76 % falls short of the norm, so the mark is NotMet.
  EXPECT_EQ(row("energy").mark, NormMark::NotMet);
  EXPECT_EQ(row("protein").figure, "53.67");
  // Lunch energy: (3114/6 + 3114/6) of (4194/6 + 3114/6): 85.22 %.
  EXPECT_EQ(row("lunch").figure, "85.22");
}

TEST(WeekEvaluation, TheCommandWritesTheWeekOrSaysThereIsNone) {
  TempHome home;
  const QString pdf = home.home() + "week.pdf";
  CapturedRun r = RunCapturing([&] { return RunMenuReportCommand({"nutrition", "--menu-report", "全周", "4", "--pdf", pdf}); });
  // Before any menu is saved, the command exits 1 with a message.
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.errors.contains("没有可导出的数据！")) << r.errors.toStdString();

  SaveTwoDays(home.db());
  r = RunCapturing([&] { return RunMenuReportCommand({"nutrition", "--menu-report", "全周", "4", "--pdf", pdf}); });
  ASSERT_EQ(r.status, 0) << r.errors.toStdString();
  const QString text = PdfText(pdf);
  // Extracted PDF text spaces its columns unevenly, so the patterns allow any run of spaces. The
  // energy line must show 47.76 beside the ≥80 norm and the not-met verdict.
  for (const char* expected : {"本周膳食评价（4岁）", "平均 +609\\.0 +47\\.76 +53\\.67", "47\\.76 +≥80 +不达标",
                               "供餐2天（星期一、星期二）"})
    EXPECT_TRUE(text.contains(QRegularExpression(QString::fromUtf8(expected)))) << expected << "\n" << text.toStdString();
}

class WeekEvaluationWindow : public WindowTestFor<WeeklyMenuForm> {};

TEST_F(WeekEvaluationWindow, TheButtonShowsTheDaysAndTheAveragesVerdicts) {
  SaveTwoDays(home.db());
  window->setAgeGroup("4");
  std::vector<QStringList> shown;
  // The hook receives the dialog and copies the day and energy columns of its days table.
  SetWeekEvaluationHookForTests([&](WeekEvaluationDialog& dialog) {
    auto* days = dialog.findChild<QTableWidget*>("daysTable");
    for (int r = 0; r < days->rowCount(); ++r) shown.push_back({days->item(r, 0)->text(), days->item(r, 1)->text()});
  });
  ASSERT_TRUE(click(window.get(), "本周评价"));
  EXPECT_EQ(shown, (std::vector<QStringList>{{"星期一", "699.0"}, {"星期二", "519.0"}, {"平均", "609.0"}}));

  // Age 5 has no saved menus, so the button reports that through the message sink.
  window->setAgeGroup("5");
  ASSERT_TRUE(click(window.get(), "本周评价"));
  EXPECT_EQ(sink.last(), "本年龄段还没有保存的食谱，无法评价本周");
}
