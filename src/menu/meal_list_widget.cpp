/*
 * Edits one meal's menu lines, each a dish, an ingredient and grams, for a weekday and age group
 * in a three-column grid. load copies the stored lines into lines_, and showLines rebuilds the
 * grid from them, row for row. A RecordEditor tracks the browse, adding and changing states and
 * drives the edit buttons, while editRow_ records which grid row is being edited. Typing in a
 * cell, double-clicking an ingredient, or calling setDish or setGrams puts a row into edit mode.
 * save validates the row, writes it through a logged change, reloads and reselects it, and
 * filling_ stops the widget's own cell writes from starting an edit.
 */
#include "menu/meal_list_widget.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QAbstractItemDelegate>
#include <QLabel>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "analysis/meal_rules.h"
#include "analysis/number_text.h"
#include "data/data_module.h"
#include "data/messages.h"
#include "data/operation_log.h"
#include "data/user_action.h"
#include "food/food_picker.h"
#include "menu/menu_rules.h"
#include "menu/menu_store.h"
#include "widgets/form_layout.h"
#include "widgets/working_window.h"

namespace {
// The order must match the header labels set in buildGrid.
enum Column { kDishColumn = 0, kIngredientColumn, kGramsColumn };

// The dish name cell's editor takes no more than the column holds.
class DishNameDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Editors other than a line edit are returned unchanged.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor)) line->setMaxLength(kDishNameMaxLength);
    return editor;
  }
};

// Gives a small flat button; the object name lets other code find it by name.
QToolButton* navButton(QWidget* parent, const QString& glyph, const QString& hint, const QString& name) {
  auto* b = new QToolButton(parent);
  b->setText(glyph);
  b->setToolTip(hint);
  b->setObjectName(name);
  b->setAutoRaise(true);
  b->setFixedSize(22, 20);
  return b;
}
}  // namespace

// The buttons and the grid are built before the RecordEditor, because it receives the buttons.
// connectControls comes after it, because it connects to editor_.
MealListWidget::MealListWidget(int meal, QWidget* parent) : QWidget(parent), meal_(meal) {
  setObjectName(MealTable(meal) + QStringLiteral("List"));
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(1, 1, 1, 1);
  v->setSpacing(1);
  v->addLayout(buildButtonRow());
  buildGrid();
  v->addWidget(grid_, 1);

  editor_ = new RecordEditor(this);
  RecordEditor::Buttons buttons{addButton_, editButton_, deleteButton_, saveButton_, cancelButton_};
  buttons.cancelOnlyWhileEditing = true;
  editor_->setButtons(buttons);
  // The first hook commits any open cell editor before asking whether a row is being edited, so
  // text still being typed counts as unsaved. The other two hooks save or discard the row.
  editor_->setUnsavedWork({[this] {
                             CommitOpenEditor(grid_);
                             return editor_->editing();
                           },
                           [this] { save(); }, [this] { onCancelClicked(); }});
  connectControls();
  updateButtons();
}

QBoxLayout* MealListWidget::buildButtonRow() {
  title_ = new QLabel(MealName(meal_), this);
  title_->setStyleSheet(QStringLiteral("font-weight: bold; color: navy;"));
  firstButton_ = navButton(this, QStringLiteral("|◀"), QStringLiteral("首笔"), QStringLiteral("firstButton"));
  priorButton_ = navButton(this, QStringLiteral("◀"), QStringLiteral("前笔"), QStringLiteral("priorButton"));
  nextButton_ = navButton(this, QStringLiteral("▶"), QStringLiteral("后笔"), QStringLiteral("nextButton"));
  lastButton_ = navButton(this, QStringLiteral("▶|"), QStringLiteral("末笔"), QStringLiteral("lastButton"));
  addButton_ = navButton(this, QStringLiteral("+"), QStringLiteral("增加"), QStringLiteral("addButton"));
  deleteButton_ = navButton(this, QStringLiteral("−"), QStringLiteral("删除"), QStringLiteral("deleteButton"));
  editButton_ = navButton(this, QStringLiteral("▲"), QStringLiteral("编辑"), QStringLiteral("editButton"));
  saveButton_ = navButton(this, QStringLiteral("✓"), QStringLiteral("保存"), QStringLiteral("saveButton"));
  cancelButton_ = navButton(this, QStringLiteral("✗"), QStringLiteral("取消"), QStringLiteral("cancelButton"));
  QBoxLayout* row = WidgetRow({title_, nullptr, firstButton_, priorButton_, nextButton_, lastButton_, addButton_,
                               deleteButton_, editButton_, saveButton_, cancelButton_},
                              RowAlign::Spread);
  row->setSpacing(1);
  return row;
}

void MealListWidget::buildGrid() {
  grid_ = new QTableWidget(0, 3, this);
  grid_->setObjectName(QStringLiteral("mealGrid"));
  grid_->setHorizontalHeaderLabels({QStringLiteral("食谱名"), QStringLiteral("配料"), QStringLiteral("克数")});
  grid_->verticalHeader()->setDefaultSectionSize(20);
  grid_->verticalHeader()->setFixedWidth(14);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  // AnyKeyPressed lets typing over a selected cell start editing it.
  grid_->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                         QAbstractItemView::SelectedClicked);
  grid_->setItemDelegateForColumn(kDishColumn, new DishNameDelegate(grid_));
  grid_->setColumnWidth(kDishColumn, 100);
  grid_->setColumnWidth(kIngredientColumn, 170);
  grid_->horizontalHeader()->setStretchLastSection(true);
}

void MealListWidget::connectControls() {
  connectAction(firstButton_, &QToolButton::clicked, this, &MealListWidget::onFirstClicked);
  connectAction(priorButton_, &QToolButton::clicked, this, &MealListWidget::onPriorClicked);
  connectAction(nextButton_, &QToolButton::clicked, this, &MealListWidget::onNextClicked);
  connectAction(lastButton_, &QToolButton::clicked, this, &MealListWidget::onLastClicked);
  connectAction(addButton_, &QToolButton::clicked, this, &MealListWidget::onAddClicked);
  connectAction(deleteButton_, &QToolButton::clicked, this, &MealListWidget::onDeleteClicked);
  connectAction(editButton_, &QToolButton::clicked, this, &MealListWidget::onEditClicked);
  connectAction(saveButton_, &QToolButton::clicked, this, &MealListWidget::onSaveClicked);
  connectAction(cancelButton_, &QToolButton::clicked, this, &MealListWidget::onCancelClicked);
  connectAction(grid_, &QTableWidget::cellDoubleClicked, this, &MealListWidget::onCellDoubleClicked);
  // itemChanged also fires for every item showLines and onAddClicked set; onItemChanged ignores
  // those while filling_ is true.
  connect(grid_, &QTableWidget::itemChanged, this, [this] { onItemChanged(); });
  connect(grid_, &QTableWidget::currentCellChanged, this, [this] { updateButtons(); });
  connect(editor_, &RecordEditor::stateChanged, this, [this] { updateRowButtons(); });
  // Enter moves to the next cell, after a typed value as well as without an editor.
  for (QAbstractItemDelegate* delegate : {grid_->itemDelegate(), grid_->itemDelegateForColumn(kDishColumn)})
    connect(delegate, &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
              // SubmitModelCache is the hint an editor closed by Enter sends. Escape sends
              // RevertModelCache and Tab sends EditNextItem, so neither of them moves here.
              if (hint == QAbstractItemDelegate::SubmitModelCache) moveToNextCell();
            });
  // The filter catches Enter when no cell editor is open and the grid itself has focus.
  grid_->installEventFilter(this);
}

bool MealListWidget::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grid_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Returning true keeps the grid from handling Return itself.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      moveToNextCell();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// Moves right within the row, and from the last column down to the next row's first column, but
// only while browsing, so an edit stays on its row. The last row's last cell stays put.
void MealListWidget::moveToNextCell() {
  const int row = grid_->currentRow();
  const int column = grid_->currentColumn();
  if (row < 0) return;
  if (column + 1 < grid_->columnCount())
    grid_->setCurrentCell(row, column + 1);
  else if (row + 1 < grid_->rowCount() && !editor_->editing())
    grid_->setCurrentCell(row + 1, 0);
}

// The edit state is reset before reading, so a failed read cannot leave a stale edit row behind.
// On a database error the grid is emptied before the failure message.
void MealListWidget::load(const QString& weekday, const QString& ageGroup) {
  weekday_ = weekday.trimmed();
  ageGroup_ = ageGroup.trimmed();
  editRow_ = -1;
  editor_->setState(RecordEditor::State::Browse);
  try {
    lines_ = LoadMealLines(Db(), meal_, weekday_, ageGroup_);
  } catch (const DbError&) {
    lines_.clear();
    showLines(-1);
    FailWith(MealListFailure(meal_));
  }
  showLines(lines_.empty() ? -1 : 0);
}

// setRowCount(0) discards the old items before the new ones are created. The ingredient cell is
// read-only and holds the food id in UserRole, which save reads back.
void MealListWidget::showLines(int current) {
  filling_ = true;
  grid_->setRowCount(0);
  grid_->setRowCount(static_cast<int>(lines_.size()));
  for (int r = 0; r < static_cast<int>(lines_.size()); ++r) {
    const MenuLine& l = lines_[static_cast<size_t>(r)];
    grid_->setItem(r, kDishColumn, new QTableWidgetItem(l.dish));
    auto* ingredient = new QTableWidgetItem(l.ingredient);
    ingredient->setFlags(ingredient->flags() & ~Qt::ItemIsEditable);
    ingredient->setData(Qt::UserRole, l.id);
    grid_->setItem(r, kIngredientColumn, ingredient);
    auto* grams = new QTableWidgetItem(FormatGeneral(l.grams));
    grams->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid_->setItem(r, kGramsColumn, grams);
  }
  filling_ = false;
  // With -1 or an out-of-range row, no cell is made current.
  if (current >= 0 && current < grid_->rowCount()) grid_->setCurrentCell(current, kDishColumn);
  updateButtons();
}

int MealListWidget::currentRow() const { return grid_->currentRow(); }

void MealListWidget::setCurrentRow(int row) {
  // Keeps the current column, or column 0 when there is none. An out-of-range row is ignored,
  // though the buttons are still refreshed.
  if (row >= 0 && row < grid_->rowCount()) grid_->setCurrentCell(row, grid_->currentColumn() < 0 ? 0 : grid_->currentColumn());
  updateButtons();
}

void MealListWidget::updateButtons() {
  editor_->refresh();
  updateRowButtons();
}

// For example, at row 0 of 3 the first and prior buttons are disabled while next and last are
// enabled. With no current row, delete and edit are switched off too; otherwise they keep the
// state refresh gave them.
void MealListWidget::updateRowButtons() {
  const bool browsing = !editor_->editing();
  const int row = grid_->currentRow();
  const int count = grid_->rowCount();
  firstButton_->setEnabled(browsing && row > 0);
  priorButton_->setEnabled(browsing && row > 0);
  nextButton_->setEnabled(browsing && row >= 0 && row < count - 1);
  lastButton_->setEnabled(browsing && row >= 0 && row < count - 1);
  if (row >= 0) return;
  deleteButton_->setEnabled(false);
  editButton_->setEnabled(false);
}

// This is ignored while already editing, so moving to another cell mid-edit does not change
// editRow_.
void MealListWidget::beginEdit(int row) {
  if (editor_->editing() || row < 0) return;
  editRow_ = row;
  editor_->setState(RecordEditor::State::Changing);
}

bool MealListWidget::hasUnsavedLine() { return editor_->unsavedWork().pending(); }

void MealListWidget::onItemChanged() {
  // Cell writes made by this widget must not start an edit.
  if (filling_) return;
  // Typing into a row puts it into edit mode, as in a data grid.
  if (!editor_->editing()) beginEdit(grid_->currentRow());
}

// While editing, the text goes to the edited row rather than the current one. It is cut to
// kDishNameMaxLength as the cell's editor would cut it.
void MealListWidget::setDish(const QString& text) {
  const int row = editor_->editing() ? editRow_ : grid_->currentRow();
  if (row < 0) return;
  beginEdit(row);
  grid_->item(row, kDishColumn)->setText(text.left(kDishNameMaxLength));  // as the cell's editor takes it
}

void MealListWidget::setGrams(const QString& text) {
  const int row = editor_->editing() ? editRow_ : grid_->currentRow();
  if (row < 0) return;
  beginEdit(row);
  grid_->item(row, kGramsColumn)->setText(text);
}

void MealListWidget::onFirstClicked() { setCurrentRow(0); }
// From row 0 this asks for row -1, which setCurrentRow ignores.
void MealListWidget::onPriorClicked() { setCurrentRow(grid_->currentRow() - 1); }
void MealListWidget::onNextClicked() { setCurrentRow(grid_->currentRow() + 1); }
void MealListWidget::onLastClicked() { setCurrentRow(grid_->rowCount() - 1); }

// Any open edit is saved first. The new row starts with the last saved dish name and an ingredient
// cell with no food id, and it exists only in the grid until saved.
void MealListWidget::onAddClicked() {
  if (editor_->editing()) save();
  filling_ = true;
  const int row = grid_->rowCount();
  grid_->insertRow(row);
  grid_->setItem(row, kDishColumn, new QTableWidgetItem(lastDish_));
  auto* ingredient = new QTableWidgetItem(QString());
  ingredient->setFlags(ingredient->flags() & ~Qt::ItemIsEditable);
  grid_->setItem(row, kIngredientColumn, ingredient);
  auto* grams = new QTableWidgetItem(QString());
  grams->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  grid_->setItem(row, kGramsColumn, grams);
  filling_ = false;
  editRow_ = row;
  editor_->setState(RecordEditor::State::Adding);
  grid_->setCurrentCell(row, kDishColumn);
  updateButtons();
}

void MealListWidget::onEditClicked() { beginEdit(grid_->currentRow()); }

void MealListWidget::onSaveClicked() { save(); }

// Does nothing unless a row is being edited. Validation runs on the raw texts before anything is
// converted or written.
void MealListWidget::save() {
  if (!editor_->editing() || editRow_ < 0) return;
  const int row = editRow_;
  const QString dish = grid_->item(row, kDishColumn)->text();
  const QString ingredient = grid_->item(row, kIngredientColumn)->text();
  const QString grams = grid_->item(row, kGramsColumn)->text();
  const QString problem = MenuLineProblem(dish, ingredient, grams);
  if (!problem.isEmpty()) FailWith(problem);
  MenuLine line;
  // A new line takes rowid 0. When changing, editRow_ indexes lines_ directly, because showLines
  // keeps the grid rows in the same order as lines_.
  line.rowid = editor_->adding() ? 0 : lines_[static_cast<size_t>(row)].rowid;
  line.dish = dish;
  line.ingredient = ingredient;
  line.id = grid_->item(row, kIngredientColumn)->data(Qt::UserRole).toString();
  // The text has already passed MenuLineProblem, so the conversion works on validated text.
  line.grams = grams.trimmed().toDouble();
  // The key that SaveMenuLine returns is used below to find the saved line after the reload.
  const qint64 key = FailOnDbError(QStringLiteral("保存食谱时数据库出错！"), [&] {
    return LoggedChange(Db(), QString::fromUtf8(LoggedAction::kMenuChanged), logRecord(line),
                        [&] { return SaveMenuLine(Db(), meal_, weekday_, ageGroup_, line); });
  });
  lastDish_ = dish;
  editRow_ = -1;
  editor_->setState(RecordEditor::State::Browse);
  // Lists are read again after every change.
  try {
    lines_ = LoadMealLines(Db(), meal_, weekday_, ageGroup_);
  } catch (const DbError&) {
    lines_.clear();
    showLines(-1);
    FailWith(MealListFailure(meal_));
  }
  // Reselects the line whose rowid equals the returned key, falling back to row 0 if none matches.
  int current = 0;
  for (size_t i = 0; i < lines_.size(); ++i)
    if (lines_[i].rowid == key) current = static_cast<int>(i);
  showLines(lines_.empty() ? -1 : current);
  // linesChanged is emitted only after the save and the reload have both got through.
  Q_EMIT linesChanged();
}

QString MealListWidget::logRecord(const MenuLine& line) const {
  // For example, weekday "星期一", group "3", dish "米饭", ingredient "大米" and 50 g give "星期一 3岁 <meal
  // name> 米饭 大米 50克". The 'g' format with 10 significant digits writes 12.5 as "12.5".
  return QStringLiteral("%1 %2岁 %3 %4 %5 %6克")
      .arg(weekday_, ageGroup_, MealName(meal_), line.dish, line.ingredient, QString::number(line.grams, 'g', 10));
}

// Rebuilding from lines_ discards the typed values, and an added row vanishes because lines_ never
// held it. The clamp handles that row: with 3 lines, cancelling an add on row 3 selects row 2, and
// with no lines it selects -1.
void MealListWidget::onCancelClicked() {
  if (!editor_->editing()) return;
  const int row = editRow_;
  editRow_ = -1;
  editor_->setState(RecordEditor::State::Browse);
  showLines(std::min(row, static_cast<int>(lines_.size()) - 1));
}

void MealListWidget::onDeleteClicked() {
  const int row = grid_->currentRow();
  // Deletion is refused while editing and for a grid row beyond lines_, such as an unsaved new
  // row.
  if (editor_->editing() || row < 0 || row >= static_cast<int>(lines_.size())) return;
  if (!AskYesNoDefaultNo(QStringLiteral("删除该记录吗？"))) return;
  // The reload sits inside the same database-error guard as the delete, so a failure in either one
  // reports the delete message.
  FailOnDbError(QStringLiteral("删除食谱时数据库出错！"), [&] {
    const MenuLine& gone = lines_[static_cast<size_t>(row)];
    LoggedChange(Db(), QString::fromUtf8(LoggedAction::kMenuDeleted), logRecord(gone),
                 [&] { DeleteMenuLine(Db(), meal_, gone.rowid); });
    lines_ = LoadMealLines(Db(), meal_, weekday_, ageGroup_);
  });
  // Keeps the same position after the delete, or the new last row when the deleted line was the
  // last one.
  showLines(std::min(row, static_cast<int>(lines_.size()) - 1));
  Q_EMIT linesChanged();
}

// Only ingredient cells open the picker. While editing, only the edited row's cell does, so a pick
// cannot land on another line.
void MealListWidget::onCellDoubleClicked(int row, int column) {
  if (column != kIngredientColumn || row < 0) return;
  if (editor_->editing() && row != editRow_) return;
  beginEdit(row);
  const PickedFood picked = PickFood(this);
  // The pick is written under filling_; beginEdit has already been called above, so the write
  // needs no item-change handling.
  filling_ = true;
  QTableWidgetItem* item = grid_->item(row, kIngredientColumn);
  item->setText(picked.name);
  item->setData(Qt::UserRole, picked.id);
  filling_ = false;
}
