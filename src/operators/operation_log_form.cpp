/*
 * Shows the operation log in a grid, filtered by a date range and an optional account. The first
 * showing sets the range to the last seven days. Every showing made by the program refills the
 * operator box from the logged accounts and runs the search. 查询 reads both dates, refuses a
 * reversed range and replaces the grid's rows with the result of SearchOperations. Print and
 * export work on the rows the grid holds.
 */
#include "operators/operation_log_form.h"

#include "widgets/date_box.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "data/clock.h"
#include "data/data_module.h"
#include "data/messages.h"
#include "data/operation_log.h"
#include "data/user_action.h"
#include "widgets/data_grid.h"
#include "widgets/data_grid_export.h"
#include "widgets/data_grid_print.h"

namespace {
const char* const kTitle = "操作记录";
// This is always item 0 of the operator box; index 0 means no account filter.
const char* const kAnyOperator = "全部";
const char* const kReadFailure = "查询操作记录时数据库出错！";
}  // namespace

OperationLogForm::OperationLogForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("OperationLogForm"));
  setWindowTitle(QString::fromUtf8(kTitle));
  setModal(true);
  resize(900, 560);

  fromEdit_ = new DateBox(this);
  fromEdit_->setObjectName(QStringLiteral("fromEdit"));
  toEdit_ = new DateBox(this);
  toEdit_->setObjectName(QStringLiteral("toEdit"));
  operatorBox_ = new QComboBox(this);
  operatorBox_->setObjectName(QStringLiteral("operatorBox"));
  operatorBox_->setMinimumWidth(90);
  searchButton_ = new QPushButton(QStringLiteral("查询"), this);
  printButton_ = new QPushButton(QStringLiteral("打印"), this);
  exportButton_ = new QPushButton(QStringLiteral("导出"), this);
  closeButton_ = new QPushButton(QStringLiteral("返回"), this);
  for (QPushButton* b : {searchButton_, printButton_, exportButton_, closeButton_}) b->setAutoDefault(false);

  auto* bar = new QHBoxLayout;
  bar->addWidget(new QLabel(QStringLiteral("日期从"), this));
  bar->addWidget(fromEdit_);
  bar->addWidget(new QLabel(QStringLiteral("到"), this));
  bar->addWidget(toEdit_);
  bar->addWidget(new QLabel(QStringLiteral("操作员"), this));
  bar->addWidget(operatorBox_);
  bar->addWidget(searchButton_);
  bar->addStretch();
  bar->addWidget(printButton_);
  bar->addWidget(exportButton_);
  bar->addWidget(closeButton_);

  grid_ = new DataGrid(this);
  grid_->setObjectName(QStringLiteral("operationGrid"));
  GridColumn at{QStringLiteral("at"), QStringLiteral("时间"), 140, QStringLiteral("yyyy-MM-dd hh:mm:ss")};
  GridColumn login{QStringLiteral("login"), QStringLiteral("帐号"), 60};
  GridColumn name{QStringLiteral("OperatorName"), QStringLiteral("操作员"), 90};
  GridColumn what{QStringLiteral("what"), QStringLiteral("操作"), 120};
  GridColumn record{QStringLiteral("record"), QStringLiteral("记录"), 440};
  grid_->setColumns({at, login, name, what, record});

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(bar);
  layout->addWidget(grid_, 1);

  connectAction(searchButton_, &QPushButton::clicked, this, &OperationLogForm::onSearchClicked);
  connectAction(printButton_, &QPushButton::clicked, this, &OperationLogForm::onPrintClicked);
  connectAction(exportButton_, &QPushButton::clicked, this, &OperationLogForm::onExportClicked);
  connect(closeButton_, &QPushButton::clicked, this, &QDialog::reject);
}

void OperationLogForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (e->spontaneous()) return;
  runUserAction([&] {
    // A week back from today unless the user set other days during this run.
    if (!fromEdit_->property("set").toBool()) {
      fromEdit_->setDate(Today().addDays(-6));
      toEdit_->setDate(Today());
      fromEdit_->setProperty("set", true);
    }
    // The choice is kept by its text across the refill; an account that no longer appears falls
    // back to 全部.
    const QString chosen = operatorBox_->currentText();
    operatorBox_->clear();
    operatorBox_->addItem(QString::fromUtf8(kAnyOperator));
    operatorBox_->addItems(FailOnDbError(QString::fromUtf8(kReadFailure), [] { return LoggedAccounts(Db()); }));
    const int at = operatorBox_->findText(chosen);
    operatorBox_->setCurrentIndex(at < 0 ? 0 : at);
    // Each showing searches at once, so the grid is reread on every opening.
    onSearchClicked();
  });
}

void OperationLogForm::onSearchClicked() {
  // Both dates are read before the order check; equal dates search a single day.
  const QDate from = fromEdit_->dateOrFail(), to = toEdit_->dateOrFail();
  if (from > to) FailWith(QStringLiteral("开始日期不能晚于结束日期"));
  OperationSearch search;
  search.from = from;
  search.to = to;
  // Only a chosen account narrows the search; the box's text is the account as LoggedAccounts
  // returned it.
  if (operatorBox_->currentIndex() > 0) search.login = operatorBox_->currentText();
  // kReadFailure is the message given when the read fails.
  grid_->setRowsOrFail([&] { return SearchOperations(Db(), search); }, QString::fromUtf8(kReadFailure));
}

void OperationLogForm::onPrintClicked() { PrintGrid(grid_, QString::fromUtf8(kTitle), this); }

void OperationLogForm::onExportClicked() {
  // An empty grid is refused; export goes ahead only with rows.
  if (grid_->rowCount() == 0) FailWith(QStringLiteral("没有可导出的数据！"));
  ExportGridToExcel(QString::fromUtf8(kTitle), grid_);
}
