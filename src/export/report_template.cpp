/*
 * Fills an HTML report template and lays it out on pages. loadHtml() splits the template into a
 * head, an optional repeated band and a tail, each parsed into literal pieces and
 * {{name:format|fallback}} placeholders. setText(), setPicture() and setRows() supply the values,
 * and renderHtml() joins everything into one HTML text. layout() renders that text into a
 * QTextDocument one page wide, and paginate() picks page breaks between pieces that may not be cut
 * (blocks, frames, groups of table rows), repeating a table's header rows on continued pages.
 * Every setter drops the laid-out document, so paintPage() draws nothing until layout() runs
 * again.
 */
#include "export/report_template.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFileInfo>
#include <QPaintDevice>
#include <QPainter>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <algorithm>
#include <QUrl>

#include "data/messages.h"
#include "data/paths.h"
#include "export/value_format.h"

namespace {

// A text object shows its text as written: HTML would fold runs of blanks (and drop
// leading ones), so every blank but the last of a run, and a leading one, is kept as
// a non-breaking space; lines still wrap at the last blank.
QString Escape(const QString& text) {
  // Example: "a   b" becomes "a&nbsp;&nbsp; b". Escaping comes first, so the inserted entities are
  // not escaped again.
  static const QRegularExpression foldedBlank(QStringLiteral("(?:^|(?<=\\n)) | (?= )"));
  QString out = text.toHtmlEscaped();
  out.replace(foldedBlank, QStringLiteral("&nbsp;"));
  // CRLF is replaced first so that it gives one line break, not two.
  out.replace(QLatin1String("\r\n"), QLatin1String("<br/>"));
  out.replace(QLatin1Char('\r'), QLatin1String("<br/>"));
  out.replace(QLatin1Char('\n'), QLatin1String("<br/>"));
  return out;
}

const QString kBandOpen = QStringLiteral("{{#band}}");
const QString kBandClose = QStringLiteral("{{/band}}");

}  // namespace

// The default paper is A4 portrait with 10 mm margins; loadHtml() sets the orientation again.
ReportTemplate::ReportTemplate()
    : pageLayout_(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                  QPageLayout::Millimeter) {}

ReportTemplate::~ReportTemplate() = default;

bool ReportTemplate::load(const QString& baseNameOrPath) {
  // loaded_ drops first, so after a failed load hasObject() is false for every name.
  loaded_ = false;
  QString path = baseNameOrPath;
  if (!QFileInfo(path).isAbsolute()) {
    QString base = QFileInfo(baseNameOrPath).fileName();  // never leaves the folder
    // A relative name keeps only its file name and always ends in .html, so "sub/report.frf" is
    // looked up through TemplateFile as report.html.
    if (base.endsWith(QLatin1String(".frf"), Qt::CaseInsensitive) ||
        base.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive))
      base.chop(4);
    else if (base.endsWith(QLatin1String(".html"), Qt::CaseInsensitive))
      base.chop(5);
    path = TemplateFile(base + QStringLiteral(".html"));
  }
  QFile file(path);
  if (!file.exists() || !file.open(QIODevice::ReadOnly)) {
    head_.clear(); band_.clear(); tail_.clear();
    objects_.clear();
    values_.clear();
    return false;
  }
  loadHtml(QString::fromUtf8(file.readAll()));
  // Set after loadHtml(), which clears it.
  fileName_ = path;
  return true;
}

QList<ReportTemplate::Piece> ReportTemplate::Parse(const QString& html, QStringList* names) {
  // Example: "{{ weight : 0.0 | - }}" gives the name weight, the format 0.0 and the fallback " -
  // ", which is not trimmed.
  static const QRegularExpression re(QStringLiteral("\\{\\{([^{}|]+?)(?:\\|([^{}]*))?\\}\\}"));
  QList<Piece> pieces;
  int pos = 0;
  auto it = re.globalMatch(html);
  while (it.hasNext()) {
    const auto m = it.next();
    if (m.capturedStart() > pos) pieces.append({false, html.mid(pos, m.capturedStart() - pos)});
    Piece p;
    p.placeholder = true;
    QString name = m.captured(1).trimmed();
    const int colon = name.indexOf(QLatin1Char(':'));
    // colon > 0 means a name that begins with a colon keeps the whole text as its name.
    if (colon > 0) {
      p.format = name.mid(colon + 1).trimmed();
      name = name.left(colon).trimmed();
    }
    p.text = name;
    p.fallback = m.captured(2);
    pieces.append(p);
    // Each name is collected once, in the order first seen.
    if (names && !names->contains(name)) names->append(name);
    pos = m.capturedEnd();
  }
  if (pos < html.size()) pieces.append({false, html.mid(pos)});
  return pieces;
}

void ReportTemplate::loadHtml(const QString& html) {
  head_.clear(); band_.clear(); tail_.clear();
  objects_.clear();
  values_.clear();
  defaults_.clear();
  bandStart_ = -1;
  fileName_.clear();
  QString head = html, band, tail;
  // Only the first band opener and the first closer after it count; without both, the whole text
  // is head.
  const int open = html.indexOf(kBandOpen);
  const int close = open >= 0 ? html.indexOf(kBandClose, open) : -1;
  if (open >= 0 && close > open) {
    int start = open, end = close + kBandClose.size();
    // Inside a table row: the whole row repeats.
    const int trOpen = html.lastIndexOf(QRegularExpression(QStringLiteral("<tr[\\s>]"), QRegularExpression::CaseInsensitiveOption), open);
    const int trCloseBefore = html.lastIndexOf(QLatin1String("</tr"), open, Qt::CaseInsensitive);
    const int trCloseAfter = html.indexOf(QLatin1String("</tr>"), close, Qt::CaseInsensitive);
    // The band grows to its whole row when a <tr opens before it with no </tr in between, and it
    // runs to the first </tr> after the closer.
    if (trOpen >= 0 && trOpen > trCloseBefore && trCloseAfter >= 0) {
      start = trOpen;
      end = trCloseAfter + 5;
    }
    head = html.left(start);
    band = html.mid(start, end - start);
    band.remove(kBandOpen);
    band.remove(kBandClose);
    tail = html.mid(end);
    // bandStart_ >= 0 is what makes renderHtml() repeat the band.
    bandStart_ = start;
  }
  // objects_ holds head and tail names only; band placeholders are filled from rows and cannot be
  // set with setText().
  head_ = Parse(head, &objects_);
  tail_ = Parse(tail, &objects_);
  QStringList bandNames;
  band_ = Parse(band, &bandNames);
  // A name's default is its first non-empty fallback, head before tail.
  for (const QList<Piece>* list : {&head_, &tail_})
    for (const Piece& p : *list)
      if (p.placeholder && !p.fallback.isEmpty() && !defaults_.contains(p.text)) defaults_.insert(p.text, p.fallback);
  loaded_ = true;
  doc_.reset();
  static const QRegularExpression landscape(
      QStringLiteral("<meta\\s+name=\"orientation\"\\s+content=\"landscape\""), QRegularExpression::CaseInsensitiveOption);
  // Each load resets the orientation, to landscape only when the orientation meta tag says so.
  pageLayout_.setOrientation(landscape.match(html).hasMatch() ? QPageLayout::Landscape : QPageLayout::Portrait);
}

bool ReportTemplate::hasObject(const QString& name) const { return loaded_ && objects_.contains(name); }

bool ReportTemplate::setText(const QString& name, const QString& text) {
  if (!hasObject(name)) return false;
  // Values are stored as escaped HTML, ready to splice into the template.
  values_.insert(name, Escape(text));
  doc_.reset();
  return true;
}

QString ReportTemplate::text(const QString& name) const {
  // A set value is turned back into plain text; otherwise the result is the template's default, or
  // empty.
  if (values_.contains(name)) {
    QTextDocument d;
    d.setHtml(values_.value(name));
    return d.toPlainText();
  }
  return defaults_.value(name);
}

bool ReportTemplate::setPicture(const QString& name, const QString& path, int widthPx) {
  if (!hasObject(name)) return false;
  if (path.isEmpty()) {
    // An empty path stores an empty value, so the placeholder shows nothing rather than its
    // fallback.
    values_.insert(name, QString());
  } else {
    const QString src = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString().toHtmlEscaped();
    // widthPx <= 0 leaves the picture at its own size.
    values_.insert(name, widthPx > 0 ? QStringLiteral("<img src=\"%1\" width=\"%2\"/>").arg(src).arg(widthPx)
                                     : QStringLiteral("<img src=\"%1\"/>").arg(src));
  }
  doc_.reset();
  return true;
}

void ReportTemplate::setRows(Rows rows) {
  rows_ = std::move(rows);
  doc_.reset();
}

QString ReportTemplate::fill(const QList<Piece>& pieces, const Row* row) const {
  QString out;
  for (const Piece& p : pieces) {
    if (!p.placeholder) {
      out += p.text;
    } else if (row && row->has(p.text)) {
      out += Escape(FormatDisplayValue(row->value(p.text), p.format));
    } else if (values_.contains(p.text)) {
      out += values_.value(p.text);
    } else {
      out += p.fallback;
    }
  }
  return out;
}

QString ReportTemplate::renderHtml() const {
  QString out = fill(head_, nullptr);
  if (bandStart_ >= 0) {
    // About 200 characters per row are reserved ahead.
    out.reserve(out.size() + static_cast<int>(rows_.size()) * 200);
    for (const Row& r : rows_) out += fill(band_, &r);
  }
  out += fill(tail_, nullptr);
  return out;
}

QString ReportTemplate::plainText() const {
  QTextDocument d;
  d.setHtml(renderHtml());
  return d.toPlainText();
}

bool ReportTemplate::writePdf(const QString& path, QString* error) { return WritePdf(*this, path, error); }

int ReportTemplate::layout(QPaintDevice* device) {
  // A new document each time, bound to the device so that text is measured in its pixels.
  doc_ = std::make_unique<QTextDocument>();
  doc_->documentLayout()->setPaintDevice(device);
  QFont font(QStringLiteral("宋体"));
  font.setPointSizeF(10.5);
  doc_->setDefaultFont(font);
  doc_->setHtml(renderHtml());
  // X and Y resolutions are kept apart for devices whose pixels are not square.
  const double dpmm = device->logicalDpiX() / 25.4;
  const double dpmmY = device->logicalDpiY() / 25.4;
  const QRectF paper = pageLayout_.fullRect(QPageLayout::Millimeter);
  const QMarginsF m = pageLayout_.margins(QPageLayout::Millimeter);
  marginsPx_ = QMarginsF(m.left() * dpmm, m.top() * dpmmY, m.right() * dpmm, m.bottom() * dpmmY);
  pageSize_ = QSizeF((paper.width() - m.left() - m.right()) * dpmm,
                     (paper.height() - m.top() - m.bottom()) * dpmmY);
  // One long page: the breaks are chosen here, between rows, not by the text layout,
  // which would split a row or stretch the last one down to the foot of the page.
  doc_->setTextWidth(pageSize_.width());
  paginate();
  return static_cast<int>(pages_.size());
}

namespace {

// A piece of the laid-out document that a page break may not cut.
struct Atom {
  double top = 0, bottom = 0;
  bool glueToNext = false;          // no break between it and the next one
  const QTextTable* table = nullptr;
  bool headerRow = false;
  bool text = false;  // a paragraph with words (a heading or a note)
};

struct TableHeader {
  double top = -1, bottom = -1;
};

// The extent of a cell's text in document coordinates.
std::pair<double, double> CellExtent(QAbstractTextDocumentLayout* layout, const QTextTableCell& cell) {
  // When nothing in the cell has a rectangle, the sentinels come back, and the caller treats them
  // as no text.
  double top = 1e300, bottom = -1e300;
  for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it) {
    QRectF r;
    if (it.currentFrame())
      r = layout->frameBoundingRect(it.currentFrame());
    else
      r = layout->blockBoundingRect(it.currentBlock());
    if (r.isNull()) continue;
    top = std::min(top, r.top());
    bottom = std::max(bottom, r.bottom());
  }
  return {top, bottom};
}

// scale: device units per CSS pixel, as the text layout scales borders and paddings.
void AddTableAtoms(QAbstractTextDocumentLayout* layout, QTextTable* table, double scale, std::vector<Atom>& atoms,
                   QHash<const QTextTable*, TableHeader>& headers) {
  const int rows = table->rows();
  const QRectF frame = layout->frameBoundingRect(table);
  if (rows == 0) {
    atoms.push_back({frame.top(), frame.bottom()});
    return;
  }
  std::vector<double> top(rows, 1e300), bottom(rows, -1e300);
  std::vector<int> reach(rows);  // the last row a cell starting in this row spans
  for (int r = 0; r < rows; ++r) reach[r] = r;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < table->columns(); ++c) {
      const QTextTableCell cell = table->cellAt(r, c);
      // Spanned positions repeat the spanning cell, so only its own top-left position is measured.
      if (!cell.isValid() || cell.row() != r || cell.column() != c) continue;
      const auto [t, b] = CellExtent(layout, cell);
      top[r] = std::min(top[r], t);
      // A spanning cell's bottom counts for the last row it covers, within the table.
      const int last = std::min(rows - 1, r + cell.rowSpan() - 1);
      bottom[last] = std::max(bottom[last], b);
      reach[r] = std::max(reach[r], last);
    }
  }
  // Row edges: the line above a row runs the cell padding and half the border above its
  // text, the table's last line as far below the last row's text.
  const double rise = (table->format().cellPadding() + table->format().border() / 2) * scale;
  std::vector<double> edge(rows + 1);
  // A row with no measured text takes the edge above it, or the table's top.
  for (int r = 0; r < rows; ++r) edge[r] = top[r] < 1e299 ? top[r] - rise : (r > 0 ? edge[r - 1] : frame.top());
  edge[rows] = bottom[rows - 1] > -1e299 ? bottom[rows - 1] + rise : edge[rows - 1];
  // At most rows - 1 header rows are counted, so a body row is always left.
  const int headerRows = std::clamp(table->format().headerRowCount(), 0, rows - 1);
  if (headerRows > 0) headers.insert(table, {edge[0], edge[headerRows]});
  int r = 0;
  while (r < rows) {
    int last = reach[r];
    // Example: row 0 spans into row 1 and row 1 into row 2, so rows 0 to 2 form one atom.
    for (int k = r; k <= last; ++k) last = std::max(last, reach[k]);  // rows joined by a tall cell
    Atom a{edge[r], edge[last + 1], false, table, r < headerRows, false};
    // The header stays with the first row under it.
    a.glueToNext = last + 1 <= headerRows;
    atoms.push_back(a);
    r = last + 1;
  }
}

}  // namespace

void ReportTemplate::paginate() {
  pages_.clear();
  QAbstractTextDocumentLayout* layout = doc_->documentLayout();
  std::vector<Atom> atoms;
  QHash<const QTextTable*, TableHeader> headers;
  // Device pixels per CSS pixel, or 1 when no device is set.
  const double scale = doc_->documentLayout()->paintDevice()
                           ? doc_->documentLayout()->paintDevice()->logicalDpiY() / 96.0
                           : 1.0;
  // edge_ is how far a cut reaches past a page's content to keep border lines: 0.15 CSS px, or
  // half the widest table border plus that.
  edge_ = 0.15 * scale;
  QTextFrame* root = doc_->rootFrame();
  // Only top-level blocks and frames become atoms, so a frame other than a table is one piece.
  for (QTextFrame::iterator it = root->begin(); !it.atEnd(); ++it) {
    if (QTextFrame* frame = it.currentFrame()) {
      if (auto* table = qobject_cast<QTextTable*>(frame)) {
        edge_ = std::max(edge_, (table->format().border() / 2 + 0.15) * scale);
        // A heading (and a note line under it) keeps with the table it introduces.
        for (size_t back = 1; back <= 2 && back <= atoms.size(); ++back) {
          Atom& before = atoms[atoms.size() - back];
          // Only text paragraphs are glued; a blank one or any other piece ends the look-back.
          if (!before.text) break;
          before.glueToNext = true;
        }
        AddTableAtoms(layout, table, scale, atoms, headers);
      } else {
        const QRectF r = layout->frameBoundingRect(frame);
        atoms.push_back({r.top(), r.bottom()});
      }
      continue;
    }
    const QTextBlock block = it.currentBlock();
    const QRectF r = layout->blockBoundingRect(block);
    Atom a{r.top(), r.bottom()};
    // Blank paragraphs are not text, so they do not stick to a table that follows.
    a.text = !block.text().trimmed().isEmpty();
    atoms.push_back(a);
  }
  const double height = pageSize_.height();
  size_t i = 0;
  while (i < atoms.size()) {
    PageSlice page;
    page.start = atoms[i].top;
    double room = height;
    // A table going on from the page before shows its header rows first.
    if (atoms[i].table && !atoms[i].headerRow && headers.contains(atoms[i].table) && i > 0 &&
        atoms[i - 1].table == atoms[i].table) {
      const TableHeader h = headers.value(atoms[i].table);
      // A header taller than half a page is not repeated.
      if (h.bottom - h.top < height / 2) {
        page.headerTop = h.top;
        page.headerBottom = h.bottom;
        room -= h.bottom - h.top;
      }
    }
    size_t lastBreak = i, j = i;
    bool found = false;
    // Atoms are taken while their bottom lies within room of the page start. A break may follow
    // any unglued atom or the last atom.
    while (j < atoms.size() && atoms[j].bottom - page.start <= room) {
      if (!atoms[j].glueToNext || j + 1 == atoms.size()) {
        lastBreak = j;
        found = true;
      }
      ++j;
    }
    if (!found && j > i) {
      // Held-together pieces taller than a page: break after the last that fits.
      lastBreak = j - 1;
      found = true;
    }
    if (!found) {
      // One piece taller than a page: cut it where the page ends.
      page.end = page.start + room;
      // The same atom starts the next page at the cut: an atom from 0 to 5000 with 3500 of room
      // gives a page from 0 to 3500 and one from 3500 on.
      atoms[i].top = page.end;
      pages_.push_back(page);
      continue;
    }
    // The page ends at the bottom of the last atom before the break, so the page may be shorter
    // than room.
    page.end = atoms[lastBreak].bottom;
    pages_.push_back(page);
    i = lastBreak + 1;
  }
  // An empty document still has one page.
  if (pages_.empty()) pages_.push_back({0, height});
}

void ReportTemplate::paintPage(QPainter* painter, int page) {
  if (!doc_ || page < 0 || page >= static_cast<int>(pages_.size())) return;
  const PageSlice& slice = pages_[static_cast<size_t>(page)];
  auto paint = [&](double from, double to, double at) {
    painter->save();
    // A document position y is drawn at marginsPx_.top() + at + (y - from); the body call below
    // puts slice.start at the margin top plus the header height.
    painter->translate(marginsPx_.left(), marginsPx_.top() + at - from);
    const QRectF clip(0, from, pageSize_.width(), to - from);
    painter->setClipRect(clip);
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.clip = clip;
    // Text is drawn black whatever the palette says.
    ctx.palette.setColor(QPalette::Text, Qt::black);
    doc_->documentLayout()->draw(painter, ctx);
    painter->restore();
  };
  double at = 0;
  if (slice.headerTop >= 0) {
    paint(slice.headerTop - edge_, slice.headerBottom + edge_, -edge_);
    // The repeated header takes the top of the page and pushes the body down by its height.
    at = slice.headerBottom - slice.headerTop;
  }
  // The cut reaches past the border lines on both sides so that no row loses them.
  paint(slice.start - edge_, slice.end + edge_, at - edge_);
}

void LoadReportOrFail(ReportTemplate& report, const QString& baseName, const QString& object,
                      const QString& text) {
  // Fails both when the template is missing and when it lacks the object.
  if (!report.load(baseName) || !report.setText(object, text))
    FailWith(QStringLiteral("未加载打印模板"));
}
