/*
 * Builds a minimal WordprocessingML document in memory and packs it as a .docx zip. addParagraph
 * and addTable append XML fragments to body_, and documentXml wraps them with an A4 page section.
 * save writes the four package parts to a temporary .part file with libzip and renames it onto the
 * target only after the archive closes. BuildSetUpWordTemplate uses these to lay out a
 * group-analysis setup form: an information table and an empty 42-row grid.
 */
#include "export/docx_builder.h"

#include <QFile>
#include <QSaveFile>
#include <cstdio>
#include <zip.h>

namespace {

// Escapes &, < and > (and quotes) so user text cannot break the XML.
QString Esc(const QString& s) { return s.toHtmlEscaped(); }

QString Run(const QString& text, bool bold, int halfPoints) {
  // Every run uses SimSun, with 宋体 for East Asian text.
  QString props = QStringLiteral("<w:rFonts w:ascii=\"SimSun\" w:hAnsi=\"SimSun\" w:eastAsia=\"宋体\"/>");
  if (bold) props += QStringLiteral("<w:b/>");
  // w:sz is in half-points, so 18 gives 9 pt and 36 gives 18 pt.
  props += QStringLiteral("<w:sz w:val=\"%1\"/>").arg(halfPoints);
  // xml:space="preserve" keeps leading, trailing and doubled spaces in the text.
  return QStringLiteral("<w:r><w:rPr>%1</w:rPr><w:t xml:space=\"preserve\">%2</w:t></w:r>").arg(props, Esc(text));
}

QString Paragraph(const QStringList& runs, bool bold, bool centred, int halfPoints) {
  QString p = QStringLiteral("<w:p>");
  // Only centring is ever set on the paragraph; bold and size go on each run.
  if (centred) p += QStringLiteral("<w:pPr><w:jc w:val=\"center\"/></w:pPr>");
  for (const QString& r : runs) p += Run(r, bold, halfPoints);
  return p + QStringLiteral("</w:p>");
}

const char* kContentTypes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/word/document.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
    "</Types>";
const char* kRels =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"word/document.xml\"/></Relationships>";
const char* kDocRels =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"/>";

}  // namespace

void DocxBuilder::addParagraph(const QStringList& runs, bool bold, bool centred, int halfPoints) {
  body_ += Paragraph(runs, bold, centred, halfPoints);
}

void DocxBuilder::addTable(const QList<QList<QStringList>>& rows, int columns, int cellWidthTwips) {
  // Every column gets the same width in twips.
  addTable(rows, QList<int>(columns, cellWidthTwips));
}

void DocxBuilder::addTable(const QList<QList<QStringList>>& rows, const QList<int>& columnWidthsTwips) {
  // An auto-width, centred table with single black borders outside and between all cells.
  QString t = QStringLiteral(
      "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/><w:jc w:val=\"center\"/><w:tblBorders>"
      "<w:top w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"000000\"/>"
      "<w:left w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"000000\"/>"
      "<w:bottom w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"000000\"/>"
      "<w:right w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"000000\"/>"
      "<w:insideH w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"000000\"/>"
      "<w:insideV w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"000000\"/>"
      "</w:tblBorders></w:tblPr><w:tblGrid>");
  for (int w : columnWidthsTwips) t += QStringLiteral("<w:gridCol w:w=\"%1\"/>").arg(w);
  t += QStringLiteral("</w:tblGrid>");
  for (const auto& row : rows) {
    t += QStringLiteral("<w:tr>");
    int column = 0;
    for (QStringList cell : row) {
      int span = 1;
      // A cell whose first string is "@span=N" spans N grid columns; the marker is removed before
      // the text is written.
      if (!cell.isEmpty() && cell.first().startsWith(QLatin1String("@span="))) {
        span = cell.first().mid(6).toInt();
        cell.removeFirst();
      }
      int width = 0;
      // Width sums the spanned columns' widths and stops at the last known column. With widths
      // 850, 1450 and then 1000s, "@span=7" starting at column 2 gets 7000.
      for (int c = column; c < column + span && c < columnWidthsTwips.size(); ++c) width += columnWidthsTwips[c];
      column += span;
      t += QStringLiteral("<w:tc><w:tcPr><w:tcW w:w=\"%1\" w:type=\"dxa\"/>").arg(width);
      if (span > 1) t += QStringLiteral("<w:gridSpan w:val=\"%1\"/>").arg(span);
      // A spanned cell is left-aligned and a single cell centred; cell text is 9 pt.
      t += QStringLiteral("</w:tcPr>") + Paragraph(cell, false, span == 1, 18) + QStringLiteral("</w:tc>");
    }
    t += QStringLiteral("</w:tr>");
  }
  body_ += t + QStringLiteral("</w:tbl>");
}

QString DocxBuilder::documentXml() const {
  return QStringLiteral(
             "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
             "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
             "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><w:body>") +
         body_ +
         QStringLiteral("<w:p/><w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/>"
                        "<w:pgMar w:top=\"1000\" w:right=\"900\" w:bottom=\"1000\" w:left=\"900\" "
                        "w:header=\"500\" w:footer=\"500\" w:gutter=\"0\"/></w:sectPr></w:body></w:document>");
}

bool DocxBuilder::save(const QString& path, QString* error) const {
  // Writing to path.part first leaves any existing file at path intact until the new archive is
  // complete.
  const QString temp = path + QStringLiteral(".part");
  QFile::remove(temp);
  int err = 0;
  zip_t* zip = zip_open(QFile::encodeName(temp).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!zip) {
    if (error) *error = QStringLiteral("无法创建文件");
    return false;
  }
  const QByteArray doc = documentXml().toUtf8();
  // zip_source_buffer is given no ownership, and libzip reads these buffers at zip_close, so parts
  // must live until then.
  const QList<QPair<const char*, QByteArray>> parts{
      {"[Content_Types].xml", QByteArray(kContentTypes)},
      {"_rels/.rels", QByteArray(kRels)},
      {"word/_rels/document.xml.rels", QByteArray(kDocRels)},
      {"word/document.xml", doc}};
  bool ok = true;
  for (const auto& [name, data] : parts) {
    zip_source_t* src = zip_source_buffer(zip, data.constData(), static_cast<zip_uint64_t>(data.size()), 0);
    if (!src || zip_file_add(zip, name, src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
      // A source not yet handed to zip_file_add stays the caller's to free.
      if (src) zip_source_free(src);
      ok = false;
      break;
    }
  }
  if (!ok || zip_close(zip) != 0) {
    zip_discard(zip);  // a failed close leaves the archive open
    QFile::remove(temp);
    if (error) *error = QStringLiteral("写入文件失败");
    return false;
  }
  // The finished archive replaces the target only by this rename.
  if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) != 0) {
    QFile::remove(temp);
    if (error) *error = QStringLiteral("写入文件失败");
    return false;
  }
  return true;
}

bool BuildSetUpWordTemplate(const QString& path, QString* error) {
  DocxBuilder b;
  b.addParagraph({QStringLiteral("群体营养分析设置")}, true, true, 36);
  b.addParagraph({QString()});
  const QStringList titles{QStringLiteral("年龄"), QStringLiteral("日期"), QStringLiteral("早餐"),
                           QStringLiteral("早点"), QStringLiteral("午餐"), QStringLiteral("午点"),
                           QStringLiteral("晚餐"), QStringLiteral("晚点"), QStringLiteral("折合")};
  // Placeholder text between # marks is written into the form as it stands.
  QList<QList<QStringList>> info{
      {{QStringLiteral("@span=2"), QStringLiteral("分析时间")},
       {QStringLiteral("@span=7"), QStringLiteral("#date1# 至 #date2#")}},
      {{QStringLiteral("@span=2"), QStringLiteral("年龄范围")},
       {QStringLiteral("@span=7"), QStringLiteral("#nl1# 岁 至 #nl2# 岁")}},
      {{QStringLiteral("@span=2"), QStringLiteral("餐次比例(%)")},
       {QStringLiteral("@span=7"),
        QStringLiteral("#早餐#  #早点#  #午餐#  #午点#  #晚餐#  #晚点#  #剩余#")}}};
  QList<QStringList> titleRow;
  for (const QString& t : titles) titleRow.append(QStringList{t});
  info.append(titleRow);
  // The date column takes a whole "2024-03-05" on one line.
  const QList<int> widths{850, 1450, 1000, 1000, 1000, 1000, 1000, 1000, 1000};
  b.addTable(info, widths);
  QList<QList<QStringList>> grid;
  // 42 rows of nine empty cells, each holding one empty paragraph.
  for (int r = 0; r < 42; ++r) grid.append(QList<QStringList>(9, QStringList{QString()}));
  b.addTable(grid, widths);
  b.addParagraph({QString()});
  b.addParagraph({QStringLiteral("（每个年龄段五天的就餐人数及合计，折合为折合人数）")}, false, false, 18);
  return b.save(path, error);
}
