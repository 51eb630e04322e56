/*
 * A dialog showing a stored week judgement: a daily intake table, a norm table and a print button.
 * The free functions connect it to the weekly menu form: AddWeekButtons adds two buttons that call
 * ProposeHeadCountsFromAttendance and ShowWeekEvaluation. A function-local static hook, set by
 * SetWeekEvaluationHookForTests, lets ShowWeekEvaluation hand the built dialog to tests instead of
 * running it modally.
 */
#include "menu/week_evaluation_dialog.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <memory>

#include "attendance/attendance_store.h"
#include "data/clock.h"
#include "data/data_module.h"
#include "data/messages.h"
#include "data/user_action.h"
#include "export/print_preview.h"
#include "export/report_template.h"
#include "menu/menu_rules.h"
#include "menu/weekly_menu_form.h"
#include "widgets/working_window.h"

namespace {
std::function<void(WeekEvaluationDialog&)>& Hook() {
  static std::function<void(WeekEvaluationDialog&)> hook;
  return hook;
}

// The tables are read-only, without row numbers, columns sized to content with the last one
// stretched.
QTableWidget* MakeTable(const QStringList& titles, QWidget* parent) {
  auto* table = new QTableWidget(0, titles.size(), parent);
  table->setHorizontalHeaderLabels(titles);
  table->verticalHeader()->setVisible(false);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  table->horizontalHeader()->setStretchLastSection(true);
  return table;
}

void SetRow(QTableWidget* table, int row, const QStringList& texts) {
  for (int c = 0; c < texts.size(); ++c) {
    auto* item = new QTableWidgetItem(texts[c]);
    // The first column is left-aligned as a label, every other column right-aligned as a figure.
    item->setTextAlignment(c == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
    table->setItem(row, c, item);
  }
}
}  // namespace

WeekEvaluationDialog::WeekEvaluationDialog(StoredWeekJudgement judgement, QWidget* parent)
    : QDialog(parent), judgement_(std::move(judgement)) {
  // All-ages keeps its own name; other groups get "岁" appended.
  const QString group =
      IsAllAges(judgement_.ageGroup) ? judgement_.ageGroup : judgement_.ageGroup + QStringLiteral("岁");
  setWindowTitle(QStringLiteral("本周评价（%1）").arg(group));
  resize(820, 640);

  daysTable_ = MakeTable({QStringLiteral("日期"), QStringLiteral("能量(kcal)"), QStringLiteral("能量占推荐量(%)"),
                          QStringLiteral("蛋白质占推荐量(%)"), QStringLiteral("蛋白质供能比(%)"),
                          QStringLiteral("脂肪供能比(%)"), QStringLiteral("碳水化合物供能比(%)")},
                         this);
  daysTable_->setObjectName(QStringLiteral("daysTable"));
  const Rows rows = WeekTableRows(judgement_.week);
  daysTable_->setRowCount(static_cast<int>(rows.size()));
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    QStringList texts;
    for (int c = 0; c < rows[r].size(); ++c) texts << rows[r].at(c).toString();
    SetRow(daysTable_, r, texts);
  }
  // The last row of WeekTableRows is set in bold.
  if (!rows.empty()) {
    QFont bold = font();
    bold.setBold(true);
    for (int c = 0; c < daysTable_->columnCount(); ++c) daysTable_->item(daysTable_->rowCount() - 1, c)->setFont(bold);
  }

  normTable_ = MakeTable({QStringLiteral("评价项目"), QStringLiteral("本周平均"), QStringLiteral("标准"),
                          QStringLiteral("评价")},
                         this);
  normTable_->setObjectName(QStringLiteral("normTable"));
  normTable_->setRowCount(static_cast<int>(judgement_.norms.size()));
  for (int r = 0; r < static_cast<int>(judgement_.norms.size()); ++r) {
    const DietNormRow& n = judgement_.norms[r];
    SetRow(normTable_, r, {n.caption, n.figure, n.limit, NormMarkText(n.mark)});
    // Only unmet norms colour their 评价 cell red.
    if (n.mark == NormMark::NotMet) normTable_->item(r, 3)->setForeground(Qt::red);
  }

  auto* printButton = new QPushButton(QStringLiteral("打印"), this);
  auto* closeButton = new QPushButton(QStringLiteral("返回"), this);
  // Without auto-default, Enter in the dialog does not trigger printing.
  for (QPushButton* b : {printButton, closeButton}) b->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(printButton);
  buttons->addWidget(closeButton);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("每日摄入（平均每人，按已保存的食谱和人数）"), this));
  layout->addWidget(daysTable_, 2);
  layout->addWidget(
      new QLabel(QStringLiteral("膳食营养评价：本周平均每人每日（各日平均每人摄入量之和除以天数）"), this));
  layout->addWidget(normTable_, 3);
  layout->addLayout(buttons);
  connectAction(printButton, &QPushButton::clicked, this, &WeekEvaluationDialog::onPrintClicked);
  connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

void WeekEvaluationDialog::onPrintClicked() {
  // The report is filled from the judgement held by the dialog, so printing shows what was
  // evaluated without reading the database again.
  auto report = std::make_shared<ReportTemplate>();
  FillWeekReport(*report, judgement_);
  PreviewOptions options;
  options.caption = QStringLiteral("本周评价");
  ShowPrintPreview(report, options, this);
}

void SetWeekEvaluationHookForTests(std::function<void(WeekEvaluationDialog&)> hook) { Hook() = std::move(hook); }

void ProposeHeadCountsFromAttendance(WeeklyMenuForm& form) {
  const QString group = form.ageGroup();
  // The all-ages group is refused, since its count is the sum of the groups.
  if (IsAllAges(group)) FailWith(QStringLiteral("“全部”的人数是各年龄段人数之和，请选择一个年龄段"));
  const QDate today = Today();
  // A database error while reading attendance is reported with the given message.
  const PeriodPresence presence = FailOnDbError(QStringLiteral("读取出勤记录时数据库出错！"), [&] {
    return PresenceOfPeriod(Db(), ProposalStart(today), ProposalEnd(today));
  });
  // The group name is read as a number to pick its attendance.
  const auto average = AverageHeadCount(presence, group.toInt());
  // No attendance in the proposal period fails, naming its start and end as ISO dates.
  if (!average)
    FailWith(QStringLiteral("%1至%2没有出勤记录，请先在“出勤登记”中登记")
                 .arg(ProposalStart(today).toString(Qt::ISODate), ProposalEnd(today).toString(Qt::ISODate)));
  // Typed into the boxes as the user would, so the equivalents follow and the user may type over it.
  form.boysEdit()->setText(QString::number(average->first));
  form.girlsEdit()->setText(QString::number(average->second));
}

void ShowWeekEvaluation(WeeklyMenuForm& form) {
  // nullopt means the group has no saved menu, which fails before any dialog is built.
  const std::optional<StoredWeekJudgement> judgement = JudgeStoredWeek(Db(), form.ageGroup());
  if (!judgement) FailWith(QStringLiteral("本年龄段还没有保存的食谱，无法评价本周"));
  WeekEvaluationDialog dialog(*judgement, &form);
  // With a hook set, the dialog goes to it and is never executed.
  if (Hook()) {
    Hook()(dialog);
    return;
  }
  dialog.exec();
}

void AddWeekButtons(WeeklyMenuForm& form, QBoxLayout* row) {
  auto* propose = new QPushButton(QStringLiteral("按出勤估计人数"), &form);
  auto* week = new QPushButton(QStringLiteral("本周评价"), &form);
  for (QPushButton* b : {propose, week}) {
    b->setAutoDefault(false);
    row->addWidget(b);
  }
  // The lambdas capture the form by reference; the buttons are children of the form and are
  // destroyed with it.
  connectAction(propose, &QPushButton::clicked, &form, [&form] { ProposeHeadCountsFromAttendance(form); });
  connectAction(week, &QPushButton::clicked, &form, [&form] { ShowWeekEvaluation(form); });
}
