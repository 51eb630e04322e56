/*
 * Exports grids and datasets to xlsx files and reads each file back through a Python script that
 * prints its cells, styles, merges and column widths as JSON. The fixture replaces the desktop
 * opener so opened paths are recorded instead of launched. The sink and home come from WindowTest.
 * The tests cover the sheet layout, value typing, refusals, unwritable folders, unique names,
 * overlong texts and the message shown when no program opens the file.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonArray>
#include <QTemporaryDir>

#include "data/clock.h"
#include "data/desktop.h"
#include "data/file_written.h"
#include "data/paths.h"
#include "export/excel_object.h"
#include "export_test_support.h"
#include "support/window_test.h"
#include "widgets/data_grid.h"
#include "widgets/data_grid_export.h"

namespace {

class ExcelExportTest : public WindowTest {
 protected:
  ExcelExportTest() {
    // Every path handed to the desktop opener is recorded, and the opener reports success.
    SetDesktopOpenerForTests([this](const QString& f) {
      opened_ << f;
      return true;
    });
  }
  QJsonObject read(const QString& path) {
    // The snippet drops its own argv entry, so the script sees itself as argv[0] and the xlsx path
    // as argv[1], and runs it as __main__. A parse error is reported along with the raw output.
    const QString out = RunPython(
        "import runpy,sys; sys.argv=sys.argv[1:]; runpy.run_path(sys.argv[0], run_name='__main__')",
        {NUTRITION_TEST_FIXTURES "/export/read_xlsx.py", path});
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(out.toUtf8(), &err);
    EXPECT_EQ(err.error, QJsonParseError::NoError) << out.toStdString();
    return doc.object();
  }
  QStringList leftovers() {
    // Any ".part" file left in the export folder counts as a leftover from an unfinished write.
    return QDir(ExportDir()).entryList(QDir::Files | QDir::Hidden).filter(".part");
  }
  QStringList opened_;
};

Rows Children() {
  // Three records that cover a formula-like text, a leading zero, a numeric text, markup
  // characters, a date with and without a time, a null number, an empty date, a 902-character
  // text, and a column that will be hidden.
  return MakeRows({"编号", "幼儿姓名", "身高", "出生日期", "备注", "隐藏"},
                  {{"0101", "张三", 101.5, "2005-03-01", "=SUM(A1:A2)", "x"},
                   {"0102", "李<四>&", 98.0, "2005-03-01 08:30:00", "123", "y"},
                   {"0103", "王五", QVariant(), "", "很长" + QString("的文字").repeated(300), "z"}});
}

QList<GridColumn> ChildColumns() {
  QList<GridColumn> c{{"编号", "编号", 130},
                      {"幼儿姓名", "幼儿姓名", 80},
                      {"身高", "身高", 52, "0.00"},
                      {"出生日期", "出生日期", 90, "yyyy-MM-dd"},
                      {"备注", "备注", 200},
                      {"隐藏", "隐藏", 40}};
  // The sixth column is hidden, so exports must leave it out.
  c[5].visible = false;
  return c;
}

QJsonObject Cell(const QJsonObject& sheet, const QString& ref) {
  // A cell absent from the JSON gives an empty object, so its value reads as null and its strings
  // as empty.
  return sheet[QStringLiteral("cells")].toObject()[ref].toObject();
}

}  // namespace

TEST_F(ExcelExportTest, GridExportHasTheSheetLayout) {
  DataGrid grid;
  grid.setColumns(ChildColumns());
  grid.setRows(Children());
  grid.setCurrentRow(1);
  // Row 1 is current before the export, so the test can check that the export keeps it.
  const QString path = ExportGridToExcel("幼儿基本信息", &grid);

  EXPECT_EQ(opened_, QStringList{path});
  EXPECT_TRUE(path.startsWith(ExportDir()));
  // The file name is the title followed by a date and time stamp and .xlsx.
  EXPECT_TRUE(path.endsWith("幼儿基本信息_20240305_090703.xlsx")) << path.toStdString();
  EXPECT_EQ(grid.currentRow(), 1);  // the grid stands on the same record
  EXPECT_TRUE(leftovers().isEmpty());

  const QJsonObject sheet = read(path);
  // Title row merged over the five visible columns; titles in row 2.
  EXPECT_EQ(sheet[QStringLiteral("merges")].toArray(), QJsonArray{"A1:E1"});
  EXPECT_EQ(Cell(sheet, "A1")[QStringLiteral("v")].toString(), "幼儿基本信息");
  EXPECT_EQ(Cell(sheet, "A1")[QStringLiteral("style")][QStringLiteral("h")].toString(), "center");
  EXPECT_EQ(Cell(sheet, "A1")[QStringLiteral("style")][QStringLiteral("v")].toString(), "center");
  const QStringList titles{"编号", "幼儿姓名", "身高", "出生日期", "备注"};
  for (int c = 0; c < 5; ++c) {
    const QJsonObject cell = Cell(sheet, QString(QChar('A' + c)) + "2");
    EXPECT_EQ(cell[QStringLiteral("v")].toString(), titles[c]);
    EXPECT_TRUE(cell[QStringLiteral("style")][QStringLiteral("font")][QStringLiteral("bold")].toBool());
    EXPECT_EQ(cell[QStringLiteral("style")][QStringLiteral("font")][QStringLiteral("name")].toString(), grid.titleFont().family());
    EXPECT_EQ(cell[QStringLiteral("style")][QStringLiteral("h")].toString(), "center");
  }
  EXPECT_FALSE(sheet[QStringLiteral("cells")].toObject().contains("F2"));  // the hidden column is left out
  // Continuous borders on every cell of rows 1 to records + 2.
  for (int r = 1; r <= 5; ++r)
    for (int c = 0; c < 5; ++c) {
      const QString ref = QString(QChar('A' + c)) + QString::number(r);
      EXPECT_EQ(Cell(sheet, ref)[QStringLiteral("style")][QStringLiteral("border")][QStringLiteral("left")].toString(), "thin") << ref.toStdString();
      EXPECT_EQ(Cell(sheet, ref)[QStringLiteral("style")][QStringLiteral("border")][QStringLiteral("bottom")].toString(), "thin") << ref.toStdString();
    }
  // Widths: pixels × 3 / 26, rounded (130 px → 15). The file holds Excel's padded width.
  const QList<int> widths{15, 9, 6, 10, 23};
  const QJsonArray cols = sheet[QStringLiteral("cols")].toArray();
  ASSERT_EQ(cols.size(), 5);
  for (int c = 0; c < 5; ++c)
    EXPECT_EQ(qRound(cols[c][QStringLiteral("width")].toDouble() - 0.71), widths[c]) << c;

  // Values: numbers as numbers, leading zeros kept, "=" stays text, dates as text.
  EXPECT_EQ(Cell(sheet, "A3")[QStringLiteral("v")].toString(), "0101");
  EXPECT_EQ(Cell(sheet, "C3")[QStringLiteral("t")].toString(), "n");
  EXPECT_DOUBLE_EQ(Cell(sheet, "C3")[QStringLiteral("v")].toDouble(), 101.5);
  EXPECT_EQ(Cell(sheet, "C3")[QStringLiteral("style")][QStringLiteral("numFmt")].toString(), "0.00");
  EXPECT_EQ(Cell(sheet, "D3")[QStringLiteral("v")].toString(), "2005-03-01");
  EXPECT_EQ(Cell(sheet, "D3")[QStringLiteral("style")][QStringLiteral("numFmt")].toString(), "@");
  EXPECT_EQ(Cell(sheet, "D4")[QStringLiteral("v")].toString(), "2005-03-01 08:30:00");
  EXPECT_TRUE(Cell(sheet, "D5")[QStringLiteral("v")].isNull());  // empty date: empty cell, general format
  EXPECT_EQ(Cell(sheet, "D5")[QStringLiteral("style")][QStringLiteral("numFmt")].toString(), "General");
  EXPECT_EQ(Cell(sheet, "E3")[QStringLiteral("v")].toString(), "=SUM(A1:A2)");
  EXPECT_FALSE(Cell(sheet, "E3")[QStringLiteral("formula")].toBool());
  // The text "123" is taken as a number, unlike the leading-zero "0101".
  EXPECT_EQ(Cell(sheet, "E4")[QStringLiteral("t")].toString(), "n");
  EXPECT_EQ(Cell(sheet, "B4")[QStringLiteral("v")].toString(), "李<四>&");
  EXPECT_EQ(Cell(sheet, "E5")[QStringLiteral("v")].toString(), "很长" + QString("的文字").repeated(300));
  // A null number leaves the cell empty but still bordered.
  EXPECT_TRUE(Cell(sheet, "C5")[QStringLiteral("v")].isNull());
  EXPECT_EQ(Cell(sheet, "C5")[QStringLiteral("style")][QStringLiteral("border")][QStringLiteral("left")].toString(), "thin");
}

TEST_F(ExcelExportTest, OneVisibleColumnGivesASingleTitleCellAndNoBoldRow) {
  DataGrid grid;
  grid.setColumns({{"幼儿姓名", "幼儿姓名", 130}});
  grid.setRows(Children());
  const QJsonObject sheet = read(ExportGridToExcel("名单", &grid));
  EXPECT_TRUE(sheet[QStringLiteral("merges")].toArray().isEmpty());
  EXPECT_EQ(Cell(sheet, "A1")[QStringLiteral("v")].toString(), "名单");
  // With a single visible column, nothing is merged and the header cell is not bold.
  EXPECT_FALSE(Cell(sheet, "A2")[QStringLiteral("style")][QStringLiteral("font")][QStringLiteral("bold")].toBool());
  // Row 5 holds the third record, after the title and header rows.
  EXPECT_EQ(Cell(sheet, "A5")[QStringLiteral("v")].toString(), "王五");
  EXPECT_FALSE(sheet[QStringLiteral("cells")].toObject().contains("B1"));
}

TEST_F(ExcelExportTest, DatasetExportHasDashedHeaderAndNoTitleRow) {
  const Rows rows = MakeRows({"餐次", "食谱名", "克数"},
                             {{"早餐", "牛奶", 200.0}, {"午餐", "=1+1", QVariant()}});
  // Dataset widths are given directly in characters: 20 stays 20, with no pixel conversion.
  const QString path = ExportDatasetToExcel(
      "菜谱", rows, {{"餐次", "餐次", 6}, {"食谱名", "食谱名", 20}, {"克数", "克数", 8, "0.00"}});
  const QJsonObject sheet = read(path);
  EXPECT_EQ(Cell(sheet, "A1")[QStringLiteral("v")].toString(), "餐次");
  EXPECT_TRUE(Cell(sheet, "B1")[QStringLiteral("style")][QStringLiteral("font")][QStringLiteral("bold")].toBool());
  // Only the header row gets a dashed top border; data rows have none.
  EXPECT_EQ(Cell(sheet, "C1")[QStringLiteral("style")][QStringLiteral("border")][QStringLiteral("top")].toString(), "dashed");
  EXPECT_EQ(Cell(sheet, "A2")[QStringLiteral("style")][QStringLiteral("border")][QStringLiteral("top")].toString(), "");
  EXPECT_EQ(Cell(sheet, "B2")[QStringLiteral("v")].toString(), "牛奶");
  EXPECT_DOUBLE_EQ(Cell(sheet, "C2")[QStringLiteral("v")].toDouble(), 200.0);
  EXPECT_EQ(Cell(sheet, "B3")[QStringLiteral("v")].toString(), "=1+1");
  EXPECT_EQ(qRound(sheet[QStringLiteral("cols")].toArray()[1][QStringLiteral("width")].toDouble() - 0.71), 20);
  EXPECT_TRUE(sheet[QStringLiteral("merges")].toArray().isEmpty());
}

TEST_F(ExcelExportTest, RefusalsAndUnwritableFolder) {
  TExcelObject excel;
  DataGrid grid;
  grid.setColumns(ChildColumns());
  DataGridExcelSource source(&grid);
  // An object that was never initialised shows one message with an empty caption and aborts
  // silently; dataset export refuses in the same way.
  EXPECT_THROW(excel.ExportGrid(source, true, "x"), SilentAbort);
  ASSERT_EQ(sink.boxes.size(), 1);
  EXPECT_EQ(sink.boxes[0].text, "Excel对象还未初始化");
  EXPECT_EQ(sink.boxes[0].caption, "");
  EXPECT_THROW(excel.ExportDataset({}, {}, true, "x"), SilentAbort);

  // The export folder cannot be made: a message, no file, no crash.
  QFile blocker(home.home() + "ysfx");
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  // Cleared so that the last message is the export's own.
  sink.clear();
  grid.setRows(Children());
  EXPECT_THROW(ExportGridToExcel("幼儿基本信息", &grid), SilentAbort);
  EXPECT_TRUE(sink.last().contains("无法在导出文件夹")) << sink.last().toStdString();
  EXPECT_TRUE(opened_.isEmpty());
}

TEST_F(ExcelExportTest, NumbersAsTypedAndDatesAsText) {
  struct Case { QString text; bool number; };
  const Case cases[] = {{"12", true}, {"-3.50", true}, {"1e3", true}, {"0.5", true}, {"0", true},
                        {"0101", false}, {"123456789012345678", false}, {"12a", false},
                        {"", false}, {"=1+1", false}, {" 7 ", true}};
  for (const Case& c : cases) EXPECT_EQ(ExcelTakesAsNumber(c.text), c.number) << c.text.toStdString();
  EXPECT_EQ(ExcelDateText("2005-03-01 00:00:00"), "2005-03-01");
  EXPECT_EQ(ExcelDateText(QDateTime(QDate(2005, 3, 1), QTime(8, 30))), "2005-03-01 08:30:00");
  EXPECT_EQ(ExcelDateText(QVariant()), "");
  EXPECT_EQ(ExcelColumnWidth(130), 15);
  // 13 × 3 / 26 = 1.5, which qRound takes to 2.
  EXPECT_EQ(ExcelColumnWidth(13), 2);  // 1.5 rounds up
}

TEST_F(ExcelExportTest, SecondExportInTheSameSecondGetsANewName) {
  DataGrid grid;
  grid.setColumns(ChildColumns());
  grid.setRows(Children());
  // The slash and ".." in the title do not make a subfolder: both files must sit directly in the
  // export folder.
  const QString a = ExportGridToExcel("幼儿/基本..信息", &grid);
  const QString b = ExportGridToExcel("幼儿/基本..信息", &grid);
  EXPECT_NE(a, b);
  EXPECT_TRUE(QFile::exists(a));
  EXPECT_TRUE(QFile::exists(b));
  EXPECT_EQ(QFileInfo(a).absolutePath() + "/", QFileInfo(ExportDir()).absoluteFilePath());
}

// A text longer than a cell holds used to leave the cell empty without a word: it is cut
// to end in "…" and the export says how many cells were cut.
TEST_F(ExcelExportTest, OverlongTextsAreCutAndCounted) {
  // Two characters plus 40000 gives 40002, over the 32767-character limit; the third row's text is
  // one longer still.
  const QString longText = QStringLiteral("营养") + QString(40000, QChar('x'));
  Rows rows = MakeRows({"编号", "备注"}, {{"0101", longText}, {"0102", "短"}, {"0103", longText + "y"}});
  DataGrid grid;
  grid.setColumns({{"编号", "编号", 60}, {"备注", "备注", 200}});
  grid.setRows(rows);
  const QString path = ExportGridToExcel("幼儿基本信息", &grid);
  EXPECT_EQ(sink.last(), QStringLiteral("有 2 个单元格的文字超过表格单元格能容纳的 32767 个字符，已截断（以“…”结尾）。"));
  const QJsonObject sheet = read(path);
  const QString cut = Cell(sheet, "B3")[QStringLiteral("v")].toString();
  // The cut text fills the cell exactly, including the final ellipsis U+2026.
  EXPECT_EQ(cut.size(), kExcelCellMaxChars);
  EXPECT_TRUE(cut.startsWith(QStringLiteral("营养xxx")));
  EXPECT_TRUE(cut.endsWith(QChar(0x2026)));
  EXPECT_EQ(Cell(sheet, "B4")[QStringLiteral("v")].toString(), QStringLiteral("短"));
  EXPECT_EQ(Cell(sheet, "B5")[QStringLiteral("v")].toString().size(), kExcelCellMaxChars);

  // The cut never splits a character outside the basic plane; a fitting text is kept whole.
  bool wasCut = false;
  // Two emoji take four UTF-16 units, so the text is two units over the limit and the cut falls
  // within the emoji.
  const QString emoji = QString(kExcelCellMaxChars - 2, QChar('a')) + QStringLiteral("😀😀");
  const QString fitted = FitExcelCell(emoji, &wasCut);
  EXPECT_TRUE(wasCut);
  EXPECT_LE(fitted.size(), kExcelCellMaxChars);
  // The character before the last must not be a high surrogate left without its pair.
  EXPECT_FALSE(fitted.at(fitted.size() - 2).isHighSurrogate());
  // A text of exactly the maximum length is kept whole and reports no cut.
  EXPECT_EQ(FitExcelCell(QString(kExcelCellMaxChars, QChar('b')), &wasCut).size(), kExcelCellMaxChars);
  EXPECT_FALSE(wasCut);

  // An export that cut nothing says nothing more.
  sink.clear();
  grid.setRows(MakeRows({"编号", "备注"}, {{"0101", "短"}}));
  ExportGridToExcel("幼儿基本信息", &grid);
  EXPECT_TRUE(sink.boxes.isEmpty());
}

// No program for spreadsheets: the user is told where the file went and why nothing
// opened, and may open its folder.
TEST_F(ExcelExportTest, WithoutAProgramTheFileIsNamedAndItsFolderOffered) {
  QStringList asked;
  SetDesktopOpenerForTests([&](const QString& f) {
    asked << f;
    // The stub opener refuses .xlsx paths and opens folders, as when no spreadsheet program is
    // installed.
    return !f.endsWith(".xlsx");  // folders open, spreadsheets do not
  });
  DataGrid grid;
  grid.setColumns(ChildColumns());
  grid.setRows(Children());
  // The queued answer accepts the offer to open the folder.
  sink.answers.enqueue(true);
  const QString path = ExportGridToExcel("幼儿基本信息", &grid);
  ASSERT_EQ(sink.boxes.size(), 1);
  EXPECT_EQ(sink.boxes[0].text, FileWrittenText("表格", path, true));
  EXPECT_TRUE(sink.boxes[0].text.contains("但没有找到可以打开它的程序"));
  // The opener is asked first for the file and then, after the user accepts, for its folder.
  EXPECT_EQ(asked, (QStringList{path, QFileInfo(path).absolutePath()}));

  sink.clear();
  asked.clear();
  sink.answers.enqueue(false);  // declined: the folder stays closed
  ExportGridToExcel("幼儿基本信息", &grid);
  EXPECT_EQ(sink.boxes.size(), 1);
  // Declining leaves only the file's opening attempt.
  EXPECT_EQ(asked.size(), 1);
}
