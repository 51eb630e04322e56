#pragma once
#include <QPageLayout>
#include <QString>

class QPainter;
class QPaintDevice;

// Something printed page by page: a filled report or a grid. The preview, the printer
// and the PDF writer all draw it through this interface.
class PagedDocument {
 public:
  virtual ~PagedDocument() = default;
  virtual QPageLayout pageLayout() const = 0;
  virtual void setPageLayout(const QPageLayout& layout) = 0;
  // Lays the pages out for a device (fonts and sizes in its resolution); page count.
  virtual int layout(QPaintDevice* device) = 0;
  // Paints one laid-out page (0-based); the painter's origin is the paper's top-left
  // corner, one unit is one pixel of the device given to layout().
  virtual void paintPage(QPainter* painter, int page) = 0;
};

// Writes every page into a PDF. The file appears under its name only when complete.
bool WritePdf(PagedDocument& document, const QString& path, QString* error = nullptr);
// Writes the first page as a PNG picture at the given resolution (white paper).
bool WritePng(PagedDocument& document, const QString& path, int dpi = 150, QString* error = nullptr);
