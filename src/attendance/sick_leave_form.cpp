/*
 * A dialog that lists a period's sick-leave and morning-check records, each child's sick days, and
 * outbreak warnings. Showing it programmatically sets the last 30 days and queries at once, and
 * setPeriod sets a given period and queries. onShowClicked fetches records with
 * SickRecordsOfPeriod, then derives the per-child table and the signals from that same vector with
 * SickDaysPerChild and OutbreakSignals. The signals are kept in outbreaks_ for outbreaks(). Input
 * and database errors go through FailWith and FailOnDbError, inside connectAction or
 * runUserAction.
 */
#include "attendance/sick_leave_form.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include "attendance/attendance_rules.h"
#include "attendance/attendance_store.h"
#include "data/clock.h"
#include "data/data_module.h"
#include "data/messages.h"
#include "data/user_action.h"
#include "widgets/date_box.h"
#include "widgets/working_window.h"

namespace {
// The tables are read-only, have no row header, and stretch their last column to the width.
QTableWidget* MakeTable(const QStringList& titles, const QString& name, QWidget* parent) {
  auto* t = new QTableWidget(0, titles.size(), parent);
  t->setObjectName(name);
  t->setHorizontalHeaderLabels(titles);
  t->verticalHeader()->setVisible(false);
  t->setEditTriggers(QAbstractItemView::NoEditTriggers);
  t->horizontalHeader()->setStretchLastSection(true);
  return t;
}
// The row must already exist, which is why setRowCount is called before filling. Items go in from
// column 0, one per text, and the table takes ownership of them.
void Fill(QTableWidget* t, int row, const QStringList& texts) {
  for (int c = 0; c < texts.size(); ++c) t->setItem(row, c, new QTableWidgetItem(texts[c]));
}
}  // namespace

// Neither button is auto-default, so Enter typed in a date box does not press one. The dialog
// closes only through reject.
SickLeaveForm::SickLeaveForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("因病缺勤追踪"));
  resize(1000, 640);
  fromBox_ = new DateBox(this);
  fromBox_->setObjectName(QStringLiteral("fromBox"));
  toBox_ = new DateBox(this);
  toBox_->setObjectName(QStringLiteral("toBox"));
  auto* showButton = new QPushButton(QStringLiteral("查询"), this);
  auto* closeButton = new QPushButton(QStringLiteral("返回"), this);
  for (QPushButton* b : {showButton, closeButton}) b->setAutoDefault(false);
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("日期"), this));
  top->addWidget(fromBox_);
  top->addWidget(new QLabel(QStringLiteral("至"), this));
  top->addWidget(toBox_);
  top->addWidget(showButton);
  top->addStretch();

  warning_ = new QLabel(this);
  warning_->setObjectName(QStringLiteral("warningLabel"));
  warning_->setWordWrap(true);
  warning_->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
  // Column 5 (temperature) is the one coloured red for a fever later, so keep this column order in
  // step with that index.
  records_ = MakeTable({QStringLiteral("日期"), QStringLiteral("班级"), QStringLiteral("编号"), QStringLiteral("姓名"),
                        QStringLiteral("病假症状"), QStringLiteral("晨检体温(℃)"), QStringLiteral("晨检")},
                       QStringLiteral("recordTable"), this);
  children_ = MakeTable({QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("班级"), QStringLiteral("病假天数"),
                         QStringLiteral("症状")},
                        QStringLiteral("childTable"), this);

  auto* tables = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->addWidget(new QLabel(QStringLiteral("病假与晨检发热（37.3℃及以上）"), this));
  left->addWidget(records_);
  auto* right = new QVBoxLayout;
  right->addWidget(new QLabel(QStringLiteral("每名幼儿的病假天数"), this));
  right->addWidget(children_);
  // The records table gets three parts of the width and the per-child table two.
  tables->addLayout(left, 3);
  tables->addLayout(right, 2);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(new QLabel(QStringLiteral("同一班级3名及以上幼儿在同一天或3天内因同一症状缺勤，提示可能的聚集性疫情，须报告。"), this), 1);
  bottom->addWidget(closeButton);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(warning_);
  layout->addLayout(tables, 1);
  layout->addLayout(bottom);
  connectAction(showButton, &QPushButton::clicked, this, &SickLeaveForm::onShowClicked);
  connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
  KeepOpenOnEscape(this);
}

// A spontaneous show, such as restoring a minimised window, keeps the user's period and results. A
// show from code resets them. This also means a setPeriod made before the first show is replaced
// by the default here.
void SickLeaveForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (e->spontaneous()) return;
  {
    const QSignalBlocker b1(fromBox_), b2(toBox_);
    // Subtracting 29 days makes a 30-day span including today. Example: today 2024-03-30 gives
    // 2024-03-01.
    fromBox_->setDate(Today().addDays(-29));
    toBox_->setDate(Today());
  }
  runUserAction([&] { onShowClicked(); });
}

// Unlike showEvent, the dates are set without blocking signals. The query then runs right away.
void SickLeaveForm::setPeriod(const QDate& from, const QDate& to) {
  fromBox_->setDate(from);
  toBox_->setDate(to);
  runUserAction([&] { onShowClicked(); });
}

void SickLeaveForm::onShowClicked() {
  // dateOrFail stops the action on an unreadable date. A reversed range is refused before any
  // read.
  const QDate from = fromBox_->dateOrFail(), to = toBox_->dateOrFail();
  if (to < from) FailWith(QStringLiteral("结束日期不能早于开始日期"));
  const std::vector<SickRecord> records =
      FailOnDbError(QStringLiteral("读取出勤记录时数据库出错！"), [&] { return SickRecordsOfPeriod(Db(), from, to); });
  // Resetting the row count drops the previous results before the new rows are written.
  records_->setRowCount(static_cast<int>(records.size()));
  for (int r = 0; r < static_cast<int>(records.size()); ++r) {
    const SickRecord& s = records[r];
    Fill(records_, r,
         {s.day.toString(Qt::ISODate), s.className, s.number, s.name, s.sickLeave ? s.symptom : QString(),
          s.temperatureTenths ? TemperatureText(*s.temperatureTenths) : QString(), s.finding});
    // item(r, 5) exists because Fill created all seven columns of the row.
    if (s.temperatureTenths && IsFever(*s.temperatureTenths)) records_->item(r, 5)->setForeground(Qt::red);
  }
  records_->resizeColumnsToContents();
  const std::vector<ChildSickDays> children = SickDaysPerChild(records);
  children_->setRowCount(static_cast<int>(children.size()));
  for (int r = 0; r < static_cast<int>(children.size()); ++r) {
    const ChildSickDays& c = children[r];
    Fill(children_, r, {c.number, c.name, c.className, QString::number(c.days), c.symptoms.join(QStringLiteral("、"))});
  }
  children_->resizeColumnsToContents();
  outbreaks_ = OutbreakSignals(records);
  QStringList lines;
  for (const OutbreakSignal& s : outbreaks_) lines << QStringLiteral("警示：") + OutbreakText(s);
  // The label lists one warning per signal. With no signals it shows a note only when the period
  // has no records at all, and is blank when records exist without a signal.
  warning_->setText(lines.isEmpty() ? (records.empty() ? QStringLiteral("所选时段没有病假和晨检发热记录") : QString())
                                    : lines.join(QLatin1Char('\n')));
}
