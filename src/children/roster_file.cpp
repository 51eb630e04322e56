#include "children/roster_file.h"

#include <zip.h>

#include <QFile>
#include <QFileInfo>
#include <pugixml.hpp>

#include "data/text_rules.h"

namespace {

const QString kUnreadable = QStringLiteral("无法读取名单文件，请确认它是.xlsx表格或CSV文件。");

QString Fail(QString* problem, const QString& text) {
  if (problem) *problem = text;
  return text;
}

// One entry of the archive; nullopt when it is missing, damaged or too large.
std::optional<QByteArray> ReadEntry(zip_t* zip, const QString& name) {
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat(zip, name.toUtf8().constData(), 0, &st) != 0) return std::nullopt;
  if (!(st.valid & ZIP_STAT_SIZE) || st.size > static_cast<zip_uint64_t>(kMaxRosterFileBytes) * 5) return std::nullopt;
  zip_file_t* f = zip_fopen(zip, name.toUtf8().constData(), 0);
  if (!f) return std::nullopt;
  QByteArray data(static_cast<qsizetype>(st.size), Qt::Uninitialized);
  const zip_int64_t got = zip_fread(f, data.data(), st.size);
  zip_fclose(f);
  if (got != static_cast<zip_int64_t>(st.size)) return std::nullopt;
  return data;
}

bool Parse(pugi::xml_document& doc, const QByteArray& bytes) {
  return doc.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()), pugi::parse_default | pugi::parse_ws_pcdata);
}

// Text of a string item: its <t>, or the <t> of each rich-text run (phonetic runs skipped).
QString ItemText(pugi::xml_node si) {
  QString out;
  if (pugi::xml_node t = si.child("t")) return QString::fromUtf8(t.text().get());
  for (pugi::xml_node r : si.children("r")) out += QString::fromUtf8(r.child("t").text().get());
  return out;
}

// "xl/worksheets/sheet1.xml" of the workbook's first sheet.
QString FirstSheetPath(zip_t* zip) {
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
    if (target.startsWith(QLatin1Char('/'))) return target.mid(1);
    return QStringLiteral("xl/") + target;
  }
  return fallback;
}

// Column index of a cell reference ("C7" → 2); -1 when there is none.
int ColumnOf(const char* ref) {
  int col = 0;
  bool any = false;
  for (const char* p = ref; *p >= 'A' && *p <= 'Z'; ++p) {
    col = col * 26 + (*p - 'A' + 1);
    any = true;
    if (col > 16384) return -1;
  }
  return any ? col - 1 : -1;
}

QString NumberText(const QString& v) {
  bool ok = false;
  const double d = v.toDouble(&ok);
  if (ok && d == static_cast<double>(static_cast<qint64>(d)) && std::abs(d) < 1e15)
    return QString::number(static_cast<qint64>(d));
  return v;
}

}  // namespace

std::optional<RosterTable> ReadXlsxFirstSheet(const QString& path, QString* problem) {
  int err = 0;
  zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
  if (!zip) {
    Fail(problem, kUnreadable);
    return std::nullopt;
  }
  struct Closer {
    zip_t* z;
    ~Closer() { zip_close(z); }
  } closer{zip};

  QStringList shared;
  if (const auto bytes = ReadEntry(zip, QStringLiteral("xl/sharedStrings.xml"))) {
    pugi::xml_document doc;
    if (!Parse(doc, *bytes)) {
      Fail(problem, kUnreadable);
      return std::nullopt;
    }
    for (pugi::xml_node si : doc.document_element().children("si")) shared << ItemText(si);
  }
  const auto sheetBytes = ReadEntry(zip, FirstSheetPath(zip));
  pugi::xml_document sheet;
  if (!sheetBytes || !Parse(sheet, *sheetBytes)) {
    Fail(problem, kUnreadable);
    return std::nullopt;
  }
  RosterTable table;
  int nextRow = 1;
  for (pugi::xml_node row : sheet.document_element().child("sheetData").children("row")) {
    int number = row.attribute("r").as_int(nextRow);
    if (number < nextRow) number = nextRow;
    if (number > kMaxRosterRows + 1) {
      Fail(problem, QStringLiteral("名单太长（超过%1行），请分成几个文件导入。").arg(kMaxRosterRows));
      return std::nullopt;
    }
    while (nextRow < number) {
      table.rows.append(QStringList());
      ++nextRow;
    }
    QStringList cells;
    int nextCol = 0;
    for (pugi::xml_node c : row.children("c")) {
      int col = ColumnOf(c.attribute("r").value());
      if (col < 0) col = nextCol;
      if (col > 200) continue;  // far beyond any roster column
      while (cells.size() < col) cells << QString();
      const std::string type = c.attribute("t").value();
      const QString v = QString::fromUtf8(c.child("v").text().get());
      QString text;
      if (type == "s") {
        bool ok = false;
        const int i = v.toInt(&ok);
        text = ok && i >= 0 && i < shared.size() ? shared[i] : QString();
      } else if (type == "inlineStr") {
        text = ItemText(c.child("is"));
      } else if (type == "str" || type == "e" || type == "b") {
        text = v;
      } else {
        text = NumberText(v);
      }
      cells << text;
      nextCol = col + 1;
    }
    table.rows.append(cells);
    ++nextRow;
  }
  return table;
}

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
    if (ch == QLatin1Char('"') && !cellStarted) {
      quoted = true;
      cellStarted = true;
    } else if (ch == QLatin1Char(',')) {
      row << cell;
      cell.clear();
      cellStarted = false;
    } else if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n')) {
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
  if (info.size() > kMaxRosterFileBytes) {
    Fail(problem, QStringLiteral("名单文件太大，请分成几个文件导入。"));
    return std::nullopt;
  }
  if (info.suffix().compare(QStringLiteral("xlsx"), Qt::CaseInsensitive) == 0) return ReadXlsxFirstSheet(path, problem);
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    Fail(problem, kUnreadable);
    return std::nullopt;
  }
  const std::optional<QString> text = DecodeSavedText(file.readAll());
  if (!text) {
    Fail(problem, kUnreadable);
    return std::nullopt;
  }
  RosterTable table = ParseCsv(*text);
  if (table.rows.size() > kMaxRosterRows + 1) {
    Fail(problem, QStringLiteral("名单太长（超过%1行），请分成几个文件导入。").arg(kMaxRosterRows));
    return std::nullopt;
  }
  return table;
}
