/*
 * Shows proposed receipt or issue lines in an editable table and turns the edited rows back into
 * StoreLines. Only the weight column, and for receipts the price column, can be edited. Row i of
 * the table stays paired with lines_[i], which supplies the day, food number and name. On save,
 * the open cell editor is committed and the rows are read and checked. Only then is the dialog
 * accepted, with the result kept in accepted().
 */
#include "storeroom/store_lines_dialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "data/messages.h"
#include "data/user_action.h"
#include "widgets/working_window.h"

namespace {
// Table column indexes; PriceColumn exists only for receipts.
enum Column { DayColumn = 0, IdColumn, NameColumn, WeightColumn, PriceColumn };

// Builds a read-only cell, used for the day, food number and name.
QTableWidgetItem* Fixed(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(item->flags() & ~Qt::ItemIsEditable);
  return item;
}
}  // namespace

StoreLinesDialog::StoreLinesDialog(const QString& title, StoreLineKind kind, std::vector<ProposedLine> lines,
                                   const QString& note, QWidget* parent)
    : QDialog(parent), kind_(kind), lines_(std::move(lines)) {
  setObjectName(QStringLiteral("StoreLinesDialog"));
  setWindowTitle(title);
  setModal(true);
  resize(720, 520);
  const bool receipts = kind == StoreLineKind::Receipt;
  // The row count equals the proposal count, so row i matches lines_[i]. Receipts get a fifth
  // column for the price.
  table_ = new QTableWidget(static_cast<int>(lines_.size()), receipts ? 5 : 4, this);
  table_->setObjectName(QStringLiteral("linesTable"));
  QStringList headers = {QStringLiteral("日期"), QStringLiteral("食物编号"), QStringLiteral("食物名称"),
                         QStringLiteral("重量(公斤)")};
  if (receipts) headers << QStringLiteral("单价(元/公斤)");
  table_->setHorizontalHeaderLabels(headers);
  table_->verticalHeader()->setDefaultSectionSize(22);
  for (int i = 0; i < static_cast<int>(lines_.size()); ++i) {
    const ProposedLine& l = lines_[static_cast<size_t>(i)];
    table_->setItem(i, DayColumn, Fixed(l.day.toString(Qt::ISODate)));
    table_->setItem(i, IdColumn, Fixed(l.foodid));
    table_->setItem(i, NameColumn, Fixed(l.foodname));
    table_->setItem(i, WeightColumn, new QTableWidgetItem(KilogramText(l.grams)));
    // A proposal without a price leaves the price cell empty for the user to fill in.
    if (receipts) table_->setItem(i, PriceColumn, new QTableWidgetItem(l.priceFen ? YuanText(*l.priceFen) : QString()));
  }
  table_->setColumnWidth(DayColumn, 90);
  table_->setColumnWidth(NameColumn, 200);
  table_->setColumnWidth(WeightColumn, 100);
  if (receipts) table_->setColumnWidth(PriceColumn, 110);

  auto* noteLabel = new QLabel(note, this);
  noteLabel->setObjectName(QStringLiteral("noteLabel"));
  noteLabel->setWordWrap(true);
  auto* save = new QPushButton(QStringLiteral("保存"), this);
  auto* cancel = new QPushButton(QStringLiteral("取消"), this);
  save->setAutoDefault(false);
  cancel->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(noteLabel, 1);
  buttons->addWidget(save);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(table_, 1);
  layout->addLayout(buttons);
  connectAction(save, &QPushButton::clicked, this, &StoreLinesDialog::onSaveClicked);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

std::vector<StoreLine> StoreLinesDialog::linesOrFail() const {
  std::vector<StoreLine> out;
  for (int i = 0; i < table_->rowCount(); ++i) {
    const ProposedLine& p = lines_[static_cast<size_t>(i)];
    // Reading by index relies on the constructor's pairing of row i with lines_[i].
    const QString weightText = table_->item(i, WeightColumn)->text();
    // A cleared weight drops the row without any check. A weight that reads as 0 is dropped after
    // it has passed the check.
    if (weightText.trimmed().isEmpty()) continue;
    const ParsedAmount weight = ParseKilograms(weightText, true);
    // Rows are named from one, so table row index 2 is reported as the third row, together with
    // the food's name.
    if (!weight.refusal.isEmpty()) FailWith(QStringLiteral("第%1行“%2”：%3").arg(i + 1).arg(p.foodname, weight.refusal));
    if (weight.value == 0) continue;
    StoreLine l;
    l.kind = kind_;
    l.day = p.day;
    l.foodid = p.foodid;
    l.grams = weight.value;
    if (kind_ == StoreLineKind::Receipt) {
      const ParsedAmount price = ParseYuan(table_->item(i, PriceColumn)->text(), QStringLiteral("单价"));
      if (!price.refusal.isEmpty()) FailWith(QStringLiteral("第%1行“%2”：%3").arg(i + 1).arg(p.foodname, price.refusal));
      // The amount in fen is derived from the edited grams and the parsed unit price.
      l.amountFen = AmountFen(l.grams, price.value);
    } else {
      // Issues made here are always for the meals; receipts leave the purpose empty.
      l.purpose = QString::fromUtf8(kIssueForMeals);
    }
    out.push_back(l);
  }
  // Clearing every weight is refused rather than saving an empty list.
  if (out.empty()) FailWith(QStringLiteral("没有要保存的记录"));
  return out;
}

void StoreLinesDialog::onSaveClicked() {
  // A cell still being edited is committed first, so the last value typed is the one read.
  CommitOpenEditor(table_);
  // accept() follows only a complete read, with accepted_ set just before it.
  accepted_ = linesOrFail();
  accept();
}
