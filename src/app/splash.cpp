/*
 * A fixed-size frameless splash, centred on the primary screen's free area and painted as a
 * picture inside a one-pixel highlight border, with a credit line at the lower right.
 */
#include "app/splash.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "widgets/pictures.h"

SplashWindow::SplashWindow(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
  setFixedSize(446, 290);
  if (QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
}

void SplashWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The picture is inset by one pixel on each side so the border drawn after it stays visible.
  p.drawPixmap(rect().adjusted(1, 1, -1, -1), SplashPicture(size() - QSize(2, 2)));
  p.setPen(palette().color(QPalette::Active, QPalette::Highlight));
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  p.setPen(QColor(60, 60, 60));
  QFont f(QStringLiteral("宋体"));
  f.setPixelSize(12);
  p.setFont(f);
  p.drawText(rect().adjusted(0, 0, -8, -8), Qt::AlignRight | Qt::AlignBottom, QStringLiteral("青禾软件 制作"));
}
