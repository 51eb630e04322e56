/*
 * Tests RecordEditor, which enables a record window's five-button row and its inputs from a state
 * of Browse, Adding or Changing. It also tests the layout builders LabelledGrid and WidgetRow. The
 * Window struct builds named buttons and a one-box panel and hands them to the editor. Tests check
 * the enabled pattern per state and after refresh, and that showButtonsOf touches only the
 * buttons. They also check that stateChanged fires after the row is set, page switching, and
 * requireBrowse failing while editing. Further tests check settle() answering from queued answers,
 * and grid and row layouts read back from Qt's own layout queries.
 */
#include <gtest/gtest.h>

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QWidget>
#include <string>

#include "data/messages.h"
#include "data/user_action.h"
#include "support/recording_sink.h"
#include "widgets/form_layout.h"
#include "widgets/record_editor.h"

namespace {

using State = RecordEditor::State;

// A record window's bare bones: the button row, one detail box, two pages.
struct Window {
  QWidget root;
  // Members are initialised in declaration order, so root exists before the buttons and panel are
  // parented to it, and panel exists before box. In destruction, editor goes first and root last.
  QPushButton* add = NamedButton(&root, "增加", "add");
  QPushButton* change = NamedButton(&root, "修改", "change");
  QPushButton* remove = NamedButton(&root, "删除", "remove");
  QPushButton* save = NamedButton(&root, "保存", "save");
  QPushButton* cancel = NamedButton(&root, "取消", "cancel");
  QWidget* panel = new QWidget(&root);
  QLineEdit* box = NamedLineEdit(panel, "box");
  RecordEditor editor{&root};

  explicit Window(bool cancelOnlyWhileEditing = false) {
    RecordEditor::Buttons buttons{add, change, remove, save, cancel};
    // With this flag, 取消 is also disabled in Browse (see the table below).
    buttons.cancelOnlyWhileEditing = cancelOnlyWhileEditing;
    editor.setButtons(buttons);
    editor.setInputs(panel);
  }
  // Which of 增加 修改 删除 保存 取消 are enabled, as "+" / "-".
  std::string row() const {
    std::string s;
    // The characters follow the order 增加 修改 删除 保存 取消, for example "---++" while editing.
    for (const QPushButton* b : {add, change, remove, save, cancel}) s += b->isEnabled() ? '+' : '-';
    return s;
  }
};

// One state's expected button row, with or without the cancel-only-while-editing option.
struct ButtonRowCase {
  const char* name;
  State state;
  bool cancelOnlyWhileEditing;
  const char* row;  // 增加 修改 删除 保存 取消
};

class RecordEditorButtonRow : public ::testing::TestWithParam<ButtonRowCase> {};

TEST_P(RecordEditorButtonRow, FollowsTheState) {
  const ButtonRowCase& c = GetParam();
  Window w(c.cancelOnlyWhileEditing);
  // Reached from another state, so that every button had to change.
  w.editor.setState(c.state == State::Browse ? State::Changing : State::Browse);
  w.editor.setState(c.state);
  EXPECT_EQ(w.row(), c.row);
  EXPECT_EQ(w.box->isEnabled(), c.state != State::Browse) << "the inputs are open only while editing";
  // A window that enabled a button by hand gets the table back on refresh.
  w.save->setEnabled(!w.save->isEnabled());
  w.editor.refresh();
  EXPECT_EQ(w.row(), c.row);
}

// Browse enables everything except 保存, or also leaves out 取消 with the option. Adding and Changing
// enable only 保存 and 取消.
INSTANTIATE_TEST_SUITE_P(
    States, RecordEditorButtonRow,
    ::testing::Values(ButtonRowCase{"Browse", State::Browse, false, "+++-+"},
                      ButtonRowCase{"Adding", State::Adding, false, "---++"},
                      ButtonRowCase{"Changing", State::Changing, false, "---++"},
                      ButtonRowCase{"BrowseCancelOnlyWhileEditing", State::Browse, true, "+++--"},
                      ButtonRowCase{"AddingCancelOnlyWhileEditing", State::Adding, true, "---++"},
                      ButtonRowCase{"ChangingCancelOnlyWhileEditing", State::Changing, true, "---++"}),
    [](const auto& info) { return std::string(info.param.name); });

// The editor starts in Browse with the inputs closed even though setState was never called.
TEST(RecordEditor, AFreshEditorBrowsesWithTheInputsClosed) {
  Window w;
  EXPECT_EQ(w.editor.state(), State::Browse);
  EXPECT_EQ(w.row(), "+++-+");
  EXPECT_FALSE(w.box->isEnabled());
}

TEST(RecordEditor, MissingButtonsAndInputsSpreadOverAPage) {
  QWidget root;
  QPushButton* save = NamedButton(&root, "保存", "save");
  QLineEdit* first = NamedLineEdit(&root, "first");
  QLineEdit* second = NamedLineEdit(&root, "second");
  RecordEditor editor(&root);
  // Only 保存 is given and the other buttons stay null, so the editor must cope with missing
  // buttons.
  RecordEditor::Buttons buttons;
  buttons.save = save;
  editor.setButtons(buttons);
  // A callback can replace the panel. It is called as soon as it is set, because first is disabled
  // before any setState.
  editor.setInputs([&](bool editing) {
    first->setEnabled(editing);
    second->setEnabled(editing);
  });
  EXPECT_FALSE(first->isEnabled());
  editor.setState(State::Adding);
  EXPECT_TRUE(save->isEnabled());
  EXPECT_TRUE(first->isEnabled());
  EXPECT_TRUE(second->isEnabled());
}

TEST(RecordEditor, AShownButtonRowLeavesTheStateAndTheInputs) {
  Window w;
  w.editor.setState(State::Adding);
  // Only the buttons change. The state and the open inputs stay.
  w.editor.showButtonsOf(State::Browse);  // a refused save
  EXPECT_EQ(w.row(), "+++-+");
  EXPECT_EQ(w.editor.state(), State::Adding);
  EXPECT_TRUE(w.box->isEnabled()) << "the record stays open for correction";
}

TEST(RecordEditor, StateChangedFollowsTheButtonRow) {
  Window w;
  std::string seen;
  // The handler sees the row already updated, so a window can enable extra buttons there.
  QObject::connect(&w.editor, &RecordEditor::stateChanged, &w.root, [&](State s) {
    seen = w.row();
    EXPECT_EQ(s, w.editor.state());
  });
  w.editor.setState(State::Changing);
  EXPECT_EQ(seen, "---++") << "extras enabled on stateChanged are not undone by the table";
}

TEST(RecordEditor, PagesSwitchBetweenSearchAndDetail) {
  Window w;
  QTabWidget pages;
  auto* search = new QWidget;
  auto* detail = new QWidget;
  pages.addTab(search, "查询");
  pages.addTab(detail, "明细");
  // Before setPages there is no detail page to be on.
  EXPECT_FALSE(w.editor.onDetailPage()) << "no pages given";
  w.editor.setPages(&pages, search, detail);
  w.editor.showDetailPage();
  EXPECT_EQ(pages.currentWidget(), detail);
  EXPECT_TRUE(w.editor.onDetailPage());
  w.editor.showSearchPage();
  EXPECT_EQ(pages.currentWidget(), search);
  EXPECT_FALSE(w.editor.onDetailPage());
}

TEST(RecordEditor, RequireBrowseStopsOnlyWhileEditing) {
  RecordingSink sink;
  Window w;
  // runUserAction returns true when the action completes. In Changing, requireBrowse fails the
  // action and shows its text exactly once.
  EXPECT_TRUE(runUserAction([&] { w.editor.requireBrowse("请先保存或取消"); }));
  w.editor.setState(State::Changing);
  EXPECT_FALSE(runUserAction([&] { w.editor.requireBrowse("请先保存或取消"); }));
  EXPECT_EQ(sink.texts(), QStringList{"请先保存或取消"});
}

// settle(): no question without pending work; with some, 是 saves, 否 drops, 取消 keeps.
struct SettleCase {
  const char* name;
  State state;
  bool saveFails;
  QList<SaveAnswer> answers;  // empty: no question is expected
  bool mayGoOn;
  State after;
  // How many times the save callback ran.
  int saves;
};

class RecordEditorSettle : public ::testing::TestWithParam<SettleCase> {};

TEST_P(RecordEditorSettle, AsksOnlyWhenSomethingIsPending) {
  const SettleCase& c = GetParam();
  RecordingSink sink;
  Window w;
  int saves = 0;
  // The three parts are pending check, save and discard (see 611). With no pending check, the
  // editor's state decides whether anything is pending.
  w.editor.setUnsavedWork({{},
                           [&] {
                             ++saves;
                             // In the refused case the state is expected to stay Changing, so the
                             // setState after FailWith is not reached.
                             if (c.saveFails) FailWith("名称不能为空");
                             w.editor.setState(State::Browse);
                           },
                           {}});
  w.editor.setState(c.state);
  // Answers are queued for the sink's save question. An empty list means no question must be
  // asked.
  for (SaveAnswer a : c.answers) sink.saveAnswers.enqueue(a);
  EXPECT_EQ(w.editor.settle(), c.mayGoOn);
  QStringList expected;
  // Messages are expected in order: the save question, then the refused save's error.
  if (!c.answers.isEmpty()) expected << "数据尚未保存，是否保存？";
  if (c.saveFails) expected << "名称不能为空";
  EXPECT_EQ(sink.texts(), expected);
  EXPECT_EQ(w.editor.state(), c.after);
  EXPECT_EQ(saves, c.saves);
  EXPECT_EQ(w.box->isEnabled(), c.after != State::Browse);
}

// Nothing pending lets settle go on with no save. 是 saves once and browses, 否 browses without
// saving, and 取消 keeps Adding and stops. A refused save runs once, stops and keeps Changing.
INSTANTIATE_TEST_SUITE_P(
    Answers, RecordEditorSettle,
    ::testing::Values(SettleCase{"NothingPending", State::Browse, false, {}, true, State::Browse, 0},
                      SettleCase{"AddingSaved", State::Adding, false, {SaveAnswer::Save}, true, State::Browse, 1},
                      SettleCase{"ChangingDropped", State::Changing, false, {SaveAnswer::Discard}, true, State::Browse, 0},
                      SettleCase{"AddingKept", State::Adding, false, {SaveAnswer::Cancel}, false, State::Adding, 0},
                      SettleCase{"RefusedSaveKeepsTheRecord", State::Changing, true, {SaveAnswer::Save}, false,
                                 State::Changing, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RecordEditor, AWindowsOwnPendingAndDiscardAreUsed) {
  RecordingSink sink;
  Window w;
  bool typed = true;
  bool dropped = false;
  // The window's pending check takes priority over the state. It reports work while browsing and
  // none while Adding.
  w.editor.setUnsavedWork({[&] { return typed; }, [] {}, [&] { dropped = true; }});
  // Pending although browsing: the window says so (a cell still being typed in).
  sink.saveAnswers.enqueue(SaveAnswer::Discard);
  EXPECT_TRUE(w.editor.settle());
  EXPECT_TRUE(dropped);
  typed = false;
  w.editor.setState(State::Adding);
  EXPECT_TRUE(w.editor.settle()) << "the window says nothing is pending";
  // Only the first settle asked the question.
  EXPECT_EQ(sink.boxes.size(), 1);
}

// ---- The layout builders ----

// Row, column and column span of a widget in the grid.
struct Cell {
  // -1 marks a widget not found in the grid. span holds only the column span.
  int row = -1, column = -1, span = 0;
  bool operator==(const Cell&) const = default;
};
Cell CellOf(QGridLayout* grid, QWidget* w) {
  Cell c;
  int rowSpan = 0;
  // getItemPosition also fills the row span, which these tests do not use.
  grid->getItemPosition(grid->indexOf(w), &c.row, &c.column, &rowSpan, &c.span);
  return c;
}
QLabel* LabelAt(QGridLayout* grid, int row, int column) {
  QLayoutItem* item = grid->itemAtPosition(row, column);
  // Null for an empty cell or a widget that is not a label.
  return item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
}

TEST(LabelledGrid, PlacesPairsLeftToRightAndWrapsSpans) {
  QWidget page;
  auto* a = new QLineEdit(&page);
  auto* b = new QLineEdit(&page);
  auto* wide = new QLineEdit(&page);
  auto* c = new QLineEdit(&page);
  auto* d = new QLineEdit(&page);
  auto* e = new QLineEdit(&page);
  // Three pairs per row use label columns 0, 2 and 4 and field columns 1, 3 and 5. wide needs
  // field, label and field columns: after 乙 only column 5 remains, so wide moves to row 1, columns
  // 1 to 3. 丙 fills columns 4 and 5, and 丁 starts row 2.
  LabelledGrid grid(&page, 3);
  grid.add("甲", a).add("乙", b).add("宽", wide, 2)  // does not fit beside 乙: next row
      .add("丙", c)
      .add("丁", d)
      .newRow()
      .add("戊", e);
  QGridLayout* g = grid.layout();
  EXPECT_EQ(CellOf(g, a), (Cell{0, 1, 1}));
  EXPECT_EQ(CellOf(g, b), (Cell{0, 3, 1}));
  EXPECT_EQ(CellOf(g, wide), (Cell{1, 1, 3})) << "two pairs' worth: field, label and field columns";
  EXPECT_EQ(CellOf(g, c), (Cell{1, 5, 1}));
  EXPECT_EQ(CellOf(g, d), (Cell{2, 1, 1})) << "a full row goes on to the next";
  // 丁 leaves row 2 with only its first pair used, and 戊 still goes on row 3.
  EXPECT_EQ(CellOf(g, e), (Cell{3, 1, 1})) << "newRow leaves the rest of the row empty";

  QLabel* label = LabelAt(g, 1, 0);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "宽");
  EXPECT_EQ(label->buddy(), wide);
  EXPECT_TRUE(label->alignment() & Qt::AlignRight);
  EXPECT_EQ(LabelAt(g, 0, 4), nullptr) << "the row 宽 did not fit on stays short";

  grid.stretchFields();
  // Only field columns get stretch, so the labels keep their width.
  for (int column : {1, 3, 5}) EXPECT_EQ(g->columnStretch(column), 1) << column;
  for (int column : {0, 2, 4}) EXPECT_EQ(g->columnStretch(column), 0) << column;
}

TEST(LabelledGrid, ALayoutTakesThePlaceOfAField) {
  QWidget page;
  auto* row = new QHBoxLayout;
  // Two pairs per row, so the second pair's label is at column 2 and its field at column 3.
  LabelledGrid grid(&page, 2);
  grid.add("编号", new QLineEdit(&page)).add("日期", row);
  int r = -1, c = -1, rs = 0, cs = 0;
  QGridLayout* g = grid.layout();
  for (int i = 0; i < g->count(); ++i)
    if (g->itemAt(i)->layout() == row) g->getItemPosition(i, &r, &c, &rs, &cs);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(c, 3);
  ASSERT_NE(LabelAt(g, 0, 2), nullptr);
  EXPECT_EQ(LabelAt(g, 0, 2)->text(), "日期");
}

// Where a row puts its stretches: "S" a stretch, "W" a widget.
std::string Shape(QBoxLayout* row) {
  std::string s;
  // An item with no widget counts as a stretch.
  for (int i = 0; i < row->count(); ++i) s += row->itemAt(i)->widget() ? 'W' : 'S';
  return s;
}

TEST(WidgetRow, StretchesByAlignment) {
  QWidget page;
  auto* a = new QPushButton(&page);
  auto* b = new QPushButton(&page);
  struct Case {
    const char* name;
    RowAlign align;
    bool stretchBetween;
    const char* shape;
  } cases[] = {
      {"right", RowAlign::Right, false, "SWW"},
      {"left", RowAlign::Left, false, "WWS"},
      {"spread", RowAlign::Spread, false, "WW"},
      {"right with a gap", RowAlign::Right, true, "SWSW"},
      {"spread with a gap", RowAlign::Spread, true, "WSW"},
  };
  for (const Case& c : cases) {
    // nullptr in the list puts a stretch between a and b. Right adds a stretch in front, Left adds
    // one behind, and Spread adds none at the ends.
    QBoxLayout* row = c.stretchBetween ? WidgetRow({a, nullptr, b}, c.align) : WidgetRow({a, b}, c.align);
    EXPECT_EQ(Shape(row), c.shape) << c.name;
    // The test deletes the returned row itself. Deleting a layout leaves its widgets alive, so a
    // and b are reused in the next case.
    delete row;
  }
}

}  // namespace
