#pragma once
#include <QString>

#include "export/excel_object.h"

class DataGrid;

// The data grid as the spreadsheet export reads it: visible columns in grid order.
class DataGridExcelSource : public ExcelGridSource {
 public:
  explicit DataGridExcelSource(DataGrid* grid);
  QList<Column> visibleColumns() const override;
  QFont titleFont(int visibleColumn) const override;
  QFont gridFont() const override;
  int rowCount() const override;
  QString displayText(int row, int visibleColumn) const override;
  QVariant value(int row, int visibleColumn) const override;
  int currentRow() const override;
  void setCurrentRow(int row) override;
  void setRepaint(bool on) override;

 private:
  DataGrid* grid_;
  QList<int> columns_;  // grid column of each visible column
};

// Exports a grid to a new spreadsheet under a title row and opens it; returns the path.
QString ExportGridToExcel(const QString& title, DataGrid* grid);
