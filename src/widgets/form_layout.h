#pragma once
#include <QString>
#include <Qt>
#include <initializer_list>

class DateBox;
class QBoxLayout;
class QGridLayout;
class QGroupBox;
class QLayout;
class QLineEdit;
class QPushButton;
class QWidget;

// The one way record windows build their pages: named controls, labelled rows and
// button rows, so that a page's building function reads as its picture. Object names
// are what tests and the screenshots find controls by.

QPushButton* NamedButton(QWidget* parent, const QString& text, const char* objectName);
// maxLength 0 leaves the box's own limit.
QLineEdit* NamedLineEdit(QWidget* parent, const char* objectName, int maxLength = 0);
DateBox* NamedDateBox(QWidget* parent, const char* objectName);

// A row of widgets, pushed to the right (AlignRight) or left, or spread out with the
// stretch between them (nullptr in the list marks a stretch). Spread adds no stretch
// of its own: without a nullptr the widgets share the whole width.
enum class RowAlign { Left, Right, Spread };
QBoxLayout* WidgetRow(std::initializer_list<QWidget*> widgets, RowAlign align = RowAlign::Right);
// The widgets one above the other, pushed to the top (nullptr marks a stretch).
QBoxLayout* WidgetColumn(std::initializer_list<QWidget*> widgets);
// A grid drawn as its rows of widgets. A widget repeated to the right or below spans
// those cells; nullptr marks the empty column that takes the spare width (the same
// column in every row); a row may end early.
QGridLayout* WidgetGrid(std::initializer_list<std::initializer_list<QWidget*>> rows);
// The widgets in a titled box, side by side or one above the other.
QGroupBox* TitledGroup(QWidget* parent, const QString& title, std::initializer_list<QWidget*> widgets,
                       bool vertical = false);

// A grid of "label field" pairs, filled left to right, `pairsPerRow` pairs on a row.
// The label is right-aligned and is the field's buddy, so its &-key reaches the field.
class LabelledGrid {
 public:
  LabelledGrid(QWidget* labelParent, int pairsPerRow = 1);
  // A field spanning `span` pairs' worth of field columns.
  LabelledGrid& add(const QString& label, QWidget* field, int span = 1);
  LabelledGrid& add(const QString& label, QLayout* field, int span = 1);
  // Labels are right-aligned unless told otherwise (a numbered list reads better left).
  LabelledGrid& setLabelAlignment(Qt::Alignment alignment);
  // Leaves the rest of the current row empty.
  LabelledGrid& newRow();
  // The field columns share the width the labels leave.
  LabelledGrid& stretchFields();
  QGridLayout* layout() const { return grid_; }

 private:
  void advance(int span);
  QWidget* labelParent_;
  int pairsPerRow_;
  QGridLayout* grid_;
  Qt::Alignment labelAlignment_ = Qt::AlignRight | Qt::AlignVCenter;
  int row_ = 0;
  int pair_ = 0;
};
