/*
 * Runs the change-password dialog for the logged-in operator. Enter walks the three password boxes
 * to 确定, and the confirm handler checks the old password against the store, writes the new hash
 * with a log entry and then updates CurrentOperator. The boxes are cleared on each
 * program-initiated show. After a success the dialog stays open until 取消.
 */
#include "operators/password_change_form.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

#include "data/data_module.h"
#include "data/messages.h"
#include "data/operation_log.h"
#include "data/user_action.h"
#include "operators/operator_store.h"
#include "data/password_hash.h"
#include "widgets/password_box.h"

PasswordChangeForm::PasswordChangeForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("PasswordChangeForm"));
  setWindowTitle(QStringLiteral("修改密码"));
  setModal(true);
  // Each box hides its text and takes this dialog as its event filter for the Enter walk.
  auto makeBox = [this](const char* name) {
    auto* box = new QLineEdit(this);
    box->setObjectName(QString::fromLatin1(name));
    MakePasswordBox(box);
    box->installEventFilter(this);
    return box;
  };
  oldPasswordEdit_ = makeBox("oldPasswordEdit");
  newPasswordEdit_ = makeBox("newPasswordEdit");
  confirmEdit_ = makeBox("confirmEdit");
  confirmButton_ = new QPushButton(QStringLiteral("确定(&O)"), this);
  confirmButton_->setAutoDefault(false);
  // Enter walks the boxes to 确定 (eventFilter); there it must press it.
  confirmButton_->setDefault(true);
  cancelButton_ = new QPushButton(QStringLiteral("取消(&C)"), this);
  cancelButton_->setAutoDefault(false);

  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(QStringLiteral("原密码："), this), 0, 0);
  grid->addWidget(oldPasswordEdit_, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("新密码："), this), 1, 0);
  grid->addWidget(newPasswordEdit_, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("新密码确认："), this), 2, 0);
  grid->addWidget(confirmEdit_, 2, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(confirmButton_);
  buttons->addWidget(cancelButton_);
  grid->addLayout(buttons, 3, 0, 1, 2);
  grid->setRowStretch(4, 1);  // a taller window keeps the lines together

  connectAction(confirmButton_, &QPushButton::clicked, this, &PasswordChangeForm::onConfirmClicked);
  connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
}

void PasswordChangeForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Only a program-initiated show clears the boxes; restoring a minimized window keeps what was
  // typed.
  if (!e->spontaneous()) FormShow();
}

bool PasswordChangeForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      if (watched == oldPasswordEdit_) newPasswordEdit_->setFocus();
      else if (watched == newPasswordEdit_) confirmEdit_->setFocus();
      else confirmButton_->setFocus();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void PasswordChangeForm::FormShow() {
  oldPasswordEdit_->clear();
  newPasswordEdit_->clear();
  confirmEdit_->clear();
  oldPasswordEdit_->setFocus();
}

void PasswordChangeForm::onConfirmClicked() {
  // The stored hash of now, so that a second change in one run takes the new password.
  const std::optional<OperatorRecord> stored =
      FailOnDbError(QStringLiteral("修改密码时数据库服务出错!"), [] { return FindOperator(Db(), CurrentOperator.Login); });
  // A missing account fails the same way as a wrong old password, and the old password reaches
  // VerifyPassword untrimmed.
  if (!stored || !VerifyPassword(oldPasswordEdit_->text(), stored->PWD)) FailWith(QStringLiteral("原密码输入错误!"));
  // New password and confirmation are compared as typed but hashed trimmed: " x" twice stores the
  // hash of "x", while "x " against "x" is refused.
  if (newPasswordEdit_->text() != confirmEdit_->text()) FailWith(QStringLiteral("新密码输入错误,请重新输入!"));
  const QString hash = HashPassword(newPasswordEdit_->text().trimmed());
  FailOnDbError(QStringLiteral("修改密码时数据库服务出错!"), [&] {
    LoggedChange(Db(), QString::fromUtf8(LoggedAction::kPasswordChanged), CurrentOperator.Login,
                 [&] { SetOperatorPassword(Db(), CurrentOperator.Login, hash); });
  });
  // CurrentOperator changes only after the store write and its log entry.
  CurrentOperator.PWD = hash;
  ShowInfo(QStringLiteral("修改密码成功！"));
}
