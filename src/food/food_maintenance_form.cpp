#include "food/food_maintenance_form.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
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
#include "widgets/navigator_bar.h"
#include "widgets/readable_fields.h"
#include "widgets/working_window.h"

namespace {
constexpr int kSpellLimit = 30;  // width of Spell
}

FoodMaintenanceForm::FoodMaintenanceForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("食物基本信息维护"));
  setModal(true);
  resize(1000, 620);
  PageControl1 = new QTabWidget(this);
  TabSheet1 = buildListPage();
  TabSheet2 = buildEditPage();
  PageControl1->addTab(TabSheet1, QStringLiteral("查询"));
  PageControl1->addTab(TabSheet2, QStringLiteral("明细与编辑"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(PageControl1);
  connectAction(PageControl1, &QTabWidget::currentChanged, this, [this](int page) {
    if (page == 1) showEditPage();
  });
  setState(EditState::Browse);
  setFieldsEnabled(false);
  KeepOpenOnEscape(this);
}

QWidget* FoodMaintenanceForm::buildListPage() {
  auto* page = new QWidget(this);
  Edit1 = new QLineEdit(page);
  Edit1->setMaxLength(8);
  ComboBox1 = new QComboBox(page);
  ComboBox1->addItems(FoodCategoryList());
  ComboBox1->setCurrentIndex(kFoodCategoryCount);
  Edit2 = new QLineEdit(page);
  Edit2->setMaxLength(60);
  CheckBox1 = new QCheckBox(QStringLiteral("模糊查询"), page);
  CheckBox1->setChecked(true);
  BitBtn1 = new QPushButton(QStringLiteral("查询(&Q)"), page);
  BitBtn2 = new QPushButton(QStringLiteral("返回(&B)"), page);

  DBGrid1 = MakeFoodGrid(MaintenanceGridColumns(), page);
  DBGrid1->setMultiSelect(true);
  navigator = new NavigatorBar(DBGrid1, page);
  ToolButtonPrint = navigator->addButton(QStringLiteral("打印"));

  PopupMenu1 = new QMenu(this);
  N1 = PopupMenu1->addAction(QStringLiteral("修改"));
  N2 = PopupMenu1->addAction(QStringLiteral("删除"));

  auto* filter = new QGridLayout;
  filter->addWidget(new QLabel(QStringLiteral("食物编号："), page), 0, 0);
  filter->addWidget(Edit1, 0, 1);
  filter->addWidget(new QLabel(QStringLiteral("食物类别："), page), 0, 2);
  filter->addWidget(ComboBox1, 0, 3);
  filter->addWidget(BitBtn1, 0, 5);
  filter->addWidget(new QLabel(QStringLiteral("食物简拼或名称"), page), 1, 0);
  filter->addWidget(Edit2, 1, 1);
  filter->addWidget(CheckBox1, 1, 2);
  filter->addWidget(new QLabel(QStringLiteral("(选模糊查询 如白菜 输入bc或白菜即可)"), page), 1, 3);
  filter->addWidget(BitBtn2, 1, 5);
  filter->setColumnStretch(4, 1);

  auto* layout = new QVBoxLayout(page);
  layout->addLayout(filter);
  layout->addWidget(DBGrid1, 1);
  layout->addWidget(navigator);

  connectAction(BitBtn1, &QPushButton::clicked, this, &FoodMaintenanceForm::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
  connect(ComboBox1, &QComboBox::currentIndexChanged, this, &FoodMaintenanceForm::ComboBox1Change);
  connectAction(DBGrid1, &DataGrid::rowDoubleClicked, this, &FoodMaintenanceForm::DBGrid1DblClick);
  connectAction(ToolButtonPrint, &QAction::triggered, this, &FoodMaintenanceForm::ToolButtonPrintClick);
  connectAction(DBGrid1, &DataGrid::contextMenuRequested, this, [this](const QPoint& pos) {
    PopupMenu1Popup();
    PopupMenu1->popup(pos);
  });
  connectAction(N1, &QAction::triggered, this, &FoodMaintenanceForm::N1Click);
  connectAction(N2, &QAction::triggered, this, &FoodMaintenanceForm::N2Click);
  return page;
}

QWidget* FoodMaintenanceForm::buildEditPage() {
  auto* page = new QWidget(this);
  auto* grid = new QGridLayout;
  const QStringList columns = FoodEditColumns();
  constexpr int kPairsPerRow = 3;
  int i = 0;
  for (const QString& column : columns) {
    const FoodColumnInfo* info = FindFoodColumn(column);
    auto* box = new QLineEdit(page);
    box->setObjectName(column);
    KeepReadableWhenDisabled(box);  // browsing shows the values disabled
    if (info->isText) box->setMaxLength(info->maxLength);
    auto* label = new QLabel(info->label, page);
    label->setBuddy(box);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    fields_.insert(column.toLower(), box);
    grid->addWidget(label, i / kPairsPerRow, (i % kPairsPerRow) * 2);
    grid->addWidget(box, i / kPairsPerRow, (i % kPairsPerRow) * 2 + 1);
    ++i;
  }
  for (int c = 0; c < kPairsPerRow; ++c) grid->setColumnStretch(c * 2 + 1, 1);
  connect(field("foodname"), &QLineEdit::textEdited, this, &FoodMaintenanceForm::nameEdited);

  AddButton = new QPushButton(QStringLiteral("增加"), page);
  ModifyButton = new QPushButton(QStringLiteral("修改"), page);
  SaveButton = new QPushButton(QStringLiteral(" 保存"), page);
  DeleteButton = new QPushButton(QStringLiteral("删除"), page);
  CancelButton = new QPushButton(QStringLiteral("取消"), page);
  BackButton = new QPushButton(QStringLiteral("返回"), page);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  for (QPushButton* b : {AddButton, ModifyButton, SaveButton, DeleteButton, CancelButton, BackButton}) {
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  buttons->addStretch();

  auto* layout = new QVBoxLayout(page);
  layout->addLayout(grid);
  layout->addStretch();
  layout->addLayout(buttons);

  connectAction(AddButton, &QPushButton::clicked, this, &FoodMaintenanceForm::AddButtonClick);
  connectAction(ModifyButton, &QPushButton::clicked, this, &FoodMaintenanceForm::ModifyButtonClick);
  connectAction(SaveButton, &QPushButton::clicked, this, &FoodMaintenanceForm::SaveButtonClick);
  connectAction(DeleteButton, &QPushButton::clicked, this, &FoodMaintenanceForm::DeleteButtonClick);
  connectAction(CancelButton, &QPushButton::clicked, this, &FoodMaintenanceForm::CancelButtonClick);
  connect(BackButton, &QPushButton::clicked, this, &QDialog::reject);
  return page;
}

QLineEdit* FoodMaintenanceForm::field(const QString& column) const { return fields_.value(column.toLower()); }

void FoodMaintenanceForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Only a new showing resets the window; the window system showing it again after
  // minimizing must leave filters and an unsaved entry alone.
  if (!e->spontaneous()) runUserAction([&] { FormShow(); });
}

void FoodMaintenanceForm::FormShow() {
  pending_ = false;
  pendingInsert_ = false;
  setState(EditState::Browse);
  setFieldsEnabled(false);
  PageControl1->setCurrentIndex(0);
  Edit1->clear();
  Edit2->clear();
  const QSignalBlocker block(ComboBox1);
  ComboBox1->setCurrentIndex(kFoodCategoryCount);
  categoryPattern_ = QStringLiteral("%");
  BitBtn1Click();
}

void FoodMaintenanceForm::ComboBox1Change(int index) { categoryPattern_ = CategoryPattern(index); }

void FoodMaintenanceForm::BitBtn1Click() {
  const QString number = FoodNumberPattern(Edit1->text());
  const QString name = NamePattern(Edit2->text(), CheckBox1->isChecked());
  listLoaded_ = false;
  DBGrid1->setRowsOrFail([&] { return SearchFoods(Db(), number, name, categoryPattern_); },
                         QStringLiteral("查询食物信息时出错!"));
  DBGrid1->setCurrentRow(0);  // a new result starts at its first food
  listLoaded_ = true;
}

void FoodMaintenanceForm::reloadAllFoods() {
  listLoaded_ = false;
  DBGrid1->setRowsOrFail([&] { return ListAllFoods(Db()); }, QStringLiteral("食物显示出错！"));
  listLoaded_ = true;
}

void FoodMaintenanceForm::DBGrid1DblClick() { openCurrentRow(); }

bool FoodMaintenanceForm::openCurrentRow() {
  bool keptUnsaved = false;
  if (pending_) {
    const std::optional<Row> row = DBGrid1->current();
    const bool sameRow = !pendingInsert_ && row && row->integer(kFoodRowKey) == editedRowKey_;
    // Another food must not open under the unsaved row; the user decides which goes.
    if (!sameRow) keptUnsaved = !SettleUnsavedWork(unsavedWork());
  }
  showEditPage();
  return !keptUnsaved && DBGrid1->current().has_value();
}

void FoodMaintenanceForm::showEditPage() {
  if (PageControl1->currentIndex() != 1) {
    PageControl1->setCurrentIndex(1);  // comes back here through currentChanged
    return;
  }
  // An unsaved row stays as the user left it, and the list shows it as current.
  if (pending_) {
    selectEditedRow();
    return;
  }
  setState(EditState::Browse);
  setFieldsEnabled(false);
  loadFields();
}

void FoodMaintenanceForm::selectEditedRow() {
  if (pendingInsert_ || editedRowKey_ < 0) return;
  const Rows& rows = DBGrid1->rows();
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].integer(kFoodRowKey) != editedRowKey_) continue;
    if (DBGrid1->currentRow() != static_cast<int>(i)) DBGrid1->setCurrentRow(static_cast<int>(i));
    return;
  }
}

void FoodMaintenanceForm::ToolButtonPrintClick() { PrintFoodGrid(DBGrid1, listLoaded_, this); }

void FoodMaintenanceForm::setState(EditState state) {
  state_ = state;
  setButtons(state == EditState::Browse);
}

void FoodMaintenanceForm::setButtons(bool browse) {
  SaveButton->setEnabled(!browse);
  AddButton->setEnabled(browse);
  ModifyButton->setEnabled(browse);
  DeleteButton->setEnabled(browse);
  CancelButton->setEnabled(true);
  BackButton->setEnabled(true);
}

void FoodMaintenanceForm::setFieldsEnabled(bool on) {
  for (QLineEdit* box : std::as_const(fields_)) box->setEnabled(on);
}

void FoodMaintenanceForm::loadFields() {
  const std::optional<Row> row = DBGrid1->current();
  for (const FoodColumnInfo& c : FoodColumns()) {
    QLineEdit* box = field(c.column);
    if (!box) continue;
    QString text;
    if (row && row->has(c.column)) text = c.isText ? row->text(c.column) : FoodNumberText(row->value(c.column));
    box->setText(text);
    box->setCursorPosition(0);
  }
  editedRowKey_ = row ? row->integer(kFoodRowKey) : -1;
  shownName_ = field("foodname")->text();
}

void FoodMaintenanceForm::nameEdited(const QString& name) {
  // Fill the spell code while it is empty or still the code of the previous name;
  // a code the user typed himself stays.
  QLineEdit* spell = field("Spell");
  const QString previous = MakeSpellCode(shownName_.trimmed(), kSpellLimit);
  if (spell->text().isEmpty() || spell->text() == previous) spell->setText(MakeSpellCode(name.trimmed(), kSpellLimit));
  shownName_ = name;
}

UnsavedWork FoodMaintenanceForm::unsavedWork() {
  return {[this] { return pending_; }, [this] { SaveButtonClick(); },
          [this] {
            pending_ = false;
            pendingInsert_ = false;
          }};
}

void FoodMaintenanceForm::done(int result) {
  if (!SettleUnsavedWork(unsavedWork())) return;
  QDialog::done(result);
}

void FoodMaintenanceForm::AddButtonClick() {
  // A row typed and not saved is not wiped by the new one without a word.
  if (!SettleUnsavedWork(unsavedWork())) return;
  for (QLineEdit* box : std::as_const(fields_)) box->clear();
  shownName_.clear();
  pending_ = true;
  pendingInsert_ = true;
  editedRowKey_ = -1;
  setState(EditState::Adding);
  setFieldsEnabled(true);
  field("foodid")->setFocus();
}

void FoodMaintenanceForm::ModifyButtonClick() {
  if (!pending_) {
    if (!DBGrid1->current()) return;  // nothing to change
    loadFields();
    pendingInsert_ = false;
  }
  pending_ = true;
  setState(pendingInsert_ ? EditState::Adding : EditState::Changing);
  setFieldsEnabled(true);
  field("foodid")->setFocus();
}

void FoodMaintenanceForm::SaveButtonClick() {
  // The buttons go to browse with " 保存" off before the checks; a refused row stays
  // added or changed, with its fields open, until 修改, 取消 or 删除.
  setButtons(true);
  SaveButton->setEnabled(false);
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
    return FoodNumberTaken(Db(), number, pendingInsert_ ? -1 : editedRowKey_);
  });
  if (taken) {
    field("foodid")->setFocus();
    FailWith(QStringLiteral("相同编号已存在!"));
  }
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
    const QString record = QStringLiteral("%1 %2").arg(values.value(QStringLiteral("foodid")).toString(),
                                                       values.value(QStringLiteral("foodname")).toString());
    if (!pendingInsert_) {
      LoggedChange(Db(), QString::fromUtf8(LoggedAction::kFoodChanged), record,
                   [&] { UpdateFood(Db(), editedRowKey_, values); });
      return editedRowKey_;
    }
    return LoggedChange(Db(), QString::fromUtf8(LoggedAction::kFoodAdded), record, [&] { return InsertFood(Db(), values); });
  });
  pending_ = false;
  pendingInsert_ = false;
  setState(EditState::Browse);
  setFieldsEnabled(false);
  showSavedRow(key);
}

void FoodMaintenanceForm::showSavedRow(qint64 rowKey) {
  // The saved row takes its place in the list (a new one goes to the end).
  std::optional<Row> saved;
  try {
    saved = FoodByRowKey(Db(), rowKey);
  } catch (const DbError&) {
  }
  if (!saved) return;
  Rows rows = DBGrid1->rows();
  int at = -1;
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].integer(kFoodRowKey) == rowKey) at = static_cast<int>(i);
  if (at < 0) {
    rows.push_back(*saved);
    at = static_cast<int>(rows.size()) - 1;
  } else {
    rows[static_cast<size_t>(at)] = *saved;
  }
  DBGrid1->setRows(std::move(rows));
  listLoaded_ = true;
  DBGrid1->setCurrentRow(at);
  loadFields();
}

void FoodMaintenanceForm::CancelButtonClick() { discardPending(); }

void FoodMaintenanceForm::discardPending() {
  selectEditedRow();
  pending_ = false;
  pendingInsert_ = false;
  setState(EditState::Browse);
  setFieldsEnabled(false);
  loadFields();
}

namespace {
QString FoodLogRecord(const Row& food) {
  return QStringLiteral("%1 %2").arg(food.text(QStringLiteral("foodid")), food.text(QStringLiteral("foodname")));
}
}  // namespace

void FoodMaintenanceForm::DeleteButtonClick() {
  // Acts on the row the page shows: an unsaved new row is simply dropped, a shown or
  // changed food is deleted by its key, whatever row the list has moved to.
  if (pending_ && pendingInsert_) {
    discardPending();
    return;
  }
  setButtons(true);
  if (editedRowKey_ < 0) return;
  const QString failure = QStringLiteral("删除食物信息时数据库出错！");
  const std::optional<Row> row = FailOnDbError(failure, [&] { return FoodByRowKey(Db(), editedRowKey_); });
  if (!row) return;
  if (!AskYesNoDefaultNoFmt(QStringLiteral("您确认要删除编号为'%s'的食物信息吗"), {row->text("foodid")})) return;
  FailOnDbError(failure, [&] {
    LoggedChange(Db(), QString::fromUtf8(LoggedAction::kFoodDeleted), FoodLogRecord(*row),
                 [&] { DeleteFoodByRowKey(Db(), editedRowKey_); });
  });
  pending_ = false;
  pendingInsert_ = false;
  setState(EditState::Browse);
  setFieldsEnabled(false);
  reloadAllFoods();
  loadFields();
}

void FoodMaintenanceForm::PopupMenu1Popup() {
  const int rows = DBGrid1->rowCount();
  const int selected = DBGrid1->selectedRows().size();
  N1->setEnabled(rows > 0 && selected <= 1);
  N2->setEnabled(rows > 0);
}

void FoodMaintenanceForm::N1Click() {
  if (openCurrentRow()) ModifyButtonClick();
}

void FoodMaintenanceForm::N2Click() {
  if (AskYesNoDefaultNo(QStringLiteral("确认要注销所选中的项吗"))) {
    QList<qint64> keys;
    QStringList records;
    for (int r : DBGrid1->selectedOrCurrentRows()) {
      keys << DBGrid1->value(r, kFoodRowKey).toLongLong();
      records << QStringLiteral("%1 %2").arg(DBGrid1->value(r, QStringLiteral("foodid")).toString(),
                                            DBGrid1->value(r, QStringLiteral("foodname")).toString());
    }
    FailOnDbError(QStringLiteral("删除食物信息时数据库出错！"), [&] {
      Transaction tx(Db());
      for (int i = 0; i < keys.size(); ++i)
        LoggedChange(Db(), QString::fromUtf8(LoggedAction::kFoodDeleted), records[i],
                     [&] { DeleteFoodByRowKey(Db(), keys[i]); });
      tx.commit();
    });
    // A changed row that is gone has nothing left to save.
    if (pending_ && !pendingInsert_ && keys.contains(editedRowKey_)) {
      pending_ = false;
      setState(EditState::Browse);
      setFieldsEnabled(false);
    }
  }
  reloadAllFoods();
}
