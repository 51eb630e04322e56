/*
 * Reads a child roster from an .xlsx workbook or a CSV text file into a RosterTable of rows of
 * cell texts. ReadRosterFile checks existence and size, then chooses by suffix: xlsx goes to
 * ReadXlsxFirstSheet, anything else is decoded by DecodeSavedText and split by ParseCsv. The
 * workbook path opens the archive with libzip, reads the shared strings and then the first sheet
 * through EntryXml, which feeds QXmlStreamReader one unpacked chunk at a time, and enforces the
 * row, cell and character limits while reading. Every failure returns nullopt and writes a message
 * to *problem when a pointer is given.
 */
#include "children/roster_file.h"

#include <zip.h>

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <pugixml.hpp>

#include "data/text_rules.h"

namespace {

// Only workbook.xml and its relationships are read whole; larger entries are refused by ReadEntry.
constexpr qint64 kMaxWorkbookPartBytes = 4 * 1024 * 1024;
// Cells with a column index above 200 are dropped but still count toward kMaxRosterCells.
constexpr int kMaxRosterColumn = 200;

const QString kUnreadable = QStringLiteral("无法读取名单文件，请确认它是.xlsx表格或CSV文件。");

// Writes text to *problem when a pointer is given and returns it as well.
QString Fail(QString* problem, const QString& text) {
  if (problem) *problem = text;
  return text;
}

// One entry of the archive; nullopt when it is missing, damaged or too large.
std::optional<QByteArray> ReadEntry(zip_t* zip, const QString& name) {
  zip_stat_t st;
  zip_stat_init(&st);
  // The size check below needs the size flag in st.valid, which zip_stat sets when it knows the
  // size.
  if (zip_stat(zip, name.toUtf8().constData(), 0, &st) != 0) return std::nullopt;
  // Only the small parts (workbook, relationships) are read whole.
  if (!(st.valid & ZIP_STAT_SIZE) || st.size > static_cast<zip_uint64_t>(kMaxWorkbookPartBytes)) return std::nullopt;
  zip_file_t* f = zip_fopen(zip, name.toUtf8().constData(), 0);
  if (!f) return std::nullopt;
  QByteArray data(static_cast<qsizetype>(st.size), Qt::Uninitialized);
  const zip_int64_t got = zip_fread(f, data.data(), st.size);
  zip_fclose(f);
  // A read shorter than the recorded size counts as a failure.
  if (got != static_cast<zip_int64_t>(st.size)) return std::nullopt;
  return data;
}

// An entry of the archive read as XML while it is unpacked, a piece at a time.
class EntryXml {
 public:
  // The open entry is closed when the reader goes out of scope, on every return path of
  // ReadXlsxFirstSheet.
  ~EntryXml() {
    if (file_) zip_fclose(file_);
  }
  bool open(zip_t* zip, const QString& name) {
    file_ = zip_fopen(zip, name.toUtf8().constData(), 0);
    return file_ != nullptr;
  }
  // The next token; Invalid at a damaged entry (failed()) or EndDocument.
  QXmlStreamReader::TokenType next() {
    for (;;) {
      const QXmlStreamReader::TokenType t = reader.readNext();
      // QXmlStreamReader reports PrematureEndOfDocumentError when its data runs out mid-document;
      // only that case fetches more bytes, while any other Invalid is a parse error and marks
      // failed_.
      if (t != QXmlStreamReader::Invalid || reader.error() != QXmlStreamReader::PrematureEndOfDocumentError) {
        if (t == QXmlStreamReader::Invalid) failed_ = true;
        return t;
      }
      // Unpacks 64 KiB per read and tries readNext again after each chunk, so the entry is never
      // read whole.
      char chunk[64 * 1024];
      const zip_int64_t got = file_ ? zip_fread(file_, chunk, sizeof chunk) : -1;
      // End of data while the parser still expects more means a truncated entry; a read error, -1,
      // is treated the same way.
      if (got <= 0) {
        failed_ = true;
        return QXmlStreamReader::Invalid;
      }
      reader.addData(QByteArray(chunk, static_cast<qsizetype>(got)));
    }
  }
  bool failed() const { return failed_; }
  QXmlStreamReader reader;

 private:
  zip_file_t* file_ = nullptr;
  bool failed_ = false;
};

bool Parse(pugi::xml_document& doc, const QByteArray& bytes) {
  // parse_ws_pcdata keeps whitespace-only text nodes.
  return doc.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()), pugi::parse_default | pugi::parse_ws_pcdata);
}

// "xl/worksheets/sheet1.xml" of the workbook's first sheet.
QString FirstSheetPath(zip_t* zip) {
  // Follows the first sheet of workbook.xml through its r:id to the Relationship with that Id; a
  // missing or unparsable part falls back to sheet1.
  const QString fallback = QStringLiteral("xl/worksheets/sheet1.xml");
  const auto book = ReadEntry(zip, QStringLiteral("xl/workbook.xml"));
  const auto rels = ReadEntry(zip, QStringLiteral("xl/_rels/workbook.xml.rels"));
  if (!book || !rels) return fallback;
  pugi::xml_document b, r;
  if (!Parse(b, *book) || !Parse(r, *rels)) return fallback;
  pugi::xml_node sheet = b.document_element().child("sheets").child("sheet");
  const char* id = sheet.attribute("r:id").value();
  for (pugi::xml_node rel : r.document_element().children("Relationship")) {
    if (std::string(rel.attribute("Id").value()) != id) continue;
    QString target = QString::fromUtf8(rel.attribute("Target").value());
    // A Target starting with '/' is from the archive root: "/xl/worksheets/a.xml" gives
    // "xl/worksheets/a.xml"; otherwise it is relative to xl/: "worksheets/sheet3.xml" gives
    // "xl/worksheets/sheet3.xml".
    if (target.startsWith(QLatin1Char('/'))) return target.mid(1);
    return QStringLiteral("xl/") + target;
  }
  return fallback;
}

// Column index of a cell reference ("C7" → 2); -1 when there is none.
int ColumnOf(const char* ref) {
  // Letters are base 26 without a zero digit: "AB3" gives 1, then 1*26+2 = 28, returned as 27; the
  // first non-capital, such as the row digits, ends the letters.
  int col = 0;
  bool any = false;
  for (const char* p = ref; *p >= 'A' && *p <= 'Z'; ++p) {
    col = col * 26 + (*p - 'A' + 1);
    any = true;
    // More than 16384 columns, the sheet width, is rejected early so long letter runs cannot
    // overflow col.
    if (col > 16384) return -1;
  }
  return any ? col - 1 : -1;
}

QString NumberText(const QString& v) {
  bool ok = false;
  const double d = v.toDouble(&ok);
  // Integral values print without fraction or exponent: "12.0" gives "12", "1.2E+3" gives "1200";
  // values such as "3.5", or of 1e15 and above, keep their stored text.
  if (ok && d == static_cast<double>(static_cast<qint64>(d)) && std::abs(d) < 1e15)
    return QString::number(static_cast<qint64>(d));
  return v;
}

}  // namespace

std::optional<RosterTable> ReadXlsxFirstSheet(const QString& path, QString* problem) {
  int err = 0;
  // QFile::encodeName converts the path to the file system's 8-bit form.
  zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
  if (!zip) {
    Fail(problem, kUnreadable);
    return std::nullopt;
  }
  // Closer closes the archive on every return; EntryXml objects declared after it are destroyed
  // first, so their entry files are closed before the archive.
  struct Closer {
    zip_t* z;
    ~Closer() { zip_close(z); }
  } closer{zip};
  auto refuse = [&](const QString& text) -> std::optional<RosterTable> {
    Fail(problem, text);
    return std::nullopt;
  };
  // Both the cell limit and the character limit report this same message.
  const QString tooManyCells =
      QStringLiteral("名单的单元格太多（超过%1个），请删去多余的行和列后再导入。").arg(kMaxRosterCells);

  // Both parts are read as they are unpacked, and the limits apply while reading: a small
  // file can unpack to millions of empty cells.
  QStringList shared;
  {
    EntryXml xml;
    // A workbook without sharedStrings.xml is read with no shared strings, so every t="s" cell
    // becomes "".
    if (xml.open(zip, QStringLiteral("xl/sharedStrings.xml"))) {
      qint64 characters = 0;
      QString item;
      // Text counts only inside <si>, inside <t>, and outside <rPh> phonetic runs.
      int depth = 0;  // inside <si>
      bool inText = false, phonetic = false;
      for (auto t = xml.next(); t != QXmlStreamReader::EndDocument && t != QXmlStreamReader::Invalid; t = xml.next()) {
        const QStringView name = xml.reader.name();
        if (t == QXmlStreamReader::StartElement) {
          if (name == u"si") {
            ++depth;
            item.clear();
          } else if (name == u"rPh") {
            phonetic = true;
          } else if (name == u"t" && depth > 0 && !phonetic) {
            inText = true;
          }
        } else if (t == QXmlStreamReader::EndElement) {
          if (name == u"si") {
            --depth;
            // Checked before appending, so no more than kMaxRosterCells strings are kept.
            if (shared.size() >= kMaxRosterCells) return refuse(tooManyCells);
            shared << item;
          } else if (name == u"rPh") {
            phonetic = false;
          } else if (name == u"t") {
            inText = false;
          }
        } else if (t == QXmlStreamReader::Characters && inText) {
          // The character count runs across all shared strings, not per string.
          characters += xml.reader.text().size();
          if (characters > kMaxRosterTextCharacters) return refuse(tooManyCells);
          item += xml.reader.text();
        }
      }
      if (xml.failed()) return refuse(kUnreadable);
    }
  }

  EntryXml xml;
  if (!xml.open(zip, FirstSheetPath(zip))) return refuse(kUnreadable);
  RosterTable table;
  // Row numbers are 1-based as in the r attribute; rows missing from the sheet become empty rows,
  // so table.rows[i] holds sheet row i+1.
  int nextRow = 1;
  qint64 cellCount = 0, characters = 0;
  QStringList cells;
  int nextCol = 0;
  // The cell being read.
  int col = -1;
  QString type, value, inlineText;
  bool inValue = false, inInlineText = false, phonetic = false;
  for (auto t = xml.next(); t != QXmlStreamReader::EndDocument && t != QXmlStreamReader::Invalid; t = xml.next()) {
    const QStringView name = xml.reader.name();
    if (t == QXmlStreamReader::StartElement) {
      if (name == u"row") {
        bool ok = false;
        int number = xml.reader.attributes().value(QLatin1String("r")).toInt(&ok);
        // A missing, unparsable or backwards r falls back to the next row in order.
        if (!ok || number < nextRow) number = nextRow;
        // The limit is tested before padding, so a single row numbered far down cannot append
        // millions of empty rows.
        if (number > kMaxRosterRows + 1)
          return refuse(QStringLiteral("名单太长（超过%1行），请分成几个文件导入。").arg(kMaxRosterRows));
        while (nextRow < number) {
          table.rows.append(QStringList());
          ++nextRow;
        }
        cells.clear();
        nextCol = 0;
      } else if (name == u"c") {
        if (++cellCount > kMaxRosterCells) return refuse(tooManyCells);
        col = ColumnOf(xml.reader.attributes().value(QLatin1String("r")).toLatin1().constData());
        // A cell without a usable reference takes the column after the previous cell.
        if (col < 0) col = nextCol;
        type = xml.reader.attributes().value(QLatin1String("t")).toString();
        value.clear();
        inlineText.clear();
      } else if (name == u"v") {
        inValue = true;
      } else if (name == u"rPh") {
        phonetic = true;
      } else if (name == u"t" && !phonetic) {
        inInlineText = true;
      }
    } else if (t == QXmlStreamReader::EndElement) {
      if (name == u"v") {
        inValue = false;
      } else if (name == u"t") {
        inInlineText = false;
      } else if (name == u"rPh") {
        phonetic = false;
      } else if (name == u"c") {
        if (col <= kMaxRosterColumn) {  // far beyond any roster column otherwise
          while (cells.size() < col) cells << QString();
          QString text;
          // t="s" indexes the shared strings, with "" when out of range; inlineStr takes the <t>
          // text; str, e and b keep the <v> text; anything else, numbers included, goes through
          // NumberText.
          if (type == u"s") {
            bool ok = false;
            const int i = value.toInt(&ok);
            text = ok && i >= 0 && i < shared.size() ? shared[i] : QString();
          } else if (type == u"inlineStr") {
            text = inlineText;
          } else if (type == u"str" || type == u"e" || type == u"b") {
            text = value;
          } else {
            text = NumberText(value);
          }
          cells << text;
          nextCol = col + 1;
        }
        // col = -1 stops text outside a cell from being collected.
        col = -1;
      } else if (name == u"row") {
        // Advancing nextRow here lets the padding loop at the next row start compare against it.
        table.rows.append(cells);
        cells.clear();
        ++nextRow;
      }
    } else if (t == QXmlStreamReader::Characters && col >= 0 && (inValue || inInlineText)) {
      characters += xml.reader.text().size();
      // Characters are counted over the whole sheet, refused with the same message as too many
      // cells.
      if (characters > kMaxRosterTextCharacters) return refuse(tooManyCells);
      (inValue ? value : inlineText) += xml.reader.text();
    }
  }
  // A damaged entry discards the rows read so far.
  if (xml.failed()) return refuse(kUnreadable);
  return table;
}

// Commas separate cells, and CR, LF or CRLF end a row; a quote opens a quoted cell only at its
// start, and inside it "" is one quote while commas and line breaks are kept: a,"b,""c""" then LF
// gives ["a", b,"c"].
RosterTable ParseCsv(const QString& text) {
  RosterTable table;
  QStringList row;
  QString cell;
  bool quoted = false, cellStarted = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar ch = text[i];
    if (quoted) {
      if (ch == QLatin1Char('"')) {
        if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
          cell += ch;
          ++i;
        } else {
          quoted = false;
        }
      } else {
        cell += ch;
      }
      continue;
    }
    // A quote after other text in the cell falls to the last branch and is kept as a plain
    // character.
    if (ch == QLatin1Char('"') && !cellStarted) {
      quoted = true;
      cellStarted = true;
    } else if (ch == QLatin1Char(',')) {
      row << cell;
      cell.clear();
      cellStarted = false;
    } else if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n')) {
      // CRLF counts as one line end.
      if (ch == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) ++i;
      row << cell;
      table.rows.append(row);
      row.clear();
      cell.clear();
      cellStarted = false;
    } else {
      cell += ch;
      cellStarted = true;
    }
  }
  // A last line without a line end still becomes a row, while text ending in a line break adds no
  // empty row; an empty line earlier gives a row of one empty cell.
  if (cellStarted || !row.isEmpty()) {
    row << cell;
    table.rows.append(row);
  }
  return table;
}

std::optional<RosterTable> ReadRosterFile(const QString& path, QString* problem) {
  const QFileInfo info(path);
  if (!info.isFile()) {
    Fail(problem, QStringLiteral("名单文件不存在！"));
    return std::nullopt;
  }
  // The size limit applies before the format is chosen, to workbooks and CSV alike.
  if (info.size() > kMaxRosterFileBytes) {
    Fail(problem, QStringLiteral("名单文件太大，请分成几个文件导入。"));
    return std::nullopt;
  }
  // Only the xlsx suffix, in any case, selects the workbook reader; every other file is read as
  // CSV text.
  if (info.suffix().compare(QStringLiteral("xlsx"), Qt::CaseInsensitive) == 0) return ReadXlsxFirstSheet(path, problem);
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    Fail(problem, kUnreadable);
    return std::nullopt;
  }
  const std::optional<QString> text = DecodeSavedText(file.readAll());
  // nullopt from DecodeSavedText means the bytes could not be turned into text.
  if (!text) {
    Fail(problem, kUnreadable);
    return std::nullopt;
  }
  RosterTable table = ParseCsv(*text);
  // The CSV row limit is checked after the whole text is parsed, unlike the workbook reader, and
  // allows kMaxRosterRows + 1 rows as that reader does.
  if (table.rows.size() > kMaxRosterRows + 1) {
    Fail(problem, QStringLiteral("名单太长（超过%1行），请分成几个文件导入。").arg(kMaxRosterRows));
    return std::nullopt;
  }
  return table;
}
