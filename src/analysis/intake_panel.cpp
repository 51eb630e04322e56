/*
 * Builds and drives the intake page: a food list with entry fields and tool buttons on the left,
 * nutrient bars on the right. Adding, modifying or deleting a row writes the working table, and
 * then reloadAndEvaluate rereads the list into the grid. It evaluates the rows into own_, redraws
 * the bars and emits evaluated. shown_ points at own_ or at an analysis a window hands in, and the
 * bars, dialogs and saved-state check all read through it. A typed entry passes key filtering,
 * per-keystroke number checks, checkedEntry and a plausibility prompt before anything is written.
 */
#include "analysis/intake_panel.h"

#include <algorithm>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "analysis/diet_norm_dialog.h"
#include "analysis/diet_norm_store.h"
#include "analysis/energy_source_form.h"
#include "analysis/intake_entry_rules.h"
#include "analysis/intake_store.h"
#include "analysis/nutrient_bars_widget.h"
#include "analysis/nutrient_evaluation_dialog.h"
#include "data/data_module.h"
#include "data/messages.h"
#include "data/user_action.h"
#include "food/food_picker.h"
#include "food/food_store.h"
#include "widgets/data_grid.h"
#include "widgets/shared_form.h"

// The notice starts hidden; BusyNotice shows it only for the length of a scope.
QLabel* MakeBusyNotice(QWidget* parent, const QString& text, const QString& objectName) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(objectName);
  l->setAlignment(Qt::AlignCenter);
  l->setStyleSheet(QStringLiteral("background: #f0f0f0; color: red; font-weight: bold; font-size: 18px;"
                                  "border: 1px solid gray;"));
  l->hide();
  return l;
}

BusyNotice::BusyNotice(QWidget* notice) : notice_(notice) {
  notice_->show();
  notice_->raise();
  // Processing events lets the notice paint before the slow work that follows blocks the same
  // thread.
  QApplication::processEvents();
}

// Hiding in the destructor also covers an action that leaves its scope by exception.
BusyNotice::~BusyNotice() { notice_->hide(); }

namespace {
QToolButton* makeToolButton(QWidget* parent, const QString& objectName, const QString& text) {
  auto* b = new QToolButton(parent);
  b->setObjectName(objectName);
  b->setText(text);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  b->setAutoRaise(false);
  b->setMinimumWidth(44);
  return b;
}

// A column with a format is right-aligned; sum asks the grid for a footer total.
GridColumn listColumn(const char* field, const QString& title, int width, const QString& format = QString(),
                      bool sum = false) {
  GridColumn c;
  c.field = QString::fromLatin1(field);
  c.title = title;
  c.width = width;
  c.format = format;
  c.footerSum = sum;
  if (!format.isEmpty()) c.align = Qt::AlignRight | Qt::AlignVCenter;
  return c;
}
}  // namespace

IntakePanel::IntakePanel(const IntakePanelOptions& options, QWidget* parent) : QWidget(parent), options_(options) {
  // The retinol option is passed to own_ before any rows are evaluated.
  own_.setSumsRetinol(options_.sumsRetinol);
  auto* h = new QHBoxLayout(this);
  h->setContentsMargins(4, 4, 4, 4);
  h->setSpacing(4);

  auto* left = new QVBoxLayout;
  left->setSpacing(3);
  auto* header = new QWidget(this);  // its own layout keeps the style's spacing
  header->setObjectName(QStringLiteral("header"));
  headerLayout_ = new QGridLayout(header);
  headerLayout_->setContentsMargins(0, 0, 0, 0);
  headerButtons_ = new QWidget(header);
  auto* headerButtonsLayout = new QHBoxLayout(headerButtons_);
  headerButtonsLayout->setContentsMargins(0, 0, 0, 0);
  pieChartButton_ = new QPushButton(QStringLiteral("饼图"), headerButtons_);
  pieChartButton_->setObjectName(QStringLiteral("pieChartButton"));
  pieChartButton_->setVisible(options_.showPieChart);
  dietNormButton_ = new QPushButton(QStringLiteral("膳食评价"), headerButtons_);
  dietNormButton_->setObjectName(QStringLiteral("dietNormButton"));
  headerButtonsLayout->addWidget(pieChartButton_);
  headerButtonsLayout->addWidget(dietNormButton_);
  headerLayout_->addWidget(headerButtons_, 0, 0);
  left->addWidget(header);
  left->addSpacing(4);  // the header's hint never touches the tool buttons

  toolLayout_ = new QHBoxLayout;
  toolLayout_->setSpacing(2);
  addButton_ = makeToolButton(this, QStringLiteral("addButton"), QStringLiteral("增加"));
  modifyButton_ = makeToolButton(this, QStringLiteral("modifyButton"), QStringLiteral("修改"));
  cancelEditButton_ = makeToolButton(this, QStringLiteral("cancelEditButton"), QStringLiteral("取消"));
  deleteButton_ = makeToolButton(this, QStringLiteral("deleteButton"), QStringLiteral("删除"));
  for (QToolButton* b : {addButton_, modifyButton_, cancelEditButton_, deleteButton_}) toolLayout_->addWidget(b);
  toolLayout_->addStretch();
  left->addLayout(toolLayout_);

  foodList_ = new DataGrid(this);
  foodList_->setObjectName(QStringLiteral("foodList"));
  // The unit price reads whole ("12.50元/公斤").
  const GridColumn amount = listColumn("sheru", QStringLiteral("摄入量(克)"), 92);
  const GridColumn price = listColumn("price", QStringLiteral("单价"), 100);
  QList<GridColumn> columns;
  columns << listColumn("foodid", QStringLiteral("编号"), 70) << listColumn("foodname", QStringLiteral("食物名称"), 132);
  // Only the amount and price columns swap; code, name and total keep their places.
  if (options_.priceBeforeAmount)
    columns << price << amount;
  else
    columns << amount << price;
  // The total price is the only column summed in the footer.
  columns << listColumn("Zprice", QStringLiteral("总价(元)"), 60, QStringLiteral("0.00"), true);
  foodList_->setColumns(columns);
  // The code and name columns stay in view while the grid scrolls sideways.
  foodList_->setFrozenColumns(2);
  foodList_->setMultiSelect(true);
  foodList_->setFooterVisible(true);
  left->addWidget(foodList_, 1);

  // Parented to the grid, so the fixed geometry is relative to the list.
  analysingNotice_ = MakeBusyNotice(foodList_, QStringLiteral("正  在  分  析"), QStringLiteral("analysingNotice"));
  analysingNotice_->setGeometry(60, 60, 300, 60);

  auto* entry = new QGridLayout;
  entry->setHorizontalSpacing(4);
  entry->setVerticalSpacing(3);
  foodNameBox_ = new QLineEdit(this);
  foodNameBox_->setObjectName(QStringLiteral("foodNameBox"));
  foodNameBox_->setReadOnly(true);
  foodNameBox_->setStyleSheet(QStringLiteral("background: lime;"));
  // The read-only name box is filled from the picker, which eventFilter opens on a double-click.
  foodNameBox_->installEventFilter(this);
  amountEdit_ = new QLineEdit(this);
  amountEdit_->setObjectName(QStringLiteral("amountEdit"));
  // Key presses on the amount and unit price fields are filtered in eventFilter.
  amountEdit_->installEventFilter(this);
  unitBox_ = new QComboBox(this);
  unitBox_->setObjectName(QStringLiteral("unitBox"));
  for (int u = 0; u < kUnitCount; ++u) unitBox_->addItem(UnitName(u));
  unitPriceEdit_ = new QLineEdit(this);
  unitPriceEdit_->setObjectName(QStringLiteral("unitPriceEdit"));
  unitPriceEdit_->installEventFilter(this);
  unitPriceLabel_ = new QLabel(UnitPriceLabel(0), this);
  unitPriceLabel_->setObjectName(QStringLiteral("unitPriceLabel"));
  auto* nameHint = new QLabel(options_.foodNameHint, this);
  auto* addHint = new QLabel(QStringLiteral("输入量值后点增加按钮"), this);
  auto* reportHint = new QLabel(QStringLiteral("分析报告打印点击可以先预览"), this);
  reportHint->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
  reportHint->setVisible(options_.showReportHint);
  auto* nameCaption = new QLabel(QStringLiteral("食物名称"), this);
  auto* amountCaption = new QLabel(QStringLiteral("摄 入 量"), this);
  auto* priceCaption = new QLabel(QStringLiteral("单    价"), this);
  entry->addWidget(nameCaption, 0, 0);
  entry->addWidget(foodNameBox_, 0, 1, 1, 2);
  entry->addWidget(nameHint, 0, 3, 1, 2);
  entry->addWidget(amountCaption, 1, 0);
  entry->addWidget(amountEdit_, 1, 1);
  entry->addWidget(unitBox_, 1, 2);
  entry->addWidget(addHint, 1, 3, 1, 2);
  entry->addWidget(priceCaption, 2, 0);
  entry->addWidget(unitPriceEdit_, 2, 1);
  entry->addWidget(unitPriceLabel_, 2, 2);
  entry->addWidget(reportHint, 2, 3, 1, 2);
  left->addLayout(entry);
  h->addLayout(left, 1);

  // The hidden widgets still exist, so the methods that use them need no separate case for a panel
  // without a list.
  if (!options_.showList) {
    // Only the bars: the window lists its rows itself.
    for (QWidget* w : std::initializer_list<QWidget*>{addButton_, modifyButton_, cancelEditButton_, deleteButton_,
                                                      foodList_, foodNameBox_, amountEdit_, unitBox_, unitPriceEdit_,
                                                      unitPriceLabel_, nameHint, addHint, reportHint, nameCaption,
                                                      amountCaption, priceCaption})
      w->hide();
  }

  auto* right = new QVBoxLayout;
  right->setSpacing(0);
  auto* captions = new QLabel(QStringLiteral("食谱营养素含量与RNA  标准比较图"), this);
  captions->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
  captions->setAlignment(Qt::AlignCenter);
  right->addWidget(captions);
  bars_ = new NutrientBars(this, options_.barPanelPrefix);
  bars_->setObjectName(QStringLiteral("nutrientBars"));
  right->addWidget(bars_);
  right->addStretch();
  h->addLayout(right);

  // A unit change only relabels the unit price; the amount already typed is not converted.
  connect(unitBox_, &QComboBox::currentIndexChanged, this, &IntakePanel::onUnitChanged);
  // Each edit of the text runs the typed-number check, so a third decimal is trimmed as soon as it
  // appears.
  connectAction(amountEdit_, &QLineEdit::textChanged, this,
                [this] { checkTypedField(amountEdit_, QStringLiteral("输入摄入量太大")); });
  connectAction(unitPriceEdit_, &QLineEdit::textChanged, this,
                [this] { checkTypedField(unitPriceEdit_, QStringLiteral("输入单价太大")); });
  connectAction(addButton_, &QToolButton::clicked, this, &IntakePanel::onAddClicked);
  connectAction(modifyButton_, &QToolButton::clicked, this, &IntakePanel::onModifyClicked);
  connectAction(cancelEditButton_, &QToolButton::clicked, this, &IntakePanel::onCancelEditClicked);
  connectAction(deleteButton_, &QToolButton::clicked, this, &IntakePanel::onDeleteClicked);
  connectAction(pieChartButton_, &QPushButton::clicked, this, &IntakePanel::onPieChartClicked);
  connectAction(dietNormButton_, &QPushButton::clicked, this, &IntakePanel::onDietNormClicked);
  // The clicked row is made current first because onRowDoubleClicked reads the current row.
  connectAction(foodList_, &DataGrid::rowDoubleClicked, this, [this](int row) {
    foodList_->setCurrentRow(row);
    onRowDoubleClicked();
  });
  connectAction(bars_, &NutrientBars::barClicked, this, &IntakePanel::onBarClicked);
  // Starting in adding mode hides 修改 and 取消 and leaves no row being edited.
  setAddingMode(true);
}

// headerButtons_ is taken out and put back after the window's row, so 饼图 and 膳食评价 stay rightmost:
// with three widgets the buttons go to column 3 and the widget below spans columns 0 to 3.
void IntakePanel::setHeader(const QList<QWidget*>& row, QWidget* below) {
  headerLayout_->removeWidget(headerButtons_);
  for (int i = 0; i < row.size(); ++i) headerLayout_->addWidget(row[i], 0, i);
  headerLayout_->addWidget(headerButtons_, 0, static_cast<int>(row.size()));
  if (below) headerLayout_->addWidget(below, 1, 0, 1, static_cast<int>(row.size()) + 1);
}

QToolButton* IntakePanel::addToolButton(const QString& text, const QString& objectName) {
  QToolButton* b = makeToolButton(this, objectName, text);
  toolLayout_->insertWidget(toolLayout_->count() - 1, b);  // before the stretch
  return b;
}

// Points shown_ back at own_, so an analysis handed to showAnalysis is no longer shown.
void IntakePanel::setStandard(const NutrientStandard& standard) {
  own_.setStandard(standard);
  shown_ = &own_;
}

// Like setStandard, this drops any analysis a window handed in.
void IntakePanel::setDivisor(long double divisor) {
  own_.setDivisor(divisor);
  shown_ = &own_;
}


bool IntakePanel::eventFilter(QObject* watched, QEvent* event) {
  // Returning true consumes the double-click, so the read-only box does not also select a word.
  if (watched == foodNameBox_ && event->type() == QEvent::MouseButtonDblClick) {
    runUserAction([&] { onFoodNameDoubleClicked(); });
    return true;
  }
  if ((watched == amountEdit_ || watched == unitPriceEdit_) && event->type() == QEvent::KeyPress) {
    // Only digits, "." and backspace are typed; other characters are swallowed.
    const auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    // Backspace is let through before the printable test, which it would not pass.
    if (key->key() == Qt::Key_Backspace) return false;
    // Only single printable characters are screened; Ctrl shortcuts and keys without text, such as
    // arrows and Delete, still reach the field.
    if (text.size() == 1 && text.at(0).isPrint() && !(key->modifiers() & Qt::ControlModifier) &&
        !AcceptsEntryKey(text.at(0)))
      return true;
  }
  return QWidget::eventFilter(watched, event);
}

// When the list is hidden the buttons are left hidden, and only editingId_ changes.
void IntakePanel::setAddingMode(bool adding) {
  if (options_.showList) {
    addButton_->setVisible(adding);
    deleteButton_->setVisible(adding);
    modifyButton_->setVisible(!adding);
    cancelEditButton_->setVisible(!adding);
  }
  // Clearing editingId_ is what adding() reads and what makes 修改 do nothing.
  if (adding) editingId_.clear();
}

void IntakePanel::clearEntry() {
  foodNameBox_->clear();
  // Blocking the signals keeps the emptied fields from running checkTypedField.
  const QSignalBlocker blockAmount(amountEdit_), blockPrice(unitPriceEdit_);
  amountEdit_->clear();
  unitPriceEdit_->clear();
}

// Unlike clearEntry, no signals are blocked, so the typed-number checks run as they would for
// typing; an unknown unit leaves the unit box as it was.
void IntakePanel::setEntry(const QString& foodName, const QString& amount, const QString& unit,
                           const QString& unitPrice) {
  foodNameBox_->setText(foodName);
  const int u = UnitIndex(unit);
  if (u >= 0) unitBox_->setCurrentIndex(u);
  amountEdit_->setText(amount);
  unitPriceEdit_->setText(unitPrice);
}

// Resets entry and analysis before the reread, so the bars and fields never show the previous
// list.
void IntakePanel::startList() {
  setAddingMode(true);
  {
    const QSignalBlocker blockAmount(amountEdit_), blockPrice(unitPriceEdit_);
    amountEdit_->clear();
    unitPriceEdit_->clear();
  }
  own_.clearRows();
  shown_ = &own_;
  foodList_->setRowsOrFail([] { return ReadIntakeList(Db()); }, QStringLiteral("插入数据库出错"));
  bars_->clearBars();
  unitBox_->setCurrentIndex(qBound(0, options_.defaultUnit, kUnitCount - 1));
  // Called directly because setCurrentIndex emits no change when the index is already the default.
  onUnitChanged();
}

// Copies the rows of whichever analysis is shown, own_ or a window's.
void IntakePanel::markListSaved() { savedRows_ = analysis().rows(); }

// Rows compare in order by id, food code, grams, cost and price text; the food name is not
// compared. An empty list is never unsaved, even when the saved list had rows.
bool IntakePanel::listUnsaved() const {
  const std::vector<IntakeRow>& rows = analysis().rows();
  if (rows.empty()) return false;
  auto same = [](const IntakeRow& a, const IntakeRow& b) {
    return a.id == b.id && a.foodid == b.foodid && a.grams == b.grams && a.cost == b.cost && a.price == b.price;
  };
  return !std::equal(rows.begin(), rows.end(), savedRows_.begin(), savedRows_.end(), same);
}

UnsavedWork IntakePanel::unsavedList(std::function<void()> save) const {
  // The check captures this panel, so the returned work must not be used after the panel is
  // destroyed.
  return {[this] { return listUnsaved(); }, std::move(save), [] {}};
}

void IntakePanel::clearList() {
  own_.clearRows();
  shown_ = &own_;
  foodList_->setRows({});
  setAddingMode(true);
  clearEntry();
  foodList_->view()->scrollToTop();
  bars_->clearBars();
}

void IntakePanel::onFoodNameDoubleClicked() {
  // Cancelling the picker empties the name box rather than keeping the previous name.
  const PickedFood picked = PickFood(this);
  foodNameBox_->setText(picked.chosen() ? picked.name : QString());
}

// With no current item the index is -1, and the label falls back to unit 0.
void IntakePanel::onUnitChanged() { unitPriceLabel_->setText(UnitPriceLabel(qMax(0, unitBox_->currentIndex()))); }

// The trimmed text is written back with signals blocked so the write does not re-enter this check;
// the decimals message is raised before the size check.
void IntakePanel::checkTypedField(QLineEdit* edit, const QString& tooLargeText) {
  const TypedNumberCheck c = CheckTypedNumber(edit->text());
  if (c.tooManyDecimals) {
    {
      const QSignalBlocker block(edit);
      edit->setText(c.text);
    }
    FailWith(QStringLiteral("小数点最多保留两位"));
  }
  if (c.tooLarge) FailWith(tooLargeText);
}

// Checks go in order: name, amount present, numeric and at most kMaxEntryValue, then the price,
// where empty counts as 0. The food code is looked up last, so the database is queried only for
// well-formed input. For example, amount 2 in 公斤 at price 3.5 gives 2000 g and cost 7.
IntakeRow IntakePanel::checkedEntry() {
  const QString name = foodNameBox_->text().trimmed();
  if (name.isEmpty()) FailWith(QStringLiteral("食物名称不能为空"));
  if (amountEdit_->text().trimmed().isEmpty()) FailWith(QStringLiteral("摄入量不能为空"));
  const auto amount = ParseEntryNumber(amountEdit_->text());
  if (!amount) FailWith(QStringLiteral("摄入量必须是数字"));
  if (*amount > kMaxEntryValue) FailWith(QStringLiteral("摄入量太大"));
  QString priceText = unitPriceEdit_->text().trimmed();
  // The "0" also becomes the start of the stored price text, ahead of the unit-price label.
  if (priceText.isEmpty()) priceText = QStringLiteral("0");
  const auto price = ParseEntryNumber(priceText);
  if (!price) FailWith(QStringLiteral("单价必须是数字"));
  if (*price > kMaxEntryValue) FailWith(QStringLiteral("输入单价太大"));
  const std::optional<QString> foodId = FailOnDbError(QStringLiteral("数据库连接出错,请检查网络"),
                                                      [&] { return FoodIdByName(Db(), name); });
  if (!foodId) FailWith(QStringLiteral("食物库中无此名称"));
  const int unit = qMax(0, unitBox_->currentIndex());
  const IntakeEntry e = MakeIntakeEntry(*amount, unit, priceText, *price);
  IntakeRow row;
  row.foodid = *foodId;
  row.foodname = name;
  row.grams = e.grams;
  row.cost = e.cost;
  row.price = e.price;
  return row;
}

void IntakePanel::confirmPlausibleAmount(const IntakeRow& row) {
  const long double divisor = shown_->divisor();
  if (!(divisor > 0)) return;
  // In hundredths of a gram, as amounts are typed with two decimals.
  if (std::llround(row.grams * 100) <= std::llround(kMostGramsPerChildDay * divisor * 100)) return;
  const QString grams = QString::number(static_cast<qint64>(std::llround(row.grams / divisor)));
  // No throws SilentAbort, so the add or modify ends before anything is written.
  if (!AskYesNoDefaultNo(QStringLiteral("每人每日%1克，是否确认？").arg(grams))) throw SilentAbort{};
}

// The row is checked and confirmed before the write, and the reread's last row is made current
// after it.
void IntakePanel::onAddClicked() {
  if (options_.checkHeadCount && shown_->divisor() == 0) FailWith(QStringLiteral("折合人数不能为0"));
  const IntakeRow row = checkedEntry();
  confirmPlausibleAmount(row);
  FailOnDbError(QStringLiteral("插入数据库出错"), [&] { AppendIntakeRow(Db(), row); });
  reloadAndEvaluate();
  foodList_->setCurrentRow(foodList_->rowCount() - 1);
  clearEntry();
}

// The unit price is filled with signals blocked. The unit and amount are filled only when the
// price names a known unit, since the grams cannot be shown in an unknown unit. In that case the
// previous amount text stays.
void IntakePanel::onRowDoubleClicked() {
  const auto row = foodList_->current();
  if (foodList_->rowCount() == 0 || !row) return;
  const IntakeRow r = IntakeRowFrom(*row);
  foodNameBox_->setText(r.foodname);
  const LoadedEntry e = LoadIntakeEntry(r.price, r.grams);
  {
    const QSignalBlocker block(unitPriceEdit_);
    unitPriceEdit_->setText(e.unitPriceText);
  }
  if (e.unit >= 0) {
    unitBox_->setCurrentIndex(e.unit);
    // Called directly because the unit index may already be the loaded one and then emits nothing.
    onUnitChanged();
    const QSignalBlocker block(amountEdit_);
    amountEdit_->setText(e.amountText);
  }
  setAddingMode(false);
  // The id is kept, so 修改 updates this row even if the grid's selection moves afterwards.
  editingId_ = r.id;
}

void IntakePanel::onModifyClicked() {
  // Without a loaded row the click does nothing.
  if (editingId_.isEmpty()) return;
  const IntakeRow row = checkedEntry();
  confirmPlausibleAmount(row);
  FailOnDbError(QStringLiteral("插入数据库出错"), [&] { UpdateIntakeRow(Db(), editingId_, row); });
  reloadAndEvaluate();
  setAddingMode(true);
  clearEntry();
}

void IntakePanel::onCancelEditClicked() {
  setAddingMode(true);
  clearEntry();
}

void IntakePanel::onDeleteClicked() {
  // With an empty list nothing is asked or reread.
  if (foodList_->rowCount() == 0) return;
  if (AskYesNoDefaultNo(QStringLiteral("确认要注销所选中的项吗"))) {
    QStringList ids;
    // The ids are collected first from the grid, which is not reread until every deletion is done.
    for (int p : foodList_->selectedOrCurrentRows()) ids << foodList_->value(p, QStringLiteral("id")).toString();
    for (const QString& id : ids)
      FailOnDbError(QStringLiteral("查询数据库出错！"), [&] { DeleteIntakeRow(Db(), id); });
  }
  // The list is reread and evaluated even when the answer is No.
  reloadAndEvaluate();
}

void IntakePanel::onPieChartClicked() {
  if (foodList_->rowCount() == 0) FailWith(QStringLiteral("您未加入食物!"));
  // The notice stays up while the dialog runs and hides when busy leaves scope.
  BusyNotice busy(analysingNotice_);
  RunAnalysisDialog(SharedForm<EnergySourceForm>(this));
}

void IntakePanel::setMealEnergyShares(const std::optional<MealGroupShares>& shares) { mealShares_ = shares; }

void IntakePanel::onDietNormClicked() {
  // Tests the shown analysis, which may be a window's own, not the grid's row count.
  if (shown_->empty()) FailWith(QStringLiteral("您未加入食物!"));
  std::vector<DietNormRow> rows;
  FailOnDbError(QStringLiteral("读取膳食评价标准出错"), [&] { rows = DietNormsOf(Db(), *shown_, mealShares_); });
  auto* dialog = new DietNormDialog(this);
  // The dialog is deleted when it closes.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setRows(rows, mealShares_.has_value());
  RunAnalysisDialog(dialog);
}

void IntakePanel::onBarClicked(int n) {
  // Indices outside the nutrient range are ignored.
  if (n < 0 || n >= kNutrientCount) return;
  const IntakeEvaluation& ev = shown_->evaluation();
  // For an undefined nutrient, intake(n) gives the direct intake and the ratio values stay 0, with
  // defined false passed along.
  ShowNutrientEvaluation(this, n,
                         NutrientEvaluationValues{ev.intake(n), ev.standard[n], ev.ratio[n], ev.shownRatio[n],
                                                  ev.defined[n]});
}

void IntakePanel::showBars() {
  const IntakeEvaluation& ev = shown_->evaluation();
  // An empty list has no ratios to caption.
  if (ev.empty) {
    bars_->clearBars();
    return;
  }
  // Defined nutrients draw their capped ratio; the rest are drawn as undefined.
  for (int n = 0; n < kNutrientCount; ++n) {
    if (ev.defined[n])
      bars_->SetBar(n, ev.shownRatio[n]);
    else
      bars_->SetUndefined(n);
  }
}

// own_ is emptied and shown again before the read, so a failed read cannot leave the previous
// list's values on screen.
void IntakePanel::reloadAndEvaluate() {
  own_.clearRows();
  shown_ = &own_;
  foodList_->setRowsOrFail([] { return ReadIntakeList(Db()); }, QStringLiteral("插入数据库出错"));
  std::vector<IntakeRow> rows;
  rows.reserve(foodList_->rows().size());
  // The evaluation uses the rows as the grid read them, so grid and bars describe the same list.
  for (const Row& r : foodList_->rows()) rows.push_back(IntakeRowFrom(r));
  try {
    LoadIntakeRows(Db(), own_, rows);
  } catch (const DbError&) {
    // The bars are redrawn from the rows without compositions before the failure is reported.
    own_.setRows(std::move(rows), {});  // the list stays, with nothing evaluated
    showBars();
    FailWith(QStringLiteral("打开食物库出错"));
  }
  showBars();
  Q_EMIT evaluated();
}

void IntakePanel::showRows(std::vector<IntakeRow> rows, std::vector<FoodComposition> compositions) {
  // Replaces own_'s rows without touching the working table or the grid.
  own_.setRows(std::move(rows), std::move(compositions));
  shown_ = &own_;
  showBars();
  Q_EMIT evaluated();
}

void IntakePanel::showAnalysis(const IntakeAnalysis& analysis) {
  // Only the address is kept: the window's analysis must live until setStandard, setDivisor,
  // startList, clearList, a reload or showRows points back at own_.
  shown_ = &analysis;
  showBars();
  Q_EMIT evaluated();
}
