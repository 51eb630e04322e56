#pragma once
#include <QFont>
#include <QList>
#include <QString>
#include <QVariant>

#include "data/database.h"

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

// What the spreadsheet export reads of a grid (the data grid implements it).
class ExcelGridSource {
 public:
  struct Column {
    QString field;
    QString title;
    int widthPx = 64;
    bool isDate = false;  // written as "YYYY-MM-DD" or "YYYY-MM-DD HH:NN:SS" text
  };
  virtual ~ExcelGridSource() = default;
  virtual QList<Column> visibleColumns() const = 0;
  // Title font of a visible column and the font of the data rows.
  virtual QFont titleFont(int visibleColumn) const = 0;
  virtual QFont gridFont() const = 0;
  virtual int rowCount() const = 0;
  virtual QString displayText(int row, int visibleColumn) const = 0;
  virtual QVariant value(int row, int visibleColumn) const = 0;
  virtual int currentRow() const = 0;
  virtual void setCurrentRow(int row) = 0;
  virtual void setRepaint(bool on) { (void)on; }
};

// A field of a dataset export: its label and its display width in characters.
struct DatasetField {
  QString field;
  QString label;
  int displayWidth = 10;
  QString format;  // display format, see FormatDisplayValue
};

// One spreadsheet export. StartExcel makes a new workbook of one sheet; ExportGrid and
// ExportDataset fill it and write it (never under a half-written final name), then,
// when visible, open it with the desktop's spreadsheet program. Both return the path.
class TExcelObject {
 public:
  TExcelObject();
  ~TExcelObject();
  TExcelObject(const TExcelObject&) = delete;
  TExcelObject& operator=(const TExcelObject&) = delete;

  QString title;
  // Where the file goes (commands); empty: a new file in the export folder.
  QString outputPath;

  // Creates the workbook; a folder that cannot be written gives a message (FailWith).
  void StartExcel();
  void SetExcelVisible(bool visible);
  QString ExportGrid(ExcelGridSource& grid, bool visible, const QString& title);
  QString ExportDataset(const Rows& rows, const QList<DatasetField>& fields, bool visible,
                        const QString& title);

  bool started() const { return started_; }
  // Cells whose text was longer than a sheet cell holds and was cut (this export).
  bool visible() const { return visible_; }

 private:
  void requireStarted() const;
  QString finish(bool visible, const QString& title);
  lxw_format* format(const QString& key);
  void writeCell(int row, int col, const QString& text, const QString& styleKey, lxw_format* f);

  bool started_ = false;
  bool visible_ = false;
  int cutCells_ = 0;
  QString tempPath_;
  lxw_workbook* book_ = nullptr;
  lxw_worksheet* sheet_ = nullptr;
  struct Formats;
  Formats* formats_;
};

// The entry points the windows call (a grid's entry point is ExportGridToExcel in
// widgets/data_grid_export.h). Fields empty: every column of the rows.
QString ExportDatasetToExcel(const QString& title, const Rows& rows,
                             const QList<DatasetField>& fields = {});

// The same sheet written to a given file and not opened (commands).
QString WriteDatasetToExcel(const QString& path, const QString& title, const Rows& rows,
                            const QList<DatasetField>& fields = {});
// The most characters a sheet cell holds.
inline constexpr int kExcelCellMaxChars = 32767;
// The text as a cell can hold it: a longer one is cut to end in "…" within the limit
// (never inside a surrogate pair); *cut tells whether it was.
QString FitExcelCell(const QString& text, bool* cut = nullptr);
// "N 个单元格的文字超过…已截断…" after an export that cut cells; "" when none was.
QString ExcelCutCellsText(int cells);

// Sheet column width for a grid column: pixels × 3 / 26, rounded.
int ExcelColumnWidth(int pixels);
// Text of a date value as the export writes it; "" when empty.
QString ExcelDateText(const QVariant& value);
// True when the text would be taken as a number when typed into a sheet and is kept as
// a number (leading zeros and more than 15 digits stay text, so that numbers such as
// "0101" are not altered).
bool ExcelTakesAsNumber(const QString& text, double* number = nullptr);
