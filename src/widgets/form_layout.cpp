#include "widgets/form_layout.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/date_box.h"

QPushButton* NamedButton(QWidget* parent, const QString& text, const char* objectName) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(QString::fromLatin1(objectName));
  // Enter in a box must not press whichever button last had the focus.
  b->setAutoDefault(false);
  return b;
}

QLineEdit* NamedLineEdit(QWidget* parent, const char* objectName, int maxLength) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(objectName));
  if (maxLength > 0) e->setMaxLength(maxLength);
  return e;
}

DateBox* NamedDateBox(QWidget* parent, const char* objectName) {
  auto* d = new DateBox(parent);
  d->setObjectName(QString::fromLatin1(objectName));
  return d;
}

QBoxLayout* WidgetRow(std::initializer_list<QWidget*> widgets, RowAlign align) {
  auto* row = new QHBoxLayout;
  if (align == RowAlign::Right) row->addStretch();
  for (QWidget* w : widgets) {
    if (w)
      row->addWidget(w);
    else
      row->addStretch();
  }
  if (align == RowAlign::Left) row->addStretch();
  return row;
}

QGroupBox* TitledGroup(QWidget* parent, const QString& title, std::initializer_list<QWidget*> widgets, bool vertical) {
  auto* box = new QGroupBox(title, parent);
  QBoxLayout* layout = vertical ? static_cast<QBoxLayout*>(new QVBoxLayout(box)) : new QHBoxLayout(box);
  for (QWidget* w : widgets) layout->addWidget(w);
  return box;
}

LabelledGrid::LabelledGrid(QWidget* labelParent, int pairsPerRow)
    : labelParent_(labelParent), pairsPerRow_(pairsPerRow), grid_(new QGridLayout) {}

LabelledGrid& LabelledGrid::add(const QString& label, QWidget* field, int span) {
  if (pair_ + span > pairsPerRow_) newRow();
  auto* l = new QLabel(label, labelParent_);
  l->setBuddy(field);
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  grid_->addWidget(l, row_, pair_ * 2);
  grid_->addWidget(field, row_, pair_ * 2 + 1, 1, span * 2 - 1);
  advance(span);
  return *this;
}

LabelledGrid& LabelledGrid::add(const QString& label, QLayout* field, int span) {
  if (pair_ + span > pairsPerRow_) newRow();
  auto* l = new QLabel(label, labelParent_);
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  grid_->addWidget(l, row_, pair_ * 2);
  grid_->addLayout(field, row_, pair_ * 2 + 1, 1, span * 2 - 1);
  advance(span);
  return *this;
}

LabelledGrid& LabelledGrid::stretchFields() {
  for (int pair = 0; pair < pairsPerRow_; ++pair) grid_->setColumnStretch(pair * 2 + 1, 1);
  return *this;
}

LabelledGrid& LabelledGrid::newRow() {
  if (pair_ > 0) {
    ++row_;
    pair_ = 0;
  }
  return *this;
}

void LabelledGrid::advance(int span) {
  pair_ += span;
  if (pair_ >= pairsPerRow_) newRow();
}
