/*
 * Tests how typed text is matched to children and how the modal child picker and the windows that
 * use it behave. ClassifyChildMatch is checked case by case, and MatchingChildren is checked for
 * ordering. A fixture then adds three children and drives PickChildNumber,
 * ExaminationNumberDialog, LeaveForm and ResolveChildNumberBox. The picker runs its own event
 * loop, so each test queues its key presses with whenPickerShows before making the call that opens
 * the picker. The queued code then runs while the dialog is waiting.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "analysis/individual_analysis_form.h"
#include "children/child_picker_dialog.h"
#include "children/child_search_rules.h"
#include "children/leave_form.h"
#include "children_test_support.h"
#include "growth/examination_number_dialog.h"
#include "support/qt_print.h"
#include "support/window_test.h"
#include "widgets/data_grid.h"

namespace {

// One row of the classification table: the text typed, the child's number and name, and the match
// kind expected. `name` becomes the gtest instance name, so it must be a unique identifier.
struct ChildMatchCase {
  const char* name;  // test name
  const char* typed;
  const char* number;
  const char* child;
  ChildMatch expected;
};

class ChildMatchKinds : public ::testing::TestWithParam<ChildMatchCase> {};

// The cases show that spaces around the typed text are ignored ("ExactName"), and that text made
// only of spaces counts as nothing typed ("NothingTyped").
TEST_P(ChildMatchKinds, ClassifiesTheChild) {
  const ChildMatchCase& c = GetParam();
  EXPECT_EQ(ClassifyChildMatch(QString::fromUtf8(c.typed), QString::fromUtf8(c.number), QString::fromUtf8(c.child)),
            c.expected);
}

// The cases run from the strongest kind of match down to None. Leading zeros of the stored number
// are optional for ExactNumber, and pinyin initials match in either case.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChildMatchKinds,
    ::testing::Values(ChildMatchCase{"ExactNumber", "0012", "0012", "张浩然", ChildMatch::ExactNumber},
                      ChildMatchCase{"NumberWithoutLeadingZeros", "12", "0012", "张浩然", ChildMatch::ExactNumber},
                      ChildMatchCase{"ExactName", " 张浩然 ", "0012", "张浩然", ChildMatch::ExactName},
                      ChildMatchCase{"NameStart", "张浩", "0012", "张浩然", ChildMatch::NameStart},
                      ChildMatchCase{"PartOfTheName", "浩然", "0012", "张浩然", ChildMatch::NameContains},
                      ChildMatchCase{"PinyinInitials", "zhr", "0012", "张浩然", ChildMatch::InitialsStart},
                      ChildMatchCase{"PinyinInitialsInCapitals", "ZH", "0012", "张浩然", ChildMatch::InitialsStart},
                      ChildMatchCase{"NumberStart", "001", "0012", "张浩然", ChildMatch::NumberStart},
                      ChildMatchCase{"NoMatch", "lm", "0012", "张浩然", ChildMatch::None},
                      ChildMatchCase{"NothingTyped", "  ", "0012", "张浩然", ChildMatch::None}),
    [](const ::testing::TestParamInfo<ChildMatchCase>& info) { return std::string(info.param.name); });

TEST(ChildMatching, BestFirstNumberOrderWithinEachAndOnlyMatches) {
  const QStringList numbers{"0001", "0002", "0003", "0004", "0005"};
  const QStringList names{"李张", "张浩然", "王小明", "张浩", "赵红日"};
  // Turns the indices from MatchingChildren back into names, so the expectations also check the
  // order of the results.
  const auto found = [&](const char* typed) {
    QStringList out;
    for (int i : MatchingChildren(QString::fromUtf8(typed), numbers, names)) out << names[i];
    return out;
  };
  // The fourth child's name equals the typed text, and the second child's name only starts with
  // it. So the exact name comes first, even though its number is higher.
  EXPECT_EQ(found("张浩"), (QStringList{"张浩", "张浩然"}));
  // Both names that start with the character come first, in number order (0002, then 0004). The
  // first child's name only contains the character, so it comes after them.
  EXPECT_EQ(found("张"), (QStringList{"张浩然", "张浩", "李张"}));
  // All three results have initials starting with "zh" and come in number order. The first child's
  // initials do not start that way, so it is left out.
  EXPECT_EQ(found("zh"), (QStringList{"张浩然", "张浩", "赵红日"}));
  // "3" matches 0003 exactly once its leading zeros are ignored, and no other number starts with
  // "3".
  EXPECT_EQ(found("3"), QStringList{"王小明"});
  EXPECT_EQ(found("钱"), QStringList());
  // Empty text returns every child in the order given.
  EXPECT_EQ(found(""), names);
}

class ChildPickerTest : public WindowTest {
 protected:
  // Only the second child gets an explicit sex and birth date. The other two take the AddChild
  // defaults: 男, born 2021-03-05.
  ChildPickerTest() {
    AddChild(home.db(), "0101", QStringLiteral("张浩然"), QStringLiteral("小1"));
    AddChild(home.db(), "0102", QStringLiteral("张浩"), QStringLiteral("中2"), ChildStatus::Present,
             QStringLiteral("女"), QDate(2020, 6, 1));
    AddChild(home.db(), "0103", QStringLiteral("赵红"), QStringLiteral("大1"));
  }
  // Runs `then` on the picker once it is shown (it is modal).
  static void whenPickerShows(std::function<void(ChildPickerDialog&)> then) {
    // A zero-delay timer fires only once the caller has entered the picker's exec loop, so
    // activeModalWidget is the picker by then. A failing ASSERT leaves only this lambda, not the
    // test.
    QTimer::singleShot(0, [then] {
      auto* picker = qobject_cast<ChildPickerDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(picker, nullptr);
      then(*picker);
    });
  }
  static QLineEdit* searchOf(ChildPickerDialog& picker) {
    // Both helpers find the widgets by object name and return null if no child widget has that
    // name.
    return picker.findChild<QLineEdit*>(QStringLiteral("childSearchEdit"));
  }
  static DataGrid* gridOf(ChildPickerDialog& picker) { return picker.findChild<DataGrid*>(QStringLiteral("childGrid")); }
};

TEST_F(ChildPickerTest, ListsMatchesWithClassSexBirthAndEnterTakesTheSelected) {
  QStringList shown, classes, sexes, births;
  whenPickerShows([&](ChildPickerDialog& picker) {
    // The grid is read before any key is pressed. All three children match "zh" by initials, so
    // they are listed in number order.
    shown = gridValues(gridOf(picker), QStringLiteral("幼儿姓名"));
    // Down moves the selection from the first row to the second, so the Return below takes 0102.
    QTest::keyClick(searchOf(picker), Qt::Key_Down);
    classes = gridValues(gridOf(picker), QStringLiteral("班级类别"));
    sexes = gridValues(gridOf(picker), QStringLiteral("性别"));
    births = gridValues(gridOf(picker), QStringLiteral("出生年月"));
    QTest::keyClick(searchOf(picker), Qt::Key_Return);
  });
  // This call opens the picker and so runs the queued lambda. The lambda must therefore be queued
  // before this call, and the captured lists are only filled afterwards.
  EXPECT_EQ(PickChildNumber(nullptr, QStringLiteral("zh")), std::optional<QString>(QStringLiteral("0102")));
  EXPECT_EQ(shown, (QStringList{"张浩然", "张浩", "赵红"}));
  EXPECT_EQ(classes, (QStringList{"小1", "中2", "大1"}));
  // The first and third children were added with the default sex.
  EXPECT_EQ(sexes, (QStringList{"男", "女", "男"}));
  EXPECT_EQ(births.value(1), QStringLiteral("2020-06-01"));
}

TEST_F(ChildPickerTest, FiltersAsTypedAndCancelChoosesNothing) {
  int afterTyping = -1;
  whenPickerShows([&](ChildPickerDialog& picker) {
    type(searchOf(picker), QStringLiteral("然"));
    // Only the first child's name contains the typed character, so the list shrinks to one row.
    afterTyping = picker.matchCount();
    picker.reject();
  });
  EXPECT_EQ(PickChildNumber(nullptr, QStringLiteral("张")), std::nullopt);
  EXPECT_EQ(afterTyping, 1);
  // A name only one child has, or a number, needs no list.
  EXPECT_EQ(PickChildNumber(nullptr, QStringLiteral("赵红")), std::optional<QString>(QStringLiteral("0103")));
  EXPECT_EQ(PickChildNumber(nullptr, QStringLiteral("101")), std::optional<QString>(QStringLiteral("0101")));
  // Nobody answers: a message, no empty list to close.
  EXPECT_FALSE(act([] { PickChildNumber(nullptr, QStringLiteral("钱")); }));
  // The message quotes the typed text back to the user.
  EXPECT_EQ(sink.last(), QStringLiteral("没有姓名、拼音首字母或编号与“钱”相符的幼儿"));
}

TEST_F(ChildPickerTest, ExaminationTakesANameInsteadOfTheNumber) {
  // The same dialog is executed twice. Each exec is preceded by its own queued timer.
  ExaminationNumberDialog dialog;
  QTimer::singleShot(0, [&] {
    auto* box = dialog.findChild<QLineEdit*>(QStringLiteral("numberBox"));
    ASSERT_NE(box, nullptr);
    type(box, QStringLiteral("张浩然"));
    QTest::keyClick(box, Qt::Key_Return);  // one child of this name: no list needed
  });
  ASSERT_EQ(dialog.exec(), QDialog::Accepted);
  ASSERT_TRUE(dialog.childChosen());
  EXPECT_EQ(dialog.child()->text(QStringLiteral("编号")), QStringLiteral("0101"));

  // Initials that several children share: the picker lists them; Enter takes the first.
  QTimer::singleShot(0, [&] {
    auto* box = dialog.findChild<QLineEdit*>(QStringLiteral("numberBox"));
    type(box, QStringLiteral("zh"));
    // This is queued from inside the first timer, so it fires only after the Return on the number
    // box has opened the picker.
    whenPickerShows([](ChildPickerDialog& picker) { QTest::keyClick(searchOf(picker), Qt::Key_Return); });
    QTest::keyClick(box, Qt::Key_Return);
  });
  ASSERT_EQ(dialog.exec(), QDialog::Accepted);
  // All three children share initials starting with "zh", so the first row, 0101, is the one
  // taken.
  EXPECT_EQ(dialog.child()->text(QStringLiteral("编号")), QStringLiteral("0101"));
  // Neither lookup produced a message box.
  EXPECT_TRUE(sink.boxes.isEmpty());
}

TEST_F(ChildPickerTest, TransferFindsTheChildByName) {
  LeaveForm form;
  form.show();
  // Choosing the transfer task enables the number edit, which the find button fills.
  ASSERT_TRUE(click(&form, QStringLiteral("转园")));
  auto* number = form.findChild<QLineEdit*>(QStringLiteral("numberEdit"));
  ASSERT_NE(number, nullptr);
  whenPickerShows([](ChildPickerDialog& picker) {
    type(searchOf(picker), QStringLiteral("赵"));
    QTest::keyClick(searchOf(picker), Qt::Key_Return);
  });
  // The number edit is empty, so the picker starts with every child. Typing "赵" narrows it to
  // 0103, and Return writes that number back.
  ASSERT_TRUE(click(&form, QStringLiteral("查找(&F)…")));
  EXPECT_EQ(number->text(), QStringLiteral("0103"));
}

}  // namespace

namespace {

// Text that is empty, digits or wildcard characters is left untouched and accepted, even "9999",
// which matches no child. Only a name is replaced by the matching number.
TEST_F(ChildPickerTest, ATextWithoutLettersGoesOnToTheWindowsOwnCheck) {
  QLineEdit box;
  for (const char* typed : {"", "0101", "9999", "%", "000%", "_"}) {
    box.setText(QString::fromUtf8(typed));
    EXPECT_TRUE(ResolveChildNumberBox(&box)) << typed;
    EXPECT_EQ(box.text(), QString::fromUtf8(typed));
  }
  box.setText(QStringLiteral("赵红"));
  EXPECT_TRUE(ResolveChildNumberBox(&box));
  EXPECT_EQ(box.text(), QStringLiteral("0103"));
}

}  // namespace
