/*
 * Paints the program's pictures at run time with QPainter: a vertical gradient background, a
 * sprout-in-a-bowl motif scaled into a given rectangle and, for the splash and main pictures,
 * title text beside or above it. Each call builds a new pixmap at the size asked for. Tree icons
 * are 16×16 pixmaps chosen by index.
 */
#include "widgets/pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {
void drawSprout(QPainter& p, const QRectF& r) {
  // save/restore keep the antialiasing, pens and brushes set here off the caller's painter, which
  // goes on to draw text afterwards.
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // Every offset is a fraction of the shorter side around the centre, so the motif stays square
  // and centred in any rectangle. In 200×100, s is 100 and the bowl spans 76 px.
  const qreal s = std::min(r.width(), r.height());
  const QPointF c = r.center();
  // Bowl.
  QPainterPath bowl;
  bowl.moveTo(c.x() - s * 0.38, c.y() + s * 0.05);
  bowl.cubicTo(c.x() - s * 0.36, c.y() + s * 0.42, c.x() + s * 0.36, c.y() + s * 0.42, c.x() + s * 0.38,
               c.y() + s * 0.05);
  bowl.closeSubpath();
  p.setPen(QPen(QColor(180, 90, 40), s * 0.02));
  p.setBrush(QColor(250, 200, 120));
  p.drawPath(bowl);
  // Stem and two leaves.
  p.setPen(QPen(QColor(40, 120, 50), s * 0.03, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(c.x(), c.y() + s * 0.05), QPointF(c.x(), c.y() - s * 0.25));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(90, 180, 70));
  QPainterPath left;
  left.moveTo(c.x(), c.y() - s * 0.15);
  left.cubicTo(c.x() - s * 0.10, c.y() - s * 0.40, c.x() - s * 0.35, c.y() - s * 0.30, c.x() - s * 0.32,
               c.y() - s * 0.22);
  left.cubicTo(c.x() - s * 0.25, c.y() - s * 0.10, c.x() - s * 0.08, c.y() - s * 0.10, c.x(), c.y() - s * 0.15);
  p.drawPath(left);
  QPainterPath right;
  right.moveTo(c.x(), c.y() - s * 0.22);
  right.cubicTo(c.x() + s * 0.10, c.y() - s * 0.48, c.x() + s * 0.35, c.y() - s * 0.42, c.x() + s * 0.34,
                c.y() - s * 0.33);
  right.cubicTo(c.x() + s * 0.26, c.y() - s * 0.18, c.x() + s * 0.08, c.y() - s * 0.17, c.x(), c.y() - s * 0.22);
  p.drawPath(right);
  p.restore();
}

QPixmap background(QSize size, QColor top, QColor bottom) {
  // The gradient fill covers the whole pixmap, so no earlier content shows.
  QPixmap pm(size);
  QPainter p(&pm);
  QLinearGradient g(0, 0, 0, size.height());
  g.setColorAt(0, top);
  g.setColorAt(1, bottom);
  p.fillRect(pm.rect(), g);
  return pm;
}
}  // namespace

QPixmap LoginPicture(QSize size) {
  QPixmap pm = background(size, QColor(230, 245, 225), QColor(190, 225, 180));
  QPainter p(&pm);
  drawSprout(p, QRectF(QPointF(0, 0), size));
  return pm;
}

QPixmap SplashPicture(QSize size) {
  QPixmap pm = background(size, QColor(235, 248, 230), QColor(160, 210, 150));
  QPainter p(&pm);
  // The motif sits in a square of 0.7 of the height near the left edge. This leaves the part from
  // 0.38 of the width onward for the two lines of text.
  drawSprout(p, QRectF(size.width() * 0.05, size.height() * 0.1, size.height() * 0.7, size.height() * 0.7));
  p.setPen(QColor(30, 90, 40));
  QFont f(QStringLiteral("宋体"));
  f.setPixelSize(24);
  f.setBold(true);
  p.setFont(f);
  p.drawText(QRectF(size.width() * 0.38, size.height() * 0.25, size.width() * 0.6, 40), Qt::AlignLeft,
             QStringLiteral("膳食营养分析系统"));
  f.setPixelSize(14);
  f.setBold(false);
  p.setFont(f);
  p.drawText(QRectF(size.width() * 0.38, size.height() * 0.42, size.width() * 0.6, 24), Qt::AlignLeft,
             QStringLiteral("正在打开数据库，请稍候……"));
  return pm;
}

QPixmap MainPicture(QSize size) {
  QPixmap pm = background(size, QColor(245, 252, 240), QColor(200, 232, 190));
  QPainter p(&pm);
  const qreal h = size.height();
  // The motif's square is 0.6 of the height, centred horizontally and starting below the title
  // band at the top.
  drawSprout(p, QRectF(size.width() * 0.5 - h * 0.3, h * 0.18, h * 0.6, h * 0.6));
  p.setPen(QColor(30, 90, 40));
  QFont f(QStringLiteral("宋体"));
  // The title grows with the height but never goes below 16 px: 480 px high gives 30 px, and 200
  // px high gives 16.
  f.setPixelSize(std::max(16, int(h / 16)));
  f.setBold(true);
  p.setFont(f);
  p.drawText(QRectF(0, h * 0.04, size.width(), h * 0.12), Qt::AlignCenter, QStringLiteral("青禾幼儿园膳食营养分析系统"));
  return pm;
}

// The about box reuses the login picture.
QPixmap AboutPicture(QSize size) { return LoginPicture(size); }

QIcon TreeImage(int index) {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  if (index == 1) {
    p.setPen(QColor(170, 120, 20));
    p.setBrush(QColor(250, 205, 90));
    p.drawRect(1, 4, 14, 10);
    p.drawRect(1, 2, 6, 3);
  } else if (index == 2) {
    p.setPen(QColor(60, 60, 60));
    p.setBrush(Qt::white);
    p.drawRect(3, 1, 10, 14);
    p.drawLine(5, 5, 11, 5);
    p.drawLine(5, 8, 11, 8);
    p.drawLine(5, 11, 9, 11);
  } else {
    p.setPen(Qt::NoPen);
    // Other indices get hues 47° apart, modulo 360: index 3 gives hue 141, and index 10 gives 110.
    p.setBrush(QColor::fromHsv((index * 47) % 360, 160, 200));
    p.drawEllipse(2, 2, 12, 12);
  }
  return QIcon(pm);
}
