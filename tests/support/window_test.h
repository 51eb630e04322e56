#pragma once
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <utility>

#include "data/messages.h"
#include "support/pdf_text.h"
#include "support/qt_print.h"
#include "support/recording_sink.h"
#include "support/temp_home.h"

class DataGrid;
class MainWindow;

// Puts every replaceable piece a test may set back to the program's own: clock,
// preview, desktop opener, dialogs and the food picker.
void ResetTestHooks();

// The moment every window test runs at unless it sets another.
QDateTime FixedTestNow();

// Base of every window test: a temporary home with a seeded database (the small test
// seed unless a fixture passes another), the recording message sink, a fixed clock,
// and every test hook reset after each test. Helpers drive controls as a user would.
class WindowTest : public ::testing::Test {
 protected:
  explicit WindowTest(const QString& seedDir = TempHome::SmallSeedDir());
  ~WindowTest() override;

  // Sets the clock to another fixed moment.
  static void setNow(const QDateTime& now);

  // Runs a handler the way a connection runs it (runUserAction): a FailWith ends it
  // quietly and leaves its message in the sink. True when it ran to its end.
  template <class F>
  static bool act(F&& handler) {
    return runUserAction(std::forward<F>(handler));
  }

  // Clicks an enabled button (false when missing or disabled), then lets queued events run.
  static bool click(QAbstractButton* button);
  // The enabled button under root whose text is exactly the caption.
  static bool click(QWidget* root, const QString& caption);
  static QAbstractButton* findButton(QWidget* root, const QString& caption);
  static QAction* findAction(QWidget* root, const QString& caption);
  // Replaces the text as a user typing it (textEdited and textChanged are emitted).
  static void type(QLineEdit* edit, const QString& text);
  // Key by key into the widget that has the focus, as a person types: ASCII as key
  // presses, other characters (年, 月) as the input method commits them.
  static void typeKeys(QWidget* widget, const QString& text);
  // Chooses the entry with this text; false when the list has none.
  static bool choose(QComboBox* box, const QString& text);
  static QStringList items(const QComboBox* box);
  // The values of one field in the grid's rows, top to bottom.
  static QStringList gridValues(const DataGrid* grid, const QString& field);
  static int rowOf(const DataGrid* grid, const QString& field, const QString& value);

  TempHome home;
  RecordingSink sink;
};

// A window test around one window of type W, built on the test's home and shown in
// SetUp, so that a fixture's constructor can prepare the database the showing reads.
template <class W>
class WindowTestFor : public WindowTest {
 protected:
  explicit WindowTestFor(const QString& seedDir = TempHome::SmallSeedDir())
      : WindowTest(seedDir), window(std::make_unique<W>()) {}
  ~WindowTestFor() override { window.reset(); }
  void SetUp() override {
    window->show();
    QApplication::processEvents();
  }

  std::unique_ptr<W> window;
};

// The main window over the test's home with an administrator logged in; what it would
// open with the desktop's program is recorded in `opened`. Built and shown in SetUp,
// so that a fixture's constructor can set what the window reads when it is built.
class MainWindowTest : public WindowTest {
 protected:
  MainWindowTest();
  ~MainWindowTest() override;
  void SetUp() override;
  // Triggers the enabled menu entry with this caption; false when missing or disabled.
  bool triggerMenu(const QString& caption);

  std::unique_ptr<MainWindow> window;
  QStringList opened;
};
