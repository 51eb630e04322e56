/*
 * Runs the login. Each showing reloads the account list and resets the attempt count, choosing an
 * account updates the empty-password note, and 确定 checks the account and password through
 * CheckOperatorLogin, storing the result in CurrentOperator. The window has no close box and
 * ignores Escape; it is left by a passed login, by 退 出 or by the fourth try, and the last two set
 * the flag the caller reads as a request to end the program.
 */
#include "operators/login_form.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include "data/data_module.h"
#include "data/messages.h"
#include "data/user_action.h"
#include "operators/operator_login.h"
#include "operators/operator_store.h"
#include "data/password_hash.h"
#include "widgets/background_read.h"
#include "widgets/password_box.h"
#include "widgets/pictures.h"

LoginForm::LoginForm(QWidget* parent) : QDialog(parent), noteCheck_(new BackgroundRead(this)) {
  setObjectName(QStringLiteral("LoginForm"));
  setWindowTitle(QStringLiteral("登录"));
  // A dialog border without any border icons: leaving goes through "退 出".
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setFixedSize(323, 165);

  auto* picture = new QLabel(this);
  picture->setPixmap(LoginPicture(QSize(96, 120)));
  picture->setFixedSize(96, 120);

  note_ = new QLabel(QStringLiteral("注:初始密码为空"), this);
  note_->setObjectName(QStringLiteral("emptyPasswordNote"));
  auto* userLabel = new QLabel(QStringLiteral("用  户"), this);
  accountBox_ = new QComboBox(this);
  accountBox_->setObjectName(QStringLiteral("accountBox"));
  accountBox_->setEditable(false);
  auto* passLabel = new QLabel(QStringLiteral("口  令"), this);
  passwordEdit_ = new QLineEdit(this);
  passwordEdit_->setObjectName(QStringLiteral("passwordEdit"));
  MakePasswordBox(passwordEdit_);
  okButton_ = new QPushButton(QStringLiteral("确 定"), this);
  // 确 定 is the default button, so Enter in the password box submits the login.
  okButton_->setDefault(true);
  okButton_->setAutoDefault(true);
  exitButton_ = new QPushButton(QStringLiteral("退 出"), this);
  exitButton_->setAutoDefault(false);

  auto* grid = new QGridLayout(this);
  grid->addWidget(picture, 0, 0, 4, 1);
  grid->addWidget(note_, 0, 1, 1, 2);
  grid->addWidget(userLabel, 1, 1);
  grid->addWidget(accountBox_, 1, 2);
  grid->addWidget(passLabel, 2, 1);
  grid->addWidget(passwordEdit_, 2, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(okButton_);
  buttons->addWidget(exitButton_);
  grid->addLayout(buttons, 3, 1, 1, 2);

  connectAction(accountBox_, &QComboBox::currentIndexChanged, this, &LoginForm::showPasswordNote);
  connectAction(okButton_, &QPushButton::clicked, this, &LoginForm::onOkClicked);
  connect(exitButton_, &QPushButton::clicked, this, &LoginForm::onExitClicked);
}

void LoginForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  runUserAction([&] { onOpened(); });
}

void LoginForm::keyPressEvent(QKeyEvent* e) {
  // There is no close box; Escape must not leave the login by the back door.
  if (e->key() == Qt::Key_Escape) return;
  QDialog::keyPressEvent(e);
}

void LoginForm::onOpened() {
  attempts_ = 0;
  {
    // The list shows account and name ("001 管理员"); the account is the item's data.
    const QSignalBlocker quiet(accountBox_);
    accountBox_->clear();
    for (const Row& r : ListOperators(Db())) {
      const QString login = r.text(QStringLiteral("Login")).trimmed();
      const QString name = r.text(QStringLiteral("OperatorName")).trimmed();
      accountBox_->addItem(name.isEmpty() ? login : login + QLatin1Char(' ') + name, login);
    }
    if (accountBox_->count() > 0) accountBox_->setCurrentIndex(0);
  }
  showPasswordNote();
  passwordEdit_->setFocus();
}

void LoginForm::onOkClicked() {
  // The count goes up before the check, so clicks one to three are checked and the fourth ends the
  // program without checking, whatever was typed. A refused check leaves through FailWith before
  // accept(), so CurrentOperator is set here only by a check that passed.
  ++attempts_;
  if (attempts_ > 3) {
    ShowWarning(QStringLiteral("你已经错误登录三次"));
    endProgram_ = true;
    reject();
    return;
  }
  CurrentOperator = CheckOperatorLogin(Db(), accountBox_->currentData().toString(), passwordEdit_->text());
  accept();
}

void LoginForm::showPasswordNote() {
  // The note helps only while the chosen account still has the empty first password.
  const QString login = accountBox_->currentData().toString();
  std::optional<OperatorRecord> op;
  if (!login.isEmpty()) op = FindOperator(Db(), login);
  // Cancelling first drops a hash check still running for the previously chosen account, so its
  // late answer cannot show the note for this one.
  noteCheck_->cancel();
  note_->setVisible(false);
  if (!op) return;
  const QString stored = op->PWD;
  // A stored value that is not a hash is compared at once; the background check is needed only for
  // hashes.
  if (!IsPasswordHash(stored.trimmed())) {
    note_->setVisible(VerifyPassword(QString(), stored));
    return;
  }
  // Checking a hash takes a noticeable moment: the window opens at once, the note follows.
  noteCheck_->compute<bool>([stored] { return VerifyPassword(QString(), stored); },
                            [this](const std::optional<bool>& empty) { note_->setVisible(empty.value_or(false)); });
}

void LoginForm::waitForPasswordNote() { noteCheck_->wait(); }

void LoginForm::onExitClicked() {
  // Both ways out by rejection set this flag; the dialog's result alone does not say whether the
  // program must end.
  endProgram_ = true;
  reject();
}
