/*
 * Runs a modal two-tab dialog for food records. The search tab filters foods into a multi-select
 * grid, and the detail tab shows the current row in one line edit per editable column. A
 * RecordEditor holds the browse, adding and changing state, enables the buttons and boxes, and
 * settles unsaved work before anything replaces it. editedRowKey_ ties the detail page to the row
 * being edited even when the grid's current row moves. Saves and deletes go through LoggedChange.
 * After a write the grid is patched or reloaded and the boxes are refilled from it.
 */
#include "food/food_maintenance_form.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include "data/data_module.h"
#include "data/messages.h"
#include "data/operation_log.h"
#include "data/user_action.h"
#include "food/food_grid_widget.h"
#include "food/food_rules.h"
#include "food/food_store.h"
#include "food/spell_rules.h"
#include "widgets/data_grid.h"
#include "widgets/form_layout.h"
#include "widgets/navigator_bar.h"
#include "widgets/readable_fields.h"
#include "widgets/working_window.h"

namespace {
// nameEdited passes this to MakeSpellCode for both the old and the new name, so the two codes it
// compares are cut alike.
constexpr int kSpellLimit = 30;  // width of Spell
}

// Both pages are built before the RecordEditor and the connections, so the buttons and boxes
// handed to them already exist.
FoodMaintenanceForm::FoodMaintenanceForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("食物基本信息维护"));
  setModal(true);
  resize(1000, 620);
  pages_ = new QTabWidget(this);
  searchPage_ = buildListPage();
  editPage_ = buildEditPage();
  pages_->addTab(searchPage_, QStringLiteral("查询"));
  pages_->addTab(editPage_, QStringLiteral("明细与编辑"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages_);

  editor_ = new RecordEditor(this);
  editor_->setButtons({addButton_, changeButton_, deleteButton_, saveButton_, cancelButton_});
  editor_->setInputs([this](bool editing) {
    for (QLineEdit* box : std::as_const(fields_)) box->setEnabled(editing);
  });
  editor_->setPages(pages_, searchPage_, editPage_);
  // When unsaved work is to be kept, settling runs onSaveClicked, the same path as the save
  // button.
  editor_->setUnsavedWork({{}, [this] { onSaveClicked(); }, {}});
  connectListPage();
  connectEditPage();
  // Any switch to the detail tab refreshes it; showEditPage relies on this to finish after
  // showDetailPage.
  connectAction(pages_, &QTabWidget::currentChanged, this, [this] {
    if (editor_->onDetailPage()) showEditPage();
  });
  KeepOpenOnEscape(this);
}

QWidget* FoodMaintenanceForm::buildListPage() {
  auto* page = new QWidget(this);
  QLayout* filter = buildFilter(page);
  foodGrid_ = MakeFoodGrid(MaintenanceGridColumns(), page);
  // Several rows can be selected so the context menu's delete can remove them together.
  foodGrid_->setMultiSelect(true);
  navigator_ = new NavigatorBar(foodGrid_, page);
  printAction_ = navigator_->addButton(QStringLiteral("打印"));
  gridMenu_ = new QMenu(this);
  changeRowAction_ = gridMenu_->addAction(QStringLiteral("修改"));
  deleteRowsAction_ = gridMenu_->addAction(QStringLiteral("删除"));

  auto* layout = new QVBoxLayout(page);
  layout->addLayout(filter);
  layout->addWidget(foodGrid_, 1);
  layout->addWidget(navigator_);
  return page;
}

QLayout* FoodMaintenanceForm::buildFilter(QWidget* page) {
  foodIdEdit_ = NamedLineEdit(page, "foodIdEdit", 8);
  categoryBox_ = new QComboBox(page);
  categoryBox_->setObjectName(QStringLiteral("categoryBox"));
  categoryBox_->addItems(FoodCategoryList());
  // onShown resets to this index together with the pattern "%", so both describe the same starting
  // filter.
  categoryBox_->setCurrentIndex(kFoodCategoryCount);
  auto* categoryLabel = new QLabel(QStringLiteral("食物类别："), page);
  categoryLabel->setBuddy(categoryBox_);
  nameEdit_ = NamedLineEdit(page, "nameEdit", 60);
  fuzzyCheck_ = new QCheckBox(QStringLiteral("模糊查询"), page);
  fuzzyCheck_->setChecked(true);
  auto* hint = new QLabel(QStringLiteral("(选模糊查询 如白菜 输入bc或白菜即可)"), page);
  searchButton_ = NamedButton(page, QStringLiteral("查询(&Q)"), "searchButton");
  listBackButton_ = NamedButton(page, QStringLiteral("返回(&B)"), "listBackButton");
  // Enter in a filter box searches.
  for (QPushButton* b : {searchButton_, listBackButton_}) b->setAutoDefault(true);

  LabelledGrid boxes(page);
  boxes.add(QStringLiteral("食物编号："), WidgetRow({foodIdEdit_, categoryLabel, categoryBox_}, RowAlign::Left))
      .add(QStringLiteral("食物简拼或名称"), WidgetRow({nameEdit_, fuzzyCheck_, hint}, RowAlign::Left));
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(searchButton_);
  buttons->addWidget(listBackButton_);
  auto* filter = new QHBoxLayout;
  filter->addLayout(boxes.layout());
  filter->addStretch();
  filter->addLayout(buttons);
  return filter;
}

void FoodMaintenanceForm::connectListPage() {
  connectAction(searchButton_, &QPushButton::clicked, this, &FoodMaintenanceForm::onSearchClicked);
  // reject reaches the overridden done, where unsaved work is settled before the dialog closes.
  connect(listBackButton_, &QPushButton::clicked, this, &QDialog::reject);
  // A category change only records its pattern; the list changes at the next search.
  connect(categoryBox_, &QComboBox::currentIndexChanged, this, &FoodMaintenanceForm::onCategoryChanged);
  connectAction(foodGrid_, &DataGrid::rowDoubleClicked, this, &FoodMaintenanceForm::onRowDoubleClicked);
  connectAction(printAction_, &QAction::triggered, this, &FoodMaintenanceForm::onPrintClicked);
  // The menu's entries are enabled for the selection just before it pops up.
  connectAction(foodGrid_, &DataGrid::contextMenuRequested, this, [this](const QPoint& pos) {
    onGridMenuAboutToShow();
    gridMenu_->popup(pos);
  });
  connectAction(changeRowAction_, &QAction::triggered, this, &FoodMaintenanceForm::onChangeRowChosen);
  connectAction(deleteRowsAction_, &QAction::triggered, this, &FoodMaintenanceForm::onDeleteRowsChosen);
}

QWidget* FoodMaintenanceForm::buildEditPage() {
  auto* page = new QWidget(this);
  LabelledGrid grid(page, 3);
  for (const QString& column : FoodEditColumns()) {
    const FoodColumnInfo* info = FindFoodColumn(column);
    // info is used unchecked, so every name from FoodEditColumns must be known to FindFoodColumn;
    // text columns get their maximum length, others 0.
    QLineEdit* box = NamedLineEdit(page, column.toLatin1().constData(), info->isText ? info->maxLength : 0);
    KeepReadableWhenDisabled(box);  // browsing shows the values disabled
    // Keys are lower-cased so field() finds the box for "Spell" or "spell" alike.
    fields_.insert(column.toLower(), box);
    grid.add(info->label, box);
  }
  grid.stretchFields();

  addButton_ = NamedButton(page, QStringLiteral("增加"), "addButton");
  changeButton_ = NamedButton(page, QStringLiteral("修改"), "changeButton");
  saveButton_ = NamedButton(page, QStringLiteral(" 保存"), "saveButton");
  deleteButton_ = NamedButton(page, QStringLiteral("删除"), "deleteButton");
  cancelButton_ = NamedButton(page, QStringLiteral("取消"), "cancelButton");
  editBackButton_ = NamedButton(page, QStringLiteral("返回"), "editBackButton");

  auto* layout = new QVBoxLayout(page);
  layout->addLayout(grid.layout());
  layout->addStretch();
  layout->addLayout(
      WidgetRow({addButton_, changeButton_, saveButton_, deleteButton_, cancelButton_, editBackButton_, nullptr}));
  return page;
}

void FoodMaintenanceForm::connectEditPage() {
  // textEdited fires only on user typing, not on setText, so refilling the boxes in loadFields
  // never triggers the spell fill.
  connect(field("foodname"), &QLineEdit::textEdited, this, &FoodMaintenanceForm::nameEdited);
  connectAction(addButton_, &QPushButton::clicked, this, &FoodMaintenanceForm::onAddClicked);
  connectAction(changeButton_, &QPushButton::clicked, this, &FoodMaintenanceForm::onChangeClicked);
  connectAction(saveButton_, &QPushButton::clicked, this, &FoodMaintenanceForm::onSaveClicked);
  connectAction(deleteButton_, &QPushButton::clicked, this, &FoodMaintenanceForm::onDeleteClicked);
  connectAction(cancelButton_, &QPushButton::clicked, this, &FoodMaintenanceForm::onCancelClicked);
  connect(editBackButton_, &QPushButton::clicked, this, &QDialog::reject);
}

QLineEdit* FoodMaintenanceForm::field(const QString& column) const { return fields_.value(column.toLower()); }

void FoodMaintenanceForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Only a new showing resets the window; the window system showing it again after
  // minimizing must leave filters and an unsaved entry alone.
  if (!e->spontaneous()) runUserAction([&] { onShown(); });
}

// Puts the dialog back to a fresh start: browse state, search tab, empty filters, the starting
// category, then one search.
void FoodMaintenanceForm::onShown() {
  showBrowse();
  editor_->showSearchPage();
  foodIdEdit_->clear();
  nameEdit_->clear();
  // The blocker keeps onCategoryChanged from running for the reset, so the pattern is set by hand
  // on the next lines.
  const QSignalBlocker block(categoryBox_);
  categoryBox_->setCurrentIndex(kFoodCategoryCount);
  categoryPattern_ = QStringLiteral("%");
  onSearchClicked();
}

void FoodMaintenanceForm::onCategoryChanged(int index) { categoryPattern_ = CategoryPattern(index); }

// listLoaded_ is false during the load and true only once setRowsOrFail has returned;
// PrintFoodGrid checks it.
void FoodMaintenanceForm::onSearchClicked() {
  const QString number = FoodNumberPattern(foodIdEdit_->text());
  const QString name = NamePattern(nameEdit_->text(), fuzzyCheck_->isChecked());
  listLoaded_ = false;
  foodGrid_->setRowsOrFail([&] { return SearchFoods(Db(), number, name, categoryPattern_); },
                         QStringLiteral("查询食物信息时出错!"));
  foodGrid_->setCurrentRow(0);  // a new result starts at its first food
  listLoaded_ = true;
}

// Lists every food regardless of the filter boxes, leaving the current row to the grid.
void FoodMaintenanceForm::reloadAllFoods() {
  listLoaded_ = false;
  foodGrid_->setRowsOrFail([&] { return ListAllFoods(Db()); }, QStringLiteral("食物显示出错！"));
  listLoaded_ = true;
}

void FoodMaintenanceForm::onRowDoubleClicked() { openCurrentRow(); }

// Reopening the row already being changed keeps its edits without a question; any other row, or
// any row while adding, goes through settle first. Returns false when the user kept the unsaved
// row or the list has no current row; onChangeRowChosen starts changing only on true.
bool FoodMaintenanceForm::openCurrentRow() {
  bool keptUnsaved = false;
  if (editor_->editing()) {
    const std::optional<Row> row = foodGrid_->current();
    const bool sameRow = !editor_->adding() && row && row->integer(kFoodRowKey) == editedRowKey_;
    // Another food must not open under the unsaved row; the user decides which goes.
    if (!sameRow) keptUnsaved = !editor_->settle();
  }
  showEditPage();
  return !keptUnsaved && foodGrid_->current().has_value();
}

// Runs twice when the tab must change: the first pass only switches tabs, the second does the work
// on the detail page.
void FoodMaintenanceForm::showEditPage() {
  if (!editor_->onDetailPage()) {
    editor_->showDetailPage();  // comes back here through currentChanged
    return;
  }
  // An unsaved row stays as the user left it, and the list shows it as current.
  if (editor_->editing()) {
    selectEditedRow();
    return;
  }
  showBrowse();
  loadFields();
}

// Adding has no row in the list, and key -1 means no row was loaded, so neither moves the list; a
// key no longer listed leaves the current row as is.
void FoodMaintenanceForm::selectEditedRow() {
  if (editor_->adding() || editedRowKey_ < 0) return;
  const Rows& rows = foodGrid_->rows();
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].integer(kFoodRowKey) != editedRowKey_) continue;
    if (foodGrid_->currentRow() != static_cast<int>(i)) foodGrid_->setCurrentRow(static_cast<int>(i));
    return;
  }
}

void FoodMaintenanceForm::onPrintClicked() { PrintFoodGrid(foodGrid_, listLoaded_, this); }

void FoodMaintenanceForm::showBrowse() { editor_->setState(RecordEditor::State::Browse); }

// Fills each box from the grid's current row: text as stored, numbers through FoodNumberText,
// empty when there is no row or the row lacks the column. It then records the row key (-1 without
// a row) and the shown name that nameEdited compares against.
void FoodMaintenanceForm::loadFields() {
  const std::optional<Row> row = foodGrid_->current();
  for (const FoodColumnInfo& c : FoodColumns()) {
    QLineEdit* box = field(c.column);
    // Columns without an edit box are skipped.
    if (!box) continue;
    QString text;
    if (row && row->has(c.column)) text = c.isText ? row->text(c.column) : FoodNumberText(row->value(c.column));
    box->setText(text);
    // Cursor at 0 shows the start of long values.
    box->setCursorPosition(0);
  }
  editedRowKey_ = row ? row->integer(kFoodRowKey) : -1;
  shownName_ = field("foodname")->text();
}

// Example: the shown name was A and the spell box holds MakeSpellCode(A); typing B replaces it
// with MakeSpellCode(B). If the user had typed another code into the spell box, it stays.
void FoodMaintenanceForm::nameEdited(const QString& name) {
  // Fill the spell code while it is empty or still the code of the previous name;
  // a code the user typed himself stays.
  QLineEdit* spell = field("Spell");
  const QString previous = MakeSpellCode(shownName_.trimmed(), kSpellLimit);
  if (spell->text().isEmpty() || spell->text() == previous) spell->setText(MakeSpellCode(name.trimmed(), kSpellLimit));
  shownName_ = name;
}

// Every close of the dialog comes here; when settle returns false the dialog stays open with the
// unsaved row.
void FoodMaintenanceForm::done(int result) {
  if (!editor_->settle()) return;
  QDialog::done(result);
}

void FoodMaintenanceForm::onAddClicked() {
  // A row typed and not saved is not wiped by the new one without a word.
  if (!editor_->settle()) return;
  // Clearing shownName_ with the boxes lets the spell fill start from an empty name, and key -1
  // marks that no stored row is shown.
  for (QLineEdit* box : std::as_const(fields_)) box->clear();
  shownName_.clear();
  editedRowKey_ = -1;
  editor_->setState(RecordEditor::State::Adding);
  field("foodid")->setFocus();
}

// While adding or changing, only the state is set again, and adding stays adding so a refused new
// row can be corrected; from browse the current row is reloaded first, and without one nothing
// happens.
void FoodMaintenanceForm::onChangeClicked() {
  if (!editor_->editing()) {
    if (!foodGrid_->current()) return;  // nothing to change
    loadFields();
  }
  editor_->setState(editor_->adding() ? RecordEditor::State::Adding : RecordEditor::State::Changing);
  field("foodid")->setFocus();
}

void FoodMaintenanceForm::onSaveClicked() {
  // The buttons go to browse with " 保存" off before the checks; a refused row stays
  // added or changed, with its fields open, until 修改, 取消 or 删除.
  editor_->showButtonsOf(RecordEditor::State::Browse);
  // The checks run in order: number, name, duplicate number, then each numeric column, and each
  // failing check focuses its box.
  const QString number = field("foodid")->text().trimmed();
  if (number.isEmpty()) {
    field("foodid")->setFocus();
    FailWith(QStringLiteral("食物编号不能为空!"));
  }
  if (field("foodname")->text().trimmed().isEmpty()) {
    field("foodname")->setFocus();
    FailWith(QStringLiteral("食物名称不能为空"));
  }
  const bool taken = FailOnDbErrorWithDetail(QStringLiteral("保存食物信息时数据库出错！"), [&] {
    return FoodNumberTaken(Db(), number, editor_->adding() ? -1 : editedRowKey_);
  });
  if (taken) {
    field("foodid")->setFocus();
    FailWith(QStringLiteral("相同编号已存在!"));
  }
  // Text columns are stored trimmed; any other column must parse as a number, and a failing one
  // names its label, colon removed, in the message.
  FoodValues values;
  for (const QString& column : FoodEditColumns()) {
    const FoodColumnInfo* info = FindFoodColumn(column);
    QLineEdit* box = field(column);
    if (info->isText) {
      values.insert(column, box->text().trimmed());
      continue;
    }
    QVariant number;
    if (!ParseFoodNumber(box->text(), &number)) {
      box->setFocus();
      FailWithFmt(QStringLiteral("%s必须是数字"), {QString(info->label).remove(QStringLiteral("："))});
    }
    values.insert(column, number);
  }
  // The database's refusal, its own text as the detail; the row stays open for correction.
  const qint64 key = FailOnDbErrorWithDetail(QStringLiteral("保存食物信息时数据库出错！"), [&] {
    // The log record is the number and name joined by a space.
    const QString record = QStringLiteral("%1 %2").arg(values.value(QStringLiteral("foodid")).toString(),
                                                       values.value(QStringLiteral("foodname")).toString());
    if (!editor_->adding()) {
      LoggedChange(Db(), QString::fromUtf8(LoggedAction::kFoodChanged), record,
                   [&] { UpdateFood(Db(), editedRowKey_, values); });
      return editedRowKey_;
    }
    return LoggedChange(Db(), QString::fromUtf8(LoggedAction::kFoodAdded), record, [&] { return InsertFood(Db(), values); });
  });
  showBrowse();
  showSavedRow(key);
}

void FoodMaintenanceForm::showSavedRow(qint64 rowKey) {
  // The saved row takes its place in the list (a new one goes to the end).
  std::optional<Row> saved;
  // A failed reread is ignored and the list is left as it was.
  try {
    saved = FoodByRowKey(Db(), rowKey);
  } catch (const DbError&) {
  }
  if (!saved) return;
  Rows rows = foodGrid_->rows();
  int at = -1;
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].integer(kFoodRowKey) == rowKey) at = static_cast<int>(i);
  if (at < 0) {
    rows.push_back(*saved);
    at = static_cast<int>(rows.size()) - 1;
  } else {
    rows[static_cast<size_t>(at)] = *saved;
  }
  foodGrid_->setRows(std::move(rows));
  // The grid holds rows now, so the list counts as loaded even if no search ran before.
  listLoaded_ = true;
  foodGrid_->setCurrentRow(at);
  loadFields();
}

void FoodMaintenanceForm::onCancelClicked() { discardPending(); }

// Drops unsaved typing: the list first goes back to the edited row, so loadFields shows its stored
// values; when adding, the list's current row is shown.
void FoodMaintenanceForm::discardPending() {
  selectEditedRow();
  showBrowse();
  loadFields();
}

namespace {
// Same number-and-name format as the save's log record.
QString FoodLogRecord(const Row& food) {
  return QStringLiteral("%1 %2").arg(food.text(QStringLiteral("foodid")), food.text(QStringLiteral("foodname")));
}
}  // namespace

void FoodMaintenanceForm::onDeleteClicked() {
  // Acts on the row the page shows: an unsaved new row is simply dropped, a shown or
  // changed food is deleted by its key, whatever row the list has moved to.
  if (editor_->adding()) {
    discardPending();
    return;
  }
  editor_->showButtonsOf(RecordEditor::State::Browse);
  // A page that shows no stored row has nothing to delete.
  if (editedRowKey_ < 0) return;
  const QString failure = QStringLiteral("删除食物信息时数据库出错！");
  // The row is reread so the question and the log use stored values; a row already gone ends the
  // delete here.
  const std::optional<Row> row = FailOnDbError(failure, [&] { return FoodByRowKey(Db(), editedRowKey_); });
  if (!row) return;
  if (!AskYesNoDefaultNoFmt(QStringLiteral("您确认要删除编号为'%s'的食物信息吗"), {row->text("foodid")})) return;
  FailOnDbError(failure, [&] {
    LoggedChange(Db(), QString::fromUtf8(LoggedAction::kFoodDeleted), FoodLogRecord(*row),
                 [&] { DeleteFoodByRowKey(Db(), editedRowKey_); });
  });
  showBrowse();
  // After a delete the whole table is reloaded without filters and the boxes show the grid's
  // current row.
  reloadAllFoods();
  loadFields();
}

// 修改 opens one row, so it needs at most one selected; 删除 works on several. With three rows
// selected, 修改 is off and 删除 on.
void FoodMaintenanceForm::onGridMenuAboutToShow() {
  const int rows = foodGrid_->rowCount();
  const int selected = foodGrid_->selectedRows().size();
  changeRowAction_->setEnabled(rows > 0 && selected <= 1);
  deleteRowsAction_->setEnabled(rows > 0);
}

void FoodMaintenanceForm::onChangeRowChosen() {
  if (openCurrentRow()) onChangeClicked();
}

void FoodMaintenanceForm::onDeleteRowsChosen() {
  if (AskYesNoDefaultNo(QStringLiteral("确认要注销所选中的项吗"))) {
    // Keys and log texts are collected before any delete, since the rows they come from are
    // reloaded afterwards.
    QList<qint64> keys;
    QStringList records;
    for (int r : foodGrid_->selectedOrCurrentRows()) {
      keys << foodGrid_->value(r, kFoodRowKey).toLongLong();
      records << QStringLiteral("%1 %2").arg(foodGrid_->value(r, QStringLiteral("foodid")).toString(),
                                            foodGrid_->value(r, QStringLiteral("foodname")).toString());
    }
    FailOnDbError(QStringLiteral("删除食物信息时数据库出错！"), [&] {
      // All deletes and their log entries share one Transaction, committed after the last.
      Transaction tx(Db());
      for (int i = 0; i < keys.size(); ++i)
        LoggedChange(Db(), QString::fromUtf8(LoggedAction::kFoodDeleted), records[i],
                     [&] { DeleteFoodByRowKey(Db(), keys[i]); });
      tx.commit();
    });
    // A changed row that is gone has nothing left to save.
    if (editor_->state() == RecordEditor::State::Changing && keys.contains(editedRowKey_)) showBrowse();
  }
  // The list is reloaded whether or not the user confirmed.
  reloadAllFoods();
}
