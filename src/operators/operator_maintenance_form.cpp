/*
 * Runs the operator maintenance dialog: a grid of stored operators, an edit area bound to the
 * grid's current row, and add, modify, delete, save and cancel buttons whose state and
 * unsaved-work handling belong to a RecordEditor. Every permission check goes through the rules
 * functions with Actor(), the logged-in operator as the store holds it now, so rights changed
 * earlier in the run apply at once. Add and modify only switch the editor's state and fill the
 * boxes. The write happens in onSaveClicked, which checks again before each insert or update and
 * then reloads the grid.
 */
#include "operators/operator_maintenance_form.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "data/data_helpers.h"
#include "data/data_module.h"
#include "data/messages.h"
#include "data/operation_log.h"
#include "data/user_action.h"
#include "operators/operator_rules.h"
#include "operators/operator_store.h"
#include "data/password_hash.h"
#include "widgets/data_grid.h"
#include "widgets/form_layout.h"
#include "widgets/password_box.h"
#include "widgets/working_window.h"

namespace {
const char* const kListError = "查询操作员信息时数据库出错！";

// The logged-in operator's rights as stored now: a change made earlier in this run counts.
OperatorRecord Actor() {
  const std::optional<OperatorRecord> now =
      FailOnDbError(QString::fromUtf8(kListError), [] { return FindEnabledOperator(Db(), CurrentOperator.Login); });
  if (now) return *now;
  // An operator no longer found as enabled keeps the login and name of CurrentOperator but gets
  // type 0, so every rule treats them as a non-administrator.
  OperatorRecord none = CurrentOperator;
  none.type = 0;
  return none;
}

// The rules return empty text when a change is allowed; any other text is handed to FailWith as
// the message.
void FailIfRefused(const QString& refusal) {
  if (!refusal.isEmpty()) FailWith(refusal);
}
}  // namespace

// The buttons and edit area are built before the RecordEditor because setButtons and setInputs
// take them. onSaveClicked and onCancelClicked are registered as the ways to finish unsaved work,
// which settle() in done() has at hand.
OperatorMaintenanceForm::OperatorMaintenanceForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("OperatorMaintenanceForm"));
  setWindowTitle(QStringLiteral("操作员信息维护"));
  setModal(true);
  resize(520, 440);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(buildEditArea());
  layout->addLayout(buildButtonRow());
  // buildGrid sets operatorGrid_, so it must run before the grid is added to the layout.
  buildGrid();
  layout->addWidget(operatorGrid_, 1);

  editor_ = new RecordEditor(this);
  editor_->setButtons({addButton_, modifyButton_, deleteButton_, saveButton_, cancelButton_});
  editor_->setInputs(editArea_);
  editor_->setUnsavedWork({{}, [this] { onSaveClicked(); }, [this] { onCancelClicked(); }});

  connectAction(addButton_, &QPushButton::clicked, this, &OperatorMaintenanceForm::onAddClicked);
  connectAction(modifyButton_, &QPushButton::clicked, this, &OperatorMaintenanceForm::onModifyClicked);
  connectAction(deleteButton_, &QPushButton::clicked, this, &OperatorMaintenanceForm::onDeleteClicked);
  connectAction(saveButton_, &QPushButton::clicked, this, &OperatorMaintenanceForm::onSaveClicked);
  connectAction(cancelButton_, &QPushButton::clicked, this, &OperatorMaintenanceForm::onCancelClicked);
  // 返回 goes straight to accept, which ends in done() and so still meets the unsaved-work check.
  connect(returnButton_, &QPushButton::clicked, this, &QDialog::accept);
  // Each change of the grid's current row refills the boxes through showCurrentRow.
  connectAction(operatorGrid_, &DataGrid::currentRowChanged, this, &OperatorMaintenanceForm::showCurrentRow);
}

QWidget* OperatorMaintenanceForm::buildEditArea() {
  editArea_ = new QWidget(this);
  accountEdit_ = NamedLineEdit(editArea_, "accountEdit", 3);
  nameEdit_ = NamedLineEdit(editArea_, "nameEdit", 12);
  passwordEdit_ = NamedLineEdit(editArea_, "passwordEdit");
  confirmEdit_ = NamedLineEdit(editArea_, "confirmEdit");
  for (QLineEdit* box : {passwordEdit_, confirmEdit_}) MakePasswordBox(box);
  statusList_ = new QComboBox(editArea_);
  statusList_->setObjectName(QStringLiteral("statusList"));
  statusList_->addItems({QStringLiteral("启用"), QStringLiteral("禁用")});
  rightsList_ = new QComboBox(editArea_);
  rightsList_->setObjectName(QStringLiteral("rightsList"));
  rightsList_->addItems({QStringLiteral("管理员"), QStringLiteral("普通用户")});
  // The filter on these four boxes gives Enter its focus walk and drops refused characters
  // (eventFilter).
  for (QLineEdit* box : {accountEdit_, nameEdit_, passwordEdit_, confirmEdit_}) box->installEventFilter(this);

  LabelledGrid fields(editArea_, 2);
  fields.add(QStringLiteral("帐    号"), accountEdit_)
      .add(QStringLiteral("姓    名"), nameEdit_)
      .add(QStringLiteral("密    码"), passwordEdit_)
      .add(QStringLiteral("确认密码"), confirmEdit_)
      .add(QStringLiteral("帐    态"), statusList_)
      .add(QStringLiteral("权    限"), rightsList_);
  editArea_->setLayout(fields.layout());
  return editArea_;
}

QBoxLayout* OperatorMaintenanceForm::buildButtonRow() {
  addButton_ = NamedButton(this, QStringLiteral("添加(&A)"), "addButton");
  modifyButton_ = NamedButton(this, QStringLiteral("修改(&M)"), "modifyButton");
  deleteButton_ = NamedButton(this, QStringLiteral("删除(&D)"), "deleteButton");
  saveButton_ = NamedButton(this, QStringLiteral(" 保存(&S)"), "saveButton");
  cancelButton_ = NamedButton(this, QStringLiteral("取消(&C)"), "cancelButton");
  returnButton_ = NamedButton(this, QStringLiteral("返回(&B)"), "returnButton");
  return WidgetRow({addButton_, modifyButton_, deleteButton_, saveButton_, cancelButton_, returnButton_},
                   RowAlign::Spread);
}

void OperatorMaintenanceForm::buildGrid() {
  operatorGrid_ = new DataGrid(this);
  operatorGrid_->setObjectName(QStringLiteral("operatorGrid"));
  // StatusText and typeText are display columns that OperatorListRows adds; the stored Status and
  // type codes are not shown.
  operatorGrid_->setColumns({
      {QStringLiteral("OperatorName"), QStringLiteral("姓名"), 130},
      {QStringLiteral("Login"), QStringLiteral("帐号"), 110, {}, false, Qt::AlignCenter},
      {QStringLiteral("StatusText"), QStringLiteral("状态"), 94, {}, false, Qt::AlignCenter},
      {QStringLiteral("typeText"), QStringLiteral("权限"), 123, {}, false, Qt::AlignCenter},
  });
}

void OperatorMaintenanceForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Only a show the program asked for resets and reloads; a spontaneous show from the window
  // system, such as restoring a minimized window, keeps the boxes and any edit in progress.
  if (!e->spontaneous()) runUserAction([&] { FormShow(); });
}

void OperatorMaintenanceForm::keyPressEvent(QKeyEvent* e) {
  // Esc presses "取消(&C)"; it never closes the window.
  if (e->key() == Qt::Key_Escape) {
    runUserAction([&] { onCancelClicked(); });
    return;
  }
  QDialog::keyPressEvent(e);
}

bool OperatorMaintenanceForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  // Enter moves from account to name and from name to the status list. From the password boxes it
  // goes to 保存 while that button is enabled, else to 修改. The key is consumed in every case.
  if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
    if (watched == accountEdit_) nameEdit_->setFocus();
    else if (watched == nameEdit_) statusList_->setFocus();
    else (saveButton_->isEnabled() ? saveButton_ : modifyButton_)->setFocus();
    return true;
  }
  const QString text = key->text();
  // Keys without printable text, such as Backspace or the arrows, pass through untouched.
  if (text.isEmpty() || !text.at(0).isPrint()) return false;
  // Returning true drops the whole keystroke when any of its characters is refused, so the box
  // never receives it.
  if (watched == accountEdit_)
    for (QChar c : text)
      if (!IsAccountCharAllowed(c)) return true;
  if (watched == nameEdit_)
    for (QChar c : text)
      if (!IsNameCharAllowed(c)) return true;
  return false;
}

void OperatorMaintenanceForm::FormShow() {
  // Browse is set before the reload so that showCurrentRow, which does nothing while adding, fills
  // the boxes from the current row.
  editor_->setState(RecordEditor::State::Browse);
  clearBoxes();
  reloadList();
}

void OperatorMaintenanceForm::reloadList() {
  // The loader runs inside setRowsOrFail with kListError as its message, and the boxes then follow
  // whatever row is current.
  operatorGrid_->setRowsOrFail([] { return OperatorListRows(ListOperators(Db())); }, QString::fromUtf8(kListError));
  showCurrentRow();
}

void OperatorMaintenanceForm::showCurrentRow() {
  // A new operator being typed is not overwritten by a click in the list.
  if (editor_->adding()) return;
  const std::optional<Row> row = operatorGrid_->current();
  if (!row) return;
  nameEdit_->setText(row->text(QStringLiteral("OperatorName")));
  accountEdit_->setText(row->text(QStringLiteral("Login")));
  // Passwords are kept as hashes: the boxes stay empty, and empty boxes keep the password.
  passwordEdit_->clear();
  confirmEdit_->clear();
  // A Status of "1" selects 启用 (index 0), anything else 禁用; a type of "1" selects 管理员, anything
  // else 普通用户.
  statusList_->setCurrentIndex(IsEnabledText(row->value(QStringLiteral("Status"))) ? 0 : 1);
  rightsList_->setCurrentIndex(IsAdministratorText(row->value(QStringLiteral("type"))) ? 0 : 1);
}

void OperatorMaintenanceForm::clearBoxes() {
  for (QLineEdit* box : {accountEdit_, nameEdit_, passwordEdit_, confirmEdit_}) box->clear();
}

void OperatorMaintenanceForm::done(int result) {
  // The dialog closes only when the editor settles any pending add or change; otherwise the window
  // stays open.
  if (editor_->settle()) QDialog::done(result);
}

void OperatorMaintenanceForm::onAddClicked() {
  // Here a refusal is only shown, not failed with, and the edit area stays as it was.
  const QString refusal = AddRefusal(Actor());
  if (!refusal.isEmpty()) {
    ShowInfo(refusal);
    return;
  }
  clearBoxes();
  // The state changes after the boxes are cleared and before they are filled, so a grid click can
  // no longer overwrite the new entry.
  editor_->setState(RecordEditor::State::Adding);
  rightsList_->setCurrentIndex(1);  // a new account is an ordinary one unless chosen otherwise
  accountEdit_->setText(NextNumber(Db(), QStringLiteral("Login"), QStringLiteral("Operator"), 3));
  accountEdit_->setFocus();
}

void OperatorMaintenanceForm::onModifyClicked() {
  // With no current row no rule is checked, and the form still enters Changing.
  if (const std::optional<Row> row = operatorGrid_->current())
    FailIfRefused(ModifyRefusal(Actor(), row->text(QStringLiteral("Login")).trimmed()));
  // The state is set before showCurrentRow, which would return at once if the editor were still
  // adding, so the boxes show the chosen row.
  editor_->setState(RecordEditor::State::Changing);
  accountEdit_->setFocus();
  showCurrentRow();
}

void OperatorMaintenanceForm::onSaveClicked() {
  const QString account = accountEdit_->text().trimmed();
  const QString name = nameEdit_->text().trimmed();
  const QString password = passwordEdit_->text().trimmed();
  // Checks use trimmed text: an account of "12" fails and "123" passes. Password and confirmation
  // must match after trimming, and two empty boxes match.
  if (account.size() <= 2) FailWith(QStringLiteral("账号不能为空或小于三位"));
  if (name.isEmpty()) FailWith(QStringLiteral("姓名不能不能为空！"));
  if (password != confirmEdit_->text().trimmed()) FailWith(QStringLiteral("前后密码不一致！"));

  OperatorEdit edit;
  edit.Login = account;
  edit.OperatorName = name;
  // The lists map back by their displayed text: 启用 and 管理员 give 1, the other entries 0.
  edit.Status = StatusOfChoice(statusList_->currentText());
  edit.type = TypeOfChoice(rightsList_->currentText());

  if (editor_->adding()) {
    // Rights are checked again at save time against the store, since they may have changed after
    // 添加 was pressed.
    FailIfRefused(AddRefusal(Actor()));
    const bool exists = FailOnDbError(QString::fromUtf8(kListError), [&] { return OperatorExists(Db(), account); });
    if (exists) FailWith(QStringLiteral("帐号重复,请重新输入帐号！"));
    // The add path always stores a hash of the typed password.
    edit.passwordHash = HashPassword(password);
    FailOnDbError(QStringLiteral("增加操作员失败！"), [&] {
      LoggedChange(Db(), QString::fromUtf8(LoggedAction::kOperatorAdded), OperatorLogRecord(edit),
                   [&] { InsertOperator(Db(), edit); });
    });
  } else if (editor_->editing()) {
    // The stored row and the count of enabled administrators are read under one guard; both feed
    // UpdateRefusal.
    std::optional<OperatorRecord> stored;
    int administrators = 0;
    FailOnDbError(QString::fromUtf8(kListError), [&] {
      stored = FindOperator(Db(), account);
      administrators = CountEnabledAdministrators(Db());
    });
    if (!stored) FailWith(QStringLiteral(" 此帐号不存在,请重新输入帐号！"));
    // Example: with one enabled administrator, setting that account to 禁用 or 普通用户 is refused.
    FailIfRefused(UpdateRefusal(Actor(), *stored, edit, administrators));
    // Both boxes empty keep the stored password.
    if (!password.isEmpty()) edit.passwordHash = HashPassword(password);
    FailOnDbError(QStringLiteral("更新操作员信息时数据库出错！"), [&] {
      // The log text gains " 口令已改" only when a new hash is written.
      LoggedChange(Db(), QString::fromUtf8(LoggedAction::kOperatorChanged),
                   OperatorLogRecord(edit) + (edit.passwordHash.isEmpty() ? QString() : QStringLiteral(" 口令已改")),
                   [&] { UpdateOperator(Db(), edit); });
    });
  }
  // Also reached when the editor is neither adding nor editing; the form then just returns to
  // Browse and reloads.
  editor_->setState(RecordEditor::State::Browse);
  reloadList();
}

void OperatorMaintenanceForm::onDeleteClicked() {
  const OperatorRecord actor = Actor();
  // Only type 1 may delete; for anyone else the question is never asked.
  if (actor.type != 1) FailWith(QStringLiteral("你不是管理员，不能进行删除"));
  if (const std::optional<Row> row = operatorGrid_->current()) {
    const QString account = row->text(QStringLiteral("Login")).trimmed();
    std::optional<OperatorRecord> target;
    int administrators = 0;
    // Both reads share one guard; the count lets DeleteRefusal protect the last enabled
    // administrator.
    FailOnDbError(QString::fromUtf8(kListError), [&] {
      target = FindOperator(Db(), row->text(QStringLiteral("Login")));
      administrators = CountEnabledAdministrators(Db());
    });
    if (target) {
      // The refusal compares the trimmed grid account with the actor's, so the current operator
      // cannot delete their own row.
      target->Login = account;
      FailIfRefused(DeleteRefusal(actor, *target, administrators));
    }
    // The question defaults to No, and answering No leaves the table unchanged.
    if (AskYesNoDefaultNoFmt(QStringLiteral("您真的要删除操作员%s吗？"), {account})) {
      FailOnDbError(QStringLiteral("删除操作员信息时数据库出错！"), [&] {
        LoggedChange(Db(), QString::fromUtf8(LoggedAction::kOperatorDeleted), account,
                     [&] { DeleteOperator(Db(), row->text(QStringLiteral("Login"))); });
      });
    }
  }
  // The list reloads whether or not anything was deleted.
  reloadList();
}

void OperatorMaintenanceForm::onCancelClicked() {
  // The boxes are not refilled from the current row here; they stay empty until the grid's row
  // changes or 修改 is pressed.
  clearBoxes();
  editor_->setState(RecordEditor::State::Browse);
}
