/*
 * Runs the store room window. Three entry tabs save single receipts, issues or counts, or batches
 * proposed from a purchase list or a day's menus. The other tabs show stock, one food's ledger and
 * the monthly food money. Grids load lazily: loaded_ marks which tabs hold current data, and
 * onTabChanged loads a tab only when it is unmarked. Every save or delete unmarks the tabs it
 * changes. Saves run in one transaction together with an operation-log line. Closing settles
 * unsaved entries first.
 */
#include "storeroom/store_room_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "analysis/nutrient_evaluation_dialog.h"
#include "data/clock.h"
#include "data/data_module.h"
#include "data/messages.h"
#include "data/operation_log.h"
#include "data/user_action.h"
#include "export/print_preview.h"
#include "food/food_picker.h"
#include "menu/menu_rules.h"
#include "menu/purchase_report.h"
#include "menu/purchase_store.h"
#include "storeroom/food_accounts_report.h"
#include "storeroom/food_accounts_store.h"
#include "storeroom/store_lines_dialog.h"
#include "storeroom/store_room_lists.h"
#include "storeroom/store_room_store.h"
#include "widgets/data_grid.h"
#include "widgets/data_grid_export.h"
#include "widgets/data_grid_print.h"
#include "widgets/date_box.h"
#include "widgets/working_window.h"

namespace {
const char* const kTitle = "库房管理";
// Error texts for a database failure while reading lines, while saving, and while computing the
// accounts.
const char* const kReadFailure = "读取库房记录时数据库出错！";
const char* const kSaveFailure = "保存库房记录时数据库出错！";
const char* const kAccountsFailure = "计算伙食费时数据库出错！";
// Used for number columns.
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

// The operation-log label for a kind: the store room word followed by the kind's text.
QString LoggedWhat(StoreLineKind kind) { return QStringLiteral("库房") + StoreLineKindText(kind); }

// Each column gives a key, a header and a width; number columns also give a format, a flag and
// right alignment.
QList<GridColumn> ReceiptColumns() {
  return {{QStringLiteral("day"), QStringLiteral("日期"), 86},
          {QStringLiteral("foodid"), QStringLiteral("食物编号"), 70},
          {QStringLiteral("foodname"), QStringLiteral("食物名称"), 140},
          {QStringLiteral("kg"), QStringLiteral("重量(公斤)"), 80, QStringLiteral("0.000"), true, kRight},
          {QStringLiteral("price"), QStringLiteral("单价(元/公斤)"), 90, QStringLiteral("0.00"), false, kRight},
          {QStringLiteral("amount"), QStringLiteral("金额(元)"), 80, QStringLiteral("0.00"), true, kRight},
          {QStringLiteral("supplier"), QStringLiteral("供应商"), 120},
          {QStringLiteral("note"), QStringLiteral("备注"), 140}};
}
// Issues list purpose and value. Counts list book weight, counted weight, their difference and the
// difference's value.
QList<GridColumn> StepColumns(StoreLineKind kind) {
  if (kind == StoreLineKind::Issue)
    return {{QStringLiteral("day"), QStringLiteral("日期"), 86},
            {QStringLiteral("foodid"), QStringLiteral("食物编号"), 70},
            {QStringLiteral("foodname"), QStringLiteral("食物名称"), 140},
            {QStringLiteral("kg"), QStringLiteral("重量(公斤)"), 80, QStringLiteral("0.000"), true, kRight},
            {QStringLiteral("purpose"), QStringLiteral("用途"), 60},
            {QStringLiteral("value"), QStringLiteral("金额(元)"), 90, QStringLiteral("0.00"), true, kRight},
            {QStringLiteral("note"), QStringLiteral("备注"), 160}};
  return {{QStringLiteral("day"), QStringLiteral("日期"), 86},
          {QStringLiteral("foodid"), QStringLiteral("食物编号"), 70},
          {QStringLiteral("foodname"), QStringLiteral("食物名称"), 140},
          {QStringLiteral("book"), QStringLiteral("账面(公斤)"), 80, QStringLiteral("0.000"), false, kRight},
          {QStringLiteral("counted"), QStringLiteral("实盘(公斤)"), 80, QStringLiteral("0.000"), false, kRight},
          {QStringLiteral("kg"), QStringLiteral("盘盈亏(公斤)"), 90, QStringLiteral("0.000"), false, kRight},
          {QStringLiteral("value"), QStringLiteral("盘盈亏金额(元)"), 100, QStringLiteral("0.00"), true, kRight},
          {QStringLiteral("note"), QStringLiteral("备注"), 140}};
}

// One row per replayed ledger step, with the running stock, average price and stock value.
QList<GridColumn> LedgerColumns() {
  return {{QStringLiteral("day"), QStringLiteral("日期"), 86},
          {QStringLiteral("kind"), QStringLiteral("类别"), 44},
          {QStringLiteral("change"), QStringLiteral("数量(公斤)"), 80, QStringLiteral("0.000"), false, kRight},
          {QStringLiteral("price"), QStringLiteral("单价"), 60, QStringLiteral("0.00"), false, kRight},
          {QStringLiteral("value"), QStringLiteral("金额(元)"), 76, QStringLiteral("0.00"), false, kRight},
          {QStringLiteral("stock"), QStringLiteral("结存(公斤)"), 80, QStringLiteral("0.000"), false, kRight},
          {QStringLiteral("average"), QStringLiteral("平均价"), 60, QStringLiteral("0.00"), false, kRight},
          {QStringLiteral("stockvalue"), QStringLiteral("结存金额(元)"), 90, QStringLiteral("0.00"), false, kRight},
          {QStringLiteral("detail"), QStringLiteral("供应商/用途"), 150},
          {QStringLiteral("note"), QStringLiteral("备注"), 110}};
}

QList<GridColumn> StockColumns() {
  return {{QStringLiteral("foodid"), QStringLiteral("食物编号"), 80},
          {QStringLiteral("foodname"), QStringLiteral("食物名称"), 180},
          {QStringLiteral("kg"), QStringLiteral("库存(公斤)"), 90, QStringLiteral("0.000"), false, kRight},
          {QStringLiteral("average"), QStringLiteral("平均价(元/公斤)"), 110, QStringLiteral("0.00"), false, kRight},
          {QStringLiteral("value"), QStringLiteral("库存金额(元)"), 100, QStringLiteral("0.00"), true, kRight},
          {QStringLiteral("lastday"), QStringLiteral("最后变动"), 90}};
}

// Amounts come as ready-made text, so the amount column has no number format.
QList<GridColumn> StatementColumns() {
  return {{QStringLiteral("item"), QStringLiteral("项目"), 220},
          {QStringLiteral("amount"), QStringLiteral("金额(元)"), 110, QString(), false, kRight},
          {QStringLiteral("note"), QStringLiteral("说明"), 300}};
}


// Saves the lines with their line in the operation log, or shows why a ledger would not
// stand; nothing is saved then.
void SaveLinesOrFail(const std::vector<StoreLine>& lines, const QString& what, const QString& record) {
  // The refusal is carried out of the transaction and raised only after FailOnDbError returns. A
  // refusal therefore shows its own text, not the database error message.
  QString refusal;
  FailOnDbError(QString::fromUtf8(kSaveFailure), [&] {
    Transaction tx(Db());
    refusal = AddStoreLines(Db(), lines);
    // Returning without commit leaves nothing committed: neither the lines nor the log line.
    if (!refusal.isEmpty()) return;
    LogOperation(Db(), what, record);
    tx.commit();
  });
  if (!refusal.isEmpty()) FailWith(refusal);
}

QPushButton* Button(const QString& text, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  b->setAutoDefault(false);
  return b;
}
// Grids show a footer by default; the ledger and accounts grids turn it off again.
DataGrid* Grid(const QString& name, const QList<GridColumn>& columns, QWidget* parent) {
  auto* grid = new DataGrid(parent);
  grid->setObjectName(name);
  grid->setColumns(columns);
  grid->setFooterVisible(true);
  return grid;
}
}  // namespace

StoreRoomForm::StoreRoomForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("StoreRoomForm"));
  setWindowTitle(QString::fromUtf8(kTitle));
  setModal(true);
  resize(980, 660);
  KeepOpenOnEscape(this);

  fromBox_ = new DateBox(this);
  fromBox_->setObjectName(QStringLiteral("fromBox"));
  toBox_ = new DateBox(this);
  toBox_->setObjectName(QStringLiteral("toBox"));
  auto* search = Button(QStringLiteral("查询"), this);
  auto* print = Button(QStringLiteral("打印"), this);
  auto* exportButton = Button(QStringLiteral("保存为Excel"), this);
  auto* close = Button(QStringLiteral("返回"), this);
  auto* bar = new QHBoxLayout;
  bar->addWidget(new QLabel(QStringLiteral("日期从"), this));
  bar->addWidget(fromBox_);
  bar->addWidget(new QLabel(QStringLiteral("到"), this));
  bar->addWidget(toBox_);
  bar->addWidget(search);
  bar->addStretch();
  bar->addWidget(print);
  bar->addWidget(exportButton);
  bar->addWidget(close);

  // The tab order sets the indexes the code compares against. The three entry tabs come first, so
  // "tab <= CountTab" selects them, and the accounts tab comes last.
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(QStringLiteral("tabs"));
  tabs_->addTab(makeEntryTab(ReceiptTab), QStringLiteral("入库"));
  tabs_->addTab(makeEntryTab(IssueTab), QStringLiteral("出库"));
  tabs_->addTab(makeEntryTab(CountTab), QStringLiteral("盘点"));
  tabs_->addTab(makeStockTab(), QStringLiteral("库存"));
  tabs_->addTab(makeLedgerTab(), QStringLiteral("台账"));
  tabs_->addTab(makeAccountsTab(), QStringLiteral("伙食费"));

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(bar);
  layout->addWidget(tabs_, 1);

  connectAction(search, &QPushButton::clicked, this, &StoreRoomForm::onSearchClicked);
  connectAction(print, &QPushButton::clicked, this, &StoreRoomForm::onPrintClicked);
  connectAction(exportButton, &QPushButton::clicked, this, &StoreRoomForm::onExportClicked);
  connectAction(tabs_, &QTabWidget::currentChanged, this, &StoreRoomForm::onTabChanged);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

// Builds one entry tab. tab must be 0..2, since it indexes the three object-name prefixes and
// entry_.
QWidget* StoreRoomForm::makeEntryTab(int tab) {
  auto* page = new QWidget(this);
  Entry& e = entry_[tab];
  const QString key = QStringList{QStringLiteral("receipt"), QStringLiteral("issue"), QStringLiteral("count")}[tab];
  e.day = new DateBox(page);
  e.day->setObjectName(key + QStringLiteral("DayBox"));
  e.foodLabel = new QLabel(QStringLiteral("（未选择）"), page);
  e.foodLabel->setObjectName(key + QStringLiteral("FoodLabel"));
  e.foodLabel->setMinimumWidth(160);
  e.weight = new QLineEdit(page);
  e.weight->setObjectName(key + QStringLiteral("WeightEdit"));
  e.weight->setMaxLength(12);
  e.note = new QLineEdit(page);
  e.note->setObjectName(key + QStringLiteral("NoteEdit"));
  e.note->setMaxLength(100);
  auto* pick = Button(QStringLiteral("选择食物"), page);
  auto* save = Button(QStringLiteral("保存"), page);
  auto* remove = Button(QStringLiteral("删除"), page);

  auto* form = new QGridLayout;
  form->addWidget(new QLabel(QStringLiteral("日期"), page), 0, 0);
  form->addWidget(e.day, 0, 1);
  form->addWidget(pick, 0, 2);
  form->addWidget(e.foodLabel, 0, 3, 1, 3);
  // The count tab takes the counted weight, not a change in weight.
  form->addWidget(new QLabel(tab == CountTab ? QStringLiteral("实盘重量(公斤)") : QStringLiteral("重量(公斤)"), page), 1, 0);
  form->addWidget(e.weight, 1, 1);
  // Only the receipt tab creates price and supplier edits; clearEntry tests price before clearing
  // it for this reason.
  if (tab == ReceiptTab) {
    e.price = new QLineEdit(page);
    e.price->setObjectName(QStringLiteral("receiptPriceEdit"));
    e.price->setMaxLength(12);
    e.supplier = new QLineEdit(page);
    e.supplier->setObjectName(QStringLiteral("receiptSupplierEdit"));
    e.supplier->setMaxLength(60);
    form->addWidget(new QLabel(QStringLiteral("单价(元/公斤)"), page), 1, 2);
    form->addWidget(e.price, 1, 3);
    form->addWidget(new QLabel(QStringLiteral("供应商"), page), 1, 4);
    form->addWidget(e.supplier, 1, 5);
  } else if (tab == IssueTab) {
    // purposeBox_ exists only on the issue tab; saveEntry reads it only for issues.
    purposeBox_ = new QComboBox(page);
    purposeBox_->setObjectName(QStringLiteral("purposeBox"));
    purposeBox_->addItems(IssuePurposes());
    form->addWidget(new QLabel(QStringLiteral("用途"), page), 1, 2);
    form->addWidget(purposeBox_, 1, 3);
  }
  form->addWidget(new QLabel(QStringLiteral("备注"), page), 2, 0);
  form->addWidget(e.note, 2, 1, 1, 3);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(save);
  buttons->addWidget(remove);
  if (tab == ReceiptTab) {
    auto* fromList = Button(QStringLiteral("按采购单入库"), page);
    buttons->addWidget(fromList);
    connectAction(fromList, &QPushButton::clicked, this, &StoreRoomForm::onFromPurchaseListClicked);
  } else if (tab == IssueTab) {
    auto* fromMenus = Button(QStringLiteral("按食谱出库"), page);
    buttons->addWidget(fromMenus);
    connectAction(fromMenus, &QPushButton::clicked, this, &StoreRoomForm::onFromMenusClicked);
  }
  buttons->addStretch();
  form->addLayout(buttons, 2, 4, 1, 2);
  form->setColumnStretch(5, 1);

  e.grid = Grid(key + QStringLiteral("Grid"),
                tab == ReceiptTab ? ReceiptColumns() : StepColumns(tab == IssueTab ? StoreLineKind::Issue : StoreLineKind::Count),
                page);
  auto* layout = new QVBoxLayout(page);
  layout->addLayout(form);
  layout->addWidget(e.grid, 1);
  // All three entry tabs share these slots, which find their tab from the current tab index.
  connectAction(pick, &QPushButton::clicked, this, &StoreRoomForm::onPickFoodClicked);
  connectAction(save, &QPushButton::clicked, this, &StoreRoomForm::onSaveClicked);
  connectAction(remove, &QPushButton::clicked, this, &StoreRoomForm::onDeleteClicked);
  return page;
}

QWidget* StoreRoomForm::makeStockTab() {
  auto* page = new QWidget(this);
  asOfBox_ = new DateBox(page);
  asOfBox_->setObjectName(QStringLiteral("asOfBox"));
  // The low-stock limit starts at 2 kg and is read only while the check box is on.
  lowStockEdit_ = new QLineEdit(QStringLiteral("2"), page);
  lowStockEdit_->setObjectName(QStringLiteral("lowStockEdit"));
  lowStockEdit_->setMaxLength(12);
  lowStockEdit_->setMaximumWidth(80);
  lowStockOnly_ = new QCheckBox(QStringLiteral("只列低库存：库存低于"), page);
  lowStockOnly_->setObjectName(QStringLiteral("lowStockOnly"));
  auto* refresh = Button(QStringLiteral("刷新库存"), page);
  auto* ledger = Button(QStringLiteral("查看台账"), page);
  auto* bar = new QHBoxLayout;
  bar->addWidget(new QLabel(QStringLiteral("截至"), page));
  bar->addWidget(asOfBox_);
  bar->addWidget(lowStockOnly_);
  bar->addWidget(lowStockEdit_);
  bar->addWidget(new QLabel(QStringLiteral("公斤"), page));
  bar->addWidget(refresh);
  bar->addStretch();
  bar->addWidget(ledger);
  stockGrid_ = Grid(QStringLiteral("stockGrid"), StockColumns(), page);
  auto* layout = new QVBoxLayout(page);
  layout->addLayout(bar);
  layout->addWidget(stockGrid_, 1);
  connectAction(refresh, &QPushButton::clicked, this, &StoreRoomForm::onStockClicked);
  // Toggling the check box reloads the stock at once.
  connectAction(lowStockOnly_, &QCheckBox::toggled, this, &StoreRoomForm::onStockClicked);
  connectAction(ledger, &QPushButton::clicked, this, &StoreRoomForm::onLedgerClicked);
  // Double-clicking a stock row opens that food's ledger, just like the ledger button.
  connectAction(stockGrid_, &DataGrid::rowDoubleClicked, this, &StoreRoomForm::onLedgerClicked);
  return page;
}

QWidget* StoreRoomForm::makeLedgerTab() {
  auto* page = new QWidget(this);
  ledgerTitle_ = new QLabel(QStringLiteral("在“库存”中选一种食物，或按“选择食物”"), page);
  ledgerTitle_->setObjectName(QStringLiteral("ledgerTitle"));
  auto* pick = Button(QStringLiteral("选择食物"), page);
  auto* bar = new QHBoxLayout;
  bar->addWidget(pick);
  bar->addWidget(ledgerTitle_, 1);
  ledgerGrid_ = Grid(QStringLiteral("ledgerGrid"), LedgerColumns(), page);
  ledgerGrid_->setFooterVisible(false);
  auto* layout = new QVBoxLayout(page);
  layout->addLayout(bar);
  layout->addWidget(ledgerGrid_, 1);
  connectAction(pick, &QPushButton::clicked, this, &StoreRoomForm::onPickFoodClicked);
  return page;
}

QWidget* StoreRoomForm::makeAccountsTab() {
  auto* page = new QWidget(this);
  monthBox_ = new DateBox(page);
  monthBox_->setObjectName(QStringLiteral("monthBox"));
  feeEdit_ = new QLineEdit(page);
  feeEdit_->setObjectName(QStringLiteral("feeEdit"));
  feeEdit_->setMaxLength(10);
  feeEdit_->setMaximumWidth(80);
  feeFromBox_ = new DateBox(page);
  feeFromBox_->setObjectName(QStringLiteral("feeFromBox"));
  feeRatesLabel_ = new QLabel(page);
  feeRatesLabel_->setObjectName(QStringLiteral("feeRatesLabel"));
  feeRatesLabel_->setWordWrap(true);
  incomeDayBox_ = new DateBox(page);
  incomeDayBox_->setObjectName(QStringLiteral("incomeDayBox"));
  incomeItemEdit_ = new QLineEdit(page);
  incomeItemEdit_->setObjectName(QStringLiteral("incomeItemEdit"));
  incomeItemEdit_->setMaxLength(60);
  incomeAmountEdit_ = new QLineEdit(page);
  incomeAmountEdit_->setObjectName(QStringLiteral("incomeAmountEdit"));
  incomeAmountEdit_->setMaxLength(12);
  incomeAmountEdit_->setMaximumWidth(90);
  balanceLabel_ = new QLabel(page);
  balanceLabel_->setObjectName(QStringLiteral("balanceLabel"));
  auto* compute = Button(QStringLiteral("计算"), page);
  auto* saveFee = Button(QStringLiteral("保存标准"), page);
  auto* addIncome = Button(QStringLiteral("增加收入"), page);
  auto* deleteIncome = Button(QStringLiteral("删除收入"), page);
  auto* statement = Button(QStringLiteral("打印公示"), page);

  auto* form = new QGridLayout;
  form->addWidget(new QLabel(QStringLiteral("月份（该月任一日）"), page), 0, 0);
  form->addWidget(monthBox_, 0, 1);
  form->addWidget(compute, 0, 2);
  form->addWidget(statement, 0, 3);
  form->addWidget(new QLabel(QStringLiteral("每人每日伙食费(元)"), page), 1, 0);
  form->addWidget(feeEdit_, 1, 1);
  form->addWidget(new QLabel(QStringLiteral("自"), page), 1, 2);
  form->addWidget(feeFromBox_, 1, 3);
  form->addWidget(saveFee, 1, 4);
  form->addWidget(feeRatesLabel_, 1, 5);
  form->addWidget(new QLabel(QStringLiteral("其他收入 日期"), page), 2, 0);
  form->addWidget(incomeDayBox_, 2, 1);
  form->addWidget(incomeItemEdit_, 2, 2, 1, 2);
  form->addWidget(incomeAmountEdit_, 2, 4);
  auto* incomeButtons = new QHBoxLayout;
  incomeButtons->addWidget(addIncome);
  incomeButtons->addWidget(deleteIncome);
  incomeButtons->addStretch();
  form->addLayout(incomeButtons, 2, 5);
  form->setColumnStretch(5, 1);
  incomeItemEdit_->setPlaceholderText(QStringLiteral("项目"));
  incomeAmountEdit_->setPlaceholderText(QStringLiteral("金额(元)"));

  accountsGrid_ = Grid(QStringLiteral("accountsGrid"), StatementColumns(), page);
  accountsGrid_->setFooterVisible(false);
  auto* layout = new QVBoxLayout(page);
  layout->addLayout(form);
  layout->addWidget(accountsGrid_, 1);
  layout->addWidget(balanceLabel_);
  connectAction(compute, &QPushButton::clicked, this, &StoreRoomForm::onAccountsClicked);
  connectAction(saveFee, &QPushButton::clicked, this, &StoreRoomForm::onSaveFeeClicked);
  connectAction(addIncome, &QPushButton::clicked, this, &StoreRoomForm::onAddIncomeClicked);
  connectAction(deleteIncome, &QPushButton::clicked, this, &StoreRoomForm::onDeleteIncomeClicked);
  connectAction(statement, &QPushButton::clicked, this, &StoreRoomForm::onPrintStatementClicked);
  return page;
}

void StoreRoomForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Shows that come from the window system are ignored. A show made by the program resets the
  // flags and reloads the current tab.
  if (e->spontaneous()) return;
  runUserAction([&] {
    // The "set" property marks that the dates have been defaulted once. Later shows keep the
    // user's dates but still reload the data.
    if (!fromBox_->property("set").toBool()) {
      const QDate today = Today();
      fromBox_->setDate(QDate(today.year(), today.month(), 1));
      toBox_->setDate(today);
      for (Entry& entry : entry_) entry.day->setDate(today);
      asOfBox_->setDate(today);
      monthBox_->setDate(today);
      // A new fee rate defaults to starting on the first of the current month.
      feeFromBox_->setDate(QDate(today.year(), today.month(), 1));
      incomeDayBox_->setDate(today);
      fromBox_->setProperty("set", true);
    }
    // Every tab is marked stale, so data changed while the window was hidden is read again on the
    // next visit.
    for (bool& l : loaded_) l = false;
    onTabChanged(tabs_->currentIndex());
  });
}

void StoreRoomForm::onTabChanged(int tab) {
  // currentIndex is -1 when there is no tab. The flag is set before loading, so the tab counts as
  // loaded from that point on.
  if (tab < 0 || loaded_[tab]) return;
  loaded_[tab] = true;
  // The ledger tab has no load of its own; showLedgerOf fills it.
  if (tab <= CountTab) loadLines(tab);
  if (tab == StockTab) onStockClicked();
  if (tab == AccountsTab) onAccountsClicked();
}

void StoreRoomForm::loadLines(int tab) {
  // One period serves all three entry grids; "from" after "to" is refused before any query.
  const QDate from = fromBox_->dateOrFail(), to = toBox_->dateOrFail();
  if (from > to) FailWith(QStringLiteral("开始日期不能晚于结束日期"));
  DataGrid* grid = entry_[tab].grid;
  if (tab == ReceiptTab)
    grid->setRowsOrFail([&] { return ReadReceiptRows(Db(), from, to); }, QString::fromUtf8(kReadFailure));
  else
    grid->setRowsOrFail(
        [&] { return ReadStepRows(Db(), tab == IssueTab ? StoreLineKind::Issue : StoreLineKind::Count, from, to); },
        QString::fromUtf8(kReadFailure));
  // Selecting the last row means Delete acts on it unless the user picks another row.
  if (grid->rowCount() > 0) grid->setCurrentRow(grid->rowCount() - 1);
}

void StoreRoomForm::onSearchClicked() {
  // Search marks every tab stale but reloads only the current one; the others reload when shown.
  for (bool& l : loaded_) l = false;
  onTabChanged(tabs_->currentIndex());
}

void StoreRoomForm::setEntryFood(int tab, const QString& foodid, const QString& foodname) {
  Entry& e = entry_[tab];
  e.foodid = foodid.trimmed();
  e.foodname = foodname;
  // An empty or all-blank food number resets the label to "not chosen".
  e.foodLabel->setText(e.foodid.isEmpty() ? QStringLiteral("（未选择）") : e.foodid + QLatin1Char(' ') + foodname);
  if (tab == CountTab && !e.foodid.isEmpty()) {
    // The book weight as of the count's day, for the person counting.
    const QDate day = e.day->date();
    const std::vector<StockRow> stock =
        FailOnDbError(QString::fromUtf8(kReadFailure), [&] { return ReadStock(Db(), day); });
    // A food missing from the stock list is shown with 0 kg on the books.
    qint64 grams = 0;
    for (const StockRow& s : stock)
      if (s.foodid == e.foodid) grams = s.stockGrams;
    e.foodLabel->setText(e.foodLabel->text() + QStringLiteral("（账面%1公斤）").arg(KilogramText(grams)));
  }
}

void StoreRoomForm::onPickFoodClicked() {
  const PickedFood food = PickFood(this);
  if (!food.chosen()) return;
  const int tab = tabs_->currentIndex();
  // On the ledger tab the picked food opens its ledger; on the stock and accounts tabs the pick is
  // ignored.
  if (tab == LedgerTab) {
    showLedgerOf(food.id);
    return;
  }
  if (tab <= CountTab) setEntryFood(tab, food.id, food.name);
}

void StoreRoomForm::clearEntry(int tab) {
  Entry& e = entry_[tab];
  e.foodid.clear();
  e.foodname.clear();
  e.foodLabel->setText(QStringLiteral("（未选择）"));
  e.weight->clear();
  e.note->clear();
  // The issue purpose and the receipt supplier are left as they were.
  if (e.price) e.price->clear();
}

// An entry counts as pending when any entry tab has a chosen food or a typed weight; a note, price
// or supplier alone does not.
bool StoreRoomForm::entryPending() const {
  for (const Entry& e : entry_)
    if (!e.foodid.isEmpty() || !e.weight->text().trimmed().isEmpty()) return true;
  return false;
}

void StoreRoomForm::saveEntry(int tab) {
  Entry& e = entry_[tab];
  // The tab index is cast straight to StoreLineKind, so the first three tabs must keep the values
  // of Receipt, Issue and Count.
  const StoreLineKind kind = static_cast<StoreLineKind>(tab);
  StoreLine line;
  line.kind = kind;
  // The checks run in order: a valid date not after today, a chosen food, a weight, and for
  // receipts a price.
  line.day = e.day->dateOrFail();
  if (line.day > Today()) FailWith(QStringLiteral("日期不能晚于今天"));
  if (e.foodid.isEmpty()) FailWith(QStringLiteral("请先选择食物"));
  line.foodid = e.foodid;
  const ParsedAmount weight = ParseKilograms(e.weight->text(), kind == StoreLineKind::Count);
  if (!weight.refusal.isEmpty()) FailWith(weight.refusal);
  line.grams = weight.value;
  line.note = e.note->text().trimmed();
  if (kind == StoreLineKind::Receipt) {
    const ParsedAmount price = ParseYuan(e.price->text(), QStringLiteral("单价"));
    if (!price.refusal.isEmpty()) FailWith(price.refusal);
    // A receipt stores its amount in fen, derived from the grams and the parsed unit price.
    line.amountFen = AmountFen(line.grams, price.value);
    line.supplier = e.supplier->text().trimmed();
  }
  // Issues take the purpose chosen in the box; counts carry neither price nor purpose.
  if (kind == StoreLineKind::Issue) line.purpose = purposeBox_->currentText();
  const QString record = QStringLiteral("%1 %2 %3 %4公斤")
                             .arg(line.day.toString(Qt::ISODate), line.foodid, e.foodname, KilogramText(line.grams));
  SaveLinesOrFail({line}, LoggedWhat(kind), record);
  // The entry is cleared only after the save went through, so a refused save keeps what was typed.
  clearEntry(tab);
  loaded_[tab] = false;
  // A saved line changes stock, ledgers and the month's spending, so those tabs go stale too. The
  // other entry tabs keep their rows.
  loaded_[StockTab] = loaded_[LedgerTab] = loaded_[AccountsTab] = false;
  onTabChanged(tab);
}

void StoreRoomForm::onSaveClicked() {
  const int tab = tabs_->currentIndex();
  if (tab > CountTab) return;
  saveEntry(tab);
}

void StoreRoomForm::onDeleteClicked() {
  const int tab = tabs_->currentIndex();
  if (tab > CountTab) return;
  // Acts on the grid's current row, which loadLines sets to the last row after each load.
  const std::optional<Row> row = entry_[tab].grid->current();
  if (!row) FailWith(QStringLiteral("没有选中的记录"));
  const StoreLineKind kind = static_cast<StoreLineKind>(tab);
  const QString record = QStringLiteral("%1 %2 %3").arg(row->text(QStringLiteral("day")), row->text(QStringLiteral("foodid")),
                                                          row->text(QStringLiteral("foodname")));
  // The question defaults to No; answering No deletes nothing.
  if (!AskYesNoDefaultNo(QStringLiteral("确定删除这条%1记录（%2）吗？").arg(StoreLineKindText(kind), record))) return;
  QString refusal;
  FailOnDbError(QString::fromUtf8(kSaveFailure), [&] {
    Transaction tx(Db());
    // A non-empty refusal ends the transaction uncommitted, so neither the deletion nor its log
    // line is kept.
    refusal = DeleteStoreLine(Db(), kind, row->integer(QStringLiteral("id")));
    if (!refusal.isEmpty()) return;
    LogOperation(Db(), QStringLiteral("删除") + LoggedWhat(kind), record);
    tx.commit();
  });
  if (!refusal.isEmpty()) FailWith(refusal);
  // A deleted line changes stock, ledger and accounts as well as its own grid, so every tab goes
  // stale.
  for (bool& l : loaded_) l = false;
  onTabChanged(tab);
}

void StoreRoomForm::onFromPurchaseListClicked() {
  const QDate day = entry_[ReceiptTab].day->dateOrFail();
  // dayOfWeek is 1 for Monday, so a Wednesday (3) steps back two days to the Monday of its week.
  const QDate monday = day.addDays(1 - day.dayOfWeek());
  const PurchaseList list = FailOnDbError(QStringLiteral("打开食谱出错，请再查"),
                                          [&] { return MakePurchaseList(Db(), MenuWeekdays(), {}); });
  int leftOut = 0;
  // The proposals are dated from that Monday; rows with no food number are counted in leftOut
  // rather than proposed.
  std::vector<ProposedLine> lines = ReceiptsFromPurchaseList(list.rows, monday, &leftOut);
  // Days still to come are bought when they come.
  lines.erase(std::remove_if(lines.begin(), lines.end(), [](const ProposedLine& l) { return l.day > Today(); }),
              lines.end());
  // A week left with no lines once future days are dropped is refused.
  if (lines.empty()) FailWith(QStringLiteral("%1这一周的采购单没有可入库的食物").arg(monday.toString(Qt::ISODate)));
  QString note = QStringLiteral("%1起一周的采购单（%2），今天以后的日子不列出。").arg(monday.toString(Qt::ISODate),
                                                                               PurchaseMenusCaption(list.menus));
  if (leftOut > 0) note += QStringLiteral("%1行没有食物编号，未列出。").arg(leftOut);
  StoreLinesDialog dialog(QStringLiteral("按采购单入库"), StoreLineKind::Receipt, lines, note, this);
  // The dialog is accepted only after linesOrFail succeeded, so accepted() holds at least one line
  // here.
  if (RunAnalysisDialog(&dialog) != QDialog::Accepted) return;
  SaveLinesOrFail(dialog.accepted(), LoggedWhat(StoreLineKind::Receipt),
                  QStringLiteral("按采购单 %1起 %2条").arg(monday.toString(Qt::ISODate)).arg(dialog.accepted().size()));
  for (bool& l : loaded_) l = false;
  onTabChanged(tabs_->currentIndex());
}

void StoreRoomForm::onFromMenusClicked() {
  const QDate day = entry_[IssueTab].day->dateOrFail();
  // As in saveEntry, future days are refused.
  if (day > Today()) FailWith(QStringLiteral("日期不能晚于今天"));
  // dayOfWeek 1..7 (Monday..Sunday) indexes MenuWeekdays from 0 to 6.
  const QString weekday = MenuWeekdays().at(day.dayOfWeek() - 1);
  std::vector<PurchaseSource> dayLines;
  // AgeGroups is only the value held until ReadDefaultPurchaseMenus returns.
  PurchaseMenus menus = PurchaseMenus::AgeGroups;
  FailOnDbError(QStringLiteral("打开食谱出错，请再查"), [&] {
    menus = ReadDefaultPurchaseMenus(Db());
    dayLines = LinesOf(LoadPurchaseSources(Db(), {weekday}), menus);
  });
  int leftOut = 0;
  // Each proposal's weight is the menu's grams ÷ 1000, as the note tells the user.
  const std::vector<ProposedLine> lines = IssuesFromMenus(dayLines, day, &leftOut);
  if (lines.empty()) FailWith(QStringLiteral("%1的食谱（%2）没有食物，不能出库").arg(day.toString(Qt::ISODate), weekday));
  QString note = QStringLiteral("%1（%2）%3的食物，重量 = 食谱克数 ÷ 1000，用途为膳食。")
                     .arg(day.toString(Qt::ISODate), weekday, PurchaseMenusCaption(menus));
  if (leftOut > 0) note += QStringLiteral("%1行没有食物编号，未列出。").arg(leftOut);
  StoreLinesDialog dialog(QStringLiteral("按食谱出库"), StoreLineKind::Issue, lines, note, this);
  if (RunAnalysisDialog(&dialog) != QDialog::Accepted) return;
  SaveLinesOrFail(dialog.accepted(), LoggedWhat(StoreLineKind::Issue),
                  QStringLiteral("按食谱 %1 %2条").arg(day.toString(Qt::ISODate)).arg(dialog.accepted().size()));
  for (bool& l : loaded_) l = false;
  onTabChanged(tabs_->currentIndex());
}

void StoreRoomForm::onStockClicked() {
  const QDate asOf = asOfBox_->dateOrFail();
  std::optional<qint64> below;
  if (lowStockOnly_->isChecked()) {
    // The limit is read the same way as a store-line weight; its value is in the same units as
    // StoreLine grams. below stays empty while the box is off.
    const ParsedAmount limit = ParseKilograms(lowStockEdit_->text(), true);
    if (!limit.refusal.isEmpty()) FailWith(QStringLiteral("低库存界限：") + limit.refusal);
    below = limit.value;
  }
  stockGrid_->setRowsOrFail([&] { return StockRows(ReadStock(Db(), asOf), below); }, QString::fromUtf8(kReadFailure));
}

void StoreRoomForm::onLedgerClicked() {
  const std::optional<Row> row = stockGrid_->current();
  if (!row) FailWith(QStringLiteral("请先在库存中选一种食物"));
  showLedgerOf(row->text(QStringLiteral("foodid")));
}

void StoreRoomForm::showLedgerOf(const QString& foodid) {
  // The food number is trimmed before use, as setEntryFood does.
  ledgerFood_ = foodid.trimmed();
  QString name;
  ledgerGrid_->setRowsOrFail(
      [&] {
        // The name is read in the same guarded call as the ledger, so one error message covers
        // both reads.
        name = FoodNameOf(Db(), ledgerFood_);
        return LedgerRows(ReplayLedger(LoadFoodLines(Db(), ledgerFood_)));
      },
      QString::fromUtf8(kReadFailure));
  ledgerTitle_->setText(QStringLiteral("%1 %2 的台账（%3条）").arg(ledgerFood_, name).arg(ledgerGrid_->rowCount()));
  // Marking the tab loaded before switching keeps the tab change from treating the ledger as
  // stale.
  loaded_[LedgerTab] = true;
  tabs_->setCurrentIndex(LedgerTab);
}

DataGrid* StoreRoomForm::currentGrid() const {
  const int tab = tabs_->currentIndex();
  if (tab <= CountTab) return entry_[tab].grid;
  if (tab == StockTab) return stockGrid_;
  if (tab == LedgerTab) return ledgerGrid_;
  // Any tab after the ledger is taken to be the accounts tab.
  return accountsGrid_;
}

QString StoreRoomForm::currentTitle() const {
  const int tab = tabs_->currentIndex();
  // The period comes from the boxes as they stand, which can differ from the period last loaded if
  // the dates were changed without Search.
  const QString period =
      QStringLiteral("（%1至%2）").arg(fromBox_->date().toString(Qt::ISODate), toBox_->date().toString(Qt::ISODate));
  switch (tab) {
    case ReceiptTab: return QStringLiteral("入库记录") + period;
    case IssueTab: return QStringLiteral("出库记录") + period;
    case CountTab: return QStringLiteral("盘点记录") + period;
    case StockTab:
      return (lowStockOnly_->isChecked() ? QStringLiteral("低库存食物") : QStringLiteral("库存"))
             + QStringLiteral("（截至%1）").arg(asOfBox_->date().toString(Qt::ISODate));
    case LedgerTab: return ledgerTitle_->text();
    // Uses the month last computed, or the month box's date before any computation.
    default: return AccountsTitle(accounts_.first.isValid() ? accounts_.first : monthBox_->date());
  }
}

void StoreRoomForm::onPrintClicked() {
  // The accounts tab prints the statement template instead of the grid.
  if (tabs_->currentIndex() == AccountsTab) {
    onPrintStatementClicked();
    return;
  }
  if (currentGrid()->rowCount() == 0) FailWith(QStringLiteral("没有可打印的数据！"));
  PrintGrid(currentGrid(), currentTitle(), this);
}

void StoreRoomForm::onExportClicked() {
  if (currentGrid()->rowCount() == 0) FailWith(QStringLiteral("没有可导出的数据！"));
  ExportGridToExcel(currentTitle(), currentGrid());
}

void StoreRoomForm::onAccountsClicked() {
  const QDate month = monthBox_->dateOrFail();
  // accounts_ is replaced only when the read succeeds. The grid, the balance label and the rate
  // list all follow from it.
  accounts_ = FailOnDbError(QString::fromUtf8(kAccountsFailure), [&] { return ReadMonthAccounts(Db(), month); });
  accountsGrid_->setRows(StatementRows(accounts_));
  balanceLabel_->setText(QStringLiteral("%1　　每人日伙食费支出：%2").arg(BalanceText(accounts_), CostPerChildDayText(accounts_)));
  // Shown in bold red when the balance is beyond ±2 % of the income, plain otherwise.
  balanceLabel_->setStyleSheet(accounts_.beyondLimit ? QStringLiteral("color: #c00000; font-weight: bold;") : QString());
  QStringList rates;
  // The label lists every rate ever set, not only the rates in force in the month.
  for (const FeeRate& r :
       FailOnDbError(QString::fromUtf8(kAccountsFailure), [&] { return ReadFeeRates(Db()); }))
    rates << QStringLiteral("%1起 %2元").arg(r.from.toString(Qt::ISODate), YuanText(r.feeFen));
  feeRatesLabel_->setText(rates.isEmpty() ? QStringLiteral("尚未设定伙食费标准") : QStringLiteral("标准：") + rates.join(QStringLiteral("；")));
}

void StoreRoomForm::onSaveFeeClicked() {
  const ParsedAmount fee = ParseYuan(feeEdit_->text(), QStringLiteral("伙食费"));
  if (!fee.refusal.isEmpty()) FailWith(fee.refusal);
  // The fee is kept in fen. A rate for a day that already has one replaces that rate.
  const FeeRate rate{feeFromBox_->dateOrFail(), fee.value};
  FailOnDbError(QString::fromUtf8(kSaveFailure), [&] {
    LoggedChange(Db(), QStringLiteral("伙食费标准"),
                 QStringLiteral("%1起 %2元").arg(rate.from.toString(Qt::ISODate), YuanText(rate.feeFen)),
                 [&] { SaveFeeRate(Db(), rate); });
  });
  feeEdit_->clear();
  onAccountsClicked();
}

void StoreRoomForm::onAddIncomeClicked() {
  IncomeLine line;
  line.day = incomeDayBox_->dateOrFail();
  line.item = incomeItemEdit_->text().trimmed();
  if (line.item.isEmpty()) FailWith(QStringLiteral("请输入收入项目"));
  const ParsedAmount amount = ParseYuan(incomeAmountEdit_->text(), QStringLiteral("收入金额"));
  if (!amount.refusal.isEmpty()) FailWith(amount.refusal);
  line.amountFen = amount.value;
  FailOnDbError(QString::fromUtf8(kSaveFailure), [&] {
    LoggedChange(Db(), QStringLiteral("伙食费其他收入"),
                 QStringLiteral("%1 %2 %3元").arg(line.day.toString(Qt::ISODate), line.item, YuanText(line.amountFen)),
                 [&] { AddOtherIncome(Db(), line); });
  });
  incomeItemEdit_->clear();
  incomeAmountEdit_->clear();
  // The month box moves to the income's day, so the recomputed statement includes the new line.
  monthBox_->setDate(line.day);
  onAccountsClicked();
}

void StoreRoomForm::onDeleteIncomeClicked() {
  const std::optional<Row> row = accountsGrid_->current();
  // No current row, or a row without a positive incomeid, is refused before asking.
  const qint64 id = row ? row->integer(QStringLiteral("incomeid")) : 0;
  if (id <= 0) FailWith(QStringLiteral("请先选中一行其他收入"));
  const QString record = row->text(QStringLiteral("item")) + QLatin1Char(' ') + row->text(QStringLiteral("amount"));
  if (!AskYesNoDefaultNo(QStringLiteral("确定删除“%1”吗？").arg(record))) return;
  FailOnDbError(QString::fromUtf8(kSaveFailure), [&] {
    LoggedChange(Db(), QStringLiteral("删除伙食费其他收入"), record, [&] { DeleteOtherIncome(Db(), id); });
  });
  onAccountsClicked();
}

void StoreRoomForm::onPrintStatementClicked() {
  // Recomputes first, so the print matches the database and the month box rather than the grid
  // last shown.
  onAccountsClicked();
  auto report = std::make_shared<ReportTemplate>();
  FillAccountsReport(*report, accounts_);
  // The report is passed as a shared pointer, so the preview can keep it after this method
  // returns.
  ShowPrintPreview(report, {AccountsTitle(accounts_.first), {}}, this);
}

void StoreRoomForm::done(int result) {
  const int tab = tabs_->currentIndex();
  // SettleUnsavedWork gets a test for pending entries, a save and a discard. The window closes
  // only when it reports the work settled.
  const bool settled = SettleUnsavedWork({[&] { return entryPending(); },
                                 [&] {
                                   // Each pending tab is made current before its save, so a
                                   // refusal is shown on that tab. The tab shown before is
                                   // restored afterwards.
                                   for (int t = ReceiptTab; t <= CountTab; ++t)
                                     if (!entry_[t].foodid.isEmpty() || !entry_[t].weight->text().trimmed().isEmpty()) {
                                       tabs_->setCurrentIndex(t);
                                       saveEntry(t);
                                     }
                                   tabs_->setCurrentIndex(tab);
                                 },
                                 [&] {
                                   // Discarding clears all three entries, whichever were pending.
                                   for (int t = ReceiptTab; t <= CountTab; ++t) clearEntry(t);
                                 }});
  if (settled) QDialog::done(result);
}
