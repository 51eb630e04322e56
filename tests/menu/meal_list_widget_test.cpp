#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <string>

#include "analysis/meal_rules.h"
#include "menu/meal_list_widget.h"
#include "menu/menu_store.h"
#include "menu/weekly_menu_form.h"
#include "support/window_test.h"

namespace {

// Esc while typing in a cell of a meal's grid drops what was typed into that cell; the
// line keeps its state and the window stays open.
struct EscapeCase {
  const char* name;
  bool newLine;  // typed into a line being added, else into a saved line
  int column;
  const char* before;  // the cell's text before the typing
};

class MealListEscape : public WindowTestFor<WeeklyMenuForm>, public ::testing::WithParamInterface<EscapeCase> {
 protected:
  MealListEscape() {
    MenuLine rice;
    rice.dish = QStringLiteral("米饭");
    rice.ingredient = QStringLiteral("稻米");
    rice.id = QStringLiteral("011101");
    rice.grams = 100;
    SaveMenuLine(home.db(), kLunch, QStringLiteral("星期一"), QStringLiteral("2"), rice);
  }
};

TEST_P(MealListEscape, DropsTheCellsTypingOnly) {
  const EscapeCase& c = GetParam();
  MealListWidget* list = window->mealList(kLunch);
  QTableWidget* grid = list->grid();
  ASSERT_EQ(grid->rowCount(), 1);
  if (c.newLine) act([&] { list->onAddClicked(); });
  const RecordEditor::State state = list->mode();
  const int row = grid->rowCount() - 1;
  grid->setFocus();
  grid->setCurrentCell(row, c.column);
  QTest::keyClick(grid, Qt::Key_9);  // starts the cell's editor, as typing does
  auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(grid->currentIndex()));
  ASSERT_NE(editor, nullptr);
  QTest::keyClicks(editor, "87");
  ASSERT_EQ(editor->text(), "987");

  QTest::keyClick(editor, Qt::Key_Escape);
  EXPECT_EQ(grid->indexWidget(grid->currentIndex()), nullptr) << "the editor is closed";
  EXPECT_EQ(grid->item(row, c.column)->text(), QString::fromUtf8(c.before));
  EXPECT_EQ(list->mode(), state);
  EXPECT_EQ(list->hasUnsavedLine(), c.newLine);
  EXPECT_TRUE(window->isVisible());
  // A second Esc, on the grid itself, closes nothing either.
  QTest::keyClick(grid, Qt::Key_Escape);
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(sink.boxes.isEmpty()) << sink.last().toStdString();
  EXPECT_EQ(LoadMealLines(home.db(), kLunch, QStringLiteral("星期一"), QStringLiteral("2")).at(0).grams, 100);
}

INSTANTIATE_TEST_SUITE_P(
    Cells, MealListEscape,
    ::testing::Values(EscapeCase{"SavedLineGrams", false, 2, "100"}, EscapeCase{"SavedLineDish", false, 0, "米饭"},
                      EscapeCase{"NewLineGrams", true, 2, ""}, EscapeCase{"NewLineDish", true, 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
