/*
 * Shows the balance proposal for one weekday and age group and lets the user tune it before
 * anything is written. The constructor builds the option row, three tabs (grams per line, nutrient
 * bars before and after, the diet norm check) and a scrolling area for missed limits. load reads
 * the lines into balance_, propose turns the spin boxes and dish box into BalanceOptions and asks
 * ProposeMenuBalance, and fill redraws every view from proposal_. Option changes and lock ticks
 * call propose again, while the week box calls load because it changes which lines are read. Only
 * the apply button writes, then accepts the dialog.
 */
#include "menu/menu_balance_dialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "analysis/meal_rules.h"
#include "analysis/nutrient_evaluation_dialog.h"
#include "data/data_module.h"
#include "data/messages.h"
#include "data/user_action.h"
#include "analysis/nutrient_bars_widget.h"
#include "widgets/working_window.h"

namespace {

// Shown cells are enabled and selectable but not editable; numbers are right-aligned.
QTableWidgetItem* Cell(const QString& text, bool number = false) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  if (number) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return item;
}

// Nutrients without a defined standard get an undefined bar instead of a ratio.
void ShowBars(NutrientBars* bars, const IntakeEvaluation& ev) {
  for (int n = 0; n < kNutrientCount; ++n) {
    if (ev.defined[n])
      bars->SetBar(n, ev.shownRatio[n]);
    else
      bars->SetUndefined(n);
  }
}

}  // namespace

MenuBalanceDialog::MenuBalanceDialog(const QString& weekday, const QString& ageGroup, QWidget* parent)
    : QDialog(parent), weekday_(weekday.trimmed()), ageGroup_(ageGroup.trimmed()) {
  setWindowTitle(QStringLiteral("智能调整 — %1 %2").arg(weekday_, ageGroup_));
  KeepOpenOnEscape(this);
  auto* outer = new QVBoxLayout(this);

  auto* options = new QHBoxLayout;
  lowerBox_ = new QSpinBox(this);
  // The spin boxes hold percents of today's grams: the defaults 50 and 150 reach propose as
  // lowerShare 0.5 and upperShare 1.5, so an 80 g line may move between 40 g and 120 g.
  lowerBox_->setRange(0, 100);
  lowerBox_->setValue(50);
  lowerBox_->setSuffix(QStringLiteral("%"));
  upperBox_ = new QSpinBox(this);
  upperBox_->setRange(100, 300);
  upperBox_->setValue(150);
  upperBox_->setSuffix(QStringLiteral("%"));
  dishBox_ = new QCheckBox(QStringLiteral("按菜品整体调整"), this);
  weekBox_ = new QCheckBox(QStringLiteral("按全周平均调整"), this);
  options->addWidget(new QLabel(QStringLiteral("每种配料可在原克数的"), this));
  options->addWidget(lowerBox_);
  options->addWidget(new QLabel(QStringLiteral("至"), this));
  options->addWidget(upperBox_);
  options->addWidget(new QLabel(QStringLiteral("之间调整"), this));
  options->addSpacing(16);
  options->addWidget(dishBox_);
  options->addWidget(weekBox_);
  options->addStretch(1);
  outer->addLayout(options);

  summaryLabel_ = new QLabel(this);
  summaryLabel_->setStyleSheet(QStringLiteral("font-weight: bold;"));
  costLabel_ = new QLabel(this);
  outer->addWidget(summaryLabel_);
  outer->addWidget(costLabel_);

  tabs_ = new QTabWidget(this);
  linesTable_ = new QTableWidget(this);
  // Column 0 is the lock tick watched by the itemChanged handler; columns 5 to 7 are old grams,
  // proposed grams and their change.
  linesTable_->setColumnCount(8);
  linesTable_->setHorizontalHeaderLabels({QStringLiteral("锁定"), QStringLiteral("日期"), QStringLiteral("餐次"),
                                          QStringLiteral("菜名"), QStringLiteral("配料"), QStringLiteral("原克数"),
                                          QStringLiteral("建议克数"), QStringLiteral("变化")});
  linesTable_->verticalHeader()->setVisible(false);
  linesTable_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  linesTable_->horizontalHeader()->setStretchLastSection(true);
  tabs_->addTab(linesTable_, QStringLiteral("配料克数"));

  auto* barsPage = new QWidget(this);
  auto* barsLayout = new QHBoxLayout(barsPage);
  barsBefore_ = new NutrientBars(barsPage, QStringLiteral("Before"));
  barsAfter_ = new NutrientBars(barsPage, QStringLiteral("After"));
  // Each bar set gets its own column with a bold caption above it.
  for (auto [caption, bars] : {std::pair{QStringLiteral("调整前"), barsBefore_}, std::pair{QStringLiteral("调整后"), barsAfter_}}) {
    auto* column = new QVBoxLayout;
    auto* title = new QLabel(caption, barsPage);
    title->setStyleSheet(QStringLiteral("font-weight: bold;"));
    column->addWidget(title);
    column->addWidget(bars);
    column->addStretch(1);
    barsLayout->addLayout(column);
  }
  barsLayout->addStretch(1);
  tabs_->addTab(barsPage, QStringLiteral("营养素（调整前后）"));

  checkTable_ = new QTableWidget(this);
  checkTable_->setColumnCount(6);
  checkTable_->setHorizontalHeaderLabels({QStringLiteral("项目"), QStringLiteral("要求"), QStringLiteral("调整前"),
                                          QStringLiteral("评价"), QStringLiteral("调整后"), QStringLiteral("评价")});
  checkTable_->verticalHeader()->setVisible(false);
  checkTable_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  tabs_->addTab(checkTable_, QStringLiteral("膳食评价（调整前后）"));
  outer->addWidget(tabs_, 1);

  missedLabel_ = new QLabel(this);
  missedLabel_->setWordWrap(true);
  missedLabel_->setStyleSheet(QStringLiteral("color: red;"));
  missedLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Up to sixteen missed limits: they scroll rather than push the buttons off a 768-line screen.
  auto* missedArea = new QScrollArea(this);
  missedArea->setWidget(missedLabel_);
  missedArea->setWidgetResizable(true);
  missedArea->setFrameShape(QFrame::NoFrame);
  missedArea->setMaximumHeight(84);
  outer->addWidget(missedArea);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  applyButton_ = new QPushButton(QStringLiteral("采用"), this);
  cancelButton_ = new QPushButton(QStringLiteral("取消"), this);
  buttons->addWidget(applyButton_);
  buttons->addWidget(cancelButton_);
  outer->addLayout(buttons);
  resize(900, 640);

  // Limits, the dish box and locks propose again from the lines already loaded; only the week box
  // reloads them.
  connectAction(lowerBox_, &QSpinBox::valueChanged, this, &MenuBalanceDialog::onOptionsChanged);
  connectAction(upperBox_, &QSpinBox::valueChanged, this, &MenuBalanceDialog::onOptionsChanged);
  connectAction(dishBox_, &QCheckBox::toggled, this, &MenuBalanceDialog::onOptionsChanged);
  connectAction(weekBox_, &QCheckBox::toggled, this, &MenuBalanceDialog::onWeekToggled);
  connectAction(linesTable_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    // fill sets items and check states, and each of those emits itemChanged; filling_ stops those
    // changes from turning into locks and new proposals. Only the lock column counts, and only
    // once lines are loaded.
    if (filling_ || !item || item->column() != 0 || !balance_) return;
    const int row = item->row();
    if (row < 0 || size_t(row) >= balance_->problem.lines.size()) return;
    // The lock is stored on the loaded line itself, so it lasts through later proposals until the
    // lines are read again.
    balance_->problem.lines[size_t(row)].locked = item->checkState() == Qt::Checked;
    onOptionsChanged();
  });
  // A bar opens the nutrient's evaluation of its own analysis, as the analysis windows' bars do.
  for (auto [bars, after] : {std::pair{barsBefore_, false}, std::pair{barsAfter_, true}})
    connectAction(bars, &NutrientBars::barClicked, this, [this, after](int n) {
      if (n < 0 || n >= kNutrientCount) return;
      // The clicked index picks the nutrient in the before or after analysis of the current
      // proposal.
      const IntakeEvaluation& ev = (after ? proposal_.after : proposal_.before).evaluation();
      ShowNutrientEvaluation(this, n,
                             NutrientEvaluationValues{ev.intake(n), ev.standard[n], ev.ratio[n], ev.shownRatio[n],
                                                      ev.defined[n]});
    });
  connectAction(applyButton_, &QPushButton::clicked, this, &MenuBalanceDialog::onApplyClicked);
  // Cancel rejects without touching balance_ or the database.
  connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
}

void MenuBalanceDialog::load() {
  const bool week = weekBox_->isChecked();
  std::optional<MenuBalance> loaded = LoadMenuBalance(Db(), weekday_, ageGroup_, week);
  // With no lines for the day (or for the week when the box is ticked), the action ends with the
  // matching sentence.
  if (!loaded)
    FailWith(week ? QStringLiteral("本周该年龄组食谱没有配料，无法调整。")
                  : QStringLiteral("当天该年龄组食谱没有配料，无法调整。"));
  balance_ = std::move(loaded);
  propose();
}

void MenuBalanceDialog::propose() {
  // Before a successful load there is nothing to propose, so option changes are ignored.
  if (!balance_) return;
  BalanceOptions options;
  options.lowerShare = lowerBox_->value() / 100.0;
  options.upperShare = upperBox_->value() / 100.0;
  // With the dish box ticked, all lines of one dish move by the same share.
  options.keepDishes = dishBox_->isChecked();
  proposal_ = ProposeMenuBalance(Db(), *balance_, options);
  fill();
}

void MenuBalanceDialog::fill() {
  filling_ = true;
  const auto& lines = balance_->problem.lines;
  // Rows are rebuilt on every fill, one per loaded line and in the order of
  // balance_->problem.lines; the lock handler relies on this order to map a row back to its line.
  linesTable_->setRowCount(static_cast<int>(lines.size()));
  for (size_t i = 0; i < lines.size(); ++i) {
    const int r = static_cast<int>(i);
    auto* lock = new QTableWidgetItem;
    lock->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    lock->setCheckState(lines[i].locked ? Qt::Checked : Qt::Unchecked);
    linesTable_->setItem(r, 0, lock);
    linesTable_->setItem(r, 1, Cell(balance_->weekdays.value(lines[i].day)));
    linesTable_->setItem(r, 2, Cell(MealName(lines[i].meal)));
    linesTable_->setItem(r, 3, Cell(lines[i].dish));
    linesTable_->setItem(r, 4, Cell(lines[i].row.foodname));
    // oldGrams and newGrams are indexed like the lines; at() throws if either is shorter.
    const double before = proposal_.oldGrams.at(i);
    const double after = proposal_.newGrams.at(i);
    linesTable_->setItem(r, 5, Cell(QString::number(before, 'f', 1), true));
    auto* proposed = Cell(QString::number(after, 'f', 1), true);
    // Raised grams are shown dark green, lowered ones dark red, unchanged ones in the default
    // colour.
    if (after != before) proposed->setForeground(after > before ? Qt::darkGreen : Qt::darkRed);
    linesTable_->setItem(r, 6, proposed);
    // The change is a whole percent: 80 g to 98.7 g gives 18.7 × 100 / 80 = 23%. A zero before
    // would divide by zero, and an unchanged line shows nothing, so both stay blank.
    linesTable_->setItem(
        r, 7, Cell(before > 0 && after != before ? QStringLiteral("%1%").arg((after - before) * 100 / before, 0, 'f', 0)
                                                 : QString(),
                   true));
  }
  // Rows follow the after check; if the before check is shorter, the extra rows stay empty.
  checkTable_->setRowCount(static_cast<int>(proposal_.checkAfter.size()));
  for (size_t k = 0; k < proposal_.checkAfter.size() && k < proposal_.checkBefore.size(); ++k) {
    const int r = static_cast<int>(k);
    const DietNormRow& b = proposal_.checkBefore[k];
    const DietNormRow& a = proposal_.checkAfter[k];
    checkTable_->setItem(r, 0, Cell(a.caption));
    checkTable_->setItem(r, 1, Cell(a.limit));
    checkTable_->setItem(r, 2, Cell(b.figure, true));
    checkTable_->setItem(r, 3, Cell(NormMarkText(b.mark)));
    checkTable_->setItem(r, 4, Cell(a.figure, true));
    auto* mark = Cell(NormMarkText(a.mark));
    // Only an unmet limit is marked red; other marks keep the default colour.
    if (a.mark == NormMark::NotMet) mark->setForeground(Qt::red);
    checkTable_->setItem(r, 5, mark);
  }
  ShowBars(barsBefore_, proposal_.before.evaluation());
  ShowBars(barsAfter_, proposal_.after.evaluation());
  summaryLabel_->setText(summaryText());
  costLabel_->setText(costText());
  missedLabel_->setText(missedText());
  // Apply is enabled only for a solved proposal that changes at least one line.
  applyButton_->setEnabled(proposal_.solved && proposal_.changedLines() > 0);
  filling_ = false;
}

QString MenuBalanceDialog::summaryText() const {
  // The week prefix follows the box as it is now.
  const QString scope = weekBox_->isChecked() ? QStringLiteral("全周平均：") : QString();
  return scope + BalanceSummaryText(proposal_);
}

QString MenuBalanceDialog::costText() const {
  return QStringLiteral("伙食费（全组）：调整前 %1，调整后 %2")
      .arg(BalanceCostText(proposal_.costBefore), BalanceCostText(proposal_.costAfter));
}

QString MenuBalanceDialog::missedText() const {
  QStringList lines;
  for (const MissedTarget& m : proposal_.missed) lines << MissedTargetText(m);
  // Each missed limit gets one sentence on its own line in the red scrolling area.
  return lines.join(QLatin1Char('\n'));
}

void MenuBalanceDialog::setLocked(int line, bool locked) {
  // Setting the check state fires itemChanged, so the constructor's handler stores the lock and
  // proposes again; a row without an item is ignored.
  if (QTableWidgetItem* item = linesTable_->item(line, 0)) item->setCheckState(locked ? Qt::Checked : Qt::Unchecked);
}

void MenuBalanceDialog::onOptionsChanged() { propose(); }

// The week box changes which lines are read, so the lines, and any locks set on them, are loaded
// afresh.
void MenuBalanceDialog::onWeekToggled() { load(); }

void MenuBalanceDialog::onApplyClicked() {
  // A click before load or on an unsolved proposal does nothing; written_ keeps the count
  // ApplyMenuBalance returns, for linesWritten.
  if (!balance_ || !proposal_.solved) return;
  written_ = FailOnDbError(QStringLiteral("保存食谱出错"), [&] { return ApplyMenuBalance(Db(), *balance_, proposal_); });
  accept();
}
