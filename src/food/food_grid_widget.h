#pragma once
#include <QList>
#include <QStringList>

#include "widgets/data_grid.h"

class QWidget;

// Grid columns for food rows: list captions of the food table, numbers right-aligned.
QList<GridColumn> FoodGridColumns(const QStringList& columns);
// A food grid: the given columns, the first two fixed while scrolling, read-only.
DataGrid* MakeFoodGrid(const QStringList& columns, QWidget* parent);

// "打印" of a food list: refuses without a list ("请先查询出要导出的数据") and without
// rows ("没有可导出的数据！"), else prints the grid as shown with the title "食物信息"
// and the print date on the right.
void PrintFoodGrid(DataGrid* grid, bool listLoaded, QWidget* parent);
