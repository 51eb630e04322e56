#include "analysis/group_analysis_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "analysis/energy_source_form.h"
#include "analysis/intake_entry_rules.h"
#include "analysis/intake_store.h"
#include "analysis/nutrient_evaluation_dialog.h"
#include "analysis/group_report_rules.h"
#include "analysis/nutrient_store.h"
#include "app/form_registry.h"
#include "data/clock.h"
#include "data/data_helpers.h"
#include "data/data_module.h"
#include "data/messages.h"
#include "food/food_picker.h"
#include "widgets/data_grid.h"
#include "widgets/meal_share_panel.h"
#include "widgets/nutrient_bars.h"
#include "widgets/readable_fields.h"

GroupAnalysisActions& GroupAnalysisHooks() {
  static GroupAnalysisActions actions;
  return actions;
}

namespace {
constexpr int kColumnWidth = 80;
constexpr int kRowHeight = 24;

QLabel* busyPanel(QWidget* parent, const QString& text) {
  auto* l = new QLabel(text, parent);
  l->setAlignment(Qt::AlignCenter);
  l->setStyleSheet(QStringLiteral("background: #f0f0f0; color: red; font-weight: bold; font-size: 18px;"
                                  "border: 1px solid gray;"));
  l->hide();
  return l;
}

QToolButton* toolButton(QWidget* parent, const QString& name, const QString& text) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setText(text);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  b->setAutoRaise(false);
  b->setMinimumWidth(44);
  return b;
}

// Hides a busy panel when the action ends, however it ends.
struct BusyGuard {
  QWidget* panel;
  explicit BusyGuard(QWidget* p) : panel(p) {
    panel->show();
    panel->raise();
    QApplication::processEvents();
  }
  ~BusyGuard() { panel->hide(); }
};
}  // namespace

TselectForm::TselectForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("儿童群体营养分析"));
  setFixedSize(786, 526);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  pages = new QStackedWidget(this);
  outer->addWidget(pages);
  panela = buildSetupPage();
  Panel1 = buildIntakePage();
  pages->addWidget(panela);
  pages->addWidget(Panel1);
  pages->setCurrentWidget(panela);
}

// ---------------------------------------------------------------- set-up page

QWidget* TselectForm::buildSetupPage() {
  auto* page = new QWidget(this);
  page->setObjectName(QStringLiteral("panela"));
  auto* v = new QVBoxLayout(page);
  v->setContentsMargins(6, 6, 6, 6);
  v->setSpacing(4);

  auto* top = new QWidget(page);
  top->setObjectName(QStringLiteral("Panel2"));
  auto* topLayout = new QVBoxLayout(top);
  topLayout->setContentsMargins(0, 0, 0, 0);
  topLayout->setSpacing(2);

  auto* firstRow = new QHBoxLayout;
  sDate = new QDateEdit(top);
  sDate->setObjectName(QStringLiteral("sDate"));
  sDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  sDate->setCalendarPopup(true);
  Edate = new QDateEdit(top);
  Edate->setObjectName(QStringLiteral("Edate"));
  Edate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  Edate->setEnabled(false);  // follows the start date
  KeepReadableWhenDisabled(Edate);
  auto* dates = new QVBoxLayout;
  auto* dateRow = new QHBoxLayout;
  dateRow->addWidget(new QLabel(QStringLiteral("时间从"), top));
  dateRow->addWidget(sDate);
  dateRow->addWidget(new QLabel(QStringLiteral("到"), top));
  dateRow->addWidget(Edate);
  dates->addLayout(dateRow);

  auto* ages = new QGroupBox(QStringLiteral("年龄范围"), top);
  auto* agesLayout = new QHBoxLayout(ages);
  agesLayout->setContentsMargins(6, 2, 6, 2);
  SpinEdit7 = new QSpinBox(ages);
  SpinEdit7->setObjectName(QStringLiteral("SpinEdit7"));
  SpinEdit7->setRange(0, 6);
  SpinEdit7->setValue(2);
  SpinEdit8 = new QSpinBox(ages);
  SpinEdit8->setObjectName(QStringLiteral("SpinEdit8"));
  SpinEdit8->setRange(0, 6);
  SpinEdit8->setValue(6);
  agesLayout->addWidget(new QLabel(QStringLiteral("从"), ages));
  agesLayout->addWidget(SpinEdit7);
  agesLayout->addWidget(new QLabel(QStringLiteral("岁到"), ages));
  agesLayout->addWidget(SpinEdit8);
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

  const int gridWidth = kGridColumns * kColumnWidth + 20;
  StringGrid2 = new QTableWidget(1, kGridColumns, page);
  StringGrid2->setObjectName(QStringLiteral("StringGrid2"));
  StringGrid1 = new QTableWidget(kGridRows, kGridColumns, page);
  StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
  for (QTableWidget* g : {StringGrid1, StringGrid2}) {
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    g->horizontalHeader()->setMinimumSectionSize(0);
    g->verticalHeader()->setMinimumSectionSize(0);
    g->verticalHeader()->setDefaultSectionSize(kRowHeight);
    g->horizontalHeader()->setDefaultSectionSize(kColumnWidth);
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setFixedWidth(gridWidth);
  }
  StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  StringGrid2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  StringGrid2->setFixedHeight(kRowHeight + 2);
  StringGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
  StringGrid2->setStyleSheet(QStringLiteral("QTableWidget { background: palette(tooltip-base); }"));
  for (int c = 0; c < kGridColumns; ++c) {
    auto* item = new QTableWidgetItem(GridColumnTitle(c));
    item->setTextAlignment(Qt::AlignCenter);
    StringGrid2->setItem(0, c, item);
  }
  for (int r = 0; r < kGridRows; ++r)
    for (int c = 0; c < kGridColumns; ++c) StringGrid1->setItem(r, c, new QTableWidgetItem);
  v->addWidget(StringGrid2, 0, Qt::AlignLeft);
  v->addWidget(StringGrid1, 1, Qt::AlignLeft);

  auto* bottom = new QHBoxLayout;
  CheckBox7 = new QCheckBox(QStringLiteral("每天人数输入"), page);
  CheckBox7->setObjectName(QStringLiteral("CheckBox7"));
  CheckBox7->setChecked(true);
  CheckBox8 = new QCheckBox(QStringLiteral("每餐人数输入"), page);
  CheckBox8->setObjectName(QStringLiteral("CheckBox8"));
  CheckBox8->setChecked(true);
  BitBtn4 = new QPushButton(QStringLiteral("word打印"), page);
  Button_ok = new QPushButton(QStringLiteral("下一步"), page);
  Button_Cancel = new QPushButton(QStringLiteral("取 消"), page);
  bottom->addWidget(CheckBox7);
  bottom->addWidget(CheckBox8);
  bottom->addStretch();
  bottom->addWidget(BitBtn4);
  bottom->addWidget(Button_ok);
  bottom->addWidget(Button_Cancel);
  v->addLayout(bottom);

  connect(mealPanel_, &MealSharePanel::ticksChanged, this, &TselectForm::CheckBox1Click);
  connect(mealPanel_, &MealSharePanel::shareChanged, this, &TselectForm::SpinEditChange);
  connect(SpinEdit7, &QSpinBox::valueChanged, this, &TselectForm::SpinEdit7Change);
  connect(SpinEdit8, &QSpinBox::valueChanged, this, &TselectForm::SpinEdit8Change);
  connect(CheckBox7, &QCheckBox::clicked, this, &TselectForm::CheckBox7Click);
  connect(CheckBox8, &QCheckBox::clicked, this, &TselectForm::CheckBox8Click);
  connect(StringGrid1, &QTableWidget::itemChanged, this, [this] {
    if (!writingCells_) StringGrid1SetEditText();
  });
  connect(StringGrid1->horizontalScrollBar(), &QScrollBar::valueChanged, StringGrid2->horizontalScrollBar(),
          &QScrollBar::setValue);
  connect(sDate, &QDateEdit::dateChanged, this, &TselectForm::sDateChange);
  connect(Button_ok, &QPushButton::clicked, this, &TselectForm::Button_okClick);
  connect(Button_Cancel, &QPushButton::clicked, this, &TselectForm::Button_CancelClick);
  connect(BitBtn4, &QPushButton::clicked, this, &TselectForm::BitBtn4Click);
  return page;
}

HeadCountCells TselectForm::readCells() const {
  HeadCountCells cells;
  for (int r = 0; r < kGridRows; ++r)
    for (int c = 0; c < kGridColumns; ++c) cells[r][c] = StringGrid1->item(r, c)->text();
  return cells;
}

void TselectForm::writeCells(const HeadCountCells& cells) {
  writingCells_ = true;
  for (int r = 0; r < kGridRows; ++r)
    for (int c = 0; c < kGridColumns; ++c) {
      QTableWidgetItem* item = StringGrid1->item(r, c);
      if (item->text() != cells[r][c]) item->setText(cells[r][c]);
    }
  writingCells_ = false;
}

QString TselectForm::cell(int row, int column) const {
  if (row < 0 || row >= kGridRows || column < 0 || column >= kGridColumns) return QString();
  return StringGrid1->item(row, column)->text();
}

void TselectForm::setCell(int row, int column, const QString& text) {
  if (row < 0 || row >= kGridRows || column < 0 || column >= kGridColumns) return;
  writingCells_ = true;
  StringGrid1->item(row, column)->setText(text);
  writingCells_ = false;
}

bool TselectForm::gridRowShown(int row) const { return !StringGrid1->isRowHidden(row); }
bool TselectForm::gridColumnShown(int column) const { return !StringGrid1->isColumnHidden(column); }

void TselectForm::applyRowVisibility() {
  for (int r = 0; r < kGridRows; ++r)
    StringGrid1->setRowHidden(r, !GridRowVisible(r, SpinEdit7->value(), SpinEdit8->value(), CheckBox7->isChecked()));
}

void TselectForm::applyColumnVisibility() {
  const MealShares meals = mealPanel_->shares();
  for (int c = 0; c < kGridColumns; ++c) {
    const bool shown = GridColumnVisible(c, meals, CheckBox8->isChecked());
    StringGrid1->setColumnHidden(c, !shown);
    StringGrid2->setColumnHidden(c, !shown);
  }
}

void TselectForm::emptyZeroCells() {
  HeadCountCells cells = readCells();
  EmptyZeroCells(cells);
  writeCells(cells);
}

GroupSetup TselectForm::currentSetup() const {
  GroupSetup s;
  s.start = sDate->date();
  s.youngest = SpinEdit7->value();
  s.oldest = SpinEdit8->value();
  s.meals = mealPanel_->shares();
  s.remainderText = mealPanel_->remainderText();
  s.perDay = CheckBox7->isChecked();
  s.perMeal = CheckBox8->isChecked();
  s.cells = readCells();
  return s;
}

QDate TselectForm::startDate() const { return sDate->date(); }
void TselectForm::setStartDate(const QDate& d) {
  if (sDate->date() == d)
    sDateChange();
  else
    sDate->setDate(d);  // runs sDateChange
}
int TselectForm::youngestAge() const { return SpinEdit7->value(); }
int TselectForm::oldestAge() const { return SpinEdit8->value(); }
void TselectForm::setYoungestAge(int age) {
  SpinEdit7->setValue(age);
  SpinEdit7Change();
}
void TselectForm::setOldestAge(int age) {
  SpinEdit8->setValue(age);
  SpinEdit8Change();
}
void TselectForm::setMeal(int meal, int percent) { mealPanel_->setMeal(meal, percent); }
QString TselectForm::remainderText() const { return mealPanel_->remainderText(); }
void TselectForm::setRemainderText(const QString& text) { mealPanel_->setRemainderText(text); }
bool TselectForm::perDayEntry() const { return CheckBox7->isChecked(); }
bool TselectForm::perMealEntry() const { return CheckBox8->isChecked(); }
void TselectForm::setPerDayEntry(bool on) {
  CheckBox7->setChecked(on);
  CheckBox7Click();
}
void TselectForm::setPerMealEntry(bool on) {
  CheckBox8->setChecked(on);
  CheckBox8Click();
}

void TselectForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!e->spontaneous()) FormShow();
}

void TselectForm::FormShow() {
  runUserAction([&] {
    try {
      ClearIntakeRows(Db());
    } catch (const DbError&) {
      FailWith(QStringLiteral("删除食物信息时数据库出错！"));
    }
  });
  analysis_.clearRows();
  DBGridEh1->setRows({});
  setAddingMode(true);
  clearEntry();
  {
    const QSignalBlocker block(sDate);
    sDate->setDate(Today().addDays(-5));
  }
  Edate->setDate(sDate->date().addDays(kPeriodDays - 1));
  HeadCountCells cells;
  WriteGridLabels(cells, sDate->date());
  writeCells(cells);
  pages->setCurrentWidget(panela);
  // Every opening starts at the top of the grid and of the list.
  StringGrid1->scrollToTop();
  StringGrid1->verticalScrollBar()->setValue(0);
  DBGridEh1->view()->scrollToTop();
  Panel4->clearBars();
  CheckBox7->setChecked(true);
  CheckBox8->setChecked(true);
  applyColumnVisibility();
  mealPanel_->updateRemainder();
  W_ = 0;
  weights_ = AgeWeights{};
  {
    const QSignalBlocker b7(SpinEdit7), b8(SpinEdit8);
    SpinEdit7->setValue(2);
    SpinEdit8->setValue(6);
  }
  applyRowVisibility();
}

void TselectForm::CheckBox1Click() {
  runUserAction([&] {
    if (!CheckBox8->isChecked()) CheckBox8->setChecked(true);
    applyColumnVisibility();
    mealPanel_->updateRemainder();
  });
}

void TselectForm::SpinEditChange(int) { runUserAction([&] { RecomputeGridCells(); }); }

void TselectForm::SpinEdit7Change() { applyAgeBound(AgeBound::Youngest); }

void TselectForm::SpinEdit8Change() { applyAgeBound(AgeBound::Oldest); }

void TselectForm::applyAgeBound(AgeBound changed) {
  CheckBox7->setChecked(true);
  int young = SpinEdit7->value(), old = SpinEdit8->value();
  ApplyAgeRange(young, old, changed);
  // The other bound follows without running its own handler.
  QSpinBox* other = changed == AgeBound::Youngest ? SpinEdit8 : SpinEdit7;
  const int wanted = changed == AgeBound::Youngest ? old : young;
  if (wanted != other->value()) {
    const QSignalBlocker block(other);
    other->setValue(wanted);
  }
  applyRowVisibility();
}

void TselectForm::CheckBox7Click() {
  applyRowVisibility();
  if (!CheckBox7->isChecked()) emptyZeroCells();
}

void TselectForm::CheckBox8Click() {
  applyColumnVisibility();
  if (!CheckBox8->isChecked()) emptyZeroCells();
}

void TselectForm::RecomputeGridCells() {
  HeadCountCells cells = readCells();
  const GridRecomputeResult r =
      RecomputeGrid(cells, mealPanel_->shares(), CheckBox7->isChecked(), CheckBox8->isChecked());
  writeCells(cells);
  if (!r.ok) FailWith(r.outOfRange ? kHeadCountOutOfRange : QStringLiteral("输入错误"));
}

void TselectForm::StringGrid1SetEditText() { runUserAction([&] { RecomputeGridCells(); }); }

void TselectForm::sDateChange() {
  Edate->setDate(sDate->date().addDays(kPeriodDays - 1));
  HeadCountCells cells = readCells();
  WriteGridLabels(cells, sDate->date());
  writeCells(cells);
}

QString TselectForm::headingText() const { return GroupHeadingText(W_); }

bool TselectForm::onIntakePage() const { return pages->currentWidget() == Panel1; }

void TselectForm::NextStep() {
  W_ = 0;
  weights_ = AgeWeights{};
  ageStandards_ = {};
  standard_ = {};
  const AgeWeights weights =
      WeightsOfAges(readCells(), SpinEdit7->value(), SpinEdit8->value(), CheckBox7->isChecked());
  if (!weights.ok) FailWith(weights.outOfRange ? kHeadCountOutOfRange : QStringLiteral("输入错误"));
  for (int age = 0; age < kAges; ++age) {
    if (!weights.weight[age]) continue;
    try {
      ageStandards_[age] = StandardForBoys(ReadStandardRow(Db(), age));
    } catch (const DbError&) {
      FailWith(QStringLiteral("查询数据库出错！"));
    }
  }
  weights_ = weights;
  W_ = weights.total();
  if (W_ == 0)
    ShowInfo(QStringLiteral("没有加入人数"));
  else
    standard_ = GroupStandard(weights_, ageStandards_);

  setAddingMode(true);
  {
    BusyGuard busy(PanelBBB);
    Edit3->clear();
    Edit4->clear();
    try {
      analysis_.clearRows();
      const Rows list = ReadIntakeList(Db());
      DBGridEh1->setRows(list);
    } catch (const DbError&) {
      FailWith(QStringLiteral("插入数据库出错"));
    }
    Panel4->clearBars();
    ComboBox3->setCurrentIndex(0);
    ComboBox3Change();
  }
  pages->setCurrentWidget(Panel1);
  Label5->setText(headingText());
  Evaluate();
}

void TselectForm::runHook(std::function<void(TselectForm&)> GroupAnalysisActions::*hook) {
  runUserAction([&] {
    if (GroupAnalysisHooks().*hook) (GroupAnalysisHooks().*hook)(*this);
  });
}

void TselectForm::Button_okClick() { runUserAction([&] { NextStep(); }); }

void TselectForm::Button_CancelClick() { reject(); }

void TselectForm::BitBtn4Click() { runHook(&GroupAnalysisActions::wordPrint); }

// ---------------------------------------------------------------- intake page

QWidget* TselectForm::buildIntakePage() {
  auto* page = new QWidget(this);
  page->setObjectName(QStringLiteral("Panel1"));
  auto* h = new QHBoxLayout(page);
  h->setContentsMargins(4, 4, 4, 4);
  h->setSpacing(4);

  auto* left = new QVBoxLayout;
  left->setSpacing(3);
  auto* top = new QWidget(page);
  top->setObjectName(QStringLiteral("Panel3"));
  auto* topLayout = new QGridLayout(top);
  topLayout->setContentsMargins(0, 0, 0, 0);
  BitBtn1 = new QPushButton(QStringLiteral("打开"), top);
  BitBtn2 = new QPushButton(QStringLiteral("保存"), top);
  BitBtn3 = new QPushButton(QStringLiteral("饼图"), top);
  Label5 = new QLabel(QStringLiteral("折合人数:0"), top);
  Label5->setObjectName(QStringLiteral("Label5"));
  Label5->setStyleSheet(QStringLiteral("font-weight: bold;"));
  auto* hint = new QLabel(QStringLiteral("做好食谱后，点保存可以保存为记事本 下次可以打开使用吃饭人数也在\n"
                                         "想修改那个纪录直接双击，在下面就可以改"),
                          top);
  hint->setObjectName(QStringLiteral("Label8"));
  hint->setWordWrap(true);
  hint->setStyleSheet(QStringLiteral("font-size: 11px;"));
  topLayout->addWidget(BitBtn1, 0, 0);
  topLayout->addWidget(BitBtn2, 0, 1);
  topLayout->addWidget(Label5, 0, 2);
  topLayout->addWidget(BitBtn3, 0, 3);
  topLayout->addWidget(hint, 1, 0, 1, 4);
  left->addWidget(top);
  left->addSpacing(4);  // the hint never touches the tool buttons

  auto* tools = new QHBoxLayout;
  tools->setSpacing(2);
  ToolButton4 = toolButton(page, QStringLiteral("ToolButton4"), QStringLiteral("增加"));
  ToolButton5 = toolButton(page, QStringLiteral("ToolButton5"), QStringLiteral("修改"));
  ToolButton11 = toolButton(page, QStringLiteral("ToolButton11"), QStringLiteral("取消"));
  ToolButton6 = toolButton(page, QStringLiteral("ToolButton6"), QStringLiteral("删除"));
  ToolButton7 = toolButton(page, QStringLiteral("ToolButton7"), QStringLiteral("分析报告打印"));
  ToolButton7->setToolTip(QStringLiteral("可预览"));
  ToolButton12 = toolButton(page, QStringLiteral("ToolButton12"), QStringLiteral("统计"));
  ToolButton12->hide();
  ToolButton8 = toolButton(page, QStringLiteral("ToolButton8"), QStringLiteral("上一步"));
  ToolButton10 = toolButton(page, QStringLiteral("ToolButton10"), QStringLiteral("退出"));
  for (QToolButton* b : {ToolButton4, ToolButton5, ToolButton11, ToolButton6, ToolButton7, ToolButton12, ToolButton8,
                         ToolButton10})
    tools->addWidget(b);
  tools->addStretch();
  left->addLayout(tools);

  DBGridEh1 = new DataGrid(page);
  DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
  QList<GridColumn> columns;
  auto column = [](const char* field, const QString& title, int width, const QString& format = QString(),
                   bool sum = false) {
    GridColumn c;
    c.field = QString::fromLatin1(field);
    c.title = title;
    c.width = width;
    c.format = format;
    c.footerSum = sum;
    if (!format.isEmpty()) c.align = Qt::AlignRight | Qt::AlignVCenter;
    return c;
  };
  // The unit price reads whole ("12.50元/公斤").
  columns << column("foodid", QStringLiteral("编号"), 70) << column("foodname", QStringLiteral("食物名称"), 132)
          << column("sheru", QStringLiteral("摄入量(克)"), 92)
          << column("price", QStringLiteral("单价"), 100)
          << column("Zprice", QStringLiteral("总价(元)"), 60, QStringLiteral("0.00"), true);
  DBGridEh1->setColumns(columns);
  DBGridEh1->setFrozenColumns(2);
  DBGridEh1->setMultiSelect(true);
  DBGridEh1->setFooterVisible(true);
  left->addWidget(DBGridEh1, 1);

  PanelAAA = busyPanel(DBGridEh1, QStringLiteral("正  在  分  析"));
  PanelAAA->setObjectName(QStringLiteral("PanelAAA"));
  PanelAAA->setGeometry(60, 60, 300, 60);
  PanelBBB = busyPanel(page, QStringLiteral("正  在  初 始 化"));
  PanelBBB->setObjectName(QStringLiteral("PanelBBB"));
  PanelBBB->setGeometry(120, 200, 300, 60);

  auto* entry = new QGridLayout;
  entry->setHorizontalSpacing(4);
  entry->setVerticalSpacing(3);
  ComboBox2 = new QLineEdit(page);
  ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
  ComboBox2->setReadOnly(true);
  ComboBox2->setStyleSheet(QStringLiteral("background: lime;"));
  ComboBox2->installEventFilter(this);
  Edit3 = new QLineEdit(page);
  Edit3->setObjectName(QStringLiteral("Edit3"));
  Edit3->installEventFilter(this);
  ComboBox3 = new QComboBox(page);
  ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
  for (int u = 0; u < kUnitCount; ++u) ComboBox3->addItem(UnitName(u));
  Edit4 = new QLineEdit(page);
  Edit4->setObjectName(QStringLiteral("Edit4"));
  Edit4->installEventFilter(this);
  Label4 = new QLabel(UnitPriceLabel(0), page);
  Label4->setObjectName(QStringLiteral("Label4"));
  auto* nameHint = new QLabel(QStringLiteral("(双击绿框选择食物名称)"), page);
  auto* addHint = new QLabel(QStringLiteral("输入量值后点增加按钮"), page);
  addHint->setObjectName(QStringLiteral("Label6"));
  auto* reportHint = new QLabel(QStringLiteral("分析报告打印点击可以先预览"), page);
  reportHint->setObjectName(QStringLiteral("Label9"));
  reportHint->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
  entry->addWidget(new QLabel(QStringLiteral("食物名称"), page), 0, 0);
  entry->addWidget(ComboBox2, 0, 1, 1, 2);
  entry->addWidget(nameHint, 0, 3, 1, 2);
  entry->addWidget(new QLabel(QStringLiteral("摄 入 量"), page), 1, 0);
  entry->addWidget(Edit3, 1, 1);
  entry->addWidget(ComboBox3, 1, 2);
  entry->addWidget(addHint, 1, 3, 1, 2);
  entry->addWidget(new QLabel(QStringLiteral("单    价"), page), 2, 0);
  entry->addWidget(Edit4, 2, 1);
  entry->addWidget(Label4, 2, 2);
  entry->addWidget(reportHint, 2, 3, 1, 2);
  left->addLayout(entry);
  h->addLayout(left, 1);

  auto* right = new QVBoxLayout;
  right->setSpacing(0);
  auto* captions = new QLabel(QStringLiteral("食谱营养素含量与RNA  标准比较图"), page);
  captions->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
  captions->setAlignment(Qt::AlignCenter);
  right->addWidget(captions);
  Panel4 = new NutrientBars(page);
  Panel4->setObjectName(QStringLiteral("Panel4"));
  right->addWidget(Panel4);
  right->addStretch();
  h->addLayout(right);

  connect(ComboBox3, &QComboBox::currentIndexChanged, this, &TselectForm::ComboBox3Change);
  connect(Edit3, &QLineEdit::textChanged, this, &TselectForm::Edit3Change);
  connect(Edit4, &QLineEdit::textChanged, this, &TselectForm::Edit4Change);
  connect(ToolButton4, &QToolButton::clicked, this, &TselectForm::ToolButton4Click);
  connect(ToolButton5, &QToolButton::clicked, this, &TselectForm::ToolButton5Click);
  connect(ToolButton11, &QToolButton::clicked, this, &TselectForm::ToolButton11Click);
  connect(ToolButton6, &QToolButton::clicked, this, &TselectForm::ToolButton6Click);
  connect(ToolButton7, &QToolButton::clicked, this, &TselectForm::ToolButton7Click);
  connect(ToolButton12, &QToolButton::clicked, this, &TselectForm::ToolButton12Click);
  connect(ToolButton8, &QToolButton::clicked, this, &TselectForm::ToolButton8Click);
  connect(ToolButton10, &QToolButton::clicked, this, &TselectForm::ToolButton10Click);
  connect(BitBtn1, &QPushButton::clicked, this, &TselectForm::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &TselectForm::BitBtn2Click);
  connect(BitBtn3, &QPushButton::clicked, this, &TselectForm::BitBtn3Click);
  connect(DBGridEh1, &DataGrid::rowDoubleClicked, this, [this](int row) {
    DBGridEh1->setCurrentRow(row);
    DBGridEh1DblClick();
  });
  connect(Panel4, &NutrientBars::barClicked, this, &TselectForm::PanelClick);
  setAddingMode(true);
  return page;
}

bool TselectForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ComboBox2 && event->type() == QEvent::MouseButtonDblClick) {
    ComboBox2DblClick();
    return true;
  }
  if ((watched == Edit3 || watched == Edit4) && event->type() == QEvent::KeyPress) {
    // Only digits, "." and backspace are typed; other characters are swallowed.
    const auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    if (key->key() == Qt::Key_Backspace) return false;
    if (text.size() == 1 && text.at(0).isPrint() && !(key->modifiers() & Qt::ControlModifier) &&
        !AcceptsEntryKey(text.at(0)))
      return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TselectForm::setAddingMode(bool adding) {
  ToolButton4->setVisible(adding);
  ToolButton6->setVisible(adding);
  ToolButton5->setVisible(!adding);
  ToolButton11->setVisible(!adding);
  if (adding) editingId_.clear();
}

void TselectForm::clearEntry() {
  ComboBox2->clear();
  const QSignalBlocker b3(Edit3), b4(Edit4);
  Edit3->clear();
  Edit4->clear();
}

void TselectForm::setEntry(const QString& foodName, const QString& amount, const QString& unit,
                           const QString& unitPrice) {
  ComboBox2->setText(foodName);
  const int u = UnitIndex(unit);
  if (u >= 0) ComboBox3->setCurrentIndex(u);
  Edit3->setText(amount);
  Edit4->setText(unitPrice);
}

void TselectForm::ComboBox2DblClick() {
  runUserAction([&] {
    const PickedFood picked = PickFood(this);
    ComboBox2->setText(picked.chosen() ? picked.name : QString());
  });
}

void TselectForm::ComboBox3Change() { Label4->setText(UnitPriceLabel(qMax(0, ComboBox3->currentIndex()))); }

void TselectForm::checkTypedField(QLineEdit* edit, const QString& tooLargeText) {
  runUserAction([&] {
    const TypedNumberCheck c = CheckTypedNumber(edit->text());
    if (c.tooManyDecimals) {
      {
        const QSignalBlocker block(edit);
        edit->setText(c.text);
      }
      FailWith(QStringLiteral("小数点最多保留两位"));
    }
    if (c.tooLarge) FailWith(tooLargeText);
  });
}

void TselectForm::Edit3Change() { checkTypedField(Edit3, QStringLiteral("输入摄入量太大")); }
void TselectForm::Edit4Change() { checkTypedField(Edit4, QStringLiteral("输入单价太大")); }

IntakeRow TselectForm::checkedEntry() {
  const QString name = ComboBox2->text().trimmed();
  if (name.isEmpty()) FailWith(QStringLiteral("食物名称不能为空"));
  if (Edit3->text().trimmed().isEmpty()) FailWith(QStringLiteral("摄入量不能为空"));
  const auto amount = ParseEntryNumber(Edit3->text());
  if (!amount) FailWith(QStringLiteral("摄入量必须是数字"));
  if (*amount > kMaxEntryValue) FailWith(QStringLiteral("摄入量太大"));
  QString priceText = Edit4->text().trimmed();
  if (priceText.isEmpty()) priceText = QStringLiteral("0");
  const auto price = ParseEntryNumber(priceText);
  if (!price) FailWith(QStringLiteral("单价必须是数字"));
  if (*price > kMaxEntryValue) FailWith(QStringLiteral("输入单价太大"));
  if (!LookupFoodByName(name)) FailWith(QStringLiteral("食物库中无此名称"));
  const int unit = qMax(0, ComboBox3->currentIndex());
  const IntakeEntry e = MakeIntakeEntry(*amount, unit, priceText, *price);
  IntakeRow row;
  row.foodid = FoundFoodId;
  row.foodname = name;
  row.sheru = e.sheru;
  row.zprice = e.zprice;
  row.price = e.price;
  return row;
}

void TselectForm::ToolButton4Click() {
  runUserAction([&] {
    if (W_ == 0) FailWith(QStringLiteral("折合人数不能为0"));
    const IntakeRow row = checkedEntry();
    try {
      AppendIntakeRow(Db(), row);
    } catch (const DbError&) {
      FailWith(QStringLiteral("插入数据库出错"));
    }
    Evaluate();
    DBGridEh1->setCurrentRow(DBGridEh1->rowCount() - 1);
    clearEntry();
  });
}

void TselectForm::DBGridEh1DblClick() {
  runUserAction([&] {
    const auto row = DBGridEh1->current();
    if (DBGridEh1->rowCount() == 0 || !row) return;
    const IntakeRow r = IntakeRowFrom(*row);
    ComboBox2->setText(r.foodname);
    const LoadedEntry e = LoadIntakeEntry(r.price, r.sheru);
    {
      const QSignalBlocker b4(Edit4);
      Edit4->setText(e.unitPriceText);
    }
    if (e.unit >= 0) {
      ComboBox3->setCurrentIndex(e.unit);
      ComboBox3Change();
      const QSignalBlocker b3(Edit3);
      Edit3->setText(e.amountText);
    }
    setAddingMode(false);
    editingId_ = r.id;
  });
}

void TselectForm::ToolButton5Click() {
  runUserAction([&] {
    if (editingId_.isEmpty()) return;
    const IntakeRow row = checkedEntry();
    try {
      UpdateIntakeRow(Db(), editingId_, row);
    } catch (const DbError&) {
      FailWith(QStringLiteral("插入数据库出错"));
    }
    Evaluate();
    setAddingMode(true);
    clearEntry();
  });
}

void TselectForm::ToolButton11Click() {
  setAddingMode(true);
  clearEntry();
}

void TselectForm::ToolButton6Click() {
  runUserAction([&] {
    if (DBGridEh1->rowCount() == 0) return;
    if (AskYesNo(QStringLiteral("确认要注销所选中的项吗"))) {
      QList<int> positions = DBGridEh1->selectedRows();
      if (positions.size() <= 1) positions = {DBGridEh1->currentRow()};
      QStringList ids;
      for (int p : positions)
        if (p >= 0) ids << DBGridEh1->value(p, QStringLiteral("id")).toString();
      for (const QString& id : ids) {
        try {
          DeleteIntakeRow(Db(), id);
        } catch (const DbError&) {
          FailWith(QStringLiteral("查询数据库出错！"));
        }
      }
    }
    Evaluate();
  });
}

void TselectForm::ToolButton7Click() { runHook(&GroupAnalysisActions::report); }

void TselectForm::ToolButton12Click() { runHook(&GroupAnalysisActions::statistics); }

void TselectForm::ToolButton8Click() { pages->setCurrentWidget(panela); }

void TselectForm::ToolButton10Click() {
  runUserAction([&] {
    try {
      ClearIntakeRows(Db());
    } catch (const DbError&) {
      FailWith(QStringLiteral("删除食物信息时数据库出错！"));
    }
    analysis_.clearRows();
    close();
  });
}

void TselectForm::BitBtn1Click() { runHook(&GroupAnalysisActions::openFile); }

void TselectForm::BitBtn2Click() { runHook(&GroupAnalysisActions::saveFile); }

void TselectForm::BitBtn3Click() {
  runUserAction([&] {
    if (DBGridEh1->rowCount() == 0) FailWith(QStringLiteral("您未加入食物!"));
    BusyGuard busy(PanelAAA);
    RunAnalysisDialog(SharedForm<Tfenbuform>(this));
  });
}

void TselectForm::PanelClick(int n) {
  runUserAction([&] {
    if (n < 0 || n >= kNutrientCount) return;
    const IntakeEvaluation& ev = analysis_.evaluation();
    ShowNutrientEvaluation(this, n,
                           NutrientEvaluationValues{ev.intake(n), ev.standard[n], ev.ratio[n], ev.shownRatio[n],
                                                    ev.defined[n]});
  });
}

void TselectForm::showBars() {
  const IntakeEvaluation& ev = analysis_.evaluation();
  // An empty list has no ratios to caption.
  if (ev.empty) {
    Panel4->clearBars();
    return;
  }
  for (int n = 0; n < kNutrientCount; ++n) {
    if (ev.defined[n])
      Panel4->SetBar(n, ev.shownRatio[n]);
    else
      Panel4->SetUndefined(n);
  }
}

void TselectForm::Evaluate() {
  analysis_.setStandard(standard_);
  analysis_.setDivisor(W_);
  analysis_.clearRows();
  Rows list;
  try {
    list = ReadIntakeList(Db());
  } catch (const DbError&) {
    FailWith(QStringLiteral("插入数据库出错"));
  }
  std::vector<IntakeRow> rows;
  rows.reserve(list.size());
  for (const Row& r : list) rows.push_back(IntakeRowFrom(r));
  DBGridEh1->setRows(std::move(list));
  try {
    LoadIntakeRows(Db(), analysis_, rows);
  } catch (const DbError&) {
    analysis_.setRows(std::move(rows), {});  // the list stays, with nothing evaluated
    showBars();
    FailWith(QStringLiteral("打开食物库出错"));
  }
  showBars();
}
