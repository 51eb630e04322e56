/*
 * An editor for the stored diet norm limits. load reads them into limits_ and the table.
 * onSaveClicked parses every row, writes all limits and reloads. edited compares the cells with
 * limits_, and done uses it so that closing with changes first settles them. Restoring puts the
 * delivered limits back and reloads.
 */
#include "analysis/diet_norm_settings_dialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

#include "analysis/diet_norm_store.h"
#include "data/data_module.h"
#include "data/messages.h"
#include "data/user_action.h"
#include "widgets/working_window.h"

namespace {
// Column indices of the table, in header order.
enum Column { kItem, kCaption, kLower, kUpper };
}

DietNormSettingsDialog::DietNormSettingsDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("DietNormSettingsDialog"));
  setWindowTitle(QStringLiteral("膳食评价标准"));
  setModal(true);
  resize(560, 560);
  KeepOpenOnEscape(this);

  auto* hint = new QLabel(
      QStringLiteral("托幼机构卫生保健标准的膳食评价界限（%）。下限、上限留空表示不设该界限；各地标准更严时在此修改。"), this);
  hint->setWordWrap(true);
  table_ = new QTableWidget(0, 4, this);
  table_->setObjectName(QStringLiteral("limitsTable"));
  table_->setHorizontalHeaderLabels(
      {QStringLiteral("编码"), QStringLiteral("评价项目"), QStringLiteral("下限(%)"), QStringLiteral("上限(%)")});
  table_->verticalHeader()->hide();
  table_->horizontalHeader()->setSectionResizeMode(kCaption, QHeaderView::Stretch);
  table_->setColumnHidden(kItem, true);  // the table's own key; the user reads the caption
  table_->setColumnWidth(kLower, 80);
  table_->setColumnWidth(kUpper, 80);

  auto* saveButton = new QPushButton(QStringLiteral("保存"), this);
  auto* restoreButton = new QPushButton(QStringLiteral("恢复默认值"), this);
  auto* closeButton = new QPushButton(QStringLiteral("返回"), this);
  // With auto-default off, pressing Enter while editing a cell does not press one of these
  // buttons.
  for (QPushButton* b : {saveButton, restoreButton, closeButton}) b->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(saveButton);
  buttons->addWidget(restoreButton);
  buttons->addWidget(closeButton);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(hint);
  layout->addWidget(table_);
  layout->addLayout(buttons);

  connectAction(saveButton, &QPushButton::clicked, this, &DietNormSettingsDialog::onSaveClicked);
  connectAction(restoreButton, &QPushButton::clicked, this, &DietNormSettingsDialog::onRestoreClicked);
  connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
}

void DietNormSettingsDialog::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Only a show requested by the program reloads. A spontaneous one from the window system keeps
  // any edits in the table.
  if (!e->spontaneous()) runUserAction([&] { load(); });
}

void DietNormSettingsDialog::load() {
  // limits_ keeps what was read: a save starts from it and edited() compares with it.
  limits_ = FailOnDbError(QStringLiteral("读取膳食评价标准出错"), [] { return ReadDietNorms(Db()); });
  table_->setRowCount(static_cast<int>(limits_.size()));
  for (int r = 0; r < table_->rowCount(); ++r) {
    const DietNormLimit& l = limits_[static_cast<size_t>(r)];
    const QString texts[] = {l.item, l.caption, NormLimitText(l.lower), NormLimitText(l.upper)};
    for (int c = 0; c < 4; ++c) {
      auto* cell = new QTableWidgetItem(texts[c]);
      // Keys and captions are read-only; only the two limit columns can change.
      if (c == kItem || c == kCaption) cell->setFlags(cell->flags() & ~Qt::ItemIsEditable);
      if (c == kLower || c == kUpper) cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      table_->setItem(r, c, cell);
    }
  }
}

void DietNormSettingsDialog::onSaveClicked() {
  // Starting from limits_ keeps each row's key and caption. Table row r is limits_ row r, because
  // load set both.
  std::vector<DietNormLimit> edited = limits_;
  for (int r = 0; r < table_->rowCount(); ++r) {
    DietNormLimit& l = edited[static_cast<size_t>(r)];
    const auto lower = ParseNormLimit(table_->item(r, kLower)->text());
    const auto upper = ParseNormLimit(table_->item(r, kUpper)->text());
    // Each row is parsed and checked here, before WriteDietNorms runs. An empty cell is allowed
    // and means no limit.
    if (!lower || !upper) FailWithFmt(QStringLiteral("“%s”的界限必须是0到1000之间的数字，或留空"), {l.caption});
    // Equal bounds are accepted; only a lower bound above the upper is refused.
    if (*lower && *upper && **lower > **upper) FailWithFmt(QStringLiteral("“%s”的下限不能大于上限"), {l.caption});
    l.lower = *lower;
    l.upper = *upper;
  }
  FailOnDbError(QStringLiteral("保存膳食评价标准出错"), [&] { WriteDietNorms(Db(), edited); });
  // Reloading shows each saved limit in its stored form and resets the baseline, so edited() is
  // false right after a save.
  load();
  ShowInfo(QStringLiteral("膳食评价标准已保存"));
}

bool DietNormSettingsDialog::edited() const {
  for (int r = 0; r < table_->rowCount() && r < static_cast<int>(limits_.size()); ++r) {
    const DietNormLimit& l = limits_[static_cast<size_t>(r)];
    // Any text difference counts, even one that parses to the same number, such as "80 " against
    // "80".
    if (table_->item(r, kLower)->text() != NormLimitText(l.lower) ||
        table_->item(r, kUpper)->text() != NormLimitText(l.upper))
      return true;
  }
  return false;
}

void DietNormSettingsDialog::done(int result) {
  CommitOpenEditor(table_);
  // SettleUnsavedWork is given edited, the save and a no-op. When it returns false, done returns
  // early and the dialog stays open.
  if (!SettleUnsavedWork({[this] { return edited(); }, [this] { onSaveClicked(); }, [] {}})) return;
  QDialog::done(result);
}

void DietNormSettingsDialog::onRestoreClicked() {
  // The default answer is no. After a restore the table is reloaded, so unsaved edits are lost.
  if (!AskYesNoDefaultNo(QStringLiteral("恢复为随程序提供的标准吗？"))) return;
  FailOnDbError(QStringLiteral("保存膳食评价标准出错"), [] { RestoreDeliveredDietNorms(Db()); });
  load();
}
