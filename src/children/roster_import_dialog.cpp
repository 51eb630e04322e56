#include "children/roster_import_dialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

RosterImportDialog::RosterImportDialog(const QList<RosterRow>& rows, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("导入名单"));
  setModal(true);
  resize(820, 520);
  const QStringList titles{QStringLiteral("行号"), QStringLiteral("姓名"), QStringLiteral("性别"),
                           QStringLiteral("出生日期"), QStringLiteral("班级"), QStringLiteral("检查结果")};
  table_ = new QTableWidget(static_cast<int>(rows.size()), static_cast<int>(titles.size()), this);
  table_->setObjectName(QStringLiteral("rosterTable"));
  table_->setHorizontalHeaderLabels(titles);
  table_->verticalHeader()->hide();
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  int good = 0;
  for (int r = 0; r < rows.size(); ++r) {
    const RosterRow& row = rows[r];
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
  summaryLabel_ = new QLabel(QStringLiteral("共%1行：可以导入%2行，有问题的%3行不导入。")
                                 .arg(rows.size())
                                 .arg(good)
                                 .arg(rows.size() - good),
                             this);
  summaryLabel_->setObjectName(QStringLiteral("summaryLabel"));
  importButton_ = new QPushButton(QStringLiteral("导入"), this);
  cancelButton_ = new QPushButton(QStringLiteral("取消"), this);
  importButton_->setEnabled(good > 0);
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
  layout->addLayout(buttons);
}
