/*
 * Shows checked roster rows in a read-only table and lets the user accept or cancel the import.
 * The constructor builds the widgets and then calls showRows, which refills the table and the
 * summary from rows_. Ticking the class box replaces rows_ with what recheck_ returns and calls
 * showRows again, so rows() later returns what was last on screen. Accepting only closes the
 * dialog; the caller reads rows() to choose which children to add.
 */
#include "children/roster_import_dialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

RosterImportDialog::RosterImportDialog(const QList<RosterRow>& rows, std::function<QList<RosterRow>(bool)> recheck,
                                       QWidget* parent)
    : QDialog(parent), rows_(rows), recheck_(std::move(recheck)) {
  setWindowTitle(QStringLiteral("导入名单"));
  setModal(true);
  resize(820, 520);
  const QStringList titles{QStringLiteral("行号"), QStringLiteral("姓名"), QStringLiteral("性别"),
                           QStringLiteral("出生日期"), QStringLiteral("班级"), QStringLiteral("检查结果")};
  table_ = new QTableWidget(0, static_cast<int>(titles.size()), this);
  table_->setObjectName(QStringLiteral("rosterTable"));
  table_->setHorizontalHeaderLabels(titles);
  table_->verticalHeader()->hide();
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  mapClassesBox_ = new QCheckBox(QStringLiteral("把写出的班级名称改为班级类别（如“小一班”改为“小1”）"), this);
  mapClassesBox_->setObjectName(QStringLiteral("mapClassesBox"));
  // The box is shown only when a recheck callback was given and some row carries a suggested
  // class. Its visibility is decided here once and is not reconsidered after a recheck.
  mapClassesBox_->setVisible(recheck_ && HasClassSuggestions(rows_));
  connect(mapClassesBox_, &QCheckBox::toggled, this, [this](bool on) {
    // Unticking also rechecks, without mapping, so the rows go back to showing the written class
    // as a problem.
    rows_ = recheck_(on);
    showRows();
  });
  summaryLabel_ = new QLabel(this);
  summaryLabel_->setObjectName(QStringLiteral("summaryLabel"));
  importButton_ = new QPushButton(QStringLiteral("导入"), this);
  cancelButton_ = new QPushButton(QStringLiteral("取消"), this);
  importButton_->setAutoDefault(false);
  cancelButton_->setAutoDefault(false);
  connect(importButton_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(summaryLabel_, 1);
  buttons->addWidget(importButton_);
  buttons->addWidget(cancelButton_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(table_, 1);
  layout->addWidget(mapClassesBox_);
  layout->addLayout(buttons);
  showRows();
}

void RosterImportDialog::showRows() {
  // Every cell gets a fresh item on each call, so a recheck that changes the row count or texts
  // leaves no stale cell behind.
  table_->setRowCount(static_cast<int>(rows_.size()));
  int good = 0;
  for (int r = 0; r < rows_.size(); ++r) {
    const RosterRow& row = rows_[r];
    // A row counts as importable exactly when its problem text is empty, the same test
    // GoodRosterChildren applies after acceptance.
    const bool ok = row.problem.isEmpty();
    good += ok ? 1 : 0;
    const QStringList cells{QString::number(row.line), row.child.name, row.child.sex,
                            row.child.born ? row.child.born->toString(Qt::ISODate) : QString(),
                            row.child.classCategory, ok ? QStringLiteral("可以导入") : row.problem};
    for (int c = 0; c < cells.size(); ++c) {
      auto* item = new QTableWidgetItem(cells[c]);
      if (!ok) item->setBackground(QColor(255, 225, 225));
      table_->setItem(r, c, item);
    }
  }
  table_->resizeColumnsToContents();
  table_->horizontalHeader()->setStretchLastSection(true);
  summaryLabel_->setText(QStringLiteral("共%1行：可以导入%2行，有问题的%3行不导入。")
                             .arg(rows_.size())
                             .arg(good)
                             .arg(rows_.size() - good));
  // With no good row, 导入 is disabled, so acceptance adds at least one child. For example, 3 rows
  // with 1 good read 共3行, 可以导入1行, 有问题的2行.
  importButton_->setEnabled(good > 0);
}
