/*
 * Tests for printing a DataGrid. PrintGrid hands its paged document and caption to a preview hook,
 * and the tests capture them there. The tests then lay the document out on a device and check
 * which columns and rows fall on each page. They also write it to PDF and read the text back.
 * Further tests cover the setup dialog, the real preview window, printing through a QPrinter on
 * other paper, and frozen columns that repeat on every page.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QImage>
#include <QSet>
#include <QRegularExpression>

#include "data/clock.h"
#include "export/grid_print_setup_dialog.h"
#include "export/print_preview.h"
#include "export_test_support.h"
#include "support/window_test.h"
#include "widgets/data_grid.h"
#include "widgets/data_grid_print.h"

namespace {

// Fixture whose print() captures the document instead of opening a preview window. It also keeps a
// temporary folder for the PDFs that are written.
class GridPrintTest : public WindowTest {
 protected:
  // The document the preview would show, with the caption.
  std::shared_ptr<GridPrinter> print(const DataGrid& grid) {
    std::shared_ptr<PagedDocument> doc;
    // The hook must be installed before PrintGrid runs. doc stays null unless the hook is called
    // during that call.
    SetPreviewHookForTests([&](std::shared_ptr<PagedDocument> d, const QString& c) {
      doc = std::move(d);
      caption_ = c;
    });
    PrintGrid(&grid, "食物信息");
    // This yields null when the document is not a GridPrinter, which is why callers ASSERT_TRUE on
    // the result.
    return std::dynamic_pointer_cast<GridPrinter>(doc);
  }
  // The folder is removed together with the fixture, so every test writes into a fresh, empty
  // place.
  QTemporaryDir dir_;
  QString caption_;
};

// Fills the grid with three fixed columns: id at 70 px, name at 120 px, and energy at 60 px,
// right-aligned with format "0.00". Each extra column is 80 px with format "0.0". Row r gets a
// 4-digit zero-padded id and an energy of r × 1.5. For example, r = 4 gives "0005", "菠菜5" and 6.0,
// which prints as "6.00".
void FillFoods(DataGrid& grid, int rows, int extraColumns) {
  QStringList names{"foodid", "foodname", "energy"};
  QList<GridColumn> cols{{"foodid", "食物编号", 70}, {"foodname", "食物名称", 120},
                         {"energy", "能量", 60, "0.00", false, Qt::AlignRight | Qt::AlignVCenter}};
  for (int c = 0; c < extraColumns; ++c) {
    names << QString("n%1").arg(c);
    cols.append({QString("n%1").arg(c), QString("营养素%1").arg(c), 80, "0.0"});
  }
  QList<QVariantList> values;
  for (int r = 0; r < rows; ++r) {
    QVariantList v{QString("%1").arg(r + 1, 4, 10, QChar('0')), QString("菠菜%1").arg(r + 1), r * 1.5};
    // Each extra column holds its own index as the value in every row.
    for (int c = 0; c < extraColumns; ++c) v << double(c);
    values << v;
  }
  grid.setColumns(cols);
  grid.setRows(MakeRows(names, values));
}

}  // namespace

TEST_F(GridPrintTest, HeaderCarriesTitleAndPrintDateWithTwoDigitHour) {
  // The hour is padded to two digits, so 9 becomes "09". The line is wrapped in carriage returns:
  // one before it and two after.
  EXPECT_EQ(PrintDateHeader(QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3))),
            "\r打印日期  2024-03-05 09:07:03\r\r");
  DataGrid grid;
  FillFoods(grid, 5, 0);
  auto printer = print(grid);
  ASSERT_TRUE(printer);
  EXPECT_EQ(caption_, "打印预览 - 青禾软件工作室报表制作");
  EXPECT_EQ(printer->headerCentre, "食物信息");
  EXPECT_EQ(printer->headerRight, "\r打印日期  2024-03-05 09:07:03\r\r");
  const auto& s = printer->settings();
  EXPECT_EQ(s.marginsMm, QMarginsF(2, 2, 2, 2));
  EXPECT_EQ(s.headerFont.pixelSize(), 19);
  EXPECT_TRUE(s.headerFont.bold());
  // Column widths are carried over from the grid's screen widths in pixels rather than being
  // rescaled.
  EXPECT_EQ(printer->columns()[1].widthPx, 120);  // screen widths

  const QString pdf = dir_.path() + "/grid.pdf";
  ASSERT_TRUE(WritePdf(*printer, pdf));
  const QString text = PdfText(pdf);
  EXPECT_TRUE(text.contains("食物信息"));
  // pdftotext gives the two blanks back as one.
  EXPECT_TRUE(text.contains(QRegularExpression("打印日期 +2024-03-05 09:07:03"))) << text.toStdString();
  EXPECT_TRUE(text.contains("食物名称"));
  EXPECT_TRUE(text.contains("菠菜5"));
  EXPECT_TRUE(text.contains("6.00"));
}

TEST_F(GridPrintTest, EmptyGridIsRefusedWithoutPreview) {
  DataGrid grid;
  FillFoods(grid, 0, 0);
  bool previewed = false;
  SetPreviewHookForTests([&](std::shared_ptr<PagedDocument>, const QString&) { previewed = true; });
  EXPECT_THROW(PrintGrid(&grid, "食物信息"), SilentAbort);
  EXPECT_EQ(sink.last(), "没有可导出的数据！");
  EXPECT_FALSE(previewed);
}

TEST_F(GridPrintTest, WideAndLongGridsContinueOnFurtherPages) {
  DataGrid grid;
  FillFoods(grid, 150, 26);  // 250 + 26 × 80 px: wider than an A4 page
  auto printer = print(grid);
  // Only the resolution of the image matters for layout. 3780 dots per metre × 0.0254 m per inch
  // gives about 96 dpi.
  QImage device(10, 10, QImage::Format_RGB32);
  device.setDotsPerMeterX(3780);
  device.setDotsPerMeterY(3780);
  const int pages = printer->layout(&device);
  QSet<int> columnsSeen;
  int rowsOnFirstSlice = 0;
  // Pages that contain column 0 make up the first slice of columns. Their inclusive row ranges
  // (first..second) must add up to all 150 rows.
  for (int p = 0; p < pages; ++p) {
    for (int c : printer->pageColumns(p)) columnsSeen.insert(c);
    if (printer->pageColumns(p).contains(0)) {
      const auto rows = printer->pageRows(p);
      rowsOnFirstSlice += rows.second - rows.first + 1;
    }
  }
  // The expected 29 is the 3 fixed columns plus the 26 extra ones.
  EXPECT_EQ(columnsSeen.size(), 29);
  EXPECT_EQ(rowsOnFirstSlice, 150);
  EXPECT_GE(pages, 6);

  // Fitting the whole grid to the page width leaves one slice of columns.
  GridPrintSetupDialog dialog(printer->settings());
  EXPECT_EQ(dialog.windowTitle(), "打印设置");
  // The whole-grid scaling choice stays disabled until fitting to the page width is checked.
  EXPECT_FALSE(dialog.scaleGrid()->isEnabled());
  dialog.fit()->setChecked(true);
  EXPECT_TRUE(dialog.scaleGrid()->isEnabled());
  dialog.top()->setValue(10);
  // OK writes the dialog's values back into the printer's settings, so the next layout() uses
  // them.
  dialog.okButton()->click();
  EXPECT_TRUE(printer->settings().fitToPageWidth);
  EXPECT_EQ(printer->settings().marginsMm.top(), 10);
  // layout() is run again because the settings changed. The fitted layout must need fewer pages
  // than the sliced one.
  const int fitted = printer->layout(&device);
  EXPECT_LT(fitted, pages);
  EXPECT_EQ(printer->pageColumns(0).size(), 29);

  // Changing column widths instead, with long lines wrapped and optimal widths.
  printer->settings().scaleWholeGrid = false;
  printer->settings().stretchLongLines = true;
  printer->settings().optimalColumnWidths = true;
  printer->settings().colour = true;
  EXPECT_GE(printer->layout(&device), 1);
  EXPECT_EQ(printer->pageColumns(0).size(), 29);
  const QString pdf = dir_.path() + "/wide.pdf";
  ASSERT_TRUE(WritePdf(*printer, pdf));
  const QString text = PdfText(pdf);
  EXPECT_TRUE(text.contains("食物信息"));
  // pdftotext ends each page with a form feed, so two or more form feeds mean at least two pages.
  EXPECT_GE(text.count('\f'), 2);
}

TEST_F(GridPrintTest, PreviewWindowHasTheGridCaptionAndSetUp) {
  DataGrid grid;
  FillFoods(grid, 80, 3);
  // With no hook installed, PrintGrid opens a real preview window and returns it.
  PrintPreviewWindow* w = PrintGrid(&grid, "食物信息");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), "打印预览 - 青禾软件工作室报表制作");
  // Both forms are accepted, because a window manager may report the maximised state either way.
  EXPECT_TRUE(w->isMaximized() || w->windowState() & Qt::WindowMaximized);
  EXPECT_EQ(w->setUpAction()->text(), "打印设置");
  EXPECT_EQ(w->zoomBox()->currentText(), "整个页面");
  EXPECT_GE(w->pageCount(), 2);
  // The status line reads "page 1 of N" in the form shown, with N equal to pageCount().
  EXPECT_EQ(w->statusText(), QString("第 1 页 / 共 %1 页").arg(w->pageCount()));
  QStringList texts;
  for (QAction* a : w->findChildren<QAction*>()) texts << a->text();
  // Every toolbar command must exist as an action, whatever widget shows it.
  for (const char* t : {"打印", "打印设置", "上一页", "下一页", "停止", "关闭"})
    EXPECT_TRUE(texts.contains(QString::fromUtf8(t))) << t;

  // "整个页面" keeps the whole page in the window when the window changes size (a window
  // manager maximises it only after it is shown).
  QScrollArea* area = w->findChild<QScrollArea*>();
  ASSERT_NE(area, nullptr);
  // The window is restored from maximised first, because otherwise resize() would have no effect.
  w->showNormal();
  w->resize(600, 500);
  // processEvents lets the resize reach the layout before the page widget's size is read.
  QApplication::processEvents();
  const int smallHeight = area->widget()->height();
  EXPECT_LE(smallHeight, area->viewport()->height());
  w->resize(1400, 1100);
  QApplication::processEvents();
  // When the window grows by 800 × 600 px, the whole-page zoom must make the page more than 300 px
  // taller, while still fitting the viewport.
  EXPECT_GT(area->widget()->height(), smallHeight + 300);
  EXPECT_LE(area->widget()->height(), area->viewport()->height());
  w->zoomBox()->setCurrentText("100%");
  const int fixedHeight = area->widget()->height();
  w->resize(700, 600);
  QApplication::processEvents();
  EXPECT_EQ(area->widget()->height(), fixedHeight);  // a fixed zoom stays as chosen
  w->close();
}

TEST_F(GridPrintTest, PrintingOnAnotherPaperTakesItsSizeAndCutsNothingOff) {
  DataGrid grid;
  FillFoods(grid, 90, 0);
  auto printer = print(grid);
  ASSERT_TRUE(printer);
  // As if the user had chosen landscape A5 in the printer dialog.
  QPrinter device(QPrinter::HighResolution);
  device.setOutputFormat(QPrinter::PdfFormat);
  const QString pdf = dir_.path() + "/printed.pdf";
  device.setOutputFileName(pdf);
  device.setPageSize(QPageSize(QPageSize::A5));
  device.setPageOrientation(QPageLayout::Landscape);
  // PrintDocument lays the document out again on the printer's page. The layout then takes
  // landscape A5 but keeps the 2 mm margins.
  ASSERT_TRUE(PrintDocument(*printer, device));
  EXPECT_EQ(printer->pageLayout().orientation(), QPageLayout::Landscape);
  EXPECT_EQ(printer->pageLayout().pageSize().id(), QPageSize::A5);
  EXPECT_EQ(printer->pageLayout().margins(), QMarginsF(2, 2, 2, 2));
  const QString text = PdfText(pdf);
  for (int r = 1; r <= 90; ++r)
    EXPECT_TRUE(text.contains(QRegularExpression(QString("菠菜%1\\b").arg(r)))) << r;
  // The printed date header must appear at least four times in the output on these small landscape
  // sheets.
  EXPECT_GE(text.count(QStringLiteral("打印日期")), 4);
}

TEST_F(GridPrintTest, FrozenColumnsRepeatOnEveryPage) {
  DataGrid grid;
  FillFoods(grid, 150, 26);  // wider and longer than an A4 page
  grid.setFrozenColumns(2);  // 食物编号, 食物名称
  auto printer = print(grid);
  ASSERT_TRUE(printer);
  QImage device(10, 10, QImage::Format_RGB32);
  device.setDotsPerMeterX(3780);
  device.setDotsPerMeterY(3780);
  const int pages = printer->layout(&device);
  ASSERT_GE(pages, 6);
  QSet<int> columnsSeen;
  for (int p = 0; p < pages; ++p) {
    const QList<int> cols = printer->pageColumns(p);
    // Every page starts with the two frozen columns. They never appear again later on the same
    // page, and at least one other column follows them.
    ASSERT_GE(cols.size(), 3) << p;
    EXPECT_EQ(cols.mid(0, 2), (QList<int>{0, 1})) << "page " << p;
    EXPECT_EQ(cols.mid(2).count(0) + cols.mid(2).count(1), 0) << "page " << p;
    for (int c : cols) columnsSeen.insert(c);
  }
  EXPECT_EQ(columnsSeen.size(), 29);

  // On paper: every page has the titles and the numbers and names of its rows.
  const QString pdf = dir_.path() + "/frozen.pdf";
  ASSERT_TRUE(WritePdf(*printer, pdf));
  // SkipEmptyParts drops the empty piece after the final form feed, so each entry is one page.
  const QStringList pageTexts = PdfText(pdf).split('\f', Qt::SkipEmptyParts);
  ASSERT_GE(pageTexts.size(), pages);
  for (int p = 0; p < pages; ++p) {
    const QString& text = pageTexts[p];
    EXPECT_TRUE(text.contains("食物编号") && text.contains("食物名称")) << "page " << p;
    const auto rows = printer->pageRows(p);
    // The first row index 0 matches the id "0001", because FillFoods pads r + 1 to four digits.
    const QString firstId = QString("%1").arg(rows.first + 1, 4, 10, QChar('0'));
    EXPECT_TRUE(text.contains(firstId)) << "page " << p;
    EXPECT_TRUE(text.contains(QString("菠菜%1").arg(rows.second + 1))) << "page " << p;
  }

  // Frozen columns wider than the page are not repeated (nothing else would fit).
  DataGrid wide;
  // Two frozen columns of 900 px each are together wider than the page, leaving no room to repeat
  // them.
  wide.setColumns({{"foodid", "食物编号", 900}, {"foodname", "食物名称", 900}, {"energy", "能量", 60}});
  wide.setRows(MakeRows({"foodid", "foodname", "energy"}, {{"0001", "菠菜", 1.0}}));
  wide.setFrozenColumns(2);
  auto widePrinter = print(wide);
  const int widePages = widePrinter->layout(&device);
  QList<int> all;
  for (int p = 0; p < widePages; ++p) all += widePrinter->pageColumns(p);
  // Each column is printed exactly once and in order; the frozen columns are not repeated.
  EXPECT_EQ(all, (QList<int>{0, 1, 2}));
}
