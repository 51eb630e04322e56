#pragma once
#include <QMainWindow>
#include <functional>
#include <memory>

#include "export/paged_document.h"

class QComboBox;
class QLabel;
class QScrollArea;
class QAction;
class QPrinter;

struct PreviewOptions {
  QString caption = QStringLiteral("打印预览");
  // Replaces the page set-up with a set-up of the document's own (the grid printer's
  // "打印设置"); returns true when the pages must be laid out again.
  std::function<bool(QWidget* parent)> setUp;
};

// The print preview: one page at a time with zoom, page turning, printing through the
// system's printer dialog, page set-up and saving as PDF. Opens maximised and modal,
// without blocking the caller; it deletes itself when closed.
class PrintPreviewWindow : public QMainWindow {
  Q_OBJECT
 public:
  PrintPreviewWindow(std::shared_ptr<PagedDocument> document, const PreviewOptions& options,
                     QWidget* parent = nullptr);
  ~PrintPreviewWindow() override;

  static QStringList ZoomChoices();
  int pageCount() const { return pageCount_; }
  int currentPage() const { return page_; }  // 0-based
  QString statusText() const;
  QComboBox* zoomBox() const { return zoom_; }
  PagedDocument& document() const { return *document_; }

  void setPage(int page);
  void nextPage() { setPage(page_ + 1); }
  void previousPage() { setPage(page_ - 1); }
  // Lays the pages out again (after a set-up change).
  void relayout();
  bool savePdf(const QString& path);

  QAction* setUpAction() const { return setUp_; }

 protected:
  // "页宽度" and "整个页面" follow the size of the page area (the window is maximised
  // after it is shown, and the user may resize it).
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void printAll();
  void pageSetUp();
  void saveAsPdf();
  void applyZoom();
  friend class PreviewPage;

  std::shared_ptr<PagedDocument> document_;
  PreviewOptions options_;
  QScrollArea* scroll_;
  QWidget* pageWidget_;
  QComboBox* zoom_;
  QLabel* status_;
  QAction* print_;
  QAction* setUp_;
  QAction* prior_;
  QAction* next_;
  int page_ = 0;
  int pageCount_ = 0;
  double scale_ = 1.0;
};

// Prints every page on a printer the user has set up. The document takes the printer's
// paper size and orientation (keeping its own margins), so that nothing is cut off when
// another paper was chosen in the printer dialog. False when the printer cannot be used.
bool PrintDocument(PagedDocument& document, QPrinter& printer);

// After printing through the print dialog: when its printer was a file (打印到文件), where
// that file went, with its folder offered, as after every other file written.
void TellIfPrintedToFile(const QPrinter& printer);

// Opens the preview (or hands the document to the test hook when one is set).
PrintPreviewWindow* ShowPrintPreview(std::shared_ptr<PagedDocument> document,
                                     const PreviewOptions& options = {}, QWidget* parent = nullptr);
// Tests: receive the document instead of a window; an empty function restores windows.
void SetPreviewHookForTests(
    std::function<void(std::shared_ptr<PagedDocument> document, const QString& caption)> hook);
