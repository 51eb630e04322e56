/*
 * Lays a text grid out on pages and paints it. layout() turns the screen column widths and the
 * settings' fonts into pixels of the given device, splits the columns into slices that fit the
 * page width, splits each slice's rows into pages, and keeps all of it in members that
 * paintPage(), pageColumns() and pageRows() then read. layout() must run on a device before those
 * calls, and it must run again after columns, cells or settings change. Page numbers run through
 * every row page of the first column slice, then those of the next slice. Header and footer texts
 * are cut into lines by Lines(), and the part with the most lines sets their height.
 */
#include "export/grid_printer.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numeric>

// Cells use 宋体 at 9 points. The header font is given in pixels (19 px, bold), and ForDevice
// prefers a pixel size over a point size.
GridPrintSettings::GridPrintSettings()
    : printFont(QStringLiteral("宋体"), 9),
      headerFont(QStringLiteral("宋体")),
      page(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(2, 2, 2, 2), QPageLayout::Millimeter) {
  headerFont.setPixelSize(19);
  headerFont.setBold(true);
}

// Through Lines() this gives three lines with the date on the middle one, so a header part holding
// it is three header lines tall.
QString PrintDateHeader(const QDateTime& now) {
  return QStringLiteral("\r打印日期  ") + now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
         QStringLiteral("\r\r");
}

GridPrinter::GridPrinter() = default;

QPageLayout GridPrinter::pageLayout() const {
  // Margins always come from marginsMm, whatever margins the stored layout carries.
  QPageLayout l = settings_.page;
  l.setUnits(QPageLayout::Millimeter);
  l.setMargins(settings_.marginsMm);
  return l;
}

void GridPrinter::setPageLayout(const QPageLayout& layout) {
  // A margin chosen in a page dialog is replaced by marginsMm straight away.
  settings_.page = layout;
  settings_.page.setUnits(QPageLayout::Millimeter);
  settings_.page.setMargins(settings_.marginsMm);
}

QStringList GridPrinter::Lines(const QString& text) {
  // An empty part has no lines and adds no height to the header or footer.
  if (text.isEmpty()) return {};
  QString t = text;
  // CRLF is folded first so that it counts as one break, not two.
  t.replace(QLatin1String("\r\n"), QLatin1String("\r"));
  t.replace(QLatin1Char('\n'), QLatin1Char('\r'));
  QStringList lines = t.split(QLatin1Char('\r'));
  // "\r a \r\r" has lines "", "a", "" (the last break ends the third line).
  if (lines.size() > 1 && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

namespace {
QFont ForDevice(QFont f, double dpi, double scale = 1.0) {
  // Sizes are given for a 96 dpi screen; pixels on the device follow its resolution.
  const double px = f.pixelSize() > 0 ? f.pixelSize() : f.pointSizeF() * 96.0 / 72.0;
  // Example: 9 pt is 12 px on screen; at 300 dpi that is 37.5, rounded to 38 px, and never below 1
  // px.
  f.setPixelSize(std::max(1, static_cast<int>(std::lround(px * dpi / 96.0 * scale))));
  return f;
}
}  // namespace

int GridPrinter::layout(QPaintDevice* device) {
  dpi_ = device->logicalDpiY();
  const double dpmm = dpi_ / 25.4;
  const QRectF paper = settings_.page.fullRect(QPageLayout::Millimeter);
  const QMarginsF m = settings_.marginsMm;
  // content_ is the paper minus marginsMm in device pixels. Example: A4 at 300 dpi gives 206 mm ×
  // 11.81 ≈ 2433 px of width.
  content_ = QRectF(m.left() * dpmm, m.top() * dpmm, (paper.width() - m.left() - m.right()) * dpmm,
                    (paper.height() - m.top() - m.bottom()) * dpmm);

  const double toDev = dpi_ / 96.0;
  const int n = columns_.size();
  font_ = ForDevice(settings_.printFont, dpi_);
  QFontMetricsF fm(font_, device);
  const double pad = 2 * toDev;
  std::vector<double> widths(static_cast<size_t>(n));
  for (int c = 0; c < n; ++c) {
    // Screen widths scale with the device, so 64 px becomes 200 px at 300 dpi.
    double w = columns_[c].widthPx * toDev;
    if (settings_.optimalColumnWidths) {
      // Measured widths ignore widthPx and take the widest of the title and the cells, plus both
      // paddings and 2 device pixels.
      w = fm.horizontalAdvance(columns_[c].title);
      for (const QStringList& row : cells_) w = std::max(w, fm.horizontalAdvance(row.value(c)));
      w += 2 * pad + 2;
    }
    widths[static_cast<size_t>(c)] = w;
  }
  double scale = 1.0;
  const double total = std::accumulate(widths.begin(), widths.end(), 0.0);
  // Fitting only ever shrinks. Example: columns totalling 3000 px on 2433 px of content give f ≈
  // 0.81.
  if (settings_.fitToPageWidth && total > content_.width() && total > 0) {
    const double f = content_.width() / total;
    for (double& w : widths) w *= f;
    // Without scaleWholeGrid only the widths shrink; the text keeps its size and wraps or is
    // clipped in the narrower cells.
    if (settings_.scaleWholeGrid) scale = f;
  }
  // The metrics are measured again with the smaller font, so the row heights and wrapping below
  // follow it.
  if (scale != 1.0) {
    font_ = ForDevice(settings_.printFont, dpi_, scale);
    fm = QFontMetricsF(font_, device);
  }
  widths_ = widths;
  titleFont_ = font_;
  titleFont_.setBold(true);
  // The header font is never scaled by fitting.
  headerFont_ = ForDevice(settings_.headerFont, dpi_);

  const QFontMetricsF hm(headerFont_, device);
  auto linesHeight = [&](const QString& a, const QString& b, const QString& c) {
    // A band is as tall as its longest part. Example: PrintDateHeader as the right part gives
    // three header lines.
    const qsizetype lines = std::max({Lines(a).size(), Lines(b).size(), Lines(c).size()});
    return lines * hm.lineSpacing();
  };
  headerHeight_ = linesHeight(headerLeft, headerCentre, headerRight);
  footerHeight_ = linesHeight(footerLeft, footerCentre, footerRight);
  const double lineHeight = fm.lineSpacing() + 2 * pad;
  titleHeight_ = QFontMetricsF(titleFont_, device).lineSpacing() + 2 * pad;

  // Columns side by side as far as the page is wide; the rest on further pages, each
  // led by the repeated columns when they leave room for the widest other column.
  const int repeat = std::clamp(repeatedColumns_, 0, n);
  double repeatWidth = 0, widestOther = 0;
  for (int c = 0; c < n; ++c) {
    const double w = widths_[static_cast<size_t>(c)];
    if (c < repeat)
      repeatWidth += w;
    else
      widestOther = std::max(widestOther, w);
  }
  // Repeating is off when every column is repeated, when none is, or when the repeated columns
  // plus the widest other column exceed the page (with 0.5 px of slack).
  const bool repeating = repeat > 0 && repeat < n && repeatWidth + widestOther <= content_.width() + 0.5;
  slices_.clear();
  QList<int> slice;
  double used = 0;
  int own = 0;  // columns of this page beyond the repeated ones
  for (int c = 0; c < n; ++c) {
    const double w = widths_[static_cast<size_t>(c)];
    // A column starts a new page only when this page already has a column of its own, so a column
    // wider than the page still gets a page. Example: widths 100, 300, 300, 300, one repeated
    // column and 700 px of content give the pages [0,1,2] and [0,3].
    if (own > 0 && used + w > content_.width() + 0.5) {
      slices_.append(slice);
      slice.clear();
      used = 0;
      own = 0;
      if (repeating) {
        for (int r = 0; r < repeat; ++r) slice.append(r);
        used = repeatWidth;
      }
    }
    slice.append(c);
    used += w;
    ++own;
  }
  // With no columns an empty slice is still added, so layout yields at least one page.
  if (!slice.isEmpty() || slices_.isEmpty()) slices_.append(slice);

  // Heights are kept per slice because wrapping depends on which columns share a row.
  rowHeights_.assign(static_cast<size_t>(slices_.size()), {});
  pages_.clear();
  // room is the height left for rows once the header, footer and title row are placed.
  const double room = content_.height() - headerHeight_ - footerHeight_ - titleHeight_;
  for (int s = 0; s < slices_.size(); ++s) {
    auto& heights = rowHeights_[static_cast<size_t>(s)];
    heights.resize(static_cast<size_t>(cells_.size()), lineHeight);
    if (settings_.stretchLongLines) {
      for (int r = 0; r < cells_.size(); ++r) {
        double h = lineHeight;
        for (int c : slices_[s]) {
          const double w = std::max(1.0, widths_[static_cast<size_t>(c)] - 2 * pad);
          // A very tall box leaves the height unbounded, and TextWrapAnywhere lets text without
          // blanks break between characters.
          const QRectF b = fm.boundingRect(QRectF(0, 0, w, 1e6), Qt::TextWordWrap | Qt::TextWrapAnywhere,
                                           cells_[r].value(c));
          h = std::max(h, b.height() + 2 * pad);
        }
        // A row is capped at one page of rows, but it is never below one line, even when room is
        // smaller.
        heights[static_cast<size_t>(r)] = std::min(h, std::max(lineHeight, room));
      }
    }
    if (cells_.isEmpty()) {
      // With no rows each slice gets one page with lastRow -1; pageRows() reports that page as
      // -1,-1 and paintPage() draws only its title row.
      pages_.push_back({s, 0, -1});
      continue;
    }
    int first = 0;
    double y = 0;
    for (int r = 0; r < cells_.size(); ++r) {
      const double h = heights[static_cast<size_t>(r)];
      // r > first puts at least one row on every page, even a row taller than room.
      if (r > first && y + h > room) {
        pages_.push_back({s, first, r - 1});
        first = r;
        y = 0;
      }
      y += h;
    }
    // The last run of rows closes the slice; the next slice's pages follow it.
    pages_.push_back({s, first, static_cast<int>(cells_.size()) - 1});
  }
  return static_cast<int>(pages_.size());
}

QList<int> GridPrinter::pageColumns(int page) const {
  // A page outside the laid-out range has no columns.
  if (page < 0 || page >= static_cast<int>(pages_.size())) return {};
  return slices_[pages_[static_cast<size_t>(page)].slice];
}

QPair<int, int> GridPrinter::pageRows(int page) const {
  if (page < 0 || page >= static_cast<int>(pages_.size())) return {-1, -1};
  const Page& p = pages_[static_cast<size_t>(page)];
  return p.lastRow < p.firstRow ? QPair<int, int>{-1, -1} : QPair<int, int>{p.firstRow, p.lastRow};
}

void GridPrinter::paintPage(QPainter* painter, int page) {
  if (page < 0 || page >= static_cast<int>(pages_.size())) return;
  const Page& p = pages_[static_cast<size_t>(page)];
  const double toDev = dpi_ / 96.0;
  const double pad = 2 * toDev;
  painter->save();
  QPen pen(Qt::black);
  // The line width is 0.75 screen pixels scaled to the device, and at least one device pixel.
  pen.setWidthF(std::max(1.0, toDev * 0.75));
  painter->setPen(pen);

  // Page header and footer: left, centre and right parts, line by line.
  auto drawParts = [&](double top, const QString& l, const QString& c, const QString& r) {
    painter->setFont(headerFont_);
    // The three parts share one band, each line in its own full-width rectangle aligned left,
    // centred or right.
    const double lh = QFontMetricsF(headerFont_, painter->device()).lineSpacing();
    const std::pair<QString, Qt::Alignment> parts[] = {
        {l, Qt::AlignLeft}, {c, Qt::AlignHCenter}, {r, Qt::AlignRight}};
    for (const auto& [text, align] : parts) {
      const QStringList lines = Lines(text);
      for (int i = 0; i < lines.size(); ++i)
        painter->drawText(QRectF(content_.left(), top + i * lh, content_.width(), lh),
                          align | Qt::AlignVCenter, lines[i]);
    }
  };
  drawParts(content_.top(), headerLeft, headerCentre, headerRight);
  // The footer band ends at the bottom of the content area.
  drawParts(content_.bottom() - footerHeight_, footerLeft, footerCentre, footerRight);

  const QList<int>& cols = slices_[p.slice];
  double y = content_.top() + headerHeight_;
  double x = content_.left();
  painter->setFont(titleFont_);
  for (int c : cols) {
    const QRectF cell(x, y, widths_[static_cast<size_t>(c)], titleHeight_);
    // The title cells are filled grey only when colour is set.
    if (settings_.colour) painter->fillRect(cell, QColor(0xD4, 0xD0, 0xC8));
    painter->drawRect(cell);
    painter->drawText(cell.adjusted(pad, 0, -pad, 0), Qt::AlignCenter, columns_[c].title);
    x += widths_[static_cast<size_t>(c)];
  }
  y += titleHeight_;
  painter->setFont(font_);
  const auto& heights = rowHeights_[static_cast<size_t>(p.slice)];
  // r < cells_.size() stops early if the cells were replaced after layout().
  for (int r = p.firstRow; r <= p.lastRow && r < cells_.size(); ++r) {
    const double h = heights[static_cast<size_t>(r)];
    x = content_.left();
    for (int c : cols) {
      const QRectF cell(x, y, widths_[static_cast<size_t>(c)], h);
      // Shading goes by the row's index in the grid, so a row keeps its shade on every page.
      if (settings_.colour && r % 2 == 1) painter->fillRect(cell, QColor(0xF4, 0xF7, 0xFF));
      painter->drawRect(cell);
      int flags = static_cast<int>(columns_[c].align);
      // Wrapping is used only with stretchLongLines, which matches the heights measured in
      // layout().
      if (settings_.stretchLongLines) flags |= Qt::TextWordWrap | Qt::TextWrapAnywhere;
      painter->save();
      // Each cell clips its own text so that overflow stays out of its neighbours, and restore()
      // drops the clip before the next cell.
      painter->setClipRect(cell);
      painter->drawText(cell.adjusted(pad, pad, -pad, -pad), flags, cells_[r].value(c));
      painter->restore();
      x += widths_[static_cast<size_t>(c)];
    }
    y += h;
  }
  painter->restore();
}
