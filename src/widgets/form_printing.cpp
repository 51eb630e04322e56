/*
 * Draws one pixmap on a single printer page, scaled to fit with its proportions kept.
 */
#include "widgets/form_printing.h"

#include <QPainter>
#include <QPixmap>
#include <QPrinter>

void PrintPixmapOnPage(QPrinter& printer, const QPixmap& shot) {
  QPainter painter(&printer);
  const QRect page = painter.viewport();
  QSize size = shot.size();
  size.scale(page.size(), Qt::KeepAspectRatio);
  painter.setViewport(page.x(), page.y(), size.width(), size.height());
  // With the viewport shrunk to the scaled size and the window set to the pixmap's own rectangle,
  // drawing at pixmap coordinates fills exactly that area.
  painter.setWindow(shot.rect());
  painter.drawPixmap(0, 0, shot);
}
