#include "children/leave_form.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <memory>

#include "children/child_rules.h"
#include "children/child_store.h"
#include "data/clock.h"
#include "data/data_module.h"
#include "data/messages.h"
#include "export/print_preview.h"
#include "export/report_template.h"

namespace {
const char* const kUpdateFailed = "更新幼儿信息时数据库出错！";
}  // namespace

TLeaveFrm::TLeaveFrm(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("幼儿升班和转园"));
  setModal(true);
  resize(520, 260);
  auto* choice = new QGroupBox(this);
  promoteClassRadio_ = new QRadioButton(QStringLiteral("选择升班"), choice);
  promoteAllRadio_ = new QRadioButton(QStringLiteral("全部升班"), choice);
  transferRadio_ = new QRadioButton(QStringLiteral("转园"), choice);
  auto* choiceLayout = new QHBoxLayout(choice);
  for (QRadioButton* r : {promoteClassRadio_, promoteAllRadio_, transferRadio_}) choiceLayout->addWidget(r);

  numberLabel_ = new QLabel(QStringLiteral("幼  儿  编  号  "), this);
  numberEdit_ = new QLineEdit(this);
  numberEdit_->setObjectName(QStringLiteral("numberEdit"));
  numberEdit_->setMaxLength(kChildNumberWidth);
  classLabel_ = new QLabel(QStringLiteral("班  级  类  别"), this);
  classBox_ = new QComboBox(this);  // a list that takes only its own items
  classBox_->setObjectName(QStringLiteral("classBox"));
  classBox_->addItems(ClassCategories());
  classBox_->addItem(QString());
  classBox_->setMaxVisibleItems(20);
  kindergartenLabel_ = new QLabel(QStringLiteral("转到幼儿园名称 "), this);
  kindergartenEdit_ = new QLineEdit(this);
  kindergartenEdit_->setObjectName(QStringLiteral("kindergartenEdit"));
  kindergartenEdit_->setMaxLength(50);
  numberLabel_->setBuddy(numberEdit_);
  classLabel_->setBuddy(classBox_);
  kindergartenLabel_->setBuddy(kindergartenEdit_);

  runButton_ = new QPushButton(QStringLiteral("确定(&O)"), this);
  closeButton_ = new QPushButton(QStringLiteral("返回(&B)"), this);
  runButton_->setAutoDefault(false);
  closeButton_->setAutoDefault(false);

  auto* fields = new QGridLayout;
  fields->addWidget(numberLabel_, 0, 0);
  fields->addWidget(numberEdit_, 0, 1);
  fields->addWidget(classLabel_, 1, 0);
  fields->addWidget(classBox_, 1, 1);
  fields->addWidget(kindergartenLabel_, 2, 0);
  fields->addWidget(kindergartenEdit_, 2, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(runButton_);
  buttons->addWidget(closeButton_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(choice);
  layout->addLayout(fields);
  layout->addStretch();
  layout->addLayout(buttons);

  for (QRadioButton* r : {promoteClassRadio_, promoteAllRadio_, transferRadio_})
    connect(r, &QRadioButton::toggled, this, [this] { onChoiceChanged(); });
  connect(runButton_, &QPushButton::clicked, this, [this] { runUserAction([&] { onRunClicked(); }); });
  connect(closeButton_, &QPushButton::clicked, this, &QDialog::reject);
  promoteClassRadio_->setChecked(true);
  onChoiceChanged();
}

void TLeaveFrm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!e->spontaneous()) onOpened();
}

void TLeaveFrm::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) return;  // a working window never closes on Escape
  QDialog::keyPressEvent(e);
}

void TLeaveFrm::onOpened() {
  numberEdit_->clear();
  kindergartenEdit_->clear();
  promoteClassRadio_->setChecked(true);
  onChoiceChanged();
}

void TLeaveFrm::done(int result) {
  runUserAction([&] {
    try {
      ResetPromotedChildren(Db());
    } catch (const DbError&) {
      FailWith(QString::fromUtf8(kUpdateFailed));
    }
  });
  QDialog::done(result);
}

void TLeaveFrm::onChoiceChanged() {
  const bool chosenClass = promoteClassRadio_->isChecked();
  const bool transfer = transferRadio_->isChecked();
  numberEdit_->setEnabled(chosenClass || transfer);
  numberLabel_->setEnabled(chosenClass || transfer);
  classBox_->setEnabled(chosenClass);
  classLabel_->setEnabled(chosenClass);
  kindergartenEdit_->setEnabled(transfer);
  kindergartenLabel_->setEnabled(transfer);
}

void TLeaveFrm::onRunClicked() {
  if (promoteClassRadio_->isChecked())
    promoteChosenClass();
  else if (promoteAllRadio_->isChecked())
    promoteWholeKindergarten();
  else
    transferChild();
}

void TLeaveFrm::promoteChosenClass() {
  // An empty box means the whole class; a typed number matches only itself.
  const QString number = numberEdit_->text().trimmed();
  const QString chosen = classBox_->currentText();
  if (chosen.isEmpty()) FailWith(QStringLiteral("班级类别不能为空"));
  Rows found;
  try {
    found = ChildrenWith(Db(), number, chosen);
  } catch (const DbError&) {
    FailWith(QStringLiteral("数据库连接出错,请检查网络"));
  }
  if (found.empty()) FailWith(QStringLiteral("不存在此条件信息!"));
  const QString target = PromotedClass(chosen);
  if (!target.isEmpty()) {
    try {
      PromoteClass(Db(), number, chosen, target);
    } catch (const DbError&) {
      FailWith(QString::fromUtf8(kUpdateFailed));
    }
    ShowInfo(QStringLiteral("升园成功！"));
    return;
  }
  ShowInfo(QStringLiteral("大班不能升班,只能离园！"));
  try {
    LeaveClass(Db(), number, chosen);
  } catch (const DbError&) {
    FailWith(QString::fromUtf8(kUpdateFailed));
  }
  ShowInfo(QStringLiteral("大班离园成功！"));
}

void TLeaveFrm::promoteWholeKindergarten() {
  if (!IsPromotionMonth(Today()) &&
      !AskYesNo(QStringLiteral("现在的时间不是9月,您真的要执行幼儿升班操作吗？")))
    return;
  if (!AskYesNo(QStringLiteral("执行此操作，所有幼儿的班级类别都将改变,执行幼儿升班操作吗？"))) return;
  ShowInfo(QStringLiteral("如果以前大班有儿童不能升班,只能离园！"));
  try {
    PromoteWholeKindergarten(Db());
  } catch (const DbError&) {
    FailWith(QString::fromUtf8(kUpdateFailed));
  }
  ShowInfo(QStringLiteral("全部升园成功！"));
}

void TLeaveFrm::transferChild() {
  const QString number = numberEdit_->text().trimmed();
  if (number.isEmpty()) FailWith(QStringLiteral("编号不能为空"));
  Rows found;
  try {
    found = ChildrenWith(Db(), number, QString());
  } catch (const DbError&) {
    FailWith(QStringLiteral("数据库连接出错,请检查网络"));
  }
  if (found.empty()) FailWith(QStringLiteral("不存在此小朋友信息!"));
  try {
    TransferChild(Db(), number);
  } catch (const DbError&) {
    FailWith(QString::fromUtf8(kUpdateFailed));
  }
  if (AskYesNo(QStringLiteral("您要打印转园介绍单吗？"))) {
    Rows child;
    try {
      child = ChildrenWith(Db(), number, QString());
    } catch (const DbError&) {
      FailWith(QString::fromUtf8(kUpdateFailed));
    }
    auto letter = std::make_shared<ReportTemplate>();
    LoadReportOrFail(*letter, QStringLiteral("转园单"), QStringLiteral("Memo13"),
                     kindergartenEdit_->text().trimmed() + QStringLiteral(":"));
    letter->setRows(std::move(child));
    PreviewOptions options;
    options.caption = QStringLiteral("转园单");
    ShowPrintPreview(letter, options, this);
  }
  ShowInfo(QStringLiteral("转园成功！"));
}
