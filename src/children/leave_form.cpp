/*
 * Runs the dialog for class promotion, whole-kindergarten promotion and transfer. Three radio
 * buttons choose the action; onChoiceChanged enables only the inputs that action reads, and
 * onRunClicked dispatches to promoteChosenClass, promoteWholeKindergarten or transferChild, which
 * write through LoggedChange inside FailOnDbError. Promotions leave moved children at status 3
 * while the dialog is open; done, through which the dialog closes, calls ResetPromotedChildren so
 * they return to status 1. A show requested by the program resets the inputs through onOpened.
 */
#include "children/leave_form.h"

#include "children/child_picker_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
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
#include "data/operation_log.h"
#include "data/user_action.h"
#include "export/print_preview.h"
#include "export/report_template.h"
#include "widgets/working_window.h"

namespace {
const char* const kUpdateFailed = "更新幼儿信息时数据库出错！";
}  // namespace

LeaveForm::LeaveForm(QWidget* parent) : QDialog(parent) {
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
  // The number box takes at most kChildNumberWidth characters, the register's four-digit width.
  numberEdit_->setMaxLength(kChildNumberWidth);
  classLabel_ = new QLabel(QStringLiteral("班  级  类  别"), this);
  classBox_ = new QComboBox(this);  // a list that takes only its own items
  classBox_->setObjectName(QStringLiteral("classBox"));
  classBox_->addItems(ClassCategories());
  // The empty last item lets the box show no class; promoteChosenClass refuses an empty choice.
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
  // Neither button becomes the default when focused, so pressing Enter in a box does not run or
  // close the dialog.
  runButton_->setAutoDefault(false);
  closeButton_->setAutoDefault(false);

  auto* fields = new QGridLayout;
  fields->addWidget(numberLabel_, 0, 0);
  fields->addWidget(numberEdit_, 0, 1);
  childFinder_ = MakeChildFinderButton(numberEdit_, this);
  fields->addWidget(childFinder_, 0, 2);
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
  connectAction(runButton_, &QPushButton::clicked, this, &LeaveForm::onRunClicked);
  connect(closeButton_, &QPushButton::clicked, this, &QDialog::reject);
  // Checking the first button emits toggled, and onChoiceChanged is also called directly so the
  // enabled inputs are set in any case.
  promoteClassRadio_->setChecked(true);
  onChoiceChanged();
  KeepOpenOnEscape(this);
}

void LeaveForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Spontaneous show events come from the window system, such as restoring a minimised window;
  // only shows requested by the program reset the form.
  if (!e->spontaneous()) onOpened();
}

void LeaveForm::onOpened() {
  numberEdit_->clear();
  kindergartenEdit_->clear();
  promoteClassRadio_->setChecked(true);
  // setChecked emits toggled only when the state changes, so the direct call sets the inputs when
  // 选择升班 was already checked.
  onChoiceChanged();
}

void LeaveForm::done(int result) {
  // Runs for every result, accepted or rejected: children promoted to status 3 during this session
  // return to status 1 before the dialog closes.
  runUserAction([&] { FailOnDbError(QString::fromUtf8(kUpdateFailed), [&] { ResetPromotedChildren(Db()); }); });
  QDialog::done(result);
}

void LeaveForm::onChoiceChanged() {
  const bool chosenClass = promoteClassRadio_->isChecked();
  const bool transfer = transferRadio_->isChecked();
  // The number box serves 选择升班 (one child, or the whole class when empty) and 转园; the class box
  // only 选择升班; the kindergarten name only 转园.
  numberEdit_->setEnabled(chosenClass || transfer);
  numberLabel_->setEnabled(chosenClass || transfer);
  childFinder_->setEnabled(chosenClass || transfer);
  classBox_->setEnabled(chosenClass);
  classLabel_->setEnabled(chosenClass);
  kindergartenEdit_->setEnabled(transfer);
  kindergartenLabel_->setEnabled(transfer);
}

void LeaveForm::onRunClicked() {
  // 全部升班 reads no number; for the other two actions ResolveChildNumberBox must return true first,
  // otherwise nothing runs.
  if (!promoteAllRadio_->isChecked() && !ResolveChildNumberBox(numberEdit_)) return;
  if (promoteClassRadio_->isChecked())
    promoteChosenClass();
  else if (promoteAllRadio_->isChecked())
    promoteWholeKindergarten();
  else
    transferChild();
}

namespace {
// "0012 小1班 → 中1班", or the whole class when no number was typed.
QString ClassChangeRecord(const QString& number, const QString& from, const QString& to) {
  // Number "0012", from "小1", to "中1" gives "0012 小1 → 中1"; an empty number gives "小1 → 中1"; an
  // empty target, as for leaving, gives just "小1".
  const QString who = number.isEmpty() ? from : QStringLiteral("%1 %2").arg(number, from);
  return to.isEmpty() ? who : QStringLiteral("%1 → %2").arg(who, to);
}
}  // namespace

void LeaveForm::promoteChosenClass() {
  // An empty box means the whole class; a typed number matches only itself.
  const QString number = numberEdit_->text().trimmed();
  // The text is the category code itself, such as "小1"; the empty item gives an empty text.
  const QString chosen = classBox_->currentText();
  if (chosen.isEmpty()) FailWith(QStringLiteral("班级类别不能为空"));
  const Rows found =
      FailOnDbError(QStringLiteral("数据库连接出错,请检查网络"), [&] { return ChildrenWith(Db(), number, chosen); });
  if (found.empty()) FailWith(QStringLiteral("不存在此条件信息!"));
  // PromotedClass is empty for grade 大, so "大3" takes the leave branch below while "中3" moves to
  // "大3".
  const QString target = PromotedClass(chosen);
  if (!target.isEmpty()) {
    FailOnDbError(QString::fromUtf8(kUpdateFailed), [&] {
      LoggedChange(Db(), QString::fromUtf8(LoggedAction::kPromotion), ClassChangeRecord(number, chosen, target),
                   [&] { PromoteClass(Db(), number, chosen, target); });
    });
    ShowInfo(QStringLiteral("升园成功！"));
    return;
  }
  ShowInfo(QStringLiteral("大班不能升班,只能离园！"));
  FailOnDbError(QString::fromUtf8(kUpdateFailed), [&] {
    LoggedChange(Db(), QString::fromUtf8(LoggedAction::kLeave), ClassChangeRecord(number, chosen, QString()),
                 [&] { LeaveClass(Db(), number, chosen); });
  });
  ShowInfo(QStringLiteral("大班离园成功！"));
}

void LeaveForm::promoteWholeKindergarten() {
  // Outside September a first question must be answered yes; the second question is asked in every
  // month, and both default to no.
  if (!IsPromotionMonth(Today()) &&
      !AskYesNoDefaultNo(QStringLiteral("现在的时间不是9月,您真的要执行幼儿升班操作吗？")))
    return;
  if (!AskYesNoDefaultNo(QStringLiteral("执行此操作，所有幼儿的班级类别都将改变,执行幼儿升班操作吗？"))) return;
  ShowInfo(QStringLiteral("如果以前大班有儿童不能升班,只能离园！"));
  FailOnDbError(QString::fromUtf8(kUpdateFailed), [&] {
    // The log holds one entry with the text 全园 for the whole run.
    LoggedChange(Db(), QString::fromUtf8(LoggedAction::kPromotion), QStringLiteral("全园"),
                 [&] { PromoteWholeKindergarten(Db()); });
  });
  ShowInfo(QStringLiteral("全部升园成功！"));
}

void LeaveForm::transferChild() {
  const QString number = numberEdit_->text().trimmed();
  if (number.isEmpty()) FailWith(QStringLiteral("编号不能为空"));
  const Rows found =
      FailOnDbError(QStringLiteral("数据库连接出错,请检查网络"), [&] { return ChildrenWith(Db(), number, QString()); });
  if (found.empty()) FailWith(QStringLiteral("不存在此小朋友信息!"));
  FailOnDbError(QString::fromUtf8(kUpdateFailed), [&] {
    // The same trimmed number that ChildrenWith found is matched exactly by TransferChild.
    LoggedChange(Db(), QString::fromUtf8(LoggedAction::kTransfer), number, [&] { TransferChild(Db(), number); });
  });
  if (AskYesNo(QStringLiteral("您要打印转园介绍单吗？"))) {
    // Read again after the update, so the letter shows the child with status 2.
    Rows child = FailOnDbError(QString::fromUtf8(kUpdateFailed), [&] { return ChildrenWith(Db(), number, QString()); });
    auto letter = std::make_shared<ReportTemplate>();
    // The trimmed kindergarten name with a trailing colon is passed along with the template; an
    // empty box still passes ":".
    LoadReportOrFail(*letter, QStringLiteral("转园单"), QStringLiteral("Memo13"),
                     kindergartenEdit_->text().trimmed() + QStringLiteral(":"));
    letter->setRows(std::move(child));
    PreviewOptions options;
    options.caption = QStringLiteral("转园单");
    ShowPrintPreview(letter, options, this);
  }
  // Shown after the optional preview; the transfer was already written before the question.
  ShowInfo(QStringLiteral("转园成功！"));
}
