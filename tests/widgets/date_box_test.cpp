/*
 * Tests the typed-date reader and the DateBox widget built on it. A parameterized suite passes
 * each written form to ReadTypedDate. It expects either the given date or no result, which it does
 * when the case's date is invalid. A fixture places a line edit before a DateBox in an active
 * window so that focus reaches the box by Tab, as it would for a person. The widget tests check
 * that entering selects the whole text, that typed text is read while still in the box and
 * rewritten as yyyy-MM-dd on leaving, that unreadable text is refused with a message while the
 * date stays, and that a calendar click sets the date and closes the popup.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QFrame>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "data/text_rules.h"
#include "support/window_test.h"
#include "widgets/date_box.h"

namespace {

// One case. Its name becomes the test's suffix through the name generator at the end of the
// instantiation below.
struct TypedDate {
  const char* name;
  const char* typed;
  QDate expected;  // invalid: refused
};
// gtest calls this to print a parameter in failure output, so a failing case shows the typed text
// instead of the struct's raw bytes.
void PrintTo(const TypedDate& c, std::ostream* os) { *os << c.typed; }

class ReadingTypedDates : public ::testing::TestWithParam<TypedDate> {};

TEST_P(ReadingTypedDates, TakesWhatAPersonTypesAndGuessesNothing) {
  const TypedDate c = GetParam();
  const std::optional<QDate> read = ReadTypedDate(QString::fromUtf8(c.typed));
  // An invalid expected date marks a case that must be refused, so the branch picks between
  // checking the value and checking that there is none.
  if (c.expected.isValid()) {
    ASSERT_TRUE(read.has_value()) << c.typed;
    EXPECT_EQ(*read, c.expected) << c.typed;
  } else {
    EXPECT_FALSE(read.has_value()) << c.typed << " read as " << read->toString(Qt::ISODate).toStdString();
  }
}

// Accepted forms differ in separator (-, /, .), in the Chinese year, month and day markers with
// the day marker optional, in eight compact digits, and in full-width digits with surrounding
// spaces. The refused forms are impossible dates, mixed separators, day-first order, seven compact
// digits, a year as far back as 1850, words and empty text.
INSTANTIATE_TEST_SUITE_P(
    Forms, ReadingTypedDates,
    ::testing::Values(TypedDate{"Iso", "2023-03-15", {2023, 3, 15}}, TypedDate{"IsoSeptember", "2022-09-08", {2022, 9, 8}},
                      TypedDate{"Slashes", "2023/3/15", {2023, 3, 15}}, TypedDate{"Dots", "2023.3.5", {2023, 3, 5}},
                      TypedDate{"Chinese", "2023年3月15日", {2023, 3, 15}},
                      TypedDate{"ChineseWithoutDay", "2023年3月15", {2023, 3, 15}},
                      TypedDate{"Compact", "20230315", {2023, 3, 15}},
                      TypedDate{"FullWidthAndSpaces", " ２０２３－０３－１５ ", {2023, 3, 15}},
                      TypedDate{"NoSuchDay", "2023-02-30", {}}, TypedDate{"NoSuchMonth", "2023-13-01", {}},
                      TypedDate{"MixedSeparators", "2023-3/15", {}}, TypedDate{"YearAlone", "2023", {}},
                      TypedDate{"DayFirst", "15/03/2023", {}}, TypedDate{"ShortCompact", "2023315", {}},
                      TypedDate{"FarPast", "1850-01-01", {}}, TypedDate{"Words", "三月十五", {}},
                      TypedDate{"Empty", "", {}}),
    [](const ::testing::TestParamInfo<TypedDate>& info) { return std::string(info.param.name); });

class DateBoxTest : public WindowTest {
 protected:
  // The box starts at 2020-01-02, and later tests compare against that date. The line edit is
  // added first so that Tab from it lands on the box. The window must be active because key clicks
  // only move focus inside the active window.
  DateBoxTest() {
    auto* layout = new QVBoxLayout(&window);
    before = new QLineEdit(&window);
    box = new DateBox(QDate(2020, 1, 2), &window);
    layout->addWidget(before);
    layout->addWidget(box);
    window.show();
    QApplication::setActiveWindow(&window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
  }
  // Tabs into the box from the box before it, as a person does.
  void tabIn() {
    // Events are processed after each step so that the focus change is delivered before the Tab,
    // and the Tab's focus move is delivered before the check.
    before->setFocus();
    QApplication::processEvents();
    QTest::keyClick(before, Qt::Key_Tab);
    QApplication::processEvents();
    ASSERT_TRUE(box->hasFocus());
  }
  QWidget window;
  QLineEdit* before;
  DateBox* box;
};

TEST_F(DateBoxTest, EnteringSelectsTheWholeDateSoThatTypingReplacesIt) {
  const char* forms[] = {"2023-03-15", "2023/3/15", "2023年3月15日", "20230315"};
  for (const char* form : forms) {
    // Each form starts again from 2020-01-02, so the selection check sees the same text and its
    // move to 2023-03-15 is a real change.
    box->setDate(QDate(2020, 1, 2));
    QList<QDate> changes;
    // The lambda captures this iteration's list by reference, so the connection is dropped at the
    // end of the loop body before the list goes out of scope.
    const auto c = QObject::connect(box, &DateBox::dateChanged, [&](const QDate& d) { changes << d; });
    tabIn();
    EXPECT_EQ(box->selectedText(), "2020-01-02") << form;
    typeKeys(box, QString::fromUtf8(form));
    EXPECT_EQ(box->text(), QString::fromUtf8(form));
    EXPECT_EQ(box->date(), QDate(2023, 3, 15)) << form;  // read as typed, before leaving the box
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_EQ(box->text(), "2023-03-15") << form;
    // Exactly one change is recorded over all the keystrokes and the Tab, even though date()
    // already returned the typed date before leaving.
    EXPECT_EQ(changes, QList<QDate>({QDate(2023, 3, 15)})) << form;
    QObject::disconnect(c);
  }
  // No message box may appear for any of the accepted forms.
  EXPECT_TRUE(sink.boxes.isEmpty());
}

TEST_F(DateBoxTest, AnUnreadableDateIsRefusedWithAMessageAndTheDateStays) {
  tabIn();
  typeKeys(box, "2023-15-03");
  // Typing text that cannot be read leaves the last good date in place.
  EXPECT_EQ(box->date(), QDate(2020, 1, 2));
  bool reached = false;
  // act reports false when the action fails. The flag shows that dateOrFail stops the action
  // instead of returning.
  EXPECT_FALSE(act([&] {
    box->dateOrFail();
    reached = true;
  }));
  EXPECT_FALSE(reached);
  EXPECT_EQ(sink.last(), UnreadableDateText("2023-15-03"));
  sink.clear();
  // Return triggers the same refusal. It brings up the full message, with the four accepted forms,
  // and puts the text back to the kept date.
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(sink.last(), "无法识别日期“2023-15-03”，请按 2023-03-15、2023/3/15、2023年3月15日 或 20230315 的形式输入。");
  EXPECT_EQ(box->text(), "2020-01-02");
  EXPECT_EQ(box->date(), QDate(2020, 1, 2));
}

TEST_F(DateBoxTest, TheCalendarSetsTheDate) {
  const QList<QAction*> actions = box->actions();
  ASSERT_FALSE(actions.isEmpty());
  // The box's first action opens its calendar popup.
  actions.first()->trigger();
  ASSERT_NE(box->calendarPopup(), nullptr);
  auto* calendar = box->calendarPopup()->findChild<QCalendarWidget*>();
  ASSERT_NE(calendar, nullptr);
  EXPECT_EQ(calendar->selectedDate(), QDate(2020, 1, 2));
  // Emitting clicked directly is enough, because the box reacts to the signal itself. The popup is
  // expected to be hidden afterwards.
  Q_EMIT calendar->clicked(QDate(2021, 6, 1));
  EXPECT_EQ(box->date(), QDate(2021, 6, 1));
  EXPECT_EQ(box->text(), "2021-06-01");
  EXPECT_FALSE(box->calendarPopup()->isVisible());
}

}  // namespace
