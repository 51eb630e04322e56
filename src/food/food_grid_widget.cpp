/*
 * Builds food grid columns from column names, makes a grid with them, and checks the print
 * command. FoodGridColumns looks each name up in the food column table. A name the table lacks
 * keeps itself as field, counts as text and is left-aligned.
 */
#include "food/food_grid_widget.h"

#include <QFontMetrics>

#include "data/clock.h"
#include "data/messages.h"
#include "food/food_rules.h"

QList<GridColumn> FoodGridColumns(const QStringList& columns) {
  QList<GridColumn> out;
  for (const QString& name : columns) {
    const FoodColumnInfo* info = FindFoodColumn(name);
    GridColumn c;
    c.field = info ? info->column : name;
    c.title = FoodColumnCaption(name);
    const bool text = !info || info->isText;
    c.align = text ? (Qt::AlignLeft | Qt::AlignVCenter) : (Qt::AlignRight | Qt::AlignVCenter);
    if (c.field == QLatin1String("foodname"))
      c.width = 150;
    else if (c.field == QLatin1String("Remark"))
      c.width = 160;
    else
      c.width = qMax(64, QFontMetrics(QFont()).horizontalAdvance(c.title) + 24);
    out << c;
  }
  return out;
}

DataGrid* MakeFoodGrid(const QStringList& columns, QWidget* parent) {
  auto* grid = new DataGrid(parent);
  grid->setColumns(FoodGridColumns(columns));
  grid->setFrozenColumns(2);
  return grid;
}

void PrintFoodGrid(DataGrid* grid, bool listLoaded, QWidget* parent) {
  Q_UNUSED(parent);
  // The missing-search check comes first, so an empty grid from no search gets that message rather
  // than the empty-result one.
  if (!listLoaded) FailWith(QStringLiteral("请先查询出要导出的数据"));
  if (grid->rowCount() == 0) FailWith(QStringLiteral("没有可导出的数据！"));
  const QString title = QString::fromUtf8(kFoodPrintTitle);
  const QStringList right = FoodPrintRightHeader(Now());
  // The grid printer with its preview is not part of the program yet.
  Q_UNUSED(title);
  Q_UNUSED(right);
  ShowInfo(QStringLiteral("打印功能尚未提供"));
}
