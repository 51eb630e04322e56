/*
 * Shows the monthly attendance grid for one class or for all classes, chosen with a class box and
 * year and month spins. Opening fills the class list and moves to the current month. Every change
 * of class, year or month rebuilds sheets_ from the database through BuildMonthSheets. The grid,
 * the rate summary, the print preview and the spreadsheet export all read that same sheets_.
 */
#include "attendance/attendance_sheet_form.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <memory>

#include "attendance/attendance_store.h"
#include "attendance/attendance_sheet_report.h"
#include "data/clock.h"
#include "data/data_module.h"
#include "data/messages.h"
#include "data/settings.h"
#include "data/user_action.h"
#include "export/excel_object.h"
#include "export/print_preview.h"
#include "export/report_template.h"
#include "widgets/working_window.h"

namespace {
// Appended after the real class names; chosenClass turns it back into "", which asks for every
// class.
const char* const kAllClasses = "全部班级";
const char* const kReadFailed = "读取出勤记录时数据库出错！";
}  // namespace

AttendanceSheetForm::AttendanceSheetForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("出勤月报"));
  resize(1000, 640);
  classBox_ = new QComboBox(this);
  classBox_->setObjectName(QStringLiteral("classBox"));
  classBox_->setMinimumWidth(100);
  yearSpin_ = new QSpinBox(this);
  yearSpin_->setRange(2000, 2100);
  monthSpin_ = new QSpinBox(this);
  monthSpin_->setRange(1, 12);
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("班级"), this));
  top->addWidget(classBox_);
  top->addSpacing(12);
  top->addWidget(yearSpin_);
  top->addWidget(new QLabel(QStringLiteral("年"), this));
  top->addWidget(monthSpin_);
  top->addWidget(new QLabel(QStringLiteral("月"), this));
  top->addStretch();

  table_ = new QTableWidget(this);
  table_->setObjectName(QStringLiteral("sheetTable"));
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->verticalHeader()->setVisible(false);
  table_->horizontalHeader()->setMinimumSectionSize(20);
  summary_ = new QLabel(this);
  summary_->setObjectName(QStringLiteral("summaryLabel"));

  auto* printButton = new QPushButton(QStringLiteral("打印"), this);
  auto* exportButton = new QPushButton(QStringLiteral("保存为Excel"), this);
  auto* closeButton = new QPushButton(QStringLiteral("返回"), this);
  // Turned off so that no button becomes the dialog's default and pressing Enter in the spins or
  // the class box does not press it.
  for (QPushButton* b : {printButton, exportButton, closeButton}) b->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(summary_, 1);
  buttons->addWidget(printButton);
  buttons->addWidget(exportButton);
  buttons->addWidget(closeButton);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(table_, 1);
  layout->addWidget(new QLabel(QStringLiteral("√ 出勤　病 病假　事 事假　其 其他缺勤"), this));
  layout->addLayout(buttons);

  // Each of the three choices rebuilds the grid as soon as it changes.
  connectAction(classBox_, &QComboBox::currentIndexChanged, this, &AttendanceSheetForm::reload);
  connectAction(yearSpin_, &QSpinBox::valueChanged, this, &AttendanceSheetForm::reload);
  connectAction(monthSpin_, &QSpinBox::valueChanged, this, &AttendanceSheetForm::reload);
  connectAction(printButton, &QPushButton::clicked, this, &AttendanceSheetForm::onPrintClicked);
  connectAction(exportButton, &QPushButton::clicked, this, &AttendanceSheetForm::onExportClicked);
  connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
  KeepOpenOnEscape(this);
}

void AttendanceSheetForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Only shows requested by the program, not window-system restores, refill the choices and
  // reload.
  if (!e->spontaneous()) runUserAction([&] { onOpened(); });
}

void AttendanceSheetForm::onOpened() {
  const QStringList classes = FailOnDbError(QString::fromUtf8(kReadFailed), [] { return AttendanceClasses(Db()); });
  {
    // Signals are blocked while the box is refilled and the spins are set, so these changes cause
    // no reload of their own; the single reload comes after.
    const QSignalBlocker b1(classBox_), b2(yearSpin_), b3(monthSpin_);
    const QString current = classBox_->currentText();
    classBox_->clear();
    classBox_->addItems(classes);
    classBox_->addItem(QString::fromUtf8(kAllClasses));
    // The earlier class stays chosen when it still exists; otherwise the first entry left by
    // addItems stays current.
    if (!current.isEmpty() && classBox_->findText(current) >= 0) classBox_->setCurrentText(current);
    yearSpin_->setValue(Today().year());
    monthSpin_->setValue(Today().month());
  }
  reload();
}

void AttendanceSheetForm::setMonth(int year, int month) {
  {
    // Both spins change silently, so one reload follows instead of one per spin.
    const QSignalBlocker b2(yearSpin_), b3(monthSpin_);
    yearSpin_->setValue(year);
    monthSpin_->setValue(month);
  }
  runUserAction([&] { reload(); });
}

void AttendanceSheetForm::setClass(const QString& className) {
  // The box is not blocked here: when the index changes, the connected reload runs.
  classBox_->setCurrentText(className.isEmpty() ? QString::fromUtf8(kAllClasses) : className);
}

QDate AttendanceSheetForm::month() const { return QDate(yearSpin_->value(), monthSpin_->value(), 1); }

QString AttendanceSheetForm::chosenClass() const {
  const QString c = classBox_->currentText();
  return c == QString::fromUtf8(kAllClasses) ? QString() : c;
}

void AttendanceSheetForm::reload() {
  // The grid is emptied first, so a month without records leaves a blank grid under the summary
  // sentence.
  table_->clear();
  table_->setRowCount(0);
  table_->setColumnCount(0);
  sheets_ = BuildMonthSheets(month(), FailOnDbError(QString::fromUtf8(kReadFailed), [&] {
                               return AttendanceOfMonth(Db(), month(), chosenClass());
                             }));
  if (sheets_.empty()) {
    summary_->setText(NoMonthRecordsText(month(), chosenClass()));
    return;
  }
  const Rows rows = MonthSheetRows(sheets_);
  // Every sheet comes from the same month, so the first sheet's day count fits all of them.
  const QList<DatasetField> fields = MonthSheetFields(sheets_.front().days);
  const bool oneClass = !chosenClass().isEmpty();
  table_->setColumnCount(fields.size());
  table_->setRowCount(static_cast<int>(rows.size()));
  QStringList titles;
  for (const DatasetField& f : fields) titles << f.label;
  table_->setHorizontalHeaderLabels(titles);
  for (int r = 0; r < static_cast<int>(rows.size()); ++r)
    for (int c = 0; c < fields.size(); ++c) {
      auto* item = new QTableWidgetItem(rows[r].at(c).toString());
      item->setTextAlignment(Qt::AlignCenter);
      // Sick-leave marks stand out in red.
      if (item->text() == QStringLiteral("病")) item->setForeground(Qt::red);
      table_->setItem(r, c, item);
    }
  // The class column only carries information when every class is shown.
  table_->setColumnHidden(0, oneClass);
  table_->resizeColumnsToContents();
  QStringList rates;
  // Each class contributes one rate, such as "<class> 92.3%", and these are joined with full-width
  // semicolons.
  for (const ClassMonthSheet& s : sheets_) rates << QStringLiteral("%1 %2").arg(s.className, RateText(s.monthRate()));
  summary_->setText(QStringLiteral("%1 出勤率：%2").arg(MonthText(month()), rates.join(QStringLiteral("；"))));
}

void AttendanceSheetForm::onPrintClicked() {
  // An empty month is reported through FailWith, using the same sentence the summary shows.
  if (sheets_.empty()) FailWith(NoMonthRecordsText(month(), chosenClass()));
  auto report = std::make_shared<ReportTemplate>();
  report->loadHtml(MonthSheetHtml(sheets_, KindergartenName()));
  PreviewOptions options;
  options.caption = QStringLiteral("出勤月报");
  ShowPrintPreview(report, options, this);
}

void AttendanceSheetForm::onExportClicked() {
  if (sheets_.empty()) FailWith(NoMonthRecordsText(month(), chosenClass()));
  ExportDatasetToExcel(QStringLiteral("出勤月报 ") + MonthText(month()), MonthSheetRows(sheets_),
                       MonthSheetFields(sheets_.front().days));
}
