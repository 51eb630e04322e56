/*
 * A dialog that builds the purchase list ("采购单"). The constructor lays out the day and menus
 * choices, an expected-count field and a registered-count label per age group, the grid, the
 * summaries and the price editor. showEvent fills the registered counts and selects the stored
 * default menus without a signal, then builds the list once. onMakeClicked is the only path that
 * rebuilds list_, from the chosen days, the expected counts and the menus choice. It refreshes the
 * grid, the note, the total, the cost and the price editor. Saving a price runs that rebuild
 * again. Printing and exporting use whatever list_ was built last.
 */
#include "menu/purchase_form.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "data/data_module.h"
#include "data/messages.h"
#include "data/user_action.h"
#include "export/print_preview.h"
#include "menu/age_group_labels.h"
#include "menu/menu_rules.h"
#include "menu/purchase_store.h"
#include "widgets/data_grid.h"
#include "widgets/working_window.h"

namespace {
// Both the first entry of the day box and the text chosenWeekdays compares against.
QString WholeWeek() { return QStringLiteral("整周"); }
// Used both as the label's fixed width and as the width the food name is elided to.
constexpr int kPriceFoodWidth = 220;  // pixels for the current food's name
}  // namespace

PurchaseListForm::PurchaseListForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("采购单"));
  resize(980, 640);
  KeepOpenOnEscape(this);
  auto* outer = new QVBoxLayout(this);

  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("采购日"), this));
  dayBox_ = new QComboBox(this);
  // Index 0 is the whole week, followed by the weekday names.
  dayBox_->addItem(WholeWeek());
  dayBox_->addItems(MenuWeekdays());
  top->addWidget(dayBox_);
  auto* menusColumn = new QVBoxLayout;
  menusBox_ = new QComboBox(this);
  menusBox_->setObjectName(QStringLiteral("menusBox"));
  // The order matters: chosenMenus reads index 1 as WholeKindergarten, and showEvent sets the
  // index the same way.
  menusBox_->addItem(PurchaseMenusCaption(PurchaseMenus::AgeGroups));
  menusBox_->addItem(PurchaseMenusCaption(PurchaseMenus::WholeKindergarten));
  menusColumn->addWidget(menusBox_);
  menusNoteLabel_ = new QLabel(this);
  menusNoteLabel_->setObjectName(QStringLiteral("menusNoteLabel"));
  menusNoteLabel_->setStyleSheet(QStringLiteral("color: #b00000;"));
  menusNoteLabel_->setWordWrap(true);
  menusNoteLabel_->setMaximumWidth(150);
  menusColumn->addWidget(menusNoteLabel_);
  top->addLayout(menusColumn);
  auto* heads = new QGroupBox(QStringLiteral("预计人数（空：按食谱克数）"), this);
  auto* headLayout = new QGridLayout(heads);
  headLayout->setContentsMargins(4, 2, 4, 2);
  int col = 0;
  // Each group takes two grid columns: its label and edit in row 0, and its registered count
  // spanning both columns in row 1. Both hashes are keyed by the group.
  for (const QString& group : MenuAgeGroups()) {
    headLayout->addWidget(new QLabel(AgeGroupLabel(group), heads), 0, col);
    auto* edit = new QLineEdit(heads);
    edit->setMaximumWidth(56);
    headLayout->addWidget(edit, 0, col + 1);
    auto* reg = new QLabel(heads);
    headLayout->addWidget(reg, 1, col, 1, 2);
    expectedEdits_.insert(group, edit);
    registeredLabels_.insert(group, reg);
    col += 2;
  }
  top->addWidget(heads, 1);
  auto* makeButton = new QPushButton(QStringLiteral("生成采购单"), this);
  top->addWidget(makeButton);
  outer->addLayout(top);

  grid_ = new DataGrid(this);
  grid_->setColumns(GridColumnsOf(PurchaseListFields()));
  outer->addWidget(grid_, 1);

  totalLabel_ = new QLabel(this);
  costLabel_ = new QLabel(this);
  costLabel_->setObjectName(QStringLiteral("costLabel"));
  costLabel_->setWordWrap(true);
  // A line per age group: the summary keeps the height of all its lines, the list gives way.
  costLabel_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
  outer->addWidget(totalLabel_);
  outer->addWidget(costLabel_);

  auto* bottom = new QHBoxLayout;
  // The food's name in a place of its own width, so 保存单价 stays where it is.
  priceFoodLabel_ = new QLabel(this);
  priceFoodLabel_->setObjectName(QStringLiteral("priceFoodLabel"));
  priceFoodLabel_->setFixedWidth(kPriceFoodWidth);
  priceEdit_ = new QLineEdit(this);
  priceEdit_->setMaximumWidth(90);
  auto* savePriceButton = new QPushButton(QStringLiteral("保存单价"), this);
  savePriceButton->setObjectName(QStringLiteral("savePriceButton"));
  auto* printButton = new QPushButton(QStringLiteral("打印"), this);
  auto* exportButton = new QPushButton(QStringLiteral("保存为Excel"), this);
  auto* closeButton = new QPushButton(QStringLiteral("返  回"), this);
  bottom->addWidget(priceFoodLabel_);
  bottom->addWidget(new QLabel(QStringLiteral("单价(元/公斤)"), this));
  bottom->addWidget(priceEdit_);
  bottom->addWidget(savePriceButton);
  bottom->addStretch(1);
  bottom->addWidget(printButton);
  bottom->addWidget(exportButton);
  bottom->addWidget(closeButton);
  outer->addLayout(bottom);

  connectAction(makeButton, &QPushButton::clicked, this, &PurchaseListForm::onMakeClicked);
  // A new menus choice rebuilds the list at once; changing the day needs the 生成采购单 button.
  connectAction(menusBox_, &QComboBox::currentIndexChanged, this, &PurchaseListForm::onMakeClicked);
  connectAction(savePriceButton, &QPushButton::clicked, this, &PurchaseListForm::onSavePriceClicked);
  connectAction(printButton, &QPushButton::clicked, this, &PurchaseListForm::onPrintClicked);
  connectAction(exportButton, &QPushButton::clicked, this, &PurchaseListForm::onExportClicked);
  connectAction(grid_, &DataGrid::currentRowChanged, this, &PurchaseListForm::onCurrentRowChanged);
  connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
}

void PurchaseListForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Runs on each show, so the registered counts and the default menus are read again every time
  // the dialog opens.
  runUserAction([&] {
    const QHash<QString, qint64> registered =
        FailOnDbError(QStringLiteral("打开人数库错误"), [&] { return LoadRegisteredCounts(Db()); });
    for (const QString& group : MenuAgeGroups())
      registeredLabels_[group]->setText(QStringLiteral("登记%1人").arg(registered.value(group)));
    const PurchaseMenus menus =
        FailOnDbError(QStringLiteral("打开食谱出错，请再查"), [&] { return ReadDefaultPurchaseMenus(Db()); });
    {
      // Blocked so that setting the default does not trigger onMakeClicked as well; the list is
      // built once just below.
      const QSignalBlocker block(menusBox_);
      menusBox_->setCurrentIndex(menus == PurchaseMenus::AgeGroups ? 0 : 1);
    }
    onMakeClicked();
  });
}

QStringList PurchaseListForm::chosenWeekdays() const {
  if (dayBox_->currentText() == WholeWeek()) return MenuWeekdays();
  return {dayBox_->currentText()};
}

QHash<QString, qint64> PurchaseListForm::expectedCounts() const {
  QHash<QString, qint64> expected;
  for (const QString& group : MenuAgeGroups()) {
    const QString text = expectedEdits_[group]->text().trimmed();
    // An empty field gives the group no entry, so its menu grams are used as written.
    if (text.isEmpty()) continue;
    const std::optional<qint64> n = HeadCountOf(text);
    // A negative count or one that is not a whole number ends the action before any query.
    if (!n || *n < 0) FailWith(QStringLiteral("%1的预计人数必须是不小于0的整数").arg(AgeGroupLabel(group)));
    expected.insert(group, *n);
  }
  return expected;
}

PurchaseMenus PurchaseListForm::chosenMenus() const {
  return menusBox_->currentIndex() == 1 ? PurchaseMenus::WholeKindergarten : PurchaseMenus::AgeGroups;
}

QString PurchaseListForm::menusNoteText() const { return menusNoteLabel_->text(); }

QString PurchaseListForm::totalText() const { return totalLabel_->text(); }
QString PurchaseListForm::costText() const { return costLabel_->text(); }

void PurchaseListForm::onMakeClicked() {
  const QHash<QString, qint64> expected = expectedCounts();
  // The expected counts are read first, so invalid input fails without touching the database.
  list_ = FailOnDbError(QStringLiteral("打开食谱出错，请再查"),
                        [&] { return MakePurchaseList(Db(), chosenWeekdays(), expected, chosenMenus()); });
  menusNoteLabel_->setText(list_.menusNote);
  grid_->setRows(PurchaseBandRows(list_.rows));
  totalLabel_->setText(QStringLiteral("%1　合计 %2 元").arg(list_.headsText).arg(list_.total, 0, 'f', 2));
  costLabel_->setText(QStringLiteral("每人每日伙食费　") + list_.costText);
  // The grid's rows were replaced, so the price editor is refreshed for whatever row is now
  // current.
  onCurrentRowChanged();
}

void PurchaseListForm::onCurrentRowChanged() {
  const std::optional<Row> r = grid_->current();
  if (!r) {
    priceFoodLabel_->clear();
    priceFoodLabel_->setToolTip(QString());
    priceEdit_->clear();
    return;
  }
  const QString name = r->text(QStringLiteral("foodname"));
  // The name is elided to the label's fixed width, and the full name goes in the tooltip.
  priceFoodLabel_->setText(priceFoodLabel_->fontMetrics().elidedText(name, Qt::ElideRight, kPriceFoodWidth));
  priceFoodLabel_->setToolTip(name);
  // A null price shows an empty field; any other price is shown with two decimals.
  priceEdit_->setText(r->isNull(QStringLiteral("price")) ? QString()
                                                         : QString::number(r->number(QStringLiteral("price")), 'f', 2));
}

void PurchaseListForm::onSavePriceClicked() {
  const std::optional<Row> r = grid_->current();
  if (!r) FailWith(QStringLiteral("请先选择一种食物"));
  const QString foodid = r->text(QStringLiteral("foodid"));
  if (foodid.isEmpty()) FailWith(QStringLiteral("这种配料没有食物编号，不能定价"));
  const QString text = priceEdit_->text().trimmed();
  std::optional<double> price;
  // An empty field passes nullopt to SaveFoodPrice; otherwise the text must parse. For example
  // "12.5" is accepted, while "-1" or "abc" end the action.
  if (!text.isEmpty()) {
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || v < 0 || v > 100000) FailWith(QStringLiteral("单价必须是0到100000之间的数字（元/公斤）"));
    price = v;
  }
  FailOnDbError(QStringLiteral("保存单价出错"), [&] { SaveFoodPrice(Db(), foodid, price); });
  // The row is remembered because the rebuild replaces the rows, and it is restored only if it
  // still exists.
  const int row = grid_->currentRow();
  onMakeClicked();
  if (row >= 0 && row < grid_->rowCount()) grid_->setCurrentRow(row);
}

void PurchaseListForm::onPrintClicked() {
  // Prints the list last built, without rebuilding it from the current inputs.
  if (list_.rows.empty()) FailWith(QStringLiteral("没有可打印的数据！"));
  auto report = std::make_shared<ReportTemplate>();
  FillPurchaseReport(*report, list_);
  ShowPrintPreview(report, {PurchaseListTitle(list_.weekdays), {}}, this);
}

// Exports the last built list as it stands.
void PurchaseListForm::onExportClicked() { ExportPurchaseList(list_); }
