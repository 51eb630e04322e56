/*
 * Helpers that create named controls and wrap lists of widgets into box, grid and group layouts,
 * plus LabelledGrid, which places label-field pairs on a QGridLayout by tracking a current row and
 * pair position. Each label takes column 2*pair and its field the columns after it, so a row of n
 * pairs uses 2n grid columns. Apart from TitledGroup's box, the layouts returned have no parent,
 * and the caller installs them.
 */
#include "widgets/form_layout.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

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
  // Zero or a negative value keeps QLineEdit's default limit.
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
  // Right puts a stretch before the widgets and Left puts one after them; Spread adds neither.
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

QBoxLayout* WidgetColumn(std::initializer_list<QWidget*> widgets) {
  auto* column = new QVBoxLayout;
  for (QWidget* w : widgets) {
    if (w)
      column->addWidget(w);
    else
      column->addStretch();
  }
  // The trailing stretch keeps the widgets at the top however tall the column gets.
  column->addStretch();
  return column;
}

QGridLayout* WidgetGrid(std::initializer_list<std::initializer_list<QWidget*>> rows) {
  struct Cells {
    int top, left, bottom, right;
  };
  QList<QPair<QWidget*, Cells>> placed;  // in first-seen order, so the tab order follows the picture
  auto* grid = new QGridLayout;
  int r = 0;
  for (const auto& row : rows) {
    int c = 0;
    for (QWidget* w : row) {
      if (!w) {
        // A nullptr places nothing and only gives its column stretch factor 1; the same column in
        // another row just sets that factor again.
        grid->setColumnStretch(c, 1);
      } else {
        auto it = std::find_if(placed.begin(), placed.end(), [w](const auto& p) { return p.first == w; });
        // A widget seen again widens its rectangle to cover every cell it appears in, e.g. w at
        // (0,1) and again at (1,2) spans rows 0-1 and columns 1-2.
        if (it == placed.end())
          placed.append({w, {r, c, r, c}});
        else
          it->second = {std::min(it->second.top, r), std::min(it->second.left, c), std::max(it->second.bottom, r),
                        std::max(it->second.right, c)};
      }
      ++c;
    }
    ++r;
  }
  // Widgets are added only after every row is scanned, because a span is known only once the
  // widget's last cell has been seen.
  for (const auto& [w, cells] : placed)
    grid->addWidget(w, cells.top, cells.left, cells.bottom - cells.top + 1, cells.right - cells.left + 1);
  return grid;
}

QGroupBox* TitledGroup(QWidget* parent, const QString& title, std::initializer_list<QWidget*> widgets, bool vertical) {
  auto* box = new QGroupBox(title, parent);
  // The cast gives both arms of the conditional the same type.
  QBoxLayout* layout = vertical ? static_cast<QBoxLayout*>(new QVBoxLayout(box)) : new QHBoxLayout(box);
  for (QWidget* w : widgets) layout->addWidget(w);
  return box;
}

LabelledGrid::LabelledGrid(QWidget* labelParent, int pairsPerRow)
    : labelParent_(labelParent), pairsPerRow_(pairsPerRow), grid_(new QGridLayout) {}

LabelledGrid& LabelledGrid::add(const QString& label, QWidget* field, int span) {
  // A pair that would run past the row starts a new row; a span wider than pairsPerRow is still
  // placed, on a fresh row.
  if (pair_ + span > pairsPerRow_) newRow();
  auto* l = new QLabel(label, labelParent_);
  l->setBuddy(field);
  l->setAlignment(labelAlignment_);
  grid_->addWidget(l, row_, pair_ * 2);
  // The field spans span*2-1 grid columns, which is its own field column plus both columns of each
  // further pair, e.g. span 2 at pair 0 covers columns 1-3.
  grid_->addWidget(field, row_, pair_ * 2 + 1, 1, span * 2 - 1);
  advance(span);
  return *this;
}

// Unlike the widget overload, no buddy is set here, since setBuddy takes a widget.
LabelledGrid& LabelledGrid::add(const QString& label, QLayout* field, int span) {
  if (pair_ + span > pairsPerRow_) newRow();
  auto* l = new QLabel(label, labelParent_);
  l->setAlignment(labelAlignment_);
  grid_->addWidget(l, row_, pair_ * 2);
  grid_->addLayout(field, row_, pair_ * 2 + 1, 1, span * 2 - 1);
  advance(span);
  return *this;
}

LabelledGrid& LabelledGrid::setLabelAlignment(Qt::Alignment alignment) {
  labelAlignment_ = alignment;
  return *this;
}

LabelledGrid& LabelledGrid::stretchFields() {
  for (int pair = 0; pair < pairsPerRow_; ++pair) grid_->setColumnStretch(pair * 2 + 1, 1);
  return *this;
}

LabelledGrid& LabelledGrid::newRow() {
  // On an empty row this does nothing, so repeated calls leave no blank rows.
  if (pair_ > 0) {
    ++row_;
    pair_ = 0;
  }
  return *this;
}

void LabelledGrid::advance(int span) {
  pair_ += span;
  // A filled row moves on at once, so the next add starts at pair 0 of the next row.
  if (pair_ >= pairsPerRow_) newRow();
}
