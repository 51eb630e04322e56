/*
 * Lists the recipe template for the age step chosen in AgeStepWidget, with each food and its daily
 * amount, and prints or exports that list. A new showing disables printing, moves to the first
 * step and browses. Each browse reloads the grid from ListMenuTemplate and enables the print
 * button only when rows came back. Printing disables the button again until the next browse with
 * rows. listOpen_ makes print and export refuse when no list was loaded.
 */
#include "food/recipe_template_form.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "data/data_module.h"
#include "data/messages.h"
#include "data/user_action.h"
#include "export/print_preview.h"
#include "export/report_template.h"
#include "food/age_step_widget.h"
#include "food/recipe_template_rules.h"
#include "food/recipe_template_store.h"
#include "widgets/data_grid.h"
#include "widgets/data_grid_export.h"
#include "widgets/navigator_bar.h"

RecipeTemplateForm::RecipeTemplateForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("RecipeTemplateForm"));
  setWindowTitle(QStringLiteral("食谱模板"));
  setModal(true);
  resize(640, 520);

  ageSteps_ = new AgeStepWidget(this);
  browseButton_ = new QPushButton(QStringLiteral("浏览"), this);
  printButton_ = new QPushButton(QStringLiteral("打印"), this);
  returnButton_ = new QPushButton(QStringLiteral("返回"), this);
  // Without auto-default, pressing Enter in the dialog presses none of these buttons.
  for (QPushButton* b : {browseButton_, printButton_, returnButton_}) b->setAutoDefault(false);
  statusLine_ = new QLabel(this);
  statusLine_->setObjectName(QStringLiteral("statusLine"));
  statusLine_->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));

  templateGrid_ = new DataGrid(this);
  templateGrid_->setObjectName(QStringLiteral("templateGrid"));
  templateGrid_->setColumns({
      {QStringLiteral("Name"), QStringLiteral("年龄"), 80},
      {QStringLiteral("foodName"), QStringLiteral("食物名称"), 260},
      {QStringLiteral("foodgross_cal"), QStringLiteral("摄入量(克/每日/人)"), 150, {}, false,
       Qt::AlignRight | Qt::AlignVCenter},
  });
  navigator_ = new NavigatorBar(templateGrid_, this);
  printTool_ = navigator_->addButton(QStringLiteral("打印"));
  spreadsheetTool_ = navigator_->addButton(QStringLiteral("表格"));

  auto* buttons = new QVBoxLayout;
  buttons->addWidget(browseButton_);
  buttons->addWidget(printButton_);
  buttons->addWidget(returnButton_);
  auto* top = new QHBoxLayout;
  top->addWidget(ageSteps_, 1);
  top->addLayout(buttons);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(statusLine_);
  layout->addWidget(templateGrid_, 1);
  layout->addWidget(navigator_);

  // Clicking an age step browses at once, just as the browse button does.
  connectAction(ageSteps_, &AgeStepWidget::stepClicked, this, &RecipeTemplateForm::onBrowseClicked);
  connectAction(browseButton_, &QPushButton::clicked, this, &RecipeTemplateForm::onBrowseClicked);
  connectAction(printButton_, &QPushButton::clicked, this, &RecipeTemplateForm::onPrintClicked);
  connectAction(printTool_, &QAction::triggered, this, &RecipeTemplateForm::onPrintClicked);
  connectAction(spreadsheetTool_, &QAction::triggered, this, &RecipeTemplateForm::onSpreadsheetClicked);
  connect(returnButton_, &QPushButton::clicked, this, &QDialog::accept);
}

void RecipeTemplateForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Restoring the window after minimizing is a spontaneous show, so it keeps the current step and
  // list.
  if (!e->spontaneous()) runUserAction([&] { FormShow(); });
}

void RecipeTemplateForm::FormShow() {
  // Disabled first; onBrowseClicked enables it again only when the list has rows.
  printButton_->setEnabled(false);
  ageSteps_->setCurrent(0);
  onBrowseClicked();
}

void RecipeTemplateForm::onBrowseClicked() {
  // Cleared before loading, and set true only once the load has reached the end of this method, so
  // a failed load leaves printing and export refusing.
  listOpen_ = false;
  templateGrid_->setRowsOrFail([&] { return ListMenuTemplate(Db(), ageSteps_->currentText()); },
                               QStringLiteral("查询食物模板信息时产生错误！"));
  const int count = templateGrid_->rowCount();
  templateGrid_->setCurrentRow(0);
  listOpen_ = true;
  statusLine_->setText(TemplateStatusText(count));
  // An empty result does not disable the button; it simply keeps the state it already had.
  if (count > 0) printButton_->setEnabled(true);
}

void RecipeTemplateForm::checkListForExport() const {
  // A list never loaded is reported before an empty one.
  if (!listOpen_) FailWith(QStringLiteral("请先查询出要导出的数据"));
  if (templateGrid_->rowCount() == 0) FailWith(QStringLiteral("没有可导出的数据！"));
}

void RecipeTemplateForm::onPrintClicked() {
  checkListForExport();
  auto report = std::make_shared<ReportTemplate>();
  const std::optional<Row> current = templateGrid_->current();
  // The report gets the trimmed Name of the current row, or an empty text when no row is current.
  LoadReportOrFail(*report, QStringLiteral("食物模版"), QStringLiteral("STime"),
                   current ? current->text(QStringLiteral("Name")).trimmed() : QString());
  report->setRows(templateGrid_->rows());
  PreviewOptions options;
  options.caption = QStringLiteral("食物模版");
  ShowPrintPreview(report, options, this);
  // Only the button is disabled; the navigator's print tool still works while the list has rows.
  printButton_->setEnabled(false);
}

void RecipeTemplateForm::onSpreadsheetClicked() {
  checkListForExport();
  ExportGridToExcel(QStringLiteral("食物模版"), templateGrid_);
}
