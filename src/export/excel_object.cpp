/*
 * Writes one grid or dataset as a single-sheet .xlsx through libxlsxwriter. StartExcel opens a
 * workbook on a hidden temporary file beside the destination. ExportGrid or ExportDataset then
 * registers cell styles as keyed Style values, which format() turns into workbook formats on first
 * use, and writes the cells through writeCell. finish closes the workbook and renames the
 * temporary file to its final name, so a half-written file never carries that name. Each object
 * serves one export: finish clears started_, and the destructor closes and deletes any workbook
 * left unfinished.
 */
#include "export/excel_object.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPair>
#include <QRegularExpression>
#include <cmath>
#include <cstdio>
#include <xlsxwriter.h>

#include "data/clock.h"
#include "data/desktop.h"
#include "data/file_written.h"
#include "data/file_modes.h"
#include "data/messages.h"
#include "data/paths.h"
#include "export/value_format.h"

namespace {

// A cell style; its key names the libxlsxwriter format made from it.
struct Style {
  int border = LXW_BORDER_NONE;
  bool centred = false;
  bool bold = false;
  QString fontName;
  double fontSize = 0;
  QString numFormat;  // "@" text, "0.00", "" general

  // Joins every field with "|", so two equal styles give the same key and share one workbook
  // format.
  QString key() const {
    return QStringLiteral("%1|%2|%3|%4|%5|%6")
        .arg(border).arg(centred).arg(bold).arg(fontName).arg(fontSize).arg(numFormat);
  }
};

// A size set only in pixels is converted at 96 dpi (12 px gives 9 pt); a font with neither size
// set falls back to 9 pt.
double PointSize(const QFont& font) {
  if (font.pointSizeF() > 0) return font.pointSizeF();
  return font.pixelSize() > 0 ? font.pixelSize() * 72.0 / 96.0 : 9.0;
}

// Replaces path separators, reserved characters and control characters with "_", then trims.
// Leading dots are dropped so the result is never a hidden name. The name is capped at 80
// characters, and an empty result takes a fixed default name.
QString SafeFileName(QString name) {
  static const QRegularExpression bad(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
  name.replace(bad, QStringLiteral("_"));
  name = name.trimmed();
  while (name.startsWith('.')) name.remove(0, 1);
  return name.isEmpty() ? QStringLiteral("导出") : name.left(80);
}

}  // namespace

// byKey caches created formats by style key, and pending holds the Style for each registered key
// until format() first builds it. numeric caches the decimal-place variants of a style by (style
// key, decimals).
struct TExcelObject::Formats {
  QHash<QString, lxw_format*> byKey;
  QHash<QString, Style> pending;
  QHash<QPair<QString, int>, lxw_format*> numeric;
};

// A 64-pixel column gives 64 × 3 / 26 = 7.38, rounded to a width of 7.
int ExcelColumnWidth(int pixels) { return static_cast<int>(std::lround(pixels * 3.0 / 26.0)); }

QString ExcelDateText(const QVariant& value) {
  QDateTime dt;
  if (value.typeId() == QMetaType::QDateTime) {
    dt = value.toDateTime();
  } else if (value.typeId() == QMetaType::QDate) {
    dt = QDateTime(value.toDate(), QTime(0, 0));
  } else {
    QString text = value.toString().trimmed();
    if (text.isEmpty()) return QString();
    // Turns the space after a "yyyy-MM-dd" date into "T", so date-and-time text parses as ISO.
    // Only the first 19 characters are read, which drops fractions of a second and any zone.
    if (text.size() > 10 && text[10] == ' ') text[10] = 'T';
    dt = QDateTime::fromString(text.left(19), Qt::ISODate);
    if (!dt.isValid()) {
      const QDate d = QDate::fromString(text.left(10), Qt::ISODate);
      // Text that is not even a date is returned unchanged rather than dropped.
      if (!d.isValid()) return value.toString();
      dt = QDateTime(d, QTime(0, 0));
    }
  }
  if (!dt.isValid()) return QString();
  // Midnight is written as the date alone.
  return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("yyyy-MM-dd"))
                                  : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

bool ExcelTakesAsNumber(const QString& text, double* number) {
  // Plain decimal notation as typed: sign, digits, one point, an exponent.
  int i = 0, n = text.size();
  while (i < n && text[i].isSpace()) ++i;
  while (n > i && text[n - 1].isSpace()) --n;
  // Text that is empty or only spaces is not a number.
  if (i >= n) return false;
  const int start = i;
  if (text[i] == '+' || text[i] == '-') ++i;
  int digits = 0, intDigits = 0;
  bool point = false;
  // mantissa marks the first digit after any sign, which the leading-zero test below checks.
  const int mantissa = i;
  for (; i < n; ++i) {
    const QChar ch = text[i];
    if (ch >= '0' && ch <= '9') {
      ++digits;
      if (!point) ++intDigits;
    } else if (ch == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  // "+", "." or "-." have no digits and stay text.
  if (digits == 0) return false;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    const int expStart = i;
    while (i < n && text[i] >= '0' && text[i] <= '9') ++i;
    // An "e" with no exponent digits after it, as in "1e", makes the whole text text.
    if (i == expStart) return false;
  }
  if (i != n) return false;
  // Leading zeros ("0101") and more than 15 digits would be altered as numbers.
  if (intDigits > 1 && text[mantissa] == '0') return false;
  if (digits > 15) return false;
  bool ok = false;
  const double d = QStringView(text).mid(start, n - start).toDouble(&ok);
  if (!ok || !std::isfinite(d)) return false;
  if (number) *number = d;
  return true;
}

TExcelObject::TExcelObject() : formats_(new Formats) {}

TExcelObject::~TExcelObject() {
  if (book_) {
    // book_ is still set only when finish never ran: closing writes the temporary file, which is
    // then deleted.
    workbook_close(book_);  // an export that never finished: throw the file away
    QFile::remove(tempPath_);
  }
  delete formats_;
}

void TExcelObject::StartExcel() {
  // A second call while started is a no-op, so it neither opens a second workbook nor resets
  // cutCells_.
  if (started_) return;
  cutCells_ = 0;
  // Our own export folder is the owner's alone; a path a command was given keeps the umask's choice.
  const QString dir = outputPath.isEmpty() ? ExportDir() : QFileInfo(outputPath).absolutePath() + QLatin1Char('/');
  if (outputPath.isEmpty())
    MakeOwnerOnlyFolder(dir);
  else
    QDir().mkpath(dir);
  const QFileInfo info(dir);
  if (!info.isDir() || !info.isWritable())
    FailWith(QStringLiteral("无法在导出文件夹“%1”中保存表格文件，请检查该文件夹是否可写。").arg(QDir::toNativeSeparators(dir)));
  // The temporary name starts with "." and carries the process id and this object's address in
  // hex, so two exports into the same folder do not share a file.
  tempPath_ = dir + QStringLiteral(".export-%1-%2.xlsx.part")
                        .arg(QCoreApplication::applicationPid())
                        .arg(reinterpret_cast<quintptr>(this), 0, 16);
  lxw_workbook_options options = {};
  // The whole sheet is kept in memory until close rather than being written out row by row.
  options.constant_memory = LXW_FALSE;
  book_ = workbook_new_opt(QFile::encodeName(tempPath_).constData(), &options);
  if (!book_) FailWith(QStringLiteral("无法创建表格文件。"));
  sheet_ = workbook_add_worksheet(book_, nullptr);
  started_ = true;
}

void TExcelObject::SetExcelVisible(bool visible) {
  // Has an effect only after StartExcel.
  if (started_ && visible != visible_) visible_ = visible;
}

void TExcelObject::requireStarted() const {
  // A workbook that was never started, or that finish has already closed, stops the export with a
  // message and SilentAbort.
  if (started_ && book_) return;
  CurrentMessageSink()->show(MessageKind::Info, QString(), QStringLiteral("Excel对象还未初始化"));
  throw SilentAbort{};
}

lxw_format* TExcelObject::format(const QString& key) {
  auto it = formats_->byKey.find(key);
  if (it != formats_->byKey.end()) return it.value();
  // A key that was never registered gives a default Style, and so a plain format. The new format
  // is cached, so each key is built once per workbook.
  const Style s = formats_->pending.value(key);
  lxw_format* f = workbook_add_format(book_);
  if (s.border != LXW_BORDER_NONE) format_set_border(f, static_cast<uint8_t>(s.border));
  if (s.centred) {
    format_set_align(f, LXW_ALIGN_CENTER);
    format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
  }
  if (s.bold) format_set_bold(f);
  if (!s.fontName.isEmpty()) format_set_font_name(f, s.fontName.toUtf8().constData());
  if (s.fontSize > 0) format_set_font_size(f, s.fontSize);
  if (!s.numFormat.isEmpty()) format_set_num_format(f, s.numFormat.toUtf8().constData());
  formats_->byKey.insert(key, f);
  return f;
}

namespace {
QString Register(QHash<QString, Style>& pending, const Style& s) {
  const QString key = s.key();
  if (!pending.contains(key)) pending.insert(key, s);
  return key;
}
// Decimals typed after the point (0 when none, or with an exponent).
int DecimalsOf(const QString& text) {
  const QString t = text.trimmed();
  const int dot = t.indexOf('.');
  // "3.140" gives 3, and "1.5e3" gives 0.
  if (dot < 0 || t.contains('e', Qt::CaseInsensitive)) return 0;
  return static_cast<int>(t.size()) - dot - 1;
}
}  // namespace

// Writes a cell as typed text would be taken: numbers as numbers, anything else
// (also text starting with "=") as text. A refused cell stays empty.
void TExcelObject::writeCell(int row, int col, const QString& text, const QString& styleKey,
                             lxw_format* f) {
  double number = 0;
  if (text.isEmpty()) {
    worksheet_write_blank(sheet_, row, static_cast<lxw_col_t>(col), f);
  } else if (ExcelTakesAsNumber(text, &number)) {
    // "3.140" gets the format "0.000", so the sheet keeps the typed trailing zero that the number
    // 3.14 alone would lose.
    const int decimals = DecimalsOf(text);
    lxw_format* nf = f;
    if (decimals > 0) {
      // A reference into the cache, so the format built below is stored under (style key,
      // decimals) for later cells.
      lxw_format*& cached = formats_->numeric[{styleKey, decimals}];
      if (!cached) {
        // Copies the cell's own style, so borders and fonts carry over and only the number format
        // is added.
        Style s = formats_->pending.value(styleKey);
        s.numFormat = QStringLiteral("0.") + QString(decimals, QChar('0'));
        cached = format(Register(formats_->pending, s));
      }
      nf = cached;
    }
    worksheet_write_number(sheet_, row, static_cast<lxw_col_t>(col), number, nf);
  } else {
    bool cut = false;
    const QString fitted = FitExcelCell(text, &cut);
    // Counted so that finish can report how many cells were shortened.
    if (cut) ++cutCells_;
    worksheet_write_string(sheet_, row, static_cast<lxw_col_t>(col), fitted.toUtf8().constData(), f);
  }
}

QString FitExcelCell(const QString& text, bool* cut) {
  if (cut) *cut = text.size() > kExcelCellMaxChars;
  if (text.size() <= kExcelCellMaxChars) return text;
  qsizetype keep = kExcelCellMaxChars - 1;  // room for the "…"
  // keep is 32766, one below the limit. If the last kept character would be the first half of a
  // surrogate pair, it is dropped too, so the result with "…" stays within 32767.
  if (text.at(keep - 1).isHighSurrogate()) --keep;
  return text.left(keep) + QChar(0x2026);
}

QString ExcelCutCellsText(int cells) {
  // Zero or a negative count gives an empty text.
  if (cells <= 0) return {};
  return QStringLiteral("有 %1 个单元格的文字超过表格单元格能容纳的 %2 个字符，已截断（以“…”结尾）。")
      .arg(cells)
      .arg(kExcelCellMaxChars);
}

QString TExcelObject::ExportGrid(ExcelGridSource& grid, bool visible, const QString& title) {
  requireStarted();
  SetExcelVisible(visible);
  const QList<ExcelGridSource::Column> columns = grid.visibleColumns();
  const int k = columns.size();
  const int records = grid.rowCount();
  auto& pending = formats_->pending;

  Style titleStyle;
  titleStyle.border = LXW_BORDER_THIN;
  titleStyle.centred = true;
  Style headStyle = titleStyle;
  // The header font is taken from the second visible column's title font, and only when there are
  // at least two columns. With a single column the header keeps the plain title style.
  if (k > 1) {
    const QFont f = grid.titleFont(1);
    headStyle.bold = true;
    headStyle.fontName = f.family();
    headStyle.fontSize = PointSize(f);
  }
  const QFont gridFont = grid.gridFont();
  Style dataStyle;
  dataStyle.border = LXW_BORDER_THIN;
  dataStyle.fontName = gridFont.family();
  dataStyle.fontSize = PointSize(gridFont);
  Style dateStyle = dataStyle;
  // Date columns use the text format "@", so the sheet keeps the written date text as it is.
  dateStyle.numFormat = QStringLiteral("@");
  const QString titleKey = Register(pending, titleStyle);
  const QString headKey = Register(pending, headStyle);
  const QString dataKey = Register(pending, dataStyle);
  const QString dateKey = Register(pending, dateStyle);

  // Title row, merged over the columns; header row with the column titles and widths.
  const QByteArray titleText = title.toUtf8();
  // Row 0 holds the title, merged across all columns when there is more than one; row 1 holds the
  // headers; data starts at row 2.
  if (k > 1)
    worksheet_merge_range(sheet_, 0, 0, 0, static_cast<lxw_col_t>(k - 1), titleText.constData(), format(titleKey));
  else
    worksheet_write_string(sheet_, 0, 0, titleText.constData(), format(titleKey));
  for (int c = 0; c < k; ++c) {
    worksheet_write_string(sheet_, 1, static_cast<lxw_col_t>(c), columns[c].title.toUtf8().constData(), format(headKey));
    worksheet_set_column(sheet_, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                         ExcelColumnWidth(columns[c].widthPx), nullptr);
  }

  lxw_format* dataFormat = format(dataKey);
  lxw_format* dateFormat = format(dateKey);
  // Repainting is switched off while the cells are read, and the current row is put back
  // afterwards if reading moved it.
  grid.setRepaint(false);
  const int remembered = grid.currentRow();
  for (int r = 0; r < records; ++r) {
    const int sheetRow = r + 2;
    for (int c = 0; c < k; ++c) {
      if (columns[c].isDate) {
        const QString text = ExcelDateText(grid.value(r, c));
        // An empty date is written blank with the data format, not the text format.
        if (text.isEmpty())
          worksheet_write_blank(sheet_, sheetRow, static_cast<lxw_col_t>(c), dataFormat);
        else
          worksheet_write_string(sheet_, sheetRow, static_cast<lxw_col_t>(c), text.toUtf8().constData(), dateFormat);
      } else {
        writeCell(sheetRow, c, grid.displayText(r, c), dataKey, dataFormat);
      }
    }
  }
  if (grid.currentRow() != remembered) grid.setCurrentRow(remembered);
  grid.setRepaint(true);
  return finish(visible, title);
}

QString TExcelObject::ExportDataset(const Rows& rows, const QList<DatasetField>& givenFields,
                                   bool visible, const QString& title) {
  requireStarted();
  SetExcelVisible(visible);
  QList<DatasetField> fields = givenFields;
  // Without given fields, every column of the first row is exported, with its name as label and a
  // width of 10.
  if (fields.isEmpty() && !rows.empty())
    for (const QString& name : rows.front().columnNames()) fields.append({name, name, 10, QString()});
  Style head;
  head.border = LXW_BORDER_DASHED;
  head.bold = true;
  const QString headKey = Register(formats_->pending, head);
  // Data cells use the default Style: no border, font or number format.
  const QString dataKey = Register(formats_->pending, Style{});
  for (int c = 0; c < fields.size(); ++c) {
    worksheet_write_string(sheet_, 0, static_cast<lxw_col_t>(c), fields[c].label.toUtf8().constData(), format(headKey));
    worksheet_set_column(sheet_, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), fields[c].displayWidth, nullptr);
  }
  lxw_format* dataFormat = format(dataKey);
  for (size_t r = 0; r < rows.size(); ++r) {
    const Row& row = rows[r];
    for (int c = 0; c < fields.size(); ++c) {
      // A row lacking the field gives an empty QVariant, which is formatted like any other value.
      const QVariant v = row.has(fields[c].field) ? row.value(fields[c].field) : QVariant();
      writeCell(static_cast<int>(r) + 1, c, FormatDisplayValue(v, fields[c].format), dataKey, dataFormat);
    }
  }
  return finish(visible, title);
}

QString TExcelObject::finish(bool visible, const QString& title) {
  // Closing writes the temporary file. Clearing book_ keeps the destructor from deleting it once
  // it has been renamed.
  const lxw_error rc = workbook_close(book_);
  book_ = nullptr;
  sheet_ = nullptr;
  if (rc != LXW_NO_ERROR) {
    QFile::remove(tempPath_);
    FailWith(QStringLiteral("保存表格文件时出错：%1").arg(QString::fromUtf8(lxw_strerror(rc))));
  }
  const QString dir = ExportDir();
  const QString base = SafeFileName(title);
  QString path;
  if (!outputPath.isEmpty()) {
    path = outputPath;
  } else if (visible) {
    // A new file for every export: the title and the time, numbered when taken.
    const QString stem = base + QLatin1Char('_') + Now().toString(QStringLiteral("yyyyMMdd_HHmmss"));
    path = dir + stem + QStringLiteral(".xlsx");
    // Each clash adds "(2)", "(3)" and so on after the title and time until a name is free.
    for (int n = 2; QFileInfo::exists(path); ++n) path = dir + stem + QStringLiteral("(%1).xlsx").arg(n);
  } else {
    // A hidden export without an output path always uses the title alone as the file name.
    path = dir + base + QStringLiteral(".xlsx");
  }
  // The program's own export folder: the lists name children, for the owner only.
  QFile::setPermissions(tempPath_, kOwnerOnlyFile);
  if (std::rename(QFile::encodeName(tempPath_).constData(), QFile::encodeName(path).constData()) != 0) {
    QFile::remove(tempPath_);
    FailWith(QStringLiteral("保存表格文件时出错：无法写入%1").arg(QDir::toNativeSeparators(path)));
  }
  // From here on requireStarted refuses further exports with this object.
  started_ = false;  // one export per object
  // A file that cannot be opened on the desktop is reported as written instead.
  if (visible && !OpenWithDesktop(path)) TellFileWritten(QStringLiteral("表格"), path, true);
  if (cutCells_ > 0) ShowInfo(ExcelCutCellsText(cutCells_));
  return path;
}

QString WriteDatasetToExcel(const QString& path, const QString& title, const Rows& rows,
                            const QList<DatasetField>& fields) {
  // A hidden export to the given path, which is not opened afterwards.
  TExcelObject excel;
  excel.title = title;
  excel.outputPath = path;
  excel.StartExcel();
  return excel.ExportDataset(rows, fields, false, title);
}

QString ExportDatasetToExcel(const QString& title, const Rows& rows, const QList<DatasetField>& fields) {
  // A visible export to a new time-stamped file in the export folder, which is then opened.
  TExcelObject excel;
  excel.title = title;
  excel.StartExcel();
  return excel.ExportDataset(rows, fields, true, title);
}
