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
#include "widgets/password_box.h"
#include "widgets/pictures.h"

LoginForm::LoginForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("LoginForm"));
  setWindowTitle(QStringLiteral("登录"));
  // A dialog border without any border icons: leaving goes through "退 出".
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setFixedSize(323, 165);

  auto* picture = new QLabel(this);
  picture->setPixmap(LoginPicture(QSize(96, 120)));
  picture->setFixedSize(96, 120);

  auto* note = new QLabel(QStringLiteral("注:初始密码为空"), this);
  auto* userLabel = new QLabel(QStringLiteral("用  户"), this);
  usercombo = new QComboBox(this);
  usercombo->setObjectName(QStringLiteral("usercombo"));
  usercombo->setEditable(false);
  auto* passLabel = new QLabel(QStringLiteral("口  令"), this);
  oppass = new QLineEdit(this);
  oppass->setObjectName(QStringLiteral("oppass"));
  MakePasswordBox(oppass);
  Button1 = new QPushButton(QStringLiteral("确 定"), this);
  Button1->setDefault(true);
  Button1->setAutoDefault(true);
  Button2 = new QPushButton(QStringLiteral("退 出"), this);
  Button2->setAutoDefault(false);

  auto* grid = new QGridLayout(this);
  grid->addWidget(picture, 0, 0, 4, 1);
  grid->addWidget(note, 0, 1, 1, 2);
  grid->addWidget(userLabel, 1, 1);
  grid->addWidget(usercombo, 1, 2);
  grid->addWidget(passLabel, 2, 1);
  grid->addWidget(oppass, 2, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  grid->addLayout(buttons, 3, 1, 1, 2);

  connectAction(Button1, &QPushButton::clicked, this, &LoginForm::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &LoginForm::Button2Click);
}

void LoginForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  runUserAction([&] { FormShow(); });
}

void LoginForm::keyPressEvent(QKeyEvent* e) {
  // There is no close box; Escape must not leave the login by the back door.
  if (e->key() == Qt::Key_Escape) return;
  QDialog::keyPressEvent(e);
}

void LoginForm::FormShow() {
  attempts_ = 0;
  usercombo->clear();
  usercombo->addItems(ListOperatorLogins(Db()));
  if (usercombo->count() > 0) usercombo->setCurrentIndex(0);
  oppass->setFocus();
}

void LoginForm::Button1Click() {
  ++attempts_;
  if (attempts_ > 3) {
    ShowWarning(QStringLiteral("你已经错误登录三次"));
    endProgram_ = true;
    reject();
    return;
  }
  CurrentOperator = CheckOperatorLogin(Db(), usercombo->currentText(), oppass->text());
  accept();
}

void LoginForm::Button2Click() {
  endProgram_ = true;
  reject();
}
