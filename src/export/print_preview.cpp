/*
 * Shows a PagedDocument one page at a time in a scroll area. The window lays the document out
 * against its PreviewPage widget, PreviewPage paints the current page scaled by scale_, and the
 * toolbar turns pages, changes the zoom, prints, sets up the page or saves a PDF. Printing and
 * saving lay the document out again for their own device, so each is followed by relayout() to
 * restore the screen layout the preview paints from. ShowPrintPreview passes the document to a
 * test hook instead when one is set.
 */
#include "export/print_preview.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>

#include "data/file_written.h"
#include "data/messages.h"
#include "data/user_action.h"

namespace {
// A function-local static gives one hook for the whole program, empty until a test sets it.
std::function<void(std::shared_ptr<PagedDocument>, const QString&)>& PreviewHook() {
  static std::function<void(std::shared_ptr<PagedDocument>, const QString&)> hook;
  return hook;
}
}  // namespace

// The paper of the current page, drawn at the chosen zoom.
class PreviewPage : public QWidget {
 public:
  explicit PreviewPage(PrintPreviewWindow* window) : window_(window) {
    setAttribute(Qt::WA_OpaquePaintEvent);
  }
  // The whole paper in this widget's pixels at 100% zoom; A4 at 96 dpi is about 794 × 1123.
  QSizeF paperPixels() const {
    const QRectF mm = window_->document_->pageLayout().fullRect(QPageLayout::Millimeter);
    return QSizeF(mm.width() * logicalDpiX() / 25.4, mm.height() * logicalDpiY() / 25.4);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), palette().dark());
    const QSizeF paper = paperPixels() * window_->scale_;
    // The sheet is centred horizontally, 10 px below the top, with a black shadow 3 px down and to
    // the right.
    const QRectF sheet((width() - paper.width()) / 2, 10, paper.width(), paper.height());
    p.fillRect(sheet.translated(3, 3), Qt::black);
    p.fillRect(sheet, Qt::white);
    if (window_->pageCount_ == 0) return;
    p.translate(sheet.topLeft());
    // After translate and scale, one unit is one widget pixel, the unit layout(pageWidget_) used;
    // the clip hides anything beyond the paper.
    p.scale(window_->scale_, window_->scale_);
    p.setClipRect(QRectF(QPointF(0, 0), paperPixels()));
    window_->document_->paintPage(&p, window_->page_);
  }

 private:
  PrintPreviewWindow* window_;
};

// The constructor selects the last choice. applyZoom() reads the percentage choices by stripping
// the %.
QStringList PrintPreviewWindow::ZoomChoices() {
  return {QStringLiteral("500%"), QStringLiteral("200%"), QStringLiteral("150%"),
          QStringLiteral("100%"), QStringLiteral("75%"),  QStringLiteral("50%"),
          QStringLiteral("25%"),  QStringLiteral("10%"),  QStringLiteral("页宽度"),
          QStringLiteral("整个页面")};
}

PrintPreviewWindow::PrintPreviewWindow(std::shared_ptr<PagedDocument> document,
                                       const PreviewOptions& options, QWidget* parent)
    : QMainWindow(parent, Qt::Window), document_(std::move(document)), options_(options) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowModality(Qt::ApplicationModal);
  setWindowTitle(options_.caption);
  resize(900, 700);

  QToolBar* bar = addToolBar(QStringLiteral("预览"));
  bar->setMovable(false);
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  print_ = bar->addAction(QStringLiteral("打印"));
  setUp_ = bar->addAction(options_.setUp ? QStringLiteral("打印设置") : QStringLiteral("页面设置"));
  QAction* pdf = bar->addAction(QStringLiteral("保存为PDF"));
  bar->addSeparator();
  bar->addWidget(new QLabel(QStringLiteral(" 缩放 "), bar));
  zoom_ = new QComboBox(bar);
  zoom_->addItems(ZoomChoices());
  zoom_->setCurrentIndex(zoom_->count() - 1);
  zoom_->setToolTip(QStringLiteral("缩放"));
  bar->addWidget(zoom_);
  bar->addSeparator();
  prior_ = bar->addAction(QStringLiteral("上一页"));
  next_ = bar->addAction(QStringLiteral("下一页"));
  QAction* stop = bar->addAction(QStringLiteral("停止"));
  QAction* close = bar->addAction(QStringLiteral("关闭"));
  stop->setEnabled(false);  // pages are laid out at once; there is nothing to stop

  scroll_ = new QScrollArea(this);
  scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  scroll_->setBackgroundRole(QPalette::Dark);
  pageWidget_ = new PreviewPage(this);
  scroll_->setWidget(pageWidget_);
  setCentralWidget(scroll_);
  // Viewport resizes reach eventFilter(), which refits the page-width and whole-page zooms.
  scroll_->viewport()->installEventFilter(this);
  status_ = new QLabel(this);
  statusBar()->addWidget(status_);

  connectAction(print_, &QAction::triggered, this, &PrintPreviewWindow::printAll);
  connectAction(setUp_, &QAction::triggered, this, &PrintPreviewWindow::pageSetUp);
  connectAction(pdf, &QAction::triggered, this, &PrintPreviewWindow::saveAsPdf);
  connect(prior_, &QAction::triggered, this, [this] { previousPage(); });
  connect(next_, &QAction::triggered, this, [this] { nextPage(); });
  connect(close, &QAction::triggered, this, &QWidget::close);
  connect(zoom_, &QComboBox::currentIndexChanged, this, [this] { applyZoom(); });
  relayout();
}

PrintPreviewWindow::~PrintPreviewWindow() = default;

QString PrintPreviewWindow::statusText() const {
  // An empty document reads as page 0 of 0.
  return QStringLiteral("第 %1 页 / 共 %2 页").arg(pageCount_ == 0 ? 0 : page_ + 1).arg(pageCount_);
}

void PrintPreviewWindow::relayout() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Laid out against the preview widget, so sizes are in screen pixels.
  pageCount_ = document_->layout(pageWidget_);
  QApplication::restoreOverrideCursor();
  // The current page is kept where it can be: on page 5 (0-based) with 3 pages left, it moves to
  // page 2.
  setPage(std::min(page_, std::max(0, pageCount_ - 1)));
  applyZoom();
}

void PrintPreviewWindow::setPage(int page) {
  // With no pages page_ stays as it is, and both arrows end up disabled.
  if (pageCount_ > 0) page_ = std::clamp(page, 0, pageCount_ - 1);
  prior_->setEnabled(page_ > 0);
  next_->setEnabled(page_ < pageCount_ - 1);
  status_->setText(statusText());
  pageWidget_->update();
}

bool PrintPreviewWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == scroll_->viewport() && event->type() == QEvent::Resize) {
    const QString choice = zoom_->currentText();
    if (choice == QStringLiteral("页宽度") || choice == QStringLiteral("整个页面")) applyZoom();
  }
  return QMainWindow::eventFilter(watched, event);
}

void PrintPreviewWindow::applyZoom() {
  const QSizeF paper = static_cast<PreviewPage*>(pageWidget_)->paperPixels();
  const QString choice = zoom_->currentText();
  // 24 px of the viewport are left unused each way. Example for page width: a 900 px viewport
  // gives 876 / 794 ≈ 1.10.
  const QSize room = scroll_->viewport()->size() - QSize(24, 24);
  if (choice == QStringLiteral("页宽度")) {
    scale_ = room.width() / paper.width();
  } else if (choice == QStringLiteral("整个页面")) {
    scale_ = std::min(room.width() / paper.width(), room.height() / paper.height());
  } else {
    // "75%" gives 0.75; text that does not parse gives 0.
    scale_ = QString(choice).remove('%').toDouble() / 100.0;
  }
  // Too small a factor falls back to 10%.
  if (scale_ <= 0.01) scale_ = 0.1;
  // The widget is at least as wide as the room, so the sheet can be centred, with 20 px added
  // around the scaled paper.
  pageWidget_->resize(std::max<int>(room.width(), int(paper.width() * scale_) + 20),
                      int(paper.height() * scale_) + 20);
  pageWidget_->update();
}

void PrintPreviewWindow::printAll() {
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageLayout(document_->pageLayout());
  QPrintDialog dialog(&printer, this);
  dialog.setWindowTitle(QStringLiteral("打印"));
  if (dialog.exec() != QDialog::Accepted) return;
  const bool ok = PrintDocument(*document_, printer);
  // PrintDocument() laid the pages out at printer resolution and may have changed the paper, so
  // the preview is laid out again.
  relayout();
  if (!ok) FailWith(QStringLiteral("无法连接打印机"));
  TellIfPrintedToFile(printer);
}

void PrintPreviewWindow::pageSetUp() {
  if (options_.setUp) {
    // A document's own set-up decides whether a new layout is needed.
    if (options_.setUp(this)) relayout();
    return;
  }
  QPrinter printer;
  printer.setPageLayout(document_->pageLayout());
  QPageSetupDialog dialog(&printer, this);
  if (dialog.exec() != QDialog::Accepted) return;
  document_->setPageLayout(printer.pageLayout());
  relayout();
}

bool PrintPreviewWindow::savePdf(const QString& path) {
  QString error;
  const bool ok = WritePdf(*document_, path, &error);
  relayout();
  if (!ok) ShowWarning(QStringLiteral("保存PDF文件失败：%1").arg(error));
  return ok;
}

void PrintPreviewWindow::saveAsPdf() {
  const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("保存为PDF"), QString(),
                                                    QStringLiteral("PDF 文件 (*.pdf)"));
  if (path.isEmpty()) return;
  // "a" becomes "a.pdf", while "a.PDF" is kept as it is.
  const QString pdf = path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) ? path : path + QStringLiteral(".pdf");
  if (savePdf(pdf)) TellFileWritten(QStringLiteral("PDF 文件"), pdf, false);
}

bool PrintDocument(PagedDocument& document, QPrinter& printer) {
  QPageLayout layout = document.pageLayout();
  const QPageLayout chosen = printer.pageLayout();
  layout.setPageSize(chosen.pageSize());
  layout.setOrientation(chosen.orientation());
  document.setPageLayout(layout);
  // Full page puts the painter's origin at the paper corner, as paintPage() expects.
  printer.setFullPage(true);
  const int pages = document.layout(&printer);
  QPainter painter;
  // When painting cannot start, the document stays laid out for the printer until the caller lays
  // it out again.
  if (!painter.begin(&printer)) return false;
  for (int p = 0; p < pages; ++p) {
    if (p > 0) printer.newPage();
    painter.save();
    document.paintPage(&painter, p);
    painter.restore();
  }
  painter.end();
  return true;
}

PrintPreviewWindow* ShowPrintPreview(std::shared_ptr<PagedDocument> document,
                                     const PreviewOptions& options, QWidget* parent) {
  // With a hook set, no window is made and nullptr is returned.
  if (PreviewHook()) {
    PreviewHook()(std::move(document), options.caption);
    return nullptr;
  }
  auto* window = new PrintPreviewWindow(std::move(document), options, parent);
  // The window deletes itself when closed, so the returned pointer is good only while it is open.
  window->showMaximized();
  // relayout() runs again after showing, so the zoom is fitted to the shown viewport.
  window->relayout();
  return window;
}

void SetPreviewHookForTests(std::function<void(std::shared_ptr<PagedDocument>, const QString&)> hook) {
  PreviewHook() = std::move(hook);
}

void TellIfPrintedToFile(const QPrinter& printer) {
  // Only a PDF printer with a file name counts; other output is not reported.
  if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
    TellFileWritten(QStringLiteral("PDF 文件"), printer.outputFileName(), false);
}
