/*
 * Asks for a child's number in a modal dialog, or a name or initials through the finder button,
 * and on 确定 looks the child up in the database. The found row is kept in child_ for the caller to
 * read once exec returns. exec clears both the box and child_ before each showing.
 */
#include "growth/examination_number_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "children/child_picker_dialog.h"
#include "data/data_module.h"
#include "data/messages.h"
#include "data/user_action.h"
#include "growth/growth_store.h"

ExaminationNumberDialog::ExaminationNumberDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("体检"));
  setModal(true);
  numberBox_ = new QLineEdit(this);
  numberBox_->setObjectName(QStringLiteral("numberBox"));
  numberBox_->setMaxLength(50);
  auto* ok = new QPushButton(QStringLiteral("确定(&O)"), this);
  auto* cancel = new QPushButton(QStringLiteral("取消"), this);
  ok->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("请输入幼儿编号"), this));
  auto* numberRow = new QHBoxLayout;
  numberRow->addWidget(numberBox_, 1);
  numberRow->addWidget(MakeChildFinderButton(numberBox_, this));
  layout->addLayout(numberRow);
  layout->addWidget(new QLabel(QStringLiteral("(也可输入姓名或拼音首字母)"), this));
  layout->addLayout(buttons);
  connectAction(ok, &QPushButton::clicked, this, &ExaminationNumberDialog::onOkClicked);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Resetting here means a cancelled run leaves child_ empty instead of holding an earlier pick.
int ExaminationNumberDialog::exec() {
  numberBox_->clear();
  child_.reset();
  numberBox_->setFocus();
  return QDialog::exec();
}

void ExaminationNumberDialog::onOkClicked() {
  // When resolving the box fails, accept is never reached, so the dialog stays open for another
  // try.
  if (!ResolveChildNumberBox(numberBox_)) return;
  const QString number = numberBox_->text().trimmed();
  std::optional<Row> row;
  // A blank number skips the query, so row stays empty and reaches the 无此编号 message.
  if (!number.isEmpty())
    row = FailOnDbError(QStringLiteral("打开数据库出错!"), [&] { return ChildByNumber(Db(), number); });
  if (!row) FailWith(QStringLiteral("无此编号!"));
  child_ = row;
  accept();
}
