#pragma once
#include <QString>
#include <memory>

#include "export/grid_printer.h"

class DataGrid;
class PrintPreviewWindow;
class QWidget;

// The caption of the grid print preview.
inline const char* const kGridPreviewCaption = "打印预览 - 青禾软件工作室报表制作";

// A grid printer holding the grid as displayed: visible columns, titles, widths, texts.
std::shared_ptr<GridPrinter> MakeGridPrinter(const DataGrid* grid);

// Prints a grid through the preview: centre header the title, right header the print
// date. An empty grid is refused with "没有可导出的数据！" (FailWith). Returns the window
// (nullptr when a test hook took the document).
PrintPreviewWindow* PrintGrid(const DataGrid* grid, const QString& title, QWidget* parent = nullptr);
