/*
 * Tests TellIfPrintedToFile. With PDF output to a file, it shows one message box built by
 * FileWrittenText and opens the file's folder through the desktop opener. With native output and
 * no file name, it shows nothing.
 */
#include <gtest/gtest.h>

#include <QPrinter>

#include "data/desktop.h"
#include "data/file_written.h"
#include "support/window_test.h"
#include "export/print_preview.h"

namespace {

using PrintToFileTest = WindowTest;

// "打印到文件" in the print dialog writes a PDF: the user is told where, as after any export.
TEST_F(PrintToFileTest, PrintingToAFileSaysWhereItWentAndOffersItsFolder) {
  QStringList opened;
  // The opener is replaced, so no folder really opens. It records each path and reports success.
  SetDesktopOpenerForTests([&](const QString& f) {
    opened << f;
    return true;
  });
  QPrinter printer;
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(home.home() + "体检表.pdf");
  TellIfPrintedToFile(printer);
  ASSERT_EQ(sink.boxes.size(), 1);
  EXPECT_EQ(sink.boxes[0].text, FileWrittenText("PDF 文件", home.home() + "体检表.pdf", false));
  EXPECT_EQ(opened, QStringList{QDir(home.home()).absolutePath()});
}

TEST_F(PrintToFileTest, PrintingOnPaperSaysNothing) {
  QPrinter printer;
  printer.setOutputFormat(QPrinter::NativeFormat);
  printer.setOutputFileName(QString());
  TellIfPrintedToFile(printer);
  EXPECT_TRUE(sink.boxes.isEmpty());
}

}  // namespace
