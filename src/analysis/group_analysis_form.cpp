/*
 * Drives the two-page group analysis dialog. The set-up page gathers the period start, the age
 * range, the meal shares and a head-count grid, in which any edit triggers RecomputeGrid. nextStep
 * turns the grid into age weights and a group standard and moves to the intake page, an
 * IntakePanel that holds the food list and its evaluation. The writingCells_ flag separates
 * programmatic grid writes from user edits, so recomputing does not trigger itself. Report,
 * statistics, open, save and Word printing go through GroupAnalysisHooks, which does nothing when
 * a hook is unset.
 */
#include "analysis/group_analysis_form.h"

#include "attendance/attendance_grid_rules.h"
#include "attendance/attendance_store.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "widgets/entry_table.h"
#include "widgets/date_box.h"
#include "analysis/group_report_rules.h"
#include "analysis/intake_panel.h"
#include "analysis/intake_store.h"
#include "analysis/group_report.h"
#include "analysis/group_export.h"
#include "menu/menu_store.h"
#include "analysis/nutrient_store.h"
#include "data/clock.h"
#include "data/data_module.h"
#include "data/messages.h"
#include "data/user_action.h"
#include "analysis/meal_share_panel.h"
#include "widgets/readable_fields.h"
#include "widgets/working_window.h"

// One shared set of actions for every form. runHook calls a member only when it has been set.
GroupAnalysisActions& GroupAnalysisHooks() {
  static GroupAnalysisActions actions;
  return actions;
}

namespace {
constexpr int kColumnWidth = 80;
constexpr int kRowHeight = 24;

// When a test sets this, it replaces the import dialog, and its result is used as the user's
// choice.
std::function<std::optional<MenuImportChoice>()>& MenuImportChoiceHook() {
  static std::function<std::optional<MenuImportChoice>()> hook;
  return hook;
}

// Age groups and weekdays as ticks; every weekday from Monday to Friday and every age
// group are ticked at first, as a planned week is usually surveyed.
std::optional<MenuImportChoice> AskMenuImportChoice(QWidget* parent) {
  if (MenuImportChoiceHook()) return MenuImportChoiceHook()();
  QDialog dialog(parent);
  dialog.setWindowTitle(QStringLiteral("从食谱导入"));
  auto* v = new QVBoxLayout(&dialog);
  auto* ages = new QGroupBox(QStringLiteral("年龄段"), &dialog);
  auto* agesLayout = new QHBoxLayout(ages);
  std::vector<std::pair<QCheckBox*, QString>> ageBoxes, dayBoxes;
  for (const QString& group : MenuAgeGroups()) {
    if (IsAllAges(group)) continue;  // the whole kindergarten has no age block in the grid
    auto* box = new QCheckBox(group + QStringLiteral("岁"), ages);
    box->setChecked(true);
    agesLayout->addWidget(box);
    ageBoxes.emplace_back(box, group);
  }
  auto* days = new QGroupBox(QStringLiteral("星期（依次填入分析期的五天）"), &dialog);
  auto* daysLayout = new QHBoxLayout(days);
  for (const QString& day : MenuWeekdays()) {
    auto* box = new QCheckBox(day, days);
    // The size is counted before this box is added, so the first kPeriodDays weekdays are ticked
    // and the later ones are not.
    box->setChecked(dayBoxes.size() < static_cast<std::size_t>(kPeriodDays));
    daysLayout->addWidget(box);
    dayBoxes.emplace_back(box, day);
  }
  auto* note = new QLabel(QStringLiteral("食物和克数取自所选食谱中已勾选的餐次，人数取各年龄段登记的人数，可在表格中修改。"),
                          &dialog);
  note->setWordWrap(true);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("导入"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  v->addWidget(ages);
  v->addWidget(days);
  v->addWidget(note);
  v->addWidget(buttons);
  // Cancelling gives nullopt, and onImportMenusClicked then does nothing. The choice lists keep
  // the order of the boxes.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  MenuImportChoice choice;
  for (const auto& [box, group] : ageBoxes)
    if (box->isChecked()) choice.ageGroups.append(group);
  for (const auto& [box, day] : dayBoxes)
    if (box->isChecked()) choice.weekdays.append(day);
  return choice;
}
}  // namespace

void SetMenuImportChoiceForTests(std::function<std::optional<MenuImportChoice>()> choose) {
  MenuImportChoiceHook() = std::move(choose);
}

// Both pages are built and stacked at construction, and the set-up page is shown first. The grid
// cells and dates are filled only when onShown runs.
GroupAnalysisForm::GroupAnalysisForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("儿童群体营养分析"));
  KeepOpenOnEscape(this);
  setFixedSize(786, 526);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  pages_ = new QStackedWidget(this);
  outer->addWidget(pages_);
  setupPage_ = buildSetupPage();
  intakePanel_ = buildIntakePage();
  pages_->addWidget(setupPage_);
  pages_->addWidget(intakePanel_);
  pages_->setCurrentWidget(setupPage_);
}

// ---------------------------------------------------------------- set-up page

QWidget* GroupAnalysisForm::buildSetupPage() {
  auto* page = new QWidget(this);
  page->setObjectName(QStringLiteral("setupPage"));
  auto* v = new QVBoxLayout(page);
  v->setContentsMargins(6, 6, 6, 6);
  v->setSpacing(4);

  auto* top = new QWidget(page);
  top->setObjectName(QStringLiteral("Panel2"));
  auto* topLayout = new QVBoxLayout(top);
  topLayout->setContentsMargins(0, 0, 0, 0);
  topLayout->setSpacing(2);

  auto* firstRow = new QHBoxLayout;
  startDateEdit_ = new DateBox(top);
  startDateEdit_->setObjectName(QStringLiteral("startDateEdit"));
  endDateEdit_ = new DateBox(top);
  endDateEdit_->setObjectName(QStringLiteral("endDateEdit"));
  endDateEdit_->setEnabled(false);  // follows the start date
  KeepReadableWhenDisabled(endDateEdit_);
  auto* dates = new QVBoxLayout;
  auto* dateRow = new QHBoxLayout;
  dateRow->addWidget(new QLabel(QStringLiteral("时间从"), top));
  dateRow->addWidget(startDateEdit_);
  dateRow->addWidget(new QLabel(QStringLiteral("到"), top));
  dateRow->addWidget(endDateEdit_);
  dates->addLayout(dateRow);

  auto* ages = new QGroupBox(QStringLiteral("年龄范围"), top);
  auto* agesLayout = new QHBoxLayout(ages);
  agesLayout->setContentsMargins(6, 2, 6, 2);
  youngestAgeSpin_ = new QSpinBox(ages);
  youngestAgeSpin_->setObjectName(QStringLiteral("youngestAgeSpin"));
  // Ages run from 0 to 6. The defaults 2 and 6 are set again on each opening by onShown.
  youngestAgeSpin_->setRange(0, 6);
  youngestAgeSpin_->setValue(2);
  oldestAgeSpin_ = new QSpinBox(ages);
  oldestAgeSpin_->setObjectName(QStringLiteral("oldestAgeSpin"));
  oldestAgeSpin_->setRange(0, 6);
  oldestAgeSpin_->setValue(6);
  agesLayout->addWidget(new QLabel(QStringLiteral("从"), ages));
  agesLayout->addWidget(youngestAgeSpin_);
  agesLayout->addWidget(new QLabel(QStringLiteral("岁到"), ages));
  agesLayout->addWidget(oldestAgeSpin_);
  agesLayout->addWidget(new QLabel(QStringLiteral("岁"), ages));
  agesLayout->addStretch();
  dates->addWidget(ages);
  firstRow->addLayout(dates);

  auto* hint = new QLabel(
      QStringLiteral("想输几天,就输几天,如果想输一个月的吃饭人数,把左下角的每天人数输入对号去掉,"
                     "直接输入一个月的吃饭人数,上面的时间段不用理会"),
      top);
  hint->setObjectName(QStringLiteral("Label7"));
  hint->setStyleSheet(QStringLiteral("color: blue;"));
  hint->setWordWrap(true);
  firstRow->addWidget(hint, 1);
  topLayout->addLayout(firstRow);

  mealPanel_ = new MealSharePanel(top);
  topLayout->addWidget(mealPanel_);
  v->addWidget(top);

  // Both grids get this fixed width and the same section sizes, so each title cell sits over its
  // column.
  const int gridWidth = kGridColumns * kColumnWidth + 20;
  columnTitleGrid_ = new QTableWidget(1, kGridColumns, page);
  columnTitleGrid_->setObjectName(QStringLiteral("columnTitleGrid"));
  headCountGrid_ = new EntryTable(kGridRows, kGridColumns, page);
  headCountGrid_->setObjectName(QStringLiteral("headCountGrid"));
  for (QTableWidget* g : {headCountGrid_, columnTitleGrid_}) {
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    g->horizontalHeader()->setMinimumSectionSize(0);
    g->verticalHeader()->setMinimumSectionSize(0);
    g->verticalHeader()->setDefaultSectionSize(kRowHeight);
    g->horizontalHeader()->setDefaultSectionSize(kColumnWidth);
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setFixedWidth(gridWidth);
  }
  headCountGrid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  columnTitleGrid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  columnTitleGrid_->setFixedHeight(kRowHeight + 2);
  columnTitleGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  columnTitleGrid_->setStyleSheet(QStringLiteral("QTableWidget { background: palette(tooltip-base); }"));
  for (int c = 0; c < kGridColumns; ++c) {
    auto* item = new QTableWidgetItem(GridColumnTitle(c));
    item->setTextAlignment(Qt::AlignCenter);
    columnTitleGrid_->setItem(0, c, item);
  }
  // Every cell gets an item at construction. readCells, writeCells, cell and the setters therefore
  // dereference item(r, c) without checking for null.
  for (int r = 0; r < kGridRows; ++r)
    for (int c = 0; c < kGridColumns; ++c) {
      auto* item = new QTableWidgetItem;
      // The age labels and the dates are the grid's own: Tab passes them by.
      if (c == kAgeColumn || c == kDateColumn) MakeCellFixed(item);
      headCountGrid_->setItem(r, c, item);
    }
  v->addWidget(columnTitleGrid_, 0, Qt::AlignLeft);
  v->addWidget(headCountGrid_, 1, Qt::AlignLeft);

  auto* bottom = new QHBoxLayout;
  perDayEntryBox_ = new QCheckBox(QStringLiteral("每天人数输入"), page);
  perDayEntryBox_->setObjectName(QStringLiteral("perDayEntryBox"));
  perDayEntryBox_->setChecked(true);
  perMealEntryBox_ = new QCheckBox(QStringLiteral("每餐人数输入"), page);
  perMealEntryBox_->setObjectName(QStringLiteral("perMealEntryBox"));
  perMealEntryBox_->setChecked(true);
  wordPrintButton_ = new QPushButton(QStringLiteral("word打印"), page);
  nextButton_ = new QPushButton(QStringLiteral("下一步"), page);
  cancelButton_ = new QPushButton(QStringLiteral("取 消"), page);
  // Enter on the set-up page goes on to the list; left to Qt, the first button in the
  // tab order ("word打印") would write a document.
  nextButton_->setDefault(true);
  bottom->addWidget(perDayEntryBox_);
  bottom->addWidget(perMealEntryBox_);
  bottom->addStretch();
  // Head counts from the attendance register.
  auto* fromAttendanceButton = new QPushButton(QStringLiteral("按出勤填人数"), page);
  connectAction(fromAttendanceButton, &QPushButton::clicked, this, &GroupAnalysisForm::fillHeadCountsFromAttendance);
  bottom->addWidget(fromAttendanceButton);
  auto* fromMenusButton = new QPushButton(QStringLiteral("从食谱导入"), page);
  fromMenusButton->setObjectName(QStringLiteral("importMenusButton"));
  connectAction(fromMenusButton, &QPushButton::clicked, this, &GroupAnalysisForm::onImportMenusClicked);
  bottom->addWidget(fromMenusButton);
  // A saved analysis brings its own head counts: no need to pass "下一步" first.
  auto* setupOpenButton = new QPushButton(QStringLiteral("打开"), page);
  setupOpenButton->setObjectName(QStringLiteral("setupOpenButton"));
  connectAction(setupOpenButton, &QPushButton::clicked, this, &GroupAnalysisForm::onOpenClicked);
  bottom->addWidget(setupOpenButton);
  bottom->addWidget(wordPrintButton_);
  bottom->addWidget(nextButton_);
  bottom->addWidget(cancelButton_);
  v->addLayout(bottom);

  connectAction(mealPanel_, &MealSharePanel::ticksChanged, this, &GroupAnalysisForm::onMealTicksChanged);
  // A share changed (SpinEdit1Change … SpinEdit6Change): the grid is recomputed.
  connectAction(mealPanel_, &MealSharePanel::shareChanged, this, &GroupAnalysisForm::recomputeGrid);
  connect(youngestAgeSpin_, &QSpinBox::valueChanged, this, &GroupAnalysisForm::onYoungestAgeChanged);
  connect(oldestAgeSpin_, &QSpinBox::valueChanged, this, &GroupAnalysisForm::onOldestAgeChanged);
  connect(perDayEntryBox_, &QCheckBox::clicked, this, &GroupAnalysisForm::onPerDayEntryClicked);
  connect(perMealEntryBox_, &QCheckBox::clicked, this, &GroupAnalysisForm::onPerMealEntryClicked);
  // Any cell the user edits (StringGrid1SetEditText): the grid is recomputed.
  connectAction(headCountGrid_, &QTableWidget::itemChanged, this, [this] {
    if (!writingCells_) recomputeGrid();
  });
  // The title grid has no scroll bar of its own and follows the head-count grid's horizontal
  // scrolling.
  connect(headCountGrid_->horizontalScrollBar(), &QScrollBar::valueChanged, columnTitleGrid_->horizontalScrollBar(),
          &QScrollBar::setValue);
  connect(startDateEdit_, &DateBox::dateChanged, this, &GroupAnalysisForm::onStartDateChanged);
  connectAction(nextButton_, &QPushButton::clicked, this, &GroupAnalysisForm::nextStep);
  connect(cancelButton_, &QPushButton::clicked, this, &GroupAnalysisForm::onCancelClicked);
  connectAction(wordPrintButton_, &QPushButton::clicked, this, &GroupAnalysisForm::onWordPrintClicked);
  return page;
}

// Copies every cell, including rows and columns that are currently hidden.
HeadCountCells GroupAnalysisForm::readCells() const {
  HeadCountCells cells;
  for (int r = 0; r < kGridRows; ++r)
    for (int c = 0; c < kGridColumns; ++c) cells[r][c] = headCountGrid_->item(r, c)->text();
  return cells;
}

void GroupAnalysisForm::writeCells(const HeadCountCells& cells) {
  writingCells_ = true;
  for (int r = 0; r < kGridRows; ++r)
    for (int c = 0; c < kGridColumns; ++c) {
      QTableWidgetItem* item = headCountGrid_->item(r, c);
      // Only cells whose text differs are set, which keeps the itemChanged signals down to the
      // cells that actually change.
      if (item->text() != cells[r][c]) item->setText(cells[r][c]);
    }
  writingCells_ = false;
}

QString GroupAnalysisForm::cell(int row, int column) const {
  if (row < 0 || row >= kGridRows || column < 0 || column >= kGridColumns) return QString();
  return headCountGrid_->item(row, column)->text();
}

// Unlike setCell, this leaves writingCells_ down, so the change runs recomputeGrid as if it were
// typed. Coordinates outside the grid are ignored.
void GroupAnalysisForm::typeIntoCell(int row, int column, const QString& text) {
  if (row < 0 || row >= kGridRows || column < 0 || column >= kGridColumns) return;
  headCountGrid_->item(row, column)->setText(text);  // the grid's edit signal recomputes
}

void GroupAnalysisForm::setCell(int row, int column, const QString& text) {
  if (row < 0 || row >= kGridRows || column < 0 || column >= kGridColumns) return;
  writingCells_ = true;
  headCountGrid_->item(row, column)->setText(text);
  writingCells_ = false;
}

bool GroupAnalysisForm::gridRowShown(int row) const { return !headCountGrid_->isRowHidden(row); }
bool GroupAnalysisForm::gridColumnShown(int column) const { return !headCountGrid_->isColumnHidden(column); }

void GroupAnalysisForm::applyRowVisibility() {
  for (int r = 0; r < kGridRows; ++r)
    headCountGrid_->setRowHidden(r, !GridRowVisible(r, youngestAgeSpin_->value(), oldestAgeSpin_->value(), perDayEntryBox_->isChecked()));
}

// Both grids hide the same columns, so the titles stay over their columns.
void GroupAnalysisForm::applyColumnVisibility() {
  const MealShares meals = mealPanel_->shares();
  for (int c = 0; c < kGridColumns; ++c) {
    const bool shown = GridColumnVisible(c, meals, perMealEntryBox_->isChecked());
    headCountGrid_->setColumnHidden(c, !shown);
    columnTitleGrid_->setColumnHidden(c, !shown);
  }
}

void GroupAnalysisForm::emptyZeroCells() {
  HeadCountCells cells = readCells();
  EmptyZeroCells(cells);
  writeCells(cells);
}

GroupSetup GroupAnalysisForm::currentSetup() const {
  GroupSetup s;
  s.start = startDateEdit_->date();
  s.youngest = youngestAgeSpin_->value();
  s.oldest = oldestAgeSpin_->value();
  s.meals = mealPanel_->shares();
  s.remainderText = mealPanel_->remainderText();
  s.perDay = perDayEntryBox_->isChecked();
  s.perMeal = perMealEntryBox_->isChecked();
  s.cells = readCells();
  return s;
}

QDate GroupAnalysisForm::startDate() const { return startDateEdit_->date(); }
// When the date is unchanged, the handler is called directly. Either way, the end date and the
// grid's date labels are rewritten.
void GroupAnalysisForm::setStartDate(const QDate& d) {
  if (startDateEdit_->date() == d)
    onStartDateChanged();
  else
    startDateEdit_->setDate(d);  // runs onStartDateChanged
}
int GroupAnalysisForm::youngestAge() const { return youngestAgeSpin_->value(); }
int GroupAnalysisForm::oldestAge() const { return oldestAgeSpin_->value(); }
// A changed value also runs the handler through valueChanged. The explicit call makes the same
// adjustment happen when the value is unchanged.
void GroupAnalysisForm::setYoungestAge(int age) {
  youngestAgeSpin_->setValue(age);
  onYoungestAgeChanged();
}
void GroupAnalysisForm::setOldestAge(int age) {
  oldestAgeSpin_->setValue(age);
  onOldestAgeChanged();
}
void GroupAnalysisForm::setMeal(int meal, int percent) { mealPanel_->setMeal(meal, percent); }
QString GroupAnalysisForm::remainderText() const { return mealPanel_->remainderText(); }
void GroupAnalysisForm::setRemainderText(const QString& text) { mealPanel_->setRemainderText(text); }
bool GroupAnalysisForm::perDayEntry() const { return perDayEntryBox_->isChecked(); }
bool GroupAnalysisForm::perMealEntry() const { return perMealEntryBox_->isChecked(); }
// setChecked does not emit clicked, so the box's handler is called by hand.
void GroupAnalysisForm::setPerDayEntry(bool on) {
  perDayEntryBox_->setChecked(on);
  onPerDayEntryClicked();
}
void GroupAnalysisForm::setPerMealEntry(bool on) {
  perMealEntryBox_->setChecked(on);
  onPerMealEntryClicked();
}

// Spontaneous show events come from the window system, for example on restore. Skipping them keeps
// the grid and the list from being reset at those times.
void GroupAnalysisForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!e->spontaneous()) onShown();
}

void GroupAnalysisForm::onShown() {
  // A failure to empty the list is told, and the form still starts afresh.
  runUserAction([] { FailOnDbError(QStringLiteral("删除食物信息时数据库出错！"), [] { ClearIntakeRows(Db()); }); });
  intakePanel_->clearList();
  setPeriodNote(std::nullopt);
  {
    // Blocking keeps onStartDateChanged from relabelling the old cells. Instead, fresh empty cells
    // get the labels below, which discards the previous head counts.
    const QSignalBlocker block(startDateEdit_);
    startDateEdit_->setDate(Today().addDays(-5));
  }
  endDateEdit_->setDate(startDateEdit_->date().addDays(kPeriodDays - 1));
  HeadCountCells cells;
  WriteGridLabels(cells, startDateEdit_->date());
  writeCells(cells);
  pages_->setCurrentWidget(setupPage_);
  // Every opening starts at the top of the grid and of the list.
  headCountGrid_->scrollToTop();
  headCountGrid_->verticalScrollBar()->setValue(0);
  perDayEntryBox_->setChecked(true);
  perMealEntryBox_->setChecked(true);
  applyColumnVisibility();
  mealPanel_->updateRemainder();
  intakePanel_->setDivisor(0);
  weights_ = AgeWeights{};
  {
    // Blocking keeps applyAgeBound from running for the reset. The row visibility it would have
    // set is applied just after.
    const QSignalBlocker b7(youngestAgeSpin_), b8(oldestAgeSpin_);
    youngestAgeSpin_->setValue(2);
    oldestAgeSpin_->setValue(6);
  }
  applyRowVisibility();
}

// Ticking a meal turns per-meal entry back on, so the new meal's columns become visible.
void GroupAnalysisForm::onMealTicksChanged() {
  if (!perMealEntryBox_->isChecked()) perMealEntryBox_->setChecked(true);
  applyColumnVisibility();
  mealPanel_->updateRemainder();
}

void GroupAnalysisForm::onYoungestAgeChanged() { applyAgeBound(AgeBound::Youngest); }

void GroupAnalysisForm::onOldestAgeChanged() { applyAgeBound(AgeBound::Oldest); }

// Any change to an age bound ticks per-day entry again, and ApplyAgeRange adjusts both bounds so
// they fit. The other spin box is set under a blocker, because its own handler would re-apply the
// range with the roles swapped.
void GroupAnalysisForm::applyAgeBound(AgeBound changed) {
  perDayEntryBox_->setChecked(true);
  int young = youngestAgeSpin_->value(), old = oldestAgeSpin_->value();
  ApplyAgeRange(young, old, changed);
  // The other bound follows without running its own handler.
  QSpinBox* other = changed == AgeBound::Youngest ? oldestAgeSpin_ : youngestAgeSpin_;
  const int wanted = changed == AgeBound::Youngest ? old : young;
  if (wanted != other->value()) {
    const QSignalBlocker block(other);
    other->setValue(wanted);
  }
  applyRowVisibility();
}

void GroupAnalysisForm::onPerDayEntryClicked() {
  applyRowVisibility();
  // Unticking per-day entry also empties any cell holding zero.
  if (!perDayEntryBox_->isChecked()) emptyZeroCells();
}

void GroupAnalysisForm::onPerMealEntryClicked() {
  applyColumnVisibility();
  if (!perMealEntryBox_->isChecked()) emptyZeroCells();
}

// The cells that RecomputeGrid changed are written back before any failure is reported, so the
// grid shows what was computed.
void GroupAnalysisForm::recomputeGrid() {
  HeadCountCells cells = readCells();
  const GridRecomputeResult r =
      RecomputeGrid(cells, mealPanel_->shares(), perDayEntryBox_->isChecked(), perMealEntryBox_->isChecked());
  writeCells(cells);
  if (!r.ok) FailWith(r.outOfRange ? kHeadCountOutOfRange : QStringLiteral("输入错误"));
}

// Reads the attendance counts for the kPeriodDays days from the start and builds the grid from the
// current set-up. When no child-days are found, the form fails before any box, age or cell is
// changed. Otherwise the setters tick both boxes and set the ages with their handlers, and only
// then are the cells written and recomputed.
void GroupAnalysisForm::fillHeadCountsFromAttendance() {
  const QDate start = startDateEdit_->dateOrFail();
  const auto counts = FailOnDbError(QStringLiteral("读取出勤记录时数据库出错！"), [&] {
    return AttendanceHeadCounts(Db(), start, start.addDays(kPeriodDays - 1));
  });
  GroupSetup setup = currentSetup();
  setup.start = start;
  const AttendanceGridFill fill = HeadCountGridFromAttendance(setup, counts);
  if (fill.childDays == 0) FailWith(AttendanceGridEmptyText(start, start.addDays(kPeriodDays - 1)));
  setPerDayEntry(true);
  setPerMealEntry(true);
  setYoungestAge(fill.youngest);
  setOldestAge(fill.oldest);
  writeCells(fill.cells);
  recomputeGrid();
}

void GroupAnalysisForm::onImportMenusClicked() {
  const std::optional<MenuImportChoice> choice = AskMenuImportChoice(this);
  if (choice) importMenus(*choice);
}

// Builds one MenuImportDay per chosen age group and weekday. For example, two groups and three
// weekdays make six days, with day numbers 0 to 2 following the order of the weekdays. Children is
// the sum of the registered pair, or 0 when the group has none. An empty import fails before the
// intake rows are replaced. After a successful import, the form moves straight on to the intake
// page.
void GroupAnalysisForm::importMenus(const MenuImportChoice& choice) {
  if (const QString problem = MenuImportChoiceProblem(choice); !problem.isEmpty()) FailWith(problem);
  const QDate start = ImportStartDate(startDateEdit_->dateOrFail(), choice.weekdays);
  std::vector<MenuImportDay> days;
  for (const QString& group : choice.ageGroups) {
    const auto counts = FailOnDbError(QStringLiteral("打开人数库出错"), [&] { return ReadHeadCount(Db(), group); });
    for (qsizetype d = 0; d < choice.weekdays.size(); ++d) {
      MenuImportDay day;
      day.age = group.trimmed().toInt();
      day.day = static_cast<int>(d);
      day.children = counts ? counts->first + counts->second : 0;
      for (int m = 0; m < kMealCount; ++m)
        day.lists[m] = FailOnDbError(MealListFailure(m), [&] { return LoadMealLines(Db(), m, choice.weekdays[d], group); });
      days.push_back(std::move(day));
    }
  }
  HeadCountCells labelled;
  WriteGridLabels(labelled, start);
  const MenuImport imported = ImportMenus(days, mealPanel_->shares(), labelled);
  if (imported.empty()) FailWith(NoMenuToImportText());
  FailOnDbError(QStringLiteral("删除食物信息时数据库出错！"), [&] { ReplaceIntakeRows(Db(), imported.rows); });
  setStartDate(start);
  setPerDayEntry(true);
  setPerMealEntry(true);
  setYoungestAge(imported.youngest);
  setOldestAge(imported.oldest);
  writeCells(imported.cells);
  recomputeGrid();
  nextStep();
}

// Keeps the typed head counts and rewrites only the labels and the end date for the new start.
void GroupAnalysisForm::onStartDateChanged() {
  endDateEdit_->setDate(startDateEdit_->date().addDays(kPeriodDays - 1));
  HeadCountCells cells = readCells();
  WriteGridLabels(cells, startDateEdit_->date());
  writeCells(cells);
}

QString GroupAnalysisForm::headingText() const {
  return periodNote_ ? PeriodNoteHeading(*periodNote_, W()) : GroupHeadingText(W());
}

void GroupAnalysisForm::setPeriodNote(const std::optional<ReportPeriodNote>& note) {
  periodNote_ = note;
  // The page's heading is narrow: the survey's days go into the caption, the whole heading into the tip.
  headingLabel_->setText(GroupHeadingText(W()));
  headingLabel_->setToolTip(note ? headingText() : QString());
  setWindowTitle(note ? QStringLiteral("儿童群体营养分析 — ") + PeriodNoteCaption(*note) : QStringLiteral("儿童群体营养分析"));
}

// The divisor is the weighted head count that nextStep passes to the panel, and 0 before that.
long double GroupAnalysisForm::W() const { return intakePanel_->analysis().divisor(); }

const IntakeAnalysis& GroupAnalysisForm::analysis() const { return intakePanel_->analysis(); }

bool GroupAnalysisForm::onIntakePage() const { return pages_->currentWidget() == intakePanel_; }

// The standard, divisor and weights are cleared before anything can fail, so a refused grid does
// not leave the previous standard on the panel. A standard row is read only for ages with weight.
// A total weight of 0 shows a notice and leaves the standard empty but still opens the list.
void GroupAnalysisForm::nextStep() {
  startDateEdit_->dateOrFail();  // a period start it cannot read is refused before anything changes
  intakePanel_->setStandard({});
  intakePanel_->setDivisor(0);
  weights_ = AgeWeights{};
  ageStandards_ = {};
  standard_ = {};
  const AgeWeights weights =
      WeightsOfAges(readCells(), youngestAgeSpin_->value(), oldestAgeSpin_->value(), perDayEntryBox_->isChecked());
  if (!weights.ok) FailWith(weights.outOfRange ? kHeadCountOutOfRange : QStringLiteral("输入错误"));
  for (int age = 0; age < kAges; ++age) {
    if (!weights.weight[age]) continue;
    ageStandards_[age] =
        StandardForBoys(FailOnDbError(QStringLiteral("查询数据库出错！"), [&] { return ReadStandardRow(Db(), age); }));
  }
  weights_ = weights;
  const long double W = weights.total();
  if (W == 0)
    ShowInfo(QStringLiteral("没有加入人数"));
  else
    standard_ = GroupStandard(weights_, ageStandards_);
  intakePanel_->setStandard(standard_);
  intakePanel_->setDivisor(W);

  {
    // The busy notice lasts only while the list starts. The heading is then refreshed with the new
    // divisor, and the list is evaluated.
    BusyNotice busy(initialisingNotice_);
    intakePanel_->startList();
  }
  pages_->setCurrentWidget(intakePanel_);
  setPeriodNote(periodNote_);
  intakePanel_->reloadAndEvaluate();
}

// Takes a pointer to one member of GroupAnalysisActions and calls it with this form when it has
// been set.
void GroupAnalysisForm::runHook(std::function<void(GroupAnalysisForm&)> GroupAnalysisActions::*hook) {
  if (GroupAnalysisHooks().*hook) (GroupAnalysisHooks().*hook)(*this);
}

void GroupAnalysisForm::onCancelClicked() { reject(); }

void GroupAnalysisForm::onWordPrintClicked() {
  // Hourglass and a disabled button while the document is written, whatever happens.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  wordPrintButton_->setEnabled(false);
  // The destructor runs when the function returns, even if the hook exits by an exception. This
  // re-enables the button and restores the cursor in every case.
  struct Restore {
    QPushButton* button;
    ~Restore() {
      button->setEnabled(true);
      QApplication::restoreOverrideCursor();
    }
  } restore{wordPrintButton_};
  runHook(&GroupAnalysisActions::wordPrint);
}

// ---------------------------------------------------------------- intake page

IntakePanel* GroupAnalysisForm::buildIntakePage() {
  IntakePanelOptions options;  // the group's: head-count check, retinol and carotene summed
  auto* panel = new IntakePanel(options, this);
  panel->setObjectName(QStringLiteral("intakePage"));

  openButton_ = new QPushButton(QStringLiteral("打开"), panel);
  openButton_->setObjectName(QStringLiteral("openButton"));
  saveButton_ = new QPushButton(QStringLiteral("保存"), panel);
  saveButton_->setObjectName(QStringLiteral("saveButton"));
  headingLabel_ = new QLabel(QStringLiteral("折合人数:0"), panel);
  headingLabel_->setObjectName(QStringLiteral("headingLabel"));
  headingLabel_->setStyleSheet(QStringLiteral("font-weight: bold;"));
  auto* hint = new QLabel(QStringLiteral("做好食谱后，点保存可以保存为记事本 下次可以打开使用吃饭人数也在\n"
                                         "想修改那个纪录直接双击，在下面就可以改"),
                          panel);
  hint->setObjectName(QStringLiteral("listHint"));
  hint->setWordWrap(true);
  hint->setStyleSheet(QStringLiteral("font-size: 11px;"));
  panel->setHeader({openButton_, saveButton_, headingLabel_}, hint);

  reportButton_ = panel->addToolButton(QStringLiteral("分析报告打印"), QStringLiteral("reportButton"));
  reportButton_->setToolTip(QStringLiteral("可预览"));
  statisticsButton_ = panel->addToolButton(QStringLiteral("统计"), QStringLiteral("statisticsButton"));
  // Hidden but still connected, so only code that clicks it directly reaches the statistics hook.
  statisticsButton_->hide();
  exportButton_ = panel->addToolButton(QStringLiteral("导出"), QStringLiteral("exportButton"));
  exportButton_->setToolTip(QStringLiteral("食物清单和营养评价导出为电子表格"));
  backButton_ = panel->addToolButton(QStringLiteral("上一步"), QStringLiteral("backButton"));
  exitButton_ = panel->addToolButton(QStringLiteral("退出"), QStringLiteral("exitButton"));

  initialisingNotice_ = MakeBusyNotice(panel, QStringLiteral("正  在  初 始 化"), QStringLiteral("initialisingNotice"));
  initialisingNotice_->setGeometry(120, 200, 300, 60);

  connectAction(reportButton_, &QToolButton::clicked, this, &GroupAnalysisForm::onReportClicked);
  connectAction(statisticsButton_, &QToolButton::clicked, this, &GroupAnalysisForm::onStatisticsClicked);
  connectAction(exportButton_, &QToolButton::clicked, this, &GroupAnalysisForm::onExportClicked);
  // Going back keeps the list and the intake rows. nextStep clears and sets the standard again
  // when the user returns.
  connect(backButton_, &QToolButton::clicked, this, &GroupAnalysisForm::showSetupPage);
  connectAction(exitButton_, &QToolButton::clicked, this, &GroupAnalysisForm::onExitClicked);
  connectAction(openButton_, &QPushButton::clicked, this, &GroupAnalysisForm::onOpenClicked);
  connectAction(saveButton_, &QPushButton::clicked, this, &GroupAnalysisForm::onSaveClicked);
  return panel;
}

void GroupAnalysisForm::setEntry(const QString& foodName, const QString& amount, const QString& unit,
                           const QString& unitPrice) {
  intakePanel_->setEntry(foodName, amount, unit, unitPrice);
}

void GroupAnalysisForm::evaluateList() { intakePanel_->reloadAndEvaluate(); }

void GroupAnalysisForm::onReportClicked() { runHook(&GroupAnalysisActions::report); }

void GroupAnalysisForm::onStatisticsClicked() { runHook(&GroupAnalysisActions::statistics); }

void GroupAnalysisForm::showSetupPage() { pages_->setCurrentWidget(setupPage_); }

// If settling an unsaved list is declined, the dialog stays open. Otherwise the stored intake rows
// and the panel's list are emptied before closing.
void GroupAnalysisForm::onExitClicked() {
  if (!settleUnsavedList()) return;
  FailOnDbError(QStringLiteral("删除食物信息时数据库出错！"), [] { ClearIntakeRows(Db()); });
  intakePanel_->clearList();
  close();
}

bool GroupAnalysisForm::settleUnsavedList() {
  // The panel receives onSaveClicked as the action for saving the unsaved list.
  return SettleUnsavedWork(intakePanel_->unsavedList([this] { onSaveClicked(); }));
}

void GroupAnalysisForm::markListSaved() { intakePanel_->markListSaved(); }

// accept and reject both end here, so the cancel button also asks about an unsaved list. Returning
// without calling the base keeps the dialog open.
void GroupAnalysisForm::done(int result) {
  if (!settleUnsavedList()) return;
  QDialog::done(result);
}

void GroupAnalysisForm::onOpenClicked() { runHook(&GroupAnalysisActions::openFile); }

void GroupAnalysisForm::onSaveClicked() { runHook(&GroupAnalysisActions::saveFile); }

// An empty list is refused. The export title covers the kPeriodDays days from the start, and the
// rows are scaled by the current divisor.
void GroupAnalysisForm::onExportClicked() {
  if (intakeRows().empty()) FailWith(QStringLiteral("没有可导出的数据！"));
  const QDate start = startDateEdit_->dateOrFail();
  ExportDatasetToExcel(GroupExportTitle(start, start.addDays(kPeriodDays - 1)),
                       GroupExportRows(W(), intakeRows(), evaluation()), GroupExportFields());
}
