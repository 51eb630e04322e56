/*
 * Each window test gets a TempHome and a clock fixed at FixedTestNow, and every test hook is reset
 * when the test ends. The static helpers drive widgets as a user would, then run pending events so
 * that slots and queued updates have happened before the test checks. MainWindowTest adds a
 * logged-in operator and a desktop opener that records what it is asked to open.
 */
#include "support/window_test.h"

#include <QInputMethodEvent>
#include <QTest>

#include "analysis/energy_source_form.h"
#include "analysis/group_report_preview.h"
#include "analysis/nutrient_evaluation_dialog.h"
#include "app/main_window.h"
#include "data/clock.h"
#include "data/desktop.h"
#include "menu/week_evaluation_dialog.h"
#include "export/print_preview.h"
#include "food/food_picker.h"
#include "growth/growth_window.h"
#include "operators/operator_store.h"
#include "widgets/data_grid.h"

// Runs from ~WindowTest, so it runs after every test whatever that test changed. The picked-food
// globals are cleared here too, so nothing carries into the next test.
void ResetTestHooks() {
  SetClockForTests({});
  SetPreviewHookForTests({});
  SetDesktopOpenerForTests({});
  SetFoodPicker({});
  SetAnalysisDialogRunnerForTests({});
  SetGroupFileDialogForTests({});
  SetGrowthDialogHookForTests({});
  SetWeekEvaluationHookForTests({});
  EnergySourceForm::SetPrintFileForTests(QString());
  PickedFoodId.clear();
  PickedFoodName.clear();
  CurrentOperator = {};  // a command's operator check fills it too
}

QDateTime FixedTestNow() { return QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3)); }

WindowTest::WindowTest(const QString& seedDir) : home(seedDir) { setNow(FixedTestNow()); }

WindowTest::~WindowTest() { ResetTestHooks(); }

void WindowTest::setNow(const QDateTime& now) {
  // The lambda holds its own copy of now, so the clock keeps returning that moment after the
  // argument is gone.
  SetClockForTests([now] { return now; });
}

bool WindowTest::click(QAbstractButton* button) {
  if (!button || !button->isEnabled()) return false;
  button->click();
  QApplication::processEvents();
  return true;
}

bool WindowTest::click(QWidget* root, const QString& caption) { return click(findButton(root, caption)); }

QAbstractButton* WindowTest::findButton(QWidget* root, const QString& caption) {
  for (QAbstractButton* b : root->findChildren<QAbstractButton*>())
    if (b->text() == caption) return b;
  return nullptr;
}

QAction* WindowTest::findAction(QWidget* root, const QString& caption) {
  for (QAction* a : root->findChildren<QAction*>())
    if (a->text() == caption) return a;
  return nullptr;
}

void WindowTest::typeKeys(QWidget* widget, const QString& text) {
  for (const QChar c : text) {
    // Characters below 128 map exactly through toLatin1 to key clicks. Any other character, which
    // no single key press produces, is sent as a committed input-method event.
    if (c.unicode() < 128) {
      QTest::keyClick(widget, c.toLatin1());
    } else {
      QInputMethodEvent commit;
      commit.setCommitString(QString(c));
      QApplication::sendEvent(widget, &commit);
    }
  }
  QApplication::processEvents();
}

void WindowTest::type(QLineEdit* edit, const QString& text) {
  edit->setFocus();
  edit->selectAll();
  // With everything selected, del() empties the edit when the new text is empty, while insert()
  // replaces the selection otherwise.
  if (text.isEmpty())
    edit->del();
  else
    edit->insert(text);
  QApplication::processEvents();
}

bool WindowTest::choose(QComboBox* box, const QString& text) {
  const int at = box->findText(text);
  // By default findText matches the whole text with case, so a partial text gives -1 and the box
  // is left as it was.
  if (at < 0) return false;
  box->setCurrentIndex(at);
  QApplication::processEvents();
  return true;
}

QStringList WindowTest::items(const QComboBox* box) {
  QStringList out;
  for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
  return out;
}

QStringList WindowTest::gridValues(const DataGrid* grid, const QString& field) {
  QStringList out;
  for (int r = 0; r < grid->rowCount(); ++r) out << grid->value(r, field).toString();
  return out;
}

int WindowTest::rowOf(const DataGrid* grid, const QString& field, const QString& value) {
  // Gives the first row whose displayed field text equals value, or -1 when no row has it.
  return gridValues(grid, field).indexOf(value);
}

MainWindowTest::MainWindowTest() {
  SetDesktopOpenerForTests([this](const QString& what) {
    opened << what;
    return true;
  });
  CurrentOperator = {"001", "", "管理员", 1, 1};
}

MainWindowTest::~MainWindowTest() {
  // The window goes first, before the operator is cleared and before the base destructor removes
  // the home and its data module.
  window.reset();
  CurrentOperator = {};
}

void MainWindowTest::SetUp() {
  window = std::make_unique<MainWindow>();
  window->setCompactOnClose(false);  // the temporary home goes anyway
  window->show();
  QApplication::processEvents();
}

bool MainWindowTest::triggerMenu(const QString& caption) {
  QAction* entry = window->menuAction(caption);
  if (!entry || !entry->isEnabled()) return false;
  entry->trigger();
  QApplication::processEvents();
  return true;
}
