/*
 * The weekly menu design dialog. It chooses a weekday and an age group and shows meal lists in
 * three bands, each a main meal beside its snack. It keeps head counts, meal shares and their
 * equivalents in step. Changing the day, the group or the ticked meals first settles unsaved
 * lines, then reloads lists from the database and hides the analysis. Count edits mark the
 * analysis stale, and the report evaluates again only if it is stale. After anything that may
 * change stored lines, the cost, variety and allergy notes are read again. prepare runs at
 * construction and on each non-spontaneous show.
 */
#include "menu/weekly_menu_form.h"

#include "menu/week_evaluation_dialog.h"

#include "data/clock.h"
#include "export/print_preview.h"
#include "menu/allergy_store.h"
#include "menu/dish_choice_dialog.h"
#include "menu/diet_dialog.h"
#include "menu/menu_balance_dialog.h"
#include "menu/menu_analysis.h"
#include "menu/menu_sheet_report.h"
#include "menu/purchase_form.h"
#include "menu/purchase_store.h"
#include "menu/variety_rules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSplitter>
#include <QVBoxLayout>

#include "analysis/diet_norm_store.h"
#include "analysis/intake_panel.h"
#include "analysis/meal_share_panel.h"
#include "analysis/number_text.h"
#include "data/data_module.h"
#include "data/messages.h"
#include "data/user_action.h"
#include "export/print_preview.h"
#include "export/report_template.h"
#include "menu/meal_list_widget.h"
#include "menu/menu_report.h"
#include "menu/menu_store.h"
#include "widgets/remembered_choice.h"
#include "widgets/working_window.h"
#include "menu/age_group_box_widget.h"

namespace {
// Width of a snack's list beside its main meal, and of a band.
constexpr int kSnackWidth = 400;
constexpr int kBandWidth = 800;
// Names of the kept choices in the window's settings.
const QString kWeekdayChoice = QStringLiteral("weekday");
const QString kAgeGroupChoice = QStringLiteral("ageGroup");

// A main meal's list is never narrower than its columns: the grams, last, take what is
// left but no less than a number's width, and stay in view beside a snack and the analysis.
void KeepGramsInView(QTableWidget* grid) {
  // Seven zeros' width is room for a grams figure or the column's heading.
  const int grams = grid->fontMetrics().horizontalAdvance(QStringLiteral("0000000"));  // "10000.5" or "克数"
  grid->setColumnWidth(2, grams);
  // The minimum is the row header, the first two columns, the grams column, the scroll bar and the
  // frame on both sides. The list therefore never shrinks below showing all three columns.
  grid->setMinimumWidth(grid->verticalHeader()->width() + grid->columnWidth(0) + grid->columnWidth(1) + grams +
                        grid->verticalScrollBar()->sizeHint().width() + 2 * grid->frameWidth());
}

QLineEdit* readOnlyEdit(QWidget* parent, const QString& name, int width) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setReadOnly(true);
  e->setFixedWidth(width);
  return e;
}
}  // namespace

WeeklyMenuForm::WeeklyMenuForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("caipuform"));
  setWindowTitle(QStringLiteral("食谱设计|注意 直接双击选择配料"));
  resize(1180, 720);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(4, 4, 4, 4);
  outer->setSpacing(3);

  // The control band.
  auto* controls = new QHBoxLayout;
  controls->setSpacing(6);
  auto* dayBox = new QGroupBox(QStringLiteral("日期选择"), this);
  auto* dayLayout = new QHBoxLayout(dayBox);
  dayLayout->setContentsMargins(4, 2, 4, 2);
  weekdayBox_ = new QComboBox(dayBox);
  weekdayBox_->setObjectName(QStringLiteral("weekdayBox"));
  weekdayBox_->addItems(MenuWeekdays());
  dayLayout->addWidget(weekdayBox_);
  controls->addWidget(dayBox);
  shares_ = new MealSharePanel(this);
  shares_->setTitle(QStringLiteral("配餐系数(%)(任意选择几餐几点)"));
  controls->addWidget(shares_, 1);
  outer->addLayout(controls);

  auto* counts = new QGroupBox(this);
  auto* countLayout = new QGridLayout(counts);
  countLayout->setContentsMargins(4, 2, 4, 2);
  countLayout->setHorizontalSpacing(4);
  countLayout->setVerticalSpacing(2);
  ageGroupBox_ = new QComboBox(counts);
  ageGroupBox_->setObjectName(QStringLiteral("ageGroupBox"));
  FillAgeGroupBox(ageGroupBox_);
  // Digits and dots only, and empty is accepted. Text such as "1.2" passes here and is checked
  // again by HeadCountOf when the counts are saved.
  auto* countValidator = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), this);
  boysEdit_ = new QLineEdit(counts);
  boysEdit_->setObjectName(QStringLiteral("boysEdit"));
  boysEdit_->setValidator(countValidator);
  boysEdit_->setFixedWidth(50);
  girlsEdit_ = new QLineEdit(counts);
  girlsEdit_->setObjectName(QStringLiteral("girlsEdit"));
  girlsEdit_->setValidator(countValidator);
  girlsEdit_->setFixedWidth(50);
  boyEquivalentEdit_ = readOnlyEdit(counts, QStringLiteral("boyEquivalentEdit"), 70);
  girlEquivalentEdit_ = readOnlyEdit(counts, QStringLiteral("girlEquivalentEdit"), 70);
  countLayout->addWidget(new QLabel(QStringLiteral("年龄段"), counts), 0, 0);
  countLayout->addWidget(ageGroupBox_, 0, 1);
  countLayout->addWidget(new QLabel(QStringLiteral("男"), counts), 0, 2);
  countLayout->addWidget(boysEdit_, 0, 3);
  countLayout->addWidget(new QLabel(QStringLiteral("女"), counts), 0, 4);
  countLayout->addWidget(girlsEdit_, 0, 5);
  countLayout->addWidget(new QLabel(QStringLiteral("折合男"), counts), 0, 6);
  countLayout->addWidget(boyEquivalentEdit_, 0, 7);
  countLayout->addWidget(new QLabel(QStringLiteral("折合女"), counts), 0, 8);
  countLayout->addWidget(girlEquivalentEdit_, 0, 9);
  auto* countHint = new QLabel(QStringLiteral("最好在每个年龄段先保存人数，最后年龄段下拉选择全部再做食谱"), counts);
  countHint->setStyleSheet(QStringLiteral("color: red;"));
  countLayout->addWidget(countHint, 1, 0, 1, 10);
  countLayout->setColumnStretch(10, 1);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(4);
  auto* dishHint = new QLabel(QStringLiteral("注意 输入食谱名 直接双击选择配料"), this);
  dishHint->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
  reportButton_ = new QPushButton(QStringLiteral("分析参考报告"), this);
  exportButton_ = new QPushButton(QStringLiteral("保存为Excel"), this);
  analyseButton_ = new QPushButton(QStringLiteral("动态分析"), this);
  saveCountsButton_ = new QPushButton(QStringLiteral("保存人数"), this);
  closeButton_ = new QPushButton(QStringLiteral("返  回"), this);
  purchaseButton_ = new QPushButton(QStringLiteral("采购单"), this);
  sheetButton_ = new QPushButton(QStringLiteral("食谱公示"), this);
  costLabel_ = new QLabel(this);
  dietButton_ = new QPushButton(QStringLiteral("过敏与饮食"), this);
  copyButton_ = new QPushButton(QStringLiteral("复制食谱"), this);
  templateButton_ = new QPushButton(QStringLiteral("模板填充"), this);
  varietyLabel_ = new QLabel(this);
  varietyLabel_->setWordWrap(true);
  allergyLabel_ = new QLabel(this);
  allergyLabel_->setWordWrap(true);
  allergyLabel_->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
  auto* row2 = new QHBoxLayout;
  row2->addWidget(counts, 1);
  auto* right = new QVBoxLayout;
  right->addWidget(dishHint);
  for (QPushButton* b : {reportButton_, exportButton_, analyseButton_, saveCountsButton_, closeButton_})
    buttons->addWidget(b);
  right->addLayout(buttons);
  // The kitchen's and the parents' pieces on a row of their own.
  auto* kitchenButtons = new QHBoxLayout;
  kitchenButtons->setSpacing(4);
  for (QPushButton* b : {purchaseButton_, sheetButton_, dietButton_, copyButton_, templateButton_})
    kitchenButtons->addWidget(b);
  right->addLayout(kitchenButtons);
  right->addLayout(MakeMenuDishButtons(this));
  // Balancing, head counts from attendance and the week judged as a whole: a row of their
  // own, so that no row is wider than five buttons on a 1024-pixel screen.
  auto* planningButtons = new QHBoxLayout;
  planningButtons->setSpacing(4);
  balanceButton_ = new QPushButton(QStringLiteral("智能调整"), this);
  planningButtons->addWidget(balanceButton_);
  connectAction(balanceButton_, &QPushButton::clicked, this, &WeeklyMenuForm::onBalanceClicked);
  // AddWeekButtons places the attendance-estimate and "本周评价" buttons on this row, after the
  // balance button.
  AddWeekButtons(*this, planningButtons);
  planningButtons->addStretch(1);
  right->addLayout(planningButtons);
  right->addWidget(costLabel_);
  right->addWidget(varietyLabel_);
  right->addWidget(allergyLabel_);
  row2->addLayout(right);
  outer->addLayout(row2);

  // The three bands and the analysis beside them.
  auto* work = new QHBoxLayout;
  bands_ = new QSplitter(Qt::Vertical, this);
  bands_->setObjectName(QStringLiteral("bands"));
  bands_->setChildrenCollapsible(false);
  // Band b holds lists 2b and 2b+1; band 1, for example, holds lists 2 and 3.
  for (int b = 0; b < 3; ++b) {
    auto* band = new QWidget(bands_);
    auto* h = new QHBoxLayout(band);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(2);
    for (int m = 2 * b; m < 2 * b + 2; ++m) {
      lists_[m] = new MealListWidget(m, band);
      h->addWidget(lists_[m], 1);  // room shared; a snack's list no wider than kSnackWidth
      // Only the main meals, at even indices, get the grams column kept in view.
      if (m % 2 == 0) KeepGramsInView(lists_[m]->grid());
      // Any edit of a list makes the shown analysis stale, so it is hidden.
      connect(lists_[m], &MealListWidget::linesChanged, this, &WeeklyMenuForm::hideAnalysis);
    }
    bandWidgets_[b] = band;
    bands_->addWidget(band);
  }
  work->addWidget(bands_, 1);

  analysisBox_ = new QWidget(this);
  analysisBox_->setObjectName(QStringLiteral("analysisBox"));
  auto* av = new QVBoxLayout(analysisBox_);
  av->setContentsMargins(0, 0, 0, 0);
  IntakePanelOptions options;
  options.checkHeadCount = false;
  options.showReportHint = false;
  options.showList = false;
  options.showPieChart = false;
  options.barPanelPrefix = QStringLiteral("APanel");
  intakePanel_ = new IntakePanel(options, analysisBox_);
  av->addWidget(intakePanel_);
  auto* closeAnalysis = new QPushButton(QStringLiteral("关闭"), analysisBox_);
  closeAnalysis->setObjectName(QStringLiteral("closeAnalysisButton"));
  av->addWidget(closeAnalysis, 0, Qt::AlignHCenter);
  av->addStretch();
  work->addWidget(analysisBox_);
  outer->addLayout(work, 1);

  connectAction(weekdayBox_, &QComboBox::currentIndexChanged, this, &WeeklyMenuForm::onWeekdayChanged);
  connectAction(ageGroupBox_, &QComboBox::currentIndexChanged, this, &WeeklyMenuForm::onAgeGroupChanged);
  connectAction(shares_, &MealSharePanel::ticksChanged, this, &WeeklyMenuForm::onTicksChanged);
  connectAction(shares_, &MealSharePanel::shareChanged, this, &WeeklyMenuForm::onShareChanged);
  connectAction(boysEdit_, &QLineEdit::textChanged, this, &WeeklyMenuForm::onCountsChanged);
  connectAction(girlsEdit_, &QLineEdit::textChanged, this, &WeeklyMenuForm::onCountsChanged);
  connectAction(saveCountsButton_, &QPushButton::clicked, this, &WeeklyMenuForm::onSaveCountsClicked);
  connectAction(analyseButton_, &QPushButton::clicked, this, &WeeklyMenuForm::onAnalyseClicked);
  connectAction(reportButton_, &QPushButton::clicked, this, &WeeklyMenuForm::onReportClicked);
  connectAction(exportButton_, &QPushButton::clicked, this, &WeeklyMenuForm::onExportClicked);
  connectAction(closeAnalysis, &QPushButton::clicked, this, &WeeklyMenuForm::onCloseAnalysisClicked);
  connectAction(purchaseButton_, &QPushButton::clicked, this, &WeeklyMenuForm::onPurchaseListClicked);
  connectAction(sheetButton_, &QPushButton::clicked, this, &WeeklyMenuForm::onMenuSheetClicked);
  connectAction(dietButton_, &QPushButton::clicked, this, &WeeklyMenuForm::onDietClicked);
  connectAction(copyButton_, &QPushButton::clicked, this, &WeeklyMenuForm::onCopyClicked);
  connectAction(templateButton_, &QPushButton::clicked, this, &WeeklyMenuForm::onTemplateClicked);
  // Each list change also refreshes the cost, variety and allergy notes, besides hiding the
  // analysis.
  for (MealListWidget* list : lists_) connectAction(list, &MealListWidget::linesChanged, this, &WeeklyMenuForm::updateDayNotes);
  // Accepting goes through done(), so closing still asks about unsaved lines.
  connect(closeButton_, &QPushButton::clicked, this, &QDialog::accept);
  KeepOpenOnEscape(this);

  // The first prepare runs inside a user action, so a database failure while loading ends that
  // action.
  runUserAction([&] { prepare(); });
}

// The weekday is trimmed before it is used as a key for loading and saving.
QString WeeklyMenuForm::weekday() const { return weekdayBox_->currentText().trimmed(); }
QString WeeklyMenuForm::ageGroup() const { return ChosenAgeGroup(ageGroupBox_); }
void WeeklyMenuForm::setWeekday(const QString& day) { weekdayBox_->setCurrentText(day); }
void WeeklyMenuForm::setAgeGroup(const QString& group) { ChooseAgeGroup(ageGroupBox_, group); }
QString WeeklyMenuForm::boyEquivalentText() const { return boyEquivalentEdit_->text(); }
QString WeeklyMenuForm::girlEquivalentText() const { return girlEquivalentEdit_->text(); }
bool WeeklyMenuForm::analysisShown() const { return !analysisBox_->isHidden(); }

bool WeeklyMenuForm::mealListShown(int meal) const {
  // A list counts as shown only when both it and its band are visible.
  return !lists_[meal]->isHidden() && !bandWidgets_[meal / 2]->isHidden();
}

MealLists WeeklyMenuForm::mealLists() const {
  MealLists l;
  for (int m = 0; m < kMealCount; ++m) l[m] = lists_[m]->lines();
  return l;
}

void WeeklyMenuForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Only a show requested by the program runs prepare again, which clears the counts and reloads
  // the lists. A show sent by the window system does not.
  if (!e->spontaneous()) runUserAction([&] { prepare(); });
}

void WeeklyMenuForm::prepare() {
  // The Done guard resets preparing_ on every exit, including an exception, so onTicksChanged
  // never stays stuck skipping reloads.
  preparing_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{preparing_};
  {
    // Blocked so that clearing the boxes does not call onCountsChanged before the shares and age
    // group are set.
    const QSignalBlocker b1(boysEdit_), b2(girlsEdit_);
    boysEdit_->clear();
    girlsEdit_->clear();
  }
  boyEquivalentEdit_->clear();
  girlEquivalentEdit_->clear();
  boyEquivalent_ = girlEquivalent_ = 0;
  hideAnalysis();
  {
    // The day and age group of the last visit; Monday and the youngest group at first.
    const QSignalBlocker b1(weekdayBox_), b2(ageGroupBox_);
    if (!RestoreChoice(weekdayBox_, kWeekdayChoice)) weekdayBox_->setCurrentIndex(0);
    if (!RestoreChoice(ageGroupBox_, kAgeGroupChoice)) ageGroupBox_->setCurrentIndex(0);
  }
  fillCounts();
  // Breakfast, lunch, afternoon snack and dinner ticked; the shares kept.
  MealShares s = shares_->shares();
  // The ticks come from the defaults, and an unticked meal's percent is set to 0 so that it adds
  // nothing to the equivalents.
  s.ticked = DefaultGroupMealShares().ticked;
  for (int m = 0; m < kMealCount; ++m)
    if (!s.ticked[m]) s.percent[m] = 0;
  shares_->setSharesSilently(s);
  // shownTicks_ is set before onTicksChanged, which skips reloading while preparing_ is set, so
  // loadLists here is the one load.
  shownTicks_ = s.ticked;
  loadLists();
  onTicksChanged();
  updateDayNotes();
}

// With onlyNewlyTicked, only meals ticked now but not in shownTicks_ are loaded, so ticking one
// meal leaves the other lists, and any line being typed, untouched.
void WeeklyMenuForm::loadLists(bool onlyNewlyTicked) {
  const MealShares s = shares_->shares();
  for (int m = 0; m < kMealCount; ++m) {
    if (!s.ticked[m]) continue;
    if (onlyNewlyTicked && shownTicks_[m]) continue;
    lists_[m]->load(weekday(), ageGroup());
  }
}

void WeeklyMenuForm::hideAnalysis() {
  analysisBox_->hide();
  analysisCurrent_ = false;
}

// Returns three callbacks: whether any list has an unsaved line, save them all, and cancel them
// all. Each callback scans the lists again when it is called.
UnsavedWork WeeklyMenuForm::unsavedWork() {
  auto unsaved = [this] {
    QList<MealListWidget*> lists;
    for (MealListWidget* list : lists_)
      if (list->hasUnsavedLine()) lists << list;
    return lists;
  };
  return {[unsaved] { return !unsaved().isEmpty(); },
          [unsaved] {
            for (MealListWidget* list : unsaved()) list->onSaveClicked();
          },
          [unsaved] {
            for (MealListWidget* list : unsaved()) list->onCancelClicked();
          }};
}

// Returns the first list that reports a shown weekday, or list 0. Its day and group are what the
// combo boxes are put back to.
MealListWidget* WeeklyMenuForm::shownList() const {
  for (MealListWidget* list : lists_)
    if (!list->shownWeekday().isEmpty()) return list;
  return lists_[0];
}

void WeeklyMenuForm::done(int result) {
  // If the user declines to settle, the dialog stays open.
  if (!SettleUnsavedWork(unsavedWork())) return;
  QDialog::done(result);
}

void WeeklyMenuForm::onWeekdayChanged() {
  // Another day would reload the lists over a line being typed.
  if (!SettleUnsavedWork(unsavedWork())) {
    // Signals are blocked so that putting the combo back to the shown day does not run this
    // handler again.
    const QSignalBlocker block(weekdayBox_);
    weekdayBox_->setCurrentText(shownList()->shownWeekday());
    return;
  }
  KeepChoice(weekdayBox_, kWeekdayChoice);
  hideAnalysis();
  loadLists();
  updateDayNotes();
}

void WeeklyMenuForm::onAgeGroupChanged() {
  if (!SettleUnsavedWork(unsavedWork())) {
    // Signals are blocked so that putting the combo back to the shown group does not run this
    // handler again.
    const QSignalBlocker block(ageGroupBox_);
    ChooseAgeGroup(ageGroupBox_, shownList()->shownAgeGroup());
    return;
  }
  KeepChoice(ageGroupBox_, kAgeGroupChoice);
  hideAnalysis();
  loadLists();
  fillCounts();
  updateDayNotes();
}

void WeeklyMenuForm::fillCounts() {
  // For all ages, the boxes are disabled and show the summed counts. Setting their text still
  // updates the equivalents through onCountsChanged.
  if (IsAllAges(ageGroup())) {
    const auto total = FailOnDbError(QStringLiteral("打开人数库出错"), [&] { return SumHeadCounts(Db()); });
    boysEdit_->setEnabled(false);
    girlsEdit_->setEnabled(false);
    boysEdit_->setText(QString::number(total.first));
    girlsEdit_->setText(QString::number(total.second));
    return;
  }
  const auto counts = FailOnDbError(QStringLiteral("打开人数库出错"), [&] { return ReadHeadCount(Db(), ageGroup()); });
  boysEdit_->setEnabled(true);
  girlsEdit_->setEnabled(true);
  // A group with no saved counts leaves both boxes empty, which updateEquivalents treats as 0.
  boysEdit_->setText(counts ? QString::number(counts->first) : QString());
  girlsEdit_->setText(counts ? QString::number(counts->second) : QString());
}

void WeeklyMenuForm::onTicksChanged() {
  hideAnalysis();
  // A meal ticked again shows its list of the current weekday and age group.
  if (!preparing_) loadLists(true);
  const MealShares s = shares_->shares();
  // Recorded after the reload, so the next change of ticks is compared against what is shown now.
  shownTicks_ = s.ticked;
  updateBands();
  updateEquivalents();
}

void WeeklyMenuForm::updateBands() {
  const MealShares s = shares_->shares();
  for (int b = 0; b < 3; ++b) {
    const int main = 2 * b, snack = 2 * b + 1;
    lists_[main]->setVisible(s.ticked[main]);
    lists_[snack]->setVisible(s.ticked[snack]);
    bandWidgets_[b]->setVisible(s.ticked[main] || s.ticked[snack]);
    // Beside its main meal a snack gives way first (the analysis takes its room on a small
    // screen); the main meal keeps the width that shows its grams (KeepGramsInView).
    lists_[snack]->setMinimumWidth(0);
    // A snack is capped at kSnackWidth only when its main meal is also ticked. Alone it may grow
    // to 3200, four band widths.
    lists_[snack]->setMaximumWidth(s.ticked[main] && s.ticked[snack] ? kSnackWidth : kBandWidth * 4);
  }
}

void WeeklyMenuForm::onShareChanged() {
  hideAnalysis();
  updateEquivalents();
}

void WeeklyMenuForm::onCountsChanged() {
  // The analysis is only marked stale, not hidden, so the panel keeps showing while counts are
  // typed.
  analysisCurrent_ = false;  // the report counts the persons typed now
  updateEquivalents();
}

void WeeklyMenuForm::updateEquivalents() {
  const MealShares s = shares_->shares();
  const QString boys = boysEdit_->text().trimmed();
  const QString girls = girlsEdit_->text().trimmed();
  boyEquivalent_ = boys.isEmpty() ? 0 : MealEquivalent(boys.toDouble(), s);
  girlEquivalent_ = girls.isEmpty() ? 0 : MealEquivalent(girls.toDouble(), s);
  boyEquivalentEdit_->setText(FormatGeneral(boyEquivalent_));
  girlEquivalentEdit_->setText(FormatGeneral(girlEquivalent_));
}

void WeeklyMenuForm::onSaveCountsClicked() {
  QString boys = boysEdit_->text().trimmed();
  QString girls = girlsEdit_->text().trimmed();
  // When both boxes are empty, nothing is saved.
  if (boys.isEmpty() && girls.isEmpty()) return;
  const std::optional<qint64> b = HeadCountOf(boys);
  // The message quotes the rejected text.
  if (!b) FailWith(QStringLiteral("“%1”不是有效的整数").arg(boys));
  const std::optional<qint64> g = HeadCountOf(girls);
  if (!g) FailWith(QStringLiteral("“%1”不是有效的整数").arg(girls));
  // An empty box is shown as 0 only after both boxes have passed HeadCountOf.
  if (boys.isEmpty()) boysEdit_->setText(QStringLiteral("0"));
  if (girls.isEmpty()) girlsEdit_->setText(QStringLiteral("0"));
  FailOnDbError(QStringLiteral("更新幼儿信息时数据库出错！"), [&] { SaveHeadCount(Db(), ageGroup(), *b, *g); });
}

void WeeklyMenuForm::evaluate() {
  // Cleared first so that a failure inside AnalyseMenuDay does not leave the previous day_ marked
  // as current.
  analysisCurrent_ = false;
  day_ = AnalyseMenuDay(Db(), weekday(), ageGroup(), mealLists(), shares_->shares(), boyEquivalent_, girlEquivalent_);
  intakePanel_->setMealEnergyShares(day_.mealEnergyShares);
  intakePanel_->showAnalysis(day_.analysis);
  analysisCurrent_ = true;
}

void WeeklyMenuForm::onAnalyseClicked() {
  evaluate();
  analysisBox_->show();
}

void WeeklyMenuForm::onReportClicked() {
  // The analysis on screen is printed as it stands; only a stale one is made again.
  if (!analysisCurrent_) evaluate();
  auto report = std::make_shared<ReportTemplate>();
  FillMenuDayReport(Db(), *report, day_);
  PreviewOptions options;
  options.caption = QStringLiteral("分析参考报告");
  ShowPrintPreview(report, options, this);
}

void WeeklyMenuForm::onExportClicked() {
  ExportMenuListing(ReadDayListing(Db(), weekday(), ageGroup(), mealLists(), shares_->shares()));
}

void WeeklyMenuForm::onCloseAnalysisClicked() { hideAnalysis(); }

QString WeeklyMenuForm::costText() const { return costLabel_->text(); }

// The week is loaded once and passed to both the costs and the variety, so they describe the same
// rows.
void WeeklyMenuForm::updateDayNotes() {
  // The group's week is read once for the costs and the variety.
  const std::vector<PurchaseSource> week =
      FailOnDbError(QStringLiteral("打开食谱出错，请再查"), [&] { return LoadGroupWeek(Db(), ageGroup()); });
  const WeekCosts costs = FailOnDbError(QStringLiteral("打开食谱出错，请再查"),
                                        [&] { return ReadWeekCostsPerChild(Db(), ageGroup(), week); });
  const QString variety = VarietyText(week, weekday());
  varietyLabel_->setText(variety);
  // Variety text containing "少于" is drawn in dark red; any other text uses the default style.
  varietyLabel_->setStyleSheet(variety.contains(QStringLiteral("少于")) ? QStringLiteral("color: #b00000;") : QString());
  // The weekday's position in MenuWeekdays picks the day in the cost summary; a day not in that
  // list gives -1.
  costLabel_->setText(CostSummaryText(costs, MenuWeekdays().indexOf(weekday())));
  allergyLabel_->setText(MenuAllergyText(this));
}


QString WeeklyMenuForm::allergyText() const { return allergyLabel_->text(); }

void WeeklyMenuForm::onDietClicked() {
  DietDialog dialog(this);
  dialog.exec();
  updateDayNotes();
}

void WeeklyMenuForm::onPurchaseListClicked() {
  PurchaseListForm form(this);
  const int day = MenuWeekdays().indexOf(weekday());
  // The purchase form's day box has one entry before the weekdays, so weekday index 2, for
  // example, selects item 3.
  form.dayBox()->setCurrentIndex(day + 1);
  form.exec();
  updateDayNotes();
}

void WeeklyMenuForm::onMenuSheetClicked() {
  auto report = std::make_shared<ReportTemplate>();
  FillMenuSheet(*report, MakeMenuSheet(Db(), ageGroup(), DefaultSheetMonday(Today())));
  ShowPrintPreview(report, {SheetTitle(ageGroup()), {}}, this);
}

void WeeklyMenuForm::onCopyClicked() {
  QDialog ask(this);
  ask.setWindowTitle(QStringLiteral("复制食谱"));
  auto* layout = new QGridLayout(&ask);
  auto* dayBox = new QComboBox(&ask);
  dayBox->addItems(MenuWeekdays());
  auto* groupBox = new QComboBox(&ask);
  groupBox->addItems(MenuAgeGroups());
  groupBox->setCurrentText(ageGroup());
  auto* mealBox = new QComboBox(&ask);
  mealBox->addItem(QStringLiteral("全部餐次"));
  // Item 0 is "全部餐次", so currentIndex() - 1 below passes -1 for all meals and m for meal m.
  for (int m = 0; m < kMealCount; ++m) mealBox->addItem(MealName(m));
  layout->addWidget(new QLabel(QStringLiteral("把 %1 %2 的食谱复制到").arg(weekday(), ageGroup()), &ask), 0, 0, 1, 2);
  layout->addWidget(new QLabel(QStringLiteral("日期"), &ask), 1, 0);
  layout->addWidget(dayBox, 1, 1);
  layout->addWidget(new QLabel(QStringLiteral("年龄段"), &ask), 2, 0);
  layout->addWidget(groupBox, 2, 1);
  layout->addWidget(new QLabel(QStringLiteral("餐次"), &ask), 3, 0);
  layout->addWidget(mealBox, 3, 1);
  auto* ok = new QPushButton(QStringLiteral("复制"), &ask);
  auto* cancel = new QPushButton(QStringLiteral("取消"), &ask);
  layout->addWidget(ok, 4, 0);
  layout->addWidget(cancel, 4, 1);
  connect(ok, &QPushButton::clicked, &ask, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, &ask, &QDialog::reject);
  if (ask.exec() != QDialog::Accepted) return;
  copyDayTo(dayBox->currentText(), groupBox->currentText(), mealBox->currentIndex() - 1);
}

bool WeeklyMenuForm::copyDayTo(const QString& toDay, const QString& toGroup, int meal) {
  // Copying a day onto itself, the same day and the same group, is refused before anything is
  // read.
  if (toDay == weekday() && toGroup == ageGroup()) FailWith(QStringLiteral("不能复制到同一天、同一年龄段"));
  const bool occupied = FailOnDbError(QStringLiteral("打开食谱出错，请再查"),
                                      [&] { return MenuDayHasLines(Db(), toDay, toGroup, meal); });
  // Confirmation is asked only when the target already has lines; declining returns false with
  // nothing written.
  if (occupied && !AskYesNo(QStringLiteral("%1 %2 已有食谱，复制将替换这些配料，是否继续？").arg(toDay, toGroup)))
    return false;
  const int written = FailOnDbError(QStringLiteral("复制食谱出错"), [&] {
    return CopyMenuDay(Db(), weekday(), ageGroup(), toDay, toGroup, meal, true);
  });
  // The current day's lists are reloaded and the notes refreshed, since the copy may have written
  // into the group's week.
  loadLists();
  updateDayNotes();
  ShowInfo(QStringLiteral("已复制 %1 行配料").arg(written));
  return true;
}

void WeeklyMenuForm::onTemplateClicked() {
  QDialog ask(this);
  ask.setWindowTitle(QStringLiteral("模板填充"));
  auto* layout = new QGridLayout(&ask);
  auto* mealBox = new QComboBox(&ask);
  for (int m = 0; m < kMealCount; ++m) mealBox->addItem(MealName(m));
  // Lunch is preselected.
  mealBox->setCurrentIndex(kLunch);
  auto* stepBox = new QComboBox(&ask);
  stepBox->setEditable(false);
  for (const char* step : {"1-2岁", "2岁", "2岁半", "3岁", "3岁半", "4岁", "4岁半", "5岁", "5岁半", "6岁"})
    stepBox->addItem(QString::fromUtf8(step));
  // The template age is preselected when the form's age group maps to a step; otherwise the first
  // step stays.
  if (!TemplateStepOf(ageGroup()).isEmpty()) stepBox->setCurrentText(TemplateStepOf(ageGroup()));
  layout->addWidget(new QLabel(QStringLiteral("%1 %2：按推荐模板填充（克数按登记人数）").arg(weekday(), ageGroup()), &ask), 0, 0, 1, 2);
  layout->addWidget(new QLabel(QStringLiteral("餐次"), &ask), 1, 0);
  layout->addWidget(mealBox, 1, 1);
  layout->addWidget(new QLabel(QStringLiteral("模板年龄"), &ask), 2, 0);
  layout->addWidget(stepBox, 2, 1);
  auto* ok = new QPushButton(QStringLiteral("填充"), &ask);
  auto* cancel = new QPushButton(QStringLiteral("取消"), &ask);
  layout->addWidget(ok, 3, 0);
  layout->addWidget(cancel, 3, 1);
  connect(ok, &QPushButton::clicked, &ask, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, &ask, &QDialog::reject);
  if (ask.exec() != QDialog::Accepted) return;
  fillFromTemplate(mealBox->currentIndex(), stepBox->currentText());
}

bool WeeklyMenuForm::fillFromTemplate(int meal, const QString& ageStep) {
  const bool occupied = FailOnDbError(QStringLiteral("打开食谱出错，请再查"),
                                      [&] { return MenuDayHasLines(Db(), weekday(), ageGroup(), meal); });
  if (occupied && !AskYesNo(QStringLiteral("%1 %2 的%3已有配料，填充将替换这些配料，是否继续？")
                                .arg(weekday(), ageGroup(), MealName(meal))))
    return false;
  const int written = FailOnDbError(QStringLiteral("复制食谱出错"), [&] {
    return FillMealFromTemplate(Db(), weekday(), ageGroup(), meal, ageStep, true);
  });
  // A template that wrote no rows ends the action with its name in the message.
  if (written == 0) FailWith(QStringLiteral("模板“%1”没有配料").arg(ageStep));
  loadLists();
  updateDayNotes();
  ShowInfo(QStringLiteral("已填充 %1 行配料").arg(written));
  return true;
}

void WeeklyMenuForm::onBalanceClicked() {
  // The proposal reads the stored lines: a line still being typed is settled first.
  if (!SettleUnsavedWork(unsavedWork())) return;
  MenuBalanceDialog dialog(weekday(), ageGroup(), this);
  dialog.load();
  if (dialog.exec() != QDialog::Accepted) return;
  // After an accepted balance, the lists and notes are read again from the stored lines.
  loadLists();
  updateDayNotes();
  // The analysis is recomputed only when it is on screen; a hidden one is evaluated again when the
  // report asks for it.
  if (analysisShown()) evaluate();
  ShowInfo(QStringLiteral("已调整 %1 行配料").arg(dialog.linesWritten()));
}
