#include "export/report_template.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFileInfo>
#include <QPaintDevice>
#include <QPainter>
#include <QRegularExpression>
#include <QTextDocument>
#include <QUrl>

#include "data/messages.h"
#include "data/paths.h"
#include "export/value_format.h"

namespace {

// A text object shows its text as written: HTML would fold runs of blanks (and drop
// leading ones), so every blank but the last of a run, and a leading one, is kept as
// a non-breaking space; lines still wrap at the last blank.
QString Escape(const QString& text) {
  static const QRegularExpression foldedBlank(QStringLiteral("(?:^|(?<=\\n)) | (?= )"));
  QString out = text.toHtmlEscaped();
  out.replace(foldedBlank, QStringLiteral("&nbsp;"));
  out.replace(QLatin1String("\r\n"), QLatin1String("<br/>"));
  out.replace(QLatin1Char('\r'), QLatin1String("<br/>"));
  out.replace(QLatin1Char('\n'), QLatin1String("<br/>"));
  return out;
}

const QString kBandOpen = QStringLiteral("{{#band}}");
const QString kBandClose = QStringLiteral("{{/band}}");

}  // namespace

ReportTemplate::ReportTemplate()
    : pageLayout_(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                  QPageLayout::Millimeter) {}

ReportTemplate::~ReportTemplate() = default;

bool ReportTemplate::load(const QString& baseNameOrPath) {
  loaded_ = false;
  QString path = baseNameOrPath;
  if (!QFileInfo(path).isAbsolute()) {
    QString base = QFileInfo(baseNameOrPath).fileName();  // never leaves the folder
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
  fileName_ = path;
  return true;
}

QList<ReportTemplate::Piece> ReportTemplate::Parse(const QString& html, QStringList* names) {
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
    if (colon > 0) {
      p.format = name.mid(colon + 1).trimmed();
      name = name.left(colon).trimmed();
    }
    p.text = name;
    p.fallback = m.captured(2);
    pieces.append(p);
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
  const int open = html.indexOf(kBandOpen);
  const int close = open >= 0 ? html.indexOf(kBandClose, open) : -1;
  if (open >= 0 && close > open) {
    int start = open, end = close + kBandClose.size();
    // Inside a table row: the whole row repeats.
    const int trOpen = html.lastIndexOf(QRegularExpression(QStringLiteral("<tr[\\s>]"), QRegularExpression::CaseInsensitiveOption), open);
    const int trCloseBefore = html.lastIndexOf(QLatin1String("</tr"), open, Qt::CaseInsensitive);
    const int trCloseAfter = html.indexOf(QLatin1String("</tr>"), close, Qt::CaseInsensitive);
    if (trOpen >= 0 && trOpen > trCloseBefore && trCloseAfter >= 0) {
      start = trOpen;
      end = trCloseAfter + 5;
    }
    head = html.left(start);
    band = html.mid(start, end - start);
    band.remove(kBandOpen);
    band.remove(kBandClose);
    tail = html.mid(end);
    bandStart_ = start;
  }
  head_ = Parse(head, &objects_);
  tail_ = Parse(tail, &objects_);
  QStringList bandNames;
  band_ = Parse(band, &bandNames);
  for (const QList<Piece>* list : {&head_, &tail_})
    for (const Piece& p : *list)
      if (p.placeholder && !p.fallback.isEmpty() && !defaults_.contains(p.text)) defaults_.insert(p.text, p.fallback);
  loaded_ = true;
  doc_.reset();
  static const QRegularExpression landscape(
      QStringLiteral("<meta\\s+name=\"orientation\"\\s+content=\"landscape\""), QRegularExpression::CaseInsensitiveOption);
  pageLayout_.setOrientation(landscape.match(html).hasMatch() ? QPageLayout::Landscape : QPageLayout::Portrait);
}

bool ReportTemplate::hasObject(const QString& name) const { return loaded_ && objects_.contains(name); }

bool ReportTemplate::setText(const QString& name, const QString& text) {
  if (!hasObject(name)) return false;
  values_.insert(name, Escape(text));
  doc_.reset();
  return true;
}

QString ReportTemplate::text(const QString& name) const {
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
    values_.insert(name, QString());
  } else {
    const QString src = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString().toHtmlEscaped();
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
  doc_ = std::make_unique<QTextDocument>();
  doc_->documentLayout()->setPaintDevice(device);
  QFont font(QStringLiteral("宋体"));
  font.setPointSizeF(10.5);
  doc_->setDefaultFont(font);
  doc_->setHtml(renderHtml());
  const double dpmm = device->logicalDpiX() / 25.4;
  const double dpmmY = device->logicalDpiY() / 25.4;
  const QRectF paper = pageLayout_.fullRect(QPageLayout::Millimeter);
  const QMarginsF m = pageLayout_.margins(QPageLayout::Millimeter);
  marginsPx_ = QMarginsF(m.left() * dpmm, m.top() * dpmmY, m.right() * dpmm, m.bottom() * dpmmY);
  pageSize_ = QSizeF((paper.width() - m.left() - m.right()) * dpmm,
                     (paper.height() - m.top() - m.bottom()) * dpmmY);
  doc_->setPageSize(pageSize_);
  return doc_->pageCount();
}

void ReportTemplate::paintPage(QPainter* painter, int page) {
  if (!doc_) return;
  painter->save();
  painter->translate(marginsPx_.left(), marginsPx_.top() - page * pageSize_.height());
  const QRectF clip(0, page * pageSize_.height(), pageSize_.width(), pageSize_.height());
  painter->setClipRect(clip);
  QAbstractTextDocumentLayout::PaintContext ctx;
  ctx.clip = clip;
  ctx.palette.setColor(QPalette::Text, Qt::black);
  doc_->documentLayout()->draw(painter, ctx);
  painter->restore();
}

void LoadReportOrFail(ReportTemplate& report, const QString& baseName, const QString& object,
                      const QString& text) {
  if (!report.load(baseName) || !report.setText(object, text))
    FailWith(QStringLiteral("未加载打印模板"));
}
