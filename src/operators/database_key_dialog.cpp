/*
 * Lets an administrator replace the database key. Showing the dialog clears both key boxes,
 * proposes a backup folder and states whether the built-in password is in use. 修改 checks the two
 * entries, asks for confirmation, then hands the key, its confirmation and the folder to
 * ChangeDatabaseKey, whose returned archive feeds the closing message. Browsing only fills the
 * folder box; nothing is written until 修改 is confirmed.
 */
#include "operators/database_key_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

#include "data/backup_archive.h"
#include "data/database_key.h"
#include "data/messages.h"
#include "data/settings.h"
#include "data/user_action.h"
#include "widgets/password_box.h"
#include "widgets/working_window.h"

namespace {
// The folder of the last backup, else the home folder: never the data folder.
QString ProposedBackupFolder() {
  // An empty stored path, or one whose folder has since gone, falls through to the home folder.
  const QString last = ReadLastBackupPath();
  if (!last.isEmpty() && QFileInfo(QFileInfo(last).absolutePath()).isDir())
    return QDir::toNativeSeparators(QFileInfo(last).absolutePath());
  return QDir::toNativeSeparators(QDir::homePath());
}
}  // namespace

DatabaseKeyDialog::DatabaseKeyDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("DatabaseKeyDialog"));
  setWindowTitle(QStringLiteral("数据库密码"));
  setModal(true);
  KeepOpenOnEscape(this);

  stateLabel_ = new QLabel(this);
  stateLabel_->setObjectName(QStringLiteral("stateLabel"));
  stateLabel_->setWordWrap(true);
  auto* note = new QLabel(QStringLiteral("数据库、备份和所有副本都用这个密码加密。修改前先把数据库备份到下面的文件夹；\n"
                                         "请把新密码记在安全的地方：没有它，数据库和以后的备份都无法打开。"),
                          this);
  note->setWordWrap(true);
  keyEdit_ = new QLineEdit(this);
  keyEdit_->setObjectName(QStringLiteral("keyEdit"));
  confirmEdit_ = new QLineEdit(this);
  confirmEdit_->setObjectName(QStringLiteral("confirmEdit"));
  // Both boxes get the same 64-character limit and the same password-box setup, so the
  // confirmation can always hold whatever the key box holds.
  for (QLineEdit* box : {keyEdit_, confirmEdit_}) {
    box->setMaxLength(64);
    MakePasswordBox(box);
  }
  folderEdit_ = new QLineEdit(this);
  folderEdit_->setObjectName(QStringLiteral("folderEdit"));
  browseButton_ = new QPushButton(QStringLiteral("浏览…"), this);
  changeButton_ = new QPushButton(QStringLiteral("修改"), this);
  closeButton_ = new QPushButton(QStringLiteral("返回"), this);
  // No button is auto-default, so Enter in a password box presses neither 修改 nor 返回.
  for (QPushButton* b : {browseButton_, changeButton_, closeButton_}) b->setAutoDefault(false);

  auto* grid = new QGridLayout(this);
  grid->addWidget(stateLabel_, 0, 0, 1, 3);
  grid->addWidget(note, 1, 0, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("新密码："), this), 2, 0);
  grid->addWidget(keyEdit_, 2, 1, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("新密码确认："), this), 3, 0);
  grid->addWidget(confirmEdit_, 3, 1, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("先备份到："), this), 4, 0);
  grid->addWidget(folderEdit_, 4, 1);
  grid->addWidget(browseButton_, 4, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(changeButton_);
  buttons->addWidget(closeButton_);
  grid->addLayout(buttons, 6, 0, 1, 3);
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(5, 1);  // a taller window keeps the lines together, the buttons at the foot
  resize(520, 230);

  connectAction(changeButton_, &QPushButton::clicked, this, &DatabaseKeyDialog::onChangeClicked);
  connectAction(browseButton_, &QPushButton::clicked, this, &DatabaseKeyDialog::onBrowseClicked);
  connect(closeButton_, &QPushButton::clicked, this, &QDialog::reject);
}

void DatabaseKeyDialog::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // A spontaneous show comes from the window system, such as restoring a minimized window;
  // returning keeps what the user typed, and only a show by the program resets the boxes.
  if (e->spontaneous()) return;
  keyEdit_->clear();
  confirmEdit_->clear();
  folderEdit_->setText(ProposedBackupFolder());
  stateLabel_->setText(UsesDefaultDatabasePassword() ? QStringLiteral("数据库现在使用默认密码（随程序公开，起不到保护作用）。")
                                                     : QStringLiteral("数据库现在使用自己的密码。"));
  keyEdit_->setFocus();
}

// A cancelled folder choice returns an empty string and leaves the box as it was.
void DatabaseKeyDialog::onBrowseClicked() {
  const QString chosen = QFileDialog::getExistingDirectory(this, QStringLiteral("选择备份文件夹"), folderEdit_->text());
  if (!chosen.isEmpty()) folderEdit_->setText(QDir::toNativeSeparators(chosen));
}

void DatabaseKeyDialog::onChangeClicked() {
  // The rule is checked before the question, so a key it refuses never reaches the confirmation;
  // ChangeDatabaseKey receives both entries again.
  const QString refusal = DatabaseKeyRefusal(keyEdit_->text(), confirmEdit_->text());
  if (!refusal.isEmpty()) FailWith(refusal);
  if (!AskYesNoDefaultNo(QStringLiteral("修改数据库密码前会先备份数据库。确定要修改数据库密码吗？"))) return;
  const QString archive = ChangeDatabaseKey(keyEdit_->text(), confirmEdit_->text(), folderEdit_->text());
  // The typed key is cleared at once, and the state line is set without reading the database
  // again.
  keyEdit_->clear();
  confirmEdit_->clear();
  stateLabel_->setText(QStringLiteral("数据库现在使用自己的密码。"));
  ShowInfo(DatabaseKeyChangedText(archive));
}
