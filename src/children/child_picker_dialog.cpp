/*
 * Finds a child of the kindergarten from typed text and returns the child's number. The children
 * come from ListPresentChildren and are ranked by MatchingChildren over parallel lists of numbers
 * and names. PickChildNumber returns at once for a single exact match; otherwise it opens the
 * dialog. start loads the list, filter re-ranks it on each edit, and onOkClicked takes the current
 * row. ResolveChildNumberBox and MakeChildFinderButton connect a line edit to this lookup.
 */
#include "children/child_picker_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "children/child_search_rules.h"
#include "children/child_store.h"
#include "data/data_module.h"
#include "data/messages.h"
#include "data/user_action.h"
#include "widgets/data_grid.h"

namespace {

// Row keys for the number and name columns, used both to read rows and to define the grid's
// columns.
const QString kNumber = QStringLiteral("编号");
const QString kName = QStringLiteral("幼儿姓名");

// A database error stops the action with the given message instead of returning an empty list.
Rows ChildrenInKindergarten() {
  return FailOnDbError(QStringLiteral("查询幼儿信息时出错!"), [] { return ListPresentChildren(Db()); });
}

// The children matching the text, best first.
Rows Matching(const Rows& children, const QString& typed) {
  // MatchingChildren returns indexes into these parallel lists, which map back to rows of children
  // in ranked order.
  QStringList numbers, names;
  for (const Row& r : children) {
    numbers << r.text(kNumber);
    names << r.text(kName);
  }
  Rows out;
  for (int i : MatchingChildren(typed, numbers, names)) out.push_back(children[i]);
  return out;
}

// Only a text with a letter (a hanzi or a Latin letter) can be a name or initials; a number,
// wildcards and the like go on to the window's own check.
bool MayNameAChild(const QString& text) {
  // QChar::isLetter is true for hanzi as well as Latin letters. Digits, spaces and wildcard signs
  // alone return false.
  return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
}

}  // namespace

ChildPickerDialog::ChildPickerDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("选择幼儿"));
  setModal(true);
  resize(560, 420);
  // The text is limited to 20 characters.
  searchEdit_ = new QLineEdit(this);
  searchEdit_->setObjectName(QStringLiteral("childSearchEdit"));
  searchEdit_->setMaxLength(20);
  searchEdit_->setPlaceholderText(QStringLiteral("姓名、姓名的一部分、拼音首字母或编号"));
  grid_ = new DataGrid(this);
  grid_->setObjectName(QStringLiteral("childGrid"));
  MoveThroughGridFromBox(searchEdit_, grid_);
  // The birth date column is shown in yyyy-MM-dd format.
  grid_->setColumns({{kNumber, QStringLiteral("编号"), 70},
                     {kName, QStringLiteral("姓名"), 110},
                     {QStringLiteral("班级类别"), QStringLiteral("班级"), 90},
                     {QStringLiteral("性别"), QStringLiteral("性别"), 50},
                     {QStringLiteral("出生年月"), QStringLiteral("出生日期"), 110, QStringLiteral("yyyy-MM-dd")}});
  auto* ok = new QPushButton(QStringLiteral("确定(&O)"), this);
  auto* cancel = new QPushButton(QStringLiteral("取消"), this);
  ok->setAutoDefault(false);
  cancel->setAutoDefault(false);

  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("查找幼儿"), this));
  top->addWidget(searchEdit_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(new QLabel(QStringLiteral("↑↓ 选择，回车确定"), this));
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(grid_, 1);
  layout->addLayout(buttons);

  // Each edit re-ranks the list. Enter in the search box, a double-click on a row and the OK
  // button all choose the current row.
  connectAction(searchEdit_, &QLineEdit::textChanged, this, &ChildPickerDialog::filter);
  connectAction(searchEdit_, &QLineEdit::returnPressed, this, &ChildPickerDialog::onOkClicked);
  connectAction(grid_, &DataGrid::rowDoubleClicked, this, &ChildPickerDialog::onOkClicked);
  connectAction(ok, &QPushButton::clicked, this, &ChildPickerDialog::onOkClicked);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Any earlier choice is cleared and the list reloaded, so a reused dialog never returns a stale
// number. The text is set with signals blocked, so filter runs once, here.
void ChildPickerDialog::start(const QString& typed) {
  chosen_.clear();
  children_ = ChildrenInKindergarten();
  const QSignalBlocker quiet(searchEdit_);
  searchEdit_->setText(typed.trimmed());
  filter();
  searchEdit_->setFocus();
}

int ChildPickerDialog::matchCount() const { return grid_->rowCount(); }

void ChildPickerDialog::filter() {
  grid_->setRows(Matching(children_, searchEdit_->text()));
  // Row 0 is the best match, so Enter right away picks it.
  grid_->setCurrentRow(0);
}

void ChildPickerDialog::onOkClicked() {
  // An empty grid raises a message through FailWith and chosen_ stays empty.
  const auto row = grid_->rowCount() > 0 ? grid_->current() : std::nullopt;
  if (!row) FailWith(QStringLiteral("没有找到这名幼儿"));
  chosen_ = row->text(kNumber);
  accept();
}

// A single match skips the list only when it is exact. Example: "张浩" matching only 张浩然 still opens
// the dialog. An empty result raises one of two messages, depending on whether anything was typed.
// The dialog reloads the children in start.
std::optional<QString> PickChildNumber(QWidget* parent, const QString& typed) {
  const Rows children = ChildrenInKindergarten();
  const Rows found = Matching(children, typed);
  if (found.empty())
    FailWith(typed.trimmed().isEmpty() ? QStringLiteral("园内还没有幼儿")
                                       : QStringLiteral("没有姓名、拼音首字母或编号与“%1”相符的幼儿").arg(typed.trimmed()));
  if (found.size() == 1) {
    const ChildMatch m = ClassifyChildMatch(typed, found[0].text(kNumber), found[0].text(kName));
    if (m == ChildMatch::ExactNumber || m == ChildMatch::ExactName) return found[0].text(kNumber);
  }
  ChildPickerDialog dialog(parent);
  dialog.start(typed);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.chosenNumber();
}

// Text without a letter is left for the window's own check and returns true. On cancel the box is
// left unchanged.
bool ResolveChildNumberBox(QLineEdit* box) {
  const QString typed = box->text().trimmed();
  if (!MayNameAChild(typed)) return true;
  const auto number = PickChildNumber(box->window(), typed);
  if (!number) return false;
  box->setText(*number);
  return true;
}

// The box's text is passed untrimmed; PickChildNumber and start trim it. Focus returns to the box
// whether or not a child was chosen.
QPushButton* MakeChildFinderButton(QLineEdit* box, QWidget* parent) {
  auto* button = new QPushButton(QStringLiteral("查找(&F)…"), parent);
  button->setObjectName(QStringLiteral("childFinderButton"));
  button->setAutoDefault(false);
  button->setToolTip(QStringLiteral("按姓名、拼音首字母或编号查找幼儿"));
  connectAction(button, &QPushButton::clicked, parent, [box] {
    const auto number = PickChildNumber(box->window(), box->text());
    if (number) box->setText(*number);
    box->setFocus();
  });
  return button;
}
