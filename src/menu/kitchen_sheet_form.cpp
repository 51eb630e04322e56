/*
 * A dialog that builds the kitchen sheet for a chosen date and shows it in a grid. It also shows
 * the head-count text and can print or export the same sheet. Creating the dialog, showing it and
 * changing the date all regenerate sheet_ through onMakeClicked. Printing and export then use that
 * stored sheet rather than reading the database again.
 */
#include "menu/kitchen_sheet_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/clock.h"
#include "data/data_module.h"
#include "data/messages.h"
#include "data/user_action.h"
#include "export/print_preview.h"
#include "widgets/data_grid.h"
#include "widgets/date_box.h"
#include "widgets/working_window.h"

KitchenSheetForm::KitchenSheetForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("厨房备餐单"));
  resize(980, 640);
  KeepOpenOnEscape(this);
  auto* outer = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("日期"), this));
  // The date starts at Today().
  dateBox_ = new DateBox(Today(), this);
  top->addWidget(dateBox_);
  auto* makeButton = new QPushButton(QStringLiteral("生成"), this);
  top->addWidget(makeButton);
  headsLabel_ = new QLabel(this);
  headsLabel_->setWordWrap(true);
  top->addWidget(headsLabel_, 1);
  outer->addLayout(top);

  grid_ = new DataGrid(this);
  // The grid's columns come from KitchenSheetFields, and KitchenSheetRows in onMakeClicked fills
  // the rows.
  grid_->setColumns(GridColumnsOf(KitchenSheetFields()));
  outer->addWidget(grid_, 1);
  outer->addWidget(new QLabel(
      QStringLiteral("克数按就餐人数（人数库 renshu 的登记人数）计算；特殊餐为过敏幼儿每人一份的替代菜品，已计入合计。"),
      this));

  auto* bottom = new QHBoxLayout;
  auto* printButton = new QPushButton(QStringLiteral("打印"), this);
  auto* exportButton = new QPushButton(QStringLiteral("保存为Excel"), this);
  auto* closeButton = new QPushButton(QStringLiteral("返  回"), this);
  bottom->addStretch(1);
  bottom->addWidget(printButton);
  bottom->addWidget(exportButton);
  bottom->addWidget(closeButton);
  outer->addLayout(bottom);

  connectAction(makeButton, &QPushButton::clicked, this, &KitchenSheetForm::onMakeClicked);
  // Changing the date regenerates the sheet at once, so sheet_ matches the date shown.
  connectAction(dateBox_, &DateBox::dateChanged, this, &KitchenSheetForm::onMakeClicked);
  connectAction(printButton, &QPushButton::clicked, this, &KitchenSheetForm::onPrintClicked);
  connectAction(exportButton, &QPushButton::clicked, this, &KitchenSheetForm::onExportClicked);
  // Closing accepts the dialog directly and is not wrapped like the other buttons.
  connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
}

void KitchenSheetForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // The sheet is rebuilt each time the dialog is shown, so returning to it picks up menu edits
  // made in the meantime.
  runUserAction([&] { onMakeClicked(); });
}

QString KitchenSheetForm::headsText() const { return headsLabel_->text(); }

void KitchenSheetForm::onMakeClicked() {
  const QDate date = dateBox_->dateOrFail();
  sheet_ = FailOnDbError(QStringLiteral("打开食谱出错，请再查"), [&] { return MakeKitchenSheet(Db(), date); });
  grid_->setRows(KitchenSheetRows(sheet_));
  // For an empty day the label shows the weekday without a menu in place of the head-count text.
  headsLabel_->setText(sheet_.dishes.empty() ? QStringLiteral("%1没有食谱").arg(sheet_.weekday) : sheet_.headsText);
}

void KitchenSheetForm::onPrintClicked() {
  // The print check tests the stored sheet, so it reflects the last generated date.
  if (sheet_.dishes.empty()) FailWith(QStringLiteral("没有可打印的数据！"));
  auto report = std::make_shared<ReportTemplate>();
  FillKitchenSheetReport(*report, sheet_);
  ShowPrintPreview(report, {KitchenSheetTitle(sheet_), {}}, this);
}

// The stored sheet is passed as is; no emptiness check is made here.
void KitchenSheetForm::onExportClicked() { ExportKitchenSheet(sheet_); }
