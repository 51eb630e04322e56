/*
 * Drives the diet-norm settings dialog through its table and buttons, checking the stored limits
 * and the messages that reach the sink. The fixture supplies window, home and sink. storedLower
 * reads back from the database, so each check sees what was written, not what the table shows.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTableWidget>

#include "analysis/diet_norm_settings_dialog.h"
#include "analysis/diet_norm_store.h"
#include "support/window_test.h"

namespace {

class DietNormSettingsTest : public WindowTestFor<DietNormSettingsDialog> {
 protected:
  QTableWidget* table() { return window->limitsTable(); }
  int rowOfItem(const QString& item) {
    for (int r = 0; r < table()->rowCount(); ++r)
      if (table()->item(r, 0)->text() == item) return r;
    return -1;
  }
  std::optional<double> storedLower(const QString& item) {
    for (const DietNormLimit& l : ReadDietNorms(home.db()))
      if (l.item == item) return l.lower;
    return std::nullopt;
  }
};

TEST_F(DietNormSettingsTest, AStricterRegionalLimitIsSavedAndTheDeliveredOneComesBack) {
  ASSERT_EQ(table()->rowCount(), static_cast<int>(ReadDietNorms(home.db()).size()));
  const QString first = table()->item(0, 0)->text();
  const std::optional<double> delivered = storedLower(first);
  ASSERT_TRUE(delivered);
  // Column 2 holds the lower limit and column 3 the upper; column 1 is the caption the messages
  // quote.
  table()->item(0, 2)->setText("90");
  ASSERT_TRUE(click(window.get(), "保存"));
  EXPECT_EQ(sink.last(), QString("膳食评价标准已保存"));
  EXPECT_EQ(storedLower(first), 90.0);

  sink.answers.enqueue(true);  // "恢复为随程序提供的标准吗？"
  ASSERT_TRUE(click(window.get(), "恢复默认值"));
  EXPECT_EQ(storedLower(first), delivered);
  // After restoring, the table shows the delivered value in the same text form NormLimitText
  // gives.
  EXPECT_EQ(table()->item(0, 2)->text(), NormLimitText(delivered));
}

TEST_F(DietNormSettingsTest, BadLimitsAreRefusedAndNothingChanges) {
  const QString first = table()->item(0, 0)->text();
  const std::optional<double> before = storedLower(first);
  const struct {
    const char* lower;
    const char* upper;
    const char* message;
  } cases[] = {
      {"abc", "", "的界限必须是0到1000之间的数字，或留空"},
      {"-1", "", "的界限必须是0到1000之间的数字，或留空"},
      {"1001", "", "的界限必须是0到1000之间的数字，或留空"},
      {"60", "50", "的下限不能大于上限"},
  };
  for (const auto& c : cases) {
    table()->item(0, 2)->setText(c.lower);
    table()->item(0, 3)->setText(c.upper);
    click(window.get(), "保存");
    // Each case must be refused with its own message quoting the row's caption, and must leave the
    // stored lower limit as it was.
    EXPECT_EQ(sink.last(), QString("“%1”%2").arg(table()->item(0, 1)->text(), QString::fromUtf8(c.message))) << c.lower;
    EXPECT_EQ(storedLower(first), before) << c.lower;
  }
}

TEST(DietNormLimitText, ParsesWhatAUserTypes) {
  // The outer optional says whether the text parsed; the inner one holds the value, and empty text
  // means no limit.
  EXPECT_EQ(ParseNormLimit(""), std::optional<std::optional<double>>(std::optional<double>()));
  EXPECT_EQ(ParseNormLimit(" 12.5 "), std::optional<std::optional<double>>(12.5));
  EXPECT_FALSE(ParseNormLimit("8o"));
  EXPECT_EQ(NormLimitText(80.0), "80");
  EXPECT_EQ(NormLimitText(std::nullopt), "");
}

TEST_F(DietNormSettingsTest, AChangedLimitIsAskedAboutOnTheWayOut) {
  const QString first = table()->item(0, 0)->text();
  table()->setCurrentCell(0, 2);
  // The cell is left in edit mode, so the 95 exists only in the editor when closing starts.
  table()->editItem(table()->item(0, 2));
  auto* editor = qobject_cast<QLineEdit*>(table()->indexWidget(table()->currentIndex()));
  ASSERT_NE(editor, nullptr);
  editor->setText("95");  // still in the cell's editor
  sink.saveAnswers.enqueue(SaveAnswer::Cancel);
  // Cancelling the question keeps the window open with the edit still in place.
  window->close();
  EXPECT_EQ(sink.last(), QStringLiteral("数据尚未保存，是否保存？"));
  EXPECT_TRUE(window->isVisible());
  sink.saveAnswers.enqueue(SaveAnswer::Save);
  ASSERT_TRUE(click(window.get(), "返回"));
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(storedLower(first), 95.0);

  // Unchanged limits close without a word; "恢复默认值" defaults to 否.
  window->show();
  sink.clear();
  // false answers no to the restore question.
  sink.answers.enqueue(false);
  ASSERT_TRUE(click(window.get(), "恢复默认值"));
  EXPECT_TRUE(sink.boxes.last().defaultNo);
  EXPECT_EQ(storedLower(first), 95.0);
  sink.clear();
  ASSERT_TRUE(click(window.get(), "返回"));
  EXPECT_TRUE(sink.boxes.isEmpty());
  EXPECT_FALSE(window->isVisible());
}

}  // namespace
