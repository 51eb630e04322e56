/*
 * Shows the register of at-risk children for a class, optionally with closed cases, and the
 * follow-up notes of the selected child, and adds new notes. The first load at each opening runs
 * through BackgroundRead with filter values captured by value, and onLoaded fills the grid when it
 * finishes. Later refreshes cancel that load and query Db() directly. Each register fill then
 * sizes the condition column and reloads the notes of the current row. Adding a note refreshes the
 * register, since the next due date depends on the notes.
 */
#include "growth/at_risk_form.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QShowEvent>
#include <QVBoxLayout>

#include "widgets/date_box.h"
#include "children/child_rules.h"
#include "data/clock.h"
#include "data/data_module.h"
#include "data/messages.h"
#include "data/settings.h"
#include "data/user_action.h"
#include "widgets/working_window.h"
#include "growth/growth_statistics_store.h"
#include "operators/operator_store.h"
#include "widgets/background_read.h"
#include "widgets/data_grid.h"
#include "widgets/data_grid_export.h"
#include "widgets/data_grid_print.h"

// Builds the filter bar, the register grid with columns from AtRiskFields, the notes grid and the
// bar for entering a note, and connects them.
AtRiskForm::AtRiskForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("AtRiskForm"));
  // Owned by the dialog, so a running load is tied to the window's lifetime.
  loader_ = new BackgroundRead(this);
  setWindowTitle(QStringLiteral("体弱儿管理"));
  setModal(true);
  resize(1000, 620);

  classBox_ = new QComboBox(this);
  classBox_->addItem(QStringLiteral("全部"));
  classBox_->addItems(ClassCategories());
  showClosedCheck_ = new QCheckBox(QStringLiteral("显示已结案"), this);
  refreshButton_ = new QPushButton(QStringLiteral("查询"), this);
  printButton_ = new QPushButton(QStringLiteral("打印"), this);
  exportButton_ = new QPushButton(QStringLiteral("导出"), this);
  closeButton_ = new QPushButton(QStringLiteral("关 闭"), this);
  auto* bar = new QHBoxLayout;
  bar->addWidget(new QLabel(QStringLiteral("班级"), this));
  bar->addWidget(classBox_);
  bar->addWidget(showClosedCheck_);
  bar->addWidget(refreshButton_);
  bar->addStretch();
  bar->addWidget(printButton_);
  bar->addWidget(exportButton_);
  bar->addWidget(closeButton_);

  registerGrid_ = new DataGrid(this);
  QList<GridColumn> columns;
  // Copies only field, title and width from each AtRiskField; the same list is searched again
  // later for the "qk" column.
  for (const AtRiskField& f : AtRiskFields()) {
    GridColumn c;
    c.field = f.field;
    c.title = f.title;
    c.width = f.width;
    columns << c;
  }
  registerGrid_->setColumns(columns);
  // The first two register columns stay in view when the grid scrolls sideways.
  registerGrid_->setFrozenColumns(2);

  notesGrid_ = new DataGrid(this);
  notesGrid_->setColumns({{QStringLiteral("SFRQ"), QStringLiteral("随访日期"), 90},
                          {QStringLiteral("SFJL"), QStringLiteral("随访记录"), 520},
                          {QStringLiteral("CZY"), QStringLiteral("记录人"), 80}});
  noteDateEdit_ = new DateBox(Today(), this);
  noteDateEdit_->setObjectName(QStringLiteral("noteDateEdit"));
  noteTextEdit_ = new QLineEdit(this);
  noteTextEdit_->setMaxLength(500);
  addNoteButton_ = new QPushButton(QStringLiteral("添加随访记录"), this);
  // With autoDefault off, Enter in the note box does not press "添加随访记录" or any other button.
  for (QPushButton* b : {refreshButton_, addNoteButton_, printButton_, exportButton_, closeButton_})
    b->setAutoDefault(false);
  auto* noteBar = new QHBoxLayout;
  noteBar->addWidget(new QLabel(QStringLiteral("随访日期"), this));
  noteBar->addWidget(noteDateEdit_);
  noteBar->addWidget(new QLabel(QStringLiteral("随访记录"), this));
  noteBar->addWidget(noteTextEdit_, 1);
  noteBar->addWidget(addNoteButton_);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(bar);
  layout->addWidget(registerGrid_, 3);
  layout->addWidget(new QLabel(QStringLiteral("随访记录（当前幼儿）"), this));
  layout->addWidget(notesGrid_, 2);
  layout->addLayout(noteBar);

  connectAction(refreshButton_, &QPushButton::clicked, this, &AtRiskForm::onRefreshClicked);
  // Switching "显示已结案" refreshes at once, with no need to press "查询".
  connectAction(showClosedCheck_, &QCheckBox::toggled, this, &AtRiskForm::onRefreshClicked);
  connectAction(addNoteButton_, &QPushButton::clicked, this, &AtRiskForm::onAddNoteClicked);
  connectAction(printButton_, &QPushButton::clicked, this, &AtRiskForm::onPrintClicked);
  connectAction(exportButton_, &QPushButton::clicked, this, &AtRiskForm::onExportClicked);
  connect(closeButton_, &QPushButton::clicked, this, &QDialog::accept);
  // Moving to another child reloads the notes grid, keeping it matched to the current register
  // row.
  connectAction(registerGrid_, &DataGrid::currentRowChanged, this, &AtRiskForm::showNotes);
}

void AtRiskForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A spontaneous show, such as one caused by the window system, starts no new load; only a show
  // started by the program does.
  if (event->spontaneous()) return;
  runUserAction([&] { startLoading(); });
}

bool AtRiskForm::loading() const { return loader_->running(); }

// Empties both grids and shows a busy cursor until onLoaded runs.
void AtRiskForm::startLoading() {
  registerGrid_->setRows({});
  notesGrid_->setRows({});
  setCursor(Qt::BusyCursor);
  // The class pattern, today's date and the check box are read here on the window side. The work
  // function gets them by value and touches no widget.
  const QString pattern = ClassPattern(classBox_->currentText());
  const QDate today = Today();
  const bool withClosed = showClosedCheck_->isChecked();
  // The first function runs against the loader's own Database; the second receives its result, or
  // an empty optional if it failed.
  loader_->start<Rows>(
      [pattern, today, withClosed](Database& db) { return AtRiskRows(LoadAtRiskRegister(db, pattern), today, withClosed); },
      [this](const std::optional<Rows>& rows) { onLoaded(rows); });
}

// Resets the cursor before anything that can fail, so an error does not leave the busy cursor on.
void AtRiskForm::onLoaded(const std::optional<Rows>& rows) {
  unsetCursor();
  runUserAction([&] {
    // An empty optional means the load failed; the error stops this action before rows is
    // dereferenced.
    if (!rows) FailWith(QStringLiteral("查询数据库出错！"));
    registerGrid_->setRows(*rows);
    fitConditionColumn();
    showNotes();
  });
}

// Takes the condition column's configured width as the minimum and widens it to the longest text
// in the grid.
void AtRiskForm::fitConditionColumn() {
  // Several conditions ("低体重（重度）、生长迟缓（重度）、贫血") outgrow the printed width.
  int column = 0;
  int width = 0;
  // The column index is the position of the "qk" field in AtRiskFields, which is the same order
  // setColumns received.
  for (const AtRiskField& f : AtRiskFields()) {
    if (f.field == QLatin1String("qk")) {
      width = f.width;
      break;
    }
    ++column;
  }
  const QFontMetrics metrics = registerGrid_->view()->fontMetrics();
  for (int r = 0; r < registerGrid_->rowCount(); ++r)
    width = std::max(width, metrics.horizontalAdvance(registerGrid_->cellText(r, column)) + 12);
  registerGrid_->view()->setColumnWidth(column, width);
}

void AtRiskForm::waitUntilLoaded() { loader_->wait(); }

// Requeries synchronously on the shared connection, with the widgets' current values.
void AtRiskForm::onRefreshClicked() {
  // Cancels any opening load still running, so its late result cannot replace the rows loaded
  // here; the cursor it set is reset as well.
  loader_->cancel();
  unsetCursor();
  // On a database error the grid is left alone and the message shown; on success the column and
  // notes are refreshed below.
  registerGrid_->setRowsOrFail(
      [&] {
        return AtRiskRows(LoadAtRiskRegister(Db(), ClassPattern(classBox_->currentText())), Today(),
                          showClosedCheck_->isChecked());
      },
      QStringLiteral("查询数据库出错！"));
  fitConditionColumn();
  showNotes();
}

// With no current row, the notes grid is emptied without a query.
void AtRiskForm::showNotes() {
  const std::optional<Row> child = registerGrid_->current();
  // Notes are looked up by the child's "编号".
  notesGrid_->setRowsOrFail([&] { return child ? FollowUpNotes(Db(), child->text(QStringLiteral("编号"))) : Rows{}; },
                            QStringLiteral("查询数据库出错！"));
}

// Closing checks for a note that was typed but not added.
void AtRiskForm::done(int result) {
  // The three callbacks are: a test for unsaved text, save (adds the note, which can fail on its
  // own checks) and discard (clears the box). The window closes only when SettleUnsavedWork
  // returns true.
  const bool mayGo = SettleUnsavedWork({[this] { return !noteTextEdit_->text().trimmed().isEmpty(); },
                                        [this] { onAddNoteClicked(); }, [this] { noteTextEdit_->clear(); }});
  if (mayGo) QDialog::done(result);
}

// The checks run in a fixed order: a child is selected, the text is not empty, and the date is
// valid and not in the future. Only then is the note written.
void AtRiskForm::onAddNoteClicked() {
  const std::optional<Row> child = registerGrid_->current();
  if (!child) FailWith(QStringLiteral("请先选择幼儿"));
  const QString text = noteTextEdit_->text().trimmed();
  if (text.isEmpty()) FailWith(QStringLiteral("请输入随访记录"));
  // dateOrFail also rejects a date that cannot be read, before the comparison with today.
  if (noteDateEdit_->dateOrFail() > Today()) FailWith(QStringLiteral("随访日期不能晚于今天"));
  const QString number = child->text(QStringLiteral("编号"));
  // The note is stored with the signed-in operator's name as its author.
  FailOnDbError(QStringLiteral("保存随访记录出错！"),
                [&] { AddFollowUpNote(Db(), number, noteDateEdit_->date(), text, CurrentOperator.OperatorName); });
  noteTextEdit_->clear();
  // The row position is saved before the refresh and set again afterward, so the selection returns
  // to the same place in the reloaded list.
  const int row = registerGrid_->currentRow();
  onRefreshClicked();  // the next due date moves with the note
  registerGrid_->setCurrentRow(row);
}

void AtRiskForm::onPrintClicked() {
  PrintGrid(registerGrid_, QStringLiteral("体弱儿管理登记表"), this);
}

// Refuses an empty register; printing has no such check.
void AtRiskForm::onExportClicked() {
  if (registerGrid_->rowCount() == 0) FailWith(QStringLiteral("没有可导出的数据！"));
  ExportGridToExcel(QStringLiteral("体弱儿管理登记表"), registerGrid_);
}
