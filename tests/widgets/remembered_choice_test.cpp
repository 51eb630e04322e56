/*
 * Checks that a drop-down whose choice a window keeps opens with its default item, keeps a chosen
 * item when hidden and shown again and when a new window is opened, and ignores a kept value that
 * matches none of its items. Each ChoiceCase builds a fresh dialog through make. The KeptChoice
 * fixture shows the dialog and finds the box by object name. INSTANTIATE_TEST_SUITE_P runs all
 * three tests once for each case and names each run after the case's name field.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QSettings>
#include <functional>
#include <memory>

#include "food/food_picker_form.h"
#include "menu/weekly_menu_form.h"
#include "support/window_test.h"
#include "widgets/window_placement.h"

namespace {

// A drop-down whose choice its window keeps: the window, the box, the key it is kept
// under, an item to choose and the item the window opens with when nothing is kept.
struct ChoiceCase {
  const char* name;
  // Returns a new dialog that the caller owns; open wraps it in a unique_ptr at once.
  std::function<QDialog*()> make;
  const char* box;
  const char* key;
  QString chosen;
  QString opening;
};

class KeptChoice : public WindowTest, public ::testing::WithParamInterface<ChoiceCase> {
 protected:
  std::unique_ptr<QDialog> open() {
    std::unique_ptr<QDialog> w(GetParam().make());
    w->show();
    // Lets the events queued by show run before any test reads the box.
    QApplication::processEvents();
    return w;
  }
  static QComboBox* boxOf(QDialog& w) {
    auto* box = w.findChild<QComboBox*>(QString::fromLatin1(GetParam().box));
    // EXPECT_NE is used because ASSERT cannot be used in a function that returns a value. A box
    // that is not found records a failure naming the box and returns null.
    EXPECT_NE(box, nullptr) << GetParam().box;
    return box;
  }
};

TEST_P(KeptChoice, OpensWithTheDefaultUntilSomethingIsChosen) {
  auto w = open();
  EXPECT_EQ(boxOf(*w)->currentText(), GetParam().opening);
}

TEST_P(KeptChoice, ReopeningAndRestartingKeepTheLastChoice) {
  auto w = open();
  // ASSERT_TRUE stops the test when the fixture's choose reports that the item could not be
  // selected.
  ASSERT_TRUE(choose(boxOf(*w), GetParam().chosen));
  w->hide();
  w->show();
  EXPECT_EQ(boxOf(*w)->currentText(), GetParam().chosen) << "shown again";
  // Destroys the first window, so the second window can only get the choice from what was stored.
  w.reset();
  // A new window reads the settings file afresh, as after a restart.
  auto again = open();
  EXPECT_EQ(boxOf(*again)->currentText(), GetParam().chosen) << "new window";
  // sink is the fixture's message recorder. An empty list means no message box came up while the
  // choice was stored or restored, and on failure the last message is printed.
  EXPECT_TRUE(sink.boxes.isEmpty()) << sink.last().toStdString();
}

TEST_P(KeptChoice, AnUnknownKeptValueOpensWithTheDefault) {
  {
    // The probe window only supplies the settings group for this window type. The probe and the
    // QSettings object are destroyed at the closing brace, so the value is written to the file
    // before the real window opens.
    auto probe = open();
    QSettings s(WindowSettingsFile(), QSettings::IniFormat);
    // Stores an item that is in no box under "<window group>/<case key>", for example "<window
    // group>/weekday" for the weekday case.
    s.setValue(WindowSettingsKey(probe.get()) + QLatin1Char('/') + QString::fromLatin1(GetParam().key),
               QStringLiteral("不存在的选项"));
  }
  auto w = open();
  EXPECT_EQ(boxOf(*w)->currentText(), GetParam().opening);
  EXPECT_TRUE(sink.boxes.isEmpty()) << sink.last().toStdString();
}

// MenuAgeGroup and MenuWholeKindergarten both use ageGroupBox, so one box is tried with two
// different kept items. The last lambda makes test names such as
// Windows/KeptChoice.OpensWithTheDefaultUntilSomethingIsChosen/MenuWeekday.
INSTANTIATE_TEST_SUITE_P(
    Windows, KeptChoice,
    ::testing::Values(
        ChoiceCase{"MenuWeekday", [] { return new WeeklyMenuForm; }, "weekdayBox", "weekday",
                   QStringLiteral("星期三"), QStringLiteral("星期一")},
        ChoiceCase{"MenuAgeGroup", [] { return new WeeklyMenuForm; }, "ageGroupBox", "ageGroup",
                   QStringLiteral("4岁"), QStringLiteral("2岁")},
        ChoiceCase{"MenuWholeKindergarten", [] { return new WeeklyMenuForm; }, "ageGroupBox", "ageGroup",
                   QStringLiteral("全园"), QStringLiteral("2岁")},
        ChoiceCase{"PickerCategory", [] { return new FoodPickerForm; }, "categoryBox", "category",
                   QStringLiteral("蔬菜类及制品"), QStringLiteral("全部")}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

}  // namespace
