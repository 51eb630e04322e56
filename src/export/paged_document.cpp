#include "export/paged_document.h"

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
    QPdfWriter writer(&file);
    writer.setResolution(300);
    writer.setCreator(QStringLiteral("儿童营养分析"));
    QPageLayout layout = document.pageLayout();
    writer.setPageLayout(QPageLayout(layout.pageSize(), layout.orientation(), QMarginsF(0, 0, 0, 0)));
    const int pages = document.layout(&writer);
    QPainter painter;
    if (!painter.begin(&writer)) {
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
