/*
 * Writes any PagedDocument to a file. WritePdf lays out and paints every page into a 300 dpi PDF
 * through a QSaveFile; WritePng paints only the first page onto a white image the size of the
 * whole paper.
 */
#include "export/paged_document.h"

#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

bool WritePdf(PagedDocument& document, const QString& path, QString* error) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    if (error) *error = file.errorString();
    return false;
  }
  {
    // The braces end the painter and writer before commit() runs.
    QPdfWriter writer(&file);
    writer.setResolution(300);
    writer.setCreator(QStringLiteral("儿童营养分析"));
    QPageLayout layout = document.pageLayout();
    // The PDF page has no margins, so the painter's origin is the paper corner that paintPage()
    // expects; the document places its own margins.
    writer.setPageLayout(QPageLayout(layout.pageSize(), layout.orientation(), QMarginsF(0, 0, 0, 0)));
    const int pages = document.layout(&writer);
    QPainter painter;
    if (!painter.begin(&writer)) {
      // cancelWriting() leaves any earlier file at the path as it was.
      file.cancelWriting();
      if (error) *error = QStringLiteral("无法生成PDF文件");
      return false;
    }
    for (int p = 0; p < pages; ++p) {
      if (p > 0) writer.newPage();
      painter.save();
      document.paintPage(&painter, p);
      painter.restore();
    }
    painter.end();
  }
  if (!file.commit()) {
    if (error) *error = file.errorString();
    return false;
  }
  return true;
}

bool WritePng(PagedDocument& document, const QString& path, int dpi, QString* error) {
  const QPageLayout layout = document.pageLayout();
  const QSize size = layout.fullRectPixels(dpi).size();
  QImage image(size, QImage::Format_RGB32);
  // Setting dots per metre makes the image report the chosen dpi to layout(); 150 dpi is 5906 dots
  // per metre.
  image.setDotsPerMeterX(qRound(dpi / 0.0254));
  image.setDotsPerMeterY(qRound(dpi / 0.0254));
  image.fill(Qt::white);
  if (document.layout(&image) < 1) {
    if (error) *error = QStringLiteral("没有可保存的页面");
    return false;
  }
  {
    QPainter painter(&image);
    document.paintPage(&painter, 0);
  }
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
    if (error) *error = file.errorString();
    return false;
  }
  return true;
}
