/*
 * Runs one child's intake analysis. A small dialog picks the child, then a fixed-size window built
 * around the shared IntakePanel shows the child, its standard and the food list divided by the
 * number of days. The number dialog creates that window once and reuses it. Each show the program
 * requests reloads the child and standard and empties the stored intake rows. Saving and opening
 * go through the saved-analysis file dialog and the single-file reader and writer. Every way out
 * passes through leave(), which settles an unsaved list and clears the intake rows.
 */
#include "analysis/individual_analysis_form.h"

#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "analysis/diet_norm_store.h"
#include "analysis/group_report.h"
#include "analysis/group_report_preview.h"
#include "analysis/individual_report.h"
#include "analysis/intake_entry_rules.h"
#include "analysis/intake_panel.h"
#include "analysis/intake_store.h"
#include "analysis/nutrient_evaluation_dialog.h"
#include "children/child_picker_dialog.h"
#include "data/data_module.h"
#include "data/messages.h"
#include "data/user_action.h"
#include "export/print_preview.h"
#include "widgets/working_window.h"

// ---------------------------------------------------------------- number dialog

IndividualNumberDialog::IndividualNumberDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("选择编号"));
  auto* v = new QVBoxLayout(this);
  v->addWidget(new QLabel(QStringLiteral("请输入幼儿编号"), this));
  numberEdit_ = new QLineEdit(this);
  numberEdit_->setObjectName(QStringLiteral("numberEdit"));
  auto* numberRow = new QHBoxLayout;
  numberRow->addWidget(numberEdit_, 1);
  numberRow->addWidget(MakeChildFinderButton(numberEdit_, this));
  v->addLayout(numberRow);
  v->addWidget(new QLabel(QStringLiteral("(也可输入姓名或拼音首字母)"), this));
  auto* buttons = new QHBoxLayout;
  okButton_ = new QPushButton(QStringLiteral("确定(&O)"), this);
  okButton_->setObjectName(QStringLiteral("okButton"));
  okButton_->setDefault(true);
  cancelButton_ = new QPushButton(QStringLiteral("取消"), this);
  cancelButton_->setObjectName(QStringLiteral("cancelButton"));
  buttons->addStretch();
  buttons->addWidget(okButton_);
  buttons->addWidget(cancelButton_);
  v->addStretch();  // a taller window keeps its lines together, the buttons at the foot
  v->addLayout(buttons);
  connectAction(okButton_, &QPushButton::clicked, this, &IndividualNumberDialog::onOkClicked);
  connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
}

void IndividualNumberDialog::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Only a show the program requests empties the number; a spontaneous one, from the window
  // system, keeps what was typed.
  if (!e->spontaneous()) numberEdit_->clear();
}

void IndividualNumberDialog::setNumber(const QString& number) { numberEdit_->setText(number); }

void IndividualNumberDialog::onOkClicked() {
  // The child is chosen from the box text as it stands after ResolveChildNumberBox has accepted
  // it.
  if (!ResolveChildNumberBox(numberEdit_)) return;
  const ChildData child = ChooseChild(Db(), numberEdit_->text());
  // Created on the first OK as a child of this dialog and reused afterwards with each new child.
  if (!analysisWindow_) {
    analysisWindow_ = new IndividualAnalysisForm(this);
    // The number dialog closes together with the analysis.
    connect(analysisWindow_, &QDialog::finished, this, &QDialog::reject);
  }
  // setChild only stores the child; labels and standard are loaded when the window is shown.
  analysisWindow_->setChild(child);
  RunAnalysisDialog(analysisWindow_);
}

// ---------------------------------------------------------------- analysis window

namespace {
QLabel* blueLabel(QWidget* parent, const QString& objectName) {
  auto* l = new QLabel(parent);
  l->setObjectName(objectName);
  l->setStyleSheet(QStringLiteral("color: blue;"));
  return l;
}
}  // namespace

IndividualAnalysisForm::IndividualAnalysisForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("个体分析"));
  setFixedSize(792, 526);
  KeepOpenOnEscape(this);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);

  IntakePanelOptions options;
  options.checkHeadCount = false;  // one child's days are never 0
  options.sumsRetinol = false;
  options.foodNameHint = QStringLiteral("(双击选择食物名称)");
  options.showReportHint = false;
  options.priceBeforeAmount = true;
  options.defaultUnit = UnitIndex(QStringLiteral("克"));  // one child eats grams, not kilograms
  intakePanel_ = new IntakePanel(options, this);
  intakePanel_->setObjectName(QStringLiteral("intakePage"));
  outer->addWidget(intakePanel_);

  // The strip belongs to the panel and becomes its header, above the food list.
  auto* strip = new QWidget(intakePanel_);
  auto* grid = new QGridLayout(strip);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(4);
  grid->setVerticalSpacing(1);
  numberLabel_ = blueLabel(strip, QStringLiteral("numberLabel"));
  nameLabel_ = blueLabel(strip, QStringLiteral("nameLabel"));
  sexLabel_ = blueLabel(strip, QStringLiteral("sexLabel"));
  ageLabel_ = blueLabel(strip, QStringLiteral("ageLabel"));
  auto caption = [&](const QString& text) {
    QLabel* l = blueLabel(strip, QString());
    l->setText(text);
    return l;
  };
  grid->addWidget(caption(QStringLiteral("编号")), 0, 0);
  grid->addWidget(numberLabel_, 0, 1);
  grid->addWidget(caption(QStringLiteral("姓名")), 0, 2);
  grid->addWidget(nameLabel_, 0, 3);
  grid->addWidget(caption(QStringLiteral("性别")), 1, 0);
  grid->addWidget(sexLabel_, 1, 1);
  grid->addWidget(caption(QStringLiteral("年龄")), 1, 2);
  auto* ageRow = new QHBoxLayout;
  ageRow->addWidget(ageLabel_);
  ageRow->addWidget(caption(QStringLiteral("岁")));
  ageRow->addStretch();
  grid->addLayout(ageRow, 1, 3);

  daysSpin_ = new QSpinBox(strip);
  daysSpin_->setObjectName(QStringLiteral("daysSpin"));
  daysSpin_->setRange(kFewestAnalysisDays, kMostAnalysisDays);
  // Starts at one day; afterwards the value carries over between openings.
  daysSpin_->setValue(1);
  // Changed through its arrows only.
  if (auto* text = daysSpin_->findChild<QLineEdit*>()) text->setReadOnly(true);
  grid->addWidget(new QLabel(QStringLiteral("分析天数："), strip), 0, 4);
  grid->addWidget(daysSpin_, 0, 5);
  openButton_ = new QPushButton(QStringLiteral("打开"), strip);
  openButton_->setObjectName(QStringLiteral("openButton"));
  saveButton_ = new QPushButton(QStringLiteral("保存"), strip);
  saveButton_->setObjectName(QStringLiteral("saveButton"));
  grid->addWidget(openButton_, 1, 4);
  grid->addWidget(saveButton_, 1, 5);
  grid->setColumnStretch(3, 1);
  intakePanel_->setHeader({strip});

  printButton_ = intakePanel_->addToolButton(QStringLiteral("打印"), QStringLiteral("printButton"));
  backButton_ = intakePanel_->addToolButton(QStringLiteral("上一步"), QStringLiteral("backButton"));
  exitButton_ = intakePanel_->addToolButton(QStringLiteral("退出"), QStringLiteral("exitButton"));

  connectAction(daysSpin_, &QSpinBox::valueChanged, this, &IndividualAnalysisForm::onDaysChanged);
  connectAction(printButton_, &QToolButton::clicked, this, &IndividualAnalysisForm::onPrintClicked);
  connectAction(openButton_, &QPushButton::clicked, this, &IndividualAnalysisForm::onOpenClicked);
  connectAction(saveButton_, &QPushButton::clicked, this, &IndividualAnalysisForm::onSaveClicked);
  // Leaving runs its own steps: the window closes whatever they meet.
  connect(backButton_, &QToolButton::clicked, this, &IndividualAnalysisForm::onBackClicked);
  connect(exitButton_, &QToolButton::clicked, this, &IndividualAnalysisForm::onExitClicked);
}

void IndividualAnalysisForm::setChild(const ChildData& child) { child_ = child; }

int IndividualAnalysisForm::days() const { return daysSpin_->value(); }

void IndividualAnalysisForm::setDays(int days) { daysSpin_->setValue(days); }

const IntakeAnalysis& IndividualAnalysisForm::analysis() const { return intakePanel_->analysis(); }

QString IndividualAnalysisForm::childText() const {
  return QStringLiteral("%1 %2 %3 %4岁").arg(numberLabel_->text(), nameLabel_->text(), sexLabel_->text(), ageLabel_->text());
}

void IndividualAnalysisForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!e->spontaneous()) {
    // Cleared on each requested show, so the guard in leave() blocks only repeated calls within
    // one closing.
    leaving_ = false;
    runUserAction([&] { onShown(); });
  }
}

void IndividualAnalysisForm::showChild() {
  numberLabel_->setText(child_.number);
  nameLabel_->setText(child_.name);
  sexLabel_->setText(child_.sex);
  ageLabel_->setText(QString::number(child_.age));
}

void IndividualAnalysisForm::loadStandard() {
  // Emptied first, so a failing query cannot leave the previous child's standard in place.
  intakePanel_->setStandard({});
  intakePanel_->setStandard(FailOnDbError(QStringLiteral("查询数据库出错！"), [&] { return ChildStandard(Db(), child_); }));
}

// Order: labels, empty list, divisor and standard, then the stored intake rows are cleared before
// the list starts; the fresh list is then marked as saved.
void IndividualAnalysisForm::onShown() {
  showChild();
  intakePanel_->clearList();
  intakePanel_->setDivisor(daysSpin_->value());  // the days keep their last value
  loadStandard();
  FailOnDbError(QStringLiteral("删除食物信息时数据库出错！"), [] { ClearIntakeRows(Db()); });
  intakePanel_->startList();
  intakePanel_->markListSaved();
}

void IndividualAnalysisForm::onDaysChanged(int days) {
  // The divisor is set before the reload, so the evaluation already divides by the new number of
  // days.
  intakePanel_->setDivisor(days);
  intakePanel_->reloadAndEvaluate();
}

void IndividualAnalysisForm::onPrintClicked() {
  // The row count is checked before any report is built. The template is shared with the preview,
  // which may keep it after this method returns.
  CheckReportList(true, analysis().rows().size());
  auto report = std::make_shared<ReportTemplate>();
  const std::vector<DietNormRow> norms =
      FailOnDbError(QStringLiteral("读取膳食评价标准出错"), [&] { return DietNormsOf(Db(), analysis()); });
  FillIndividualReport(*report, child_, analysis(), norms);
  PreviewOptions options;
  options.caption = QStringLiteral("个体分析报告");
  ShowPrintPreview(report, options, this);
}

void IndividualAnalysisForm::onSaveClicked() {
  // An empty list stops here through FailWith, before any dialog opens.
  if (analysis().rows().empty()) FailWith(QStringLiteral("食谱不能为空"));
  const QString folder = EnsureSavedAnalysisDir(GroupFileAction::Save);
  // The dialog never asks about overwriting, so the next step does.
  const QString path = AskSavedAnalysisFile(this, true, folder, ProposedSingleFileName(child_.name), kSingleFileFilter);
  if (path.isEmpty()) return;
  if (QFile::exists(path) && !AskYesNo(QStringLiteral("有相同的文件名要覆盖吗"))) return;
  // The number of days is written with the rows; the list counts as saved only after the write
  // returns.
  WriteSingleFile(path, child_, days(), analysis().rows());
  intakePanel_->markListSaved();
}

void IndividualAnalysisForm::onOpenClicked() {
  const QString folder = EnsureSavedAnalysisDir(GroupFileAction::Open);
  const QString path = AskSavedAnalysisFile(this, false, folder, QString(), kSingleFileFilter);
  if (path.isEmpty()) return;
  // The whole file is read and checked before anything changes.
  const SingleFileContent content = ReadSingleFile(path);
  // Only a file with a child replaces the child. Its standard is queried before child_ changes, so
  // a failing query leaves the window as it was.
  if (content.hasChild) {
    const NutrientStandard standard =
        FailOnDbError(kSingleFileBroken, [&] { return ChildStandard(Db(), content.child); });
    child_ = content.child;
    showChild();
    intakePanel_->setStandard(standard);
    // Blocking keeps onDaysChanged from reloading before the rows are replaced; the divisor is set
    // directly instead, and the block ends with this scope.
    const QSignalBlocker block(daysSpin_);
    daysSpin_->setValue(content.days);
    intakePanel_->setDivisor(content.days);
  }
  // The rows are replaced for every file, with or without a child.
  FailOnDbError(kSingleFileBroken, [&] { ReplaceIntakeRows(Db(), IntakeRowsOf(content.foods)); });
  intakePanel_->reloadAndEvaluate();
  intakePanel_->markListSaved();
}

void IndividualAnalysisForm::leave() {
  if (leaving_) return;
  // Every way out empties the list: a typed list not saved to a file is asked about.
  if (!SettleUnsavedWork(intakePanel_->unsavedList([this] { onSaveClicked(); }))) return;
  leaving_ = true;
  intakePanel_->clearList();
  // The window closes even when the list cannot be emptied; the next opening empties it.
  runUserAction([] { FailOnDbError(QStringLiteral("删除食物信息时数据库出错！"), [] { ClearIntakeRows(Db()); }); });
  // Calls the base reject directly, because this class's reject() would lead back into leave().
  QDialog::reject();
}

void IndividualAnalysisForm::onBackClicked() { leave(); }

void IndividualAnalysisForm::onExitClicked() { leave(); }

// Overriding reject sends QDialog's own rejection paths through leave() as well, like the back and
// exit buttons.
void IndividualAnalysisForm::reject() { leave(); }
