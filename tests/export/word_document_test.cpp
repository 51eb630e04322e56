/*
 * Tests the Word export. WordDocument opens a .docx, replaces #placeholder# text even where Word
 * has split it across runs, reads and sets table cells by 1-based table, row and column numbers,
 * and saves a copy. WriteWordFromTemplate fills word.docx from the program's template folder,
 * writes 1.docx beside it and passes that path to the desktop opener. Each test gets its own
 * temporary program home, so a template exists only when a test copies or writes one there. Saved
 * files are checked by reading them with a Python script and searching the text it prints,
 * including its TABLE sections.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QRegularExpression>

#include "data/desktop.h"
#include "data/paths.h"
#include "export/docx_builder.h"
#include "export/word_document.h"
#include "export_test_support.h"
#include "support/window_test.h"

namespace {

// The template kept in the source tree. Tests use it as a known-good document and compare it with
// a freshly built one.
const QString kShipped = NUTRITION_SOURCE_DIR "/resources/templates/word.docx";

// Runs the read_docx.py fixture under Python with the .docx path as its argument. The inline
// snippet drops its own argv entry, so the script sees itself as argv[0] and the path as argv[1],
// and then runs as __main__. The returned text is the dump the tests search.
QString ReadDocx(const QString& path) {
  return RunPython(
      "import runpy,sys; sys.argv=sys.argv[1:]; runpy.run_path(sys.argv[0], run_name='__main__')",
      {NUTRITION_TEST_FIXTURES "/export/read_docx.py", path});
}

// Keeps the text after the first "TABLES\n" marker and splits it on "TABLE\n" into one chunk per
// table. It returns the non-empty lines of the n-th chunk (1-based), each in the form "a|b". For
// example, Table(dump, 2) reads chunk index 1. An absent table yields an empty list because
// value() returns a default string.
QStringList Table(const QString& dump, int n) {
  const QStringList parts = dump.section("TABLES\n", 1).split("TABLE\n", Qt::SkipEmptyParts);
  return parts.value(n - 1).split('\n', Qt::SkipEmptyParts);
}

// A bare program folder of its own: no templates unless a test puts them there.
class WordDocumentTest : public WindowTest {
 protected:
  // Points the program home at the temporary folder, so TemplateDir() lies inside it. It also
  // swaps the desktop opener for a recorder that reports success, so no application starts and
  // tests can check what would have been opened.
  void SetUp() override {
    SetAppHomeForTests(dir_.path());
    SetDesktopOpenerForTests([this](const QString& f) {
      opened_ << f;
      return true;
    });
  }
  QTemporaryDir dir_;
  // Every path handed to the opener, in call order.
  QStringList opened_;
};

}  // namespace

TEST_F(WordDocumentTest, ReplacesPlaceholdersAlsoWhenSplitOverRuns) {
  DocxBuilder b;
  // The runs join to 从#date1#到#date2#，再#date1#. The first #date1# spans all three runs, because
  // its closing # begins the third run. The second #date1# lies wholly inside the third run, so
  // replaceAll must count 2.
  b.addParagraph({"从#da", "te1", "#到#date2#，再#date1#"});
  // These runs join to #早餐# 和 #早点#. The first placeholder is spread over three runs, and the
  // second is never replaced, so it must survive unchanged.
  b.addParagraph({"#", "早餐", "#", " 和 #早点#"});
  b.addTable({{{"#nl1#"}, {"x"}}, {{"a"}, {"b"}}}, 2);
  const QString path = dir_.path() + "/t.docx";
  ASSERT_TRUE(b.save(path));

  WordDocument doc;
  ASSERT_TRUE(doc.open(path));
  EXPECT_EQ(doc.replaceAll("#date1#", "2024-03-01"), 2);
  // The value holds <, & and ". The dump must show them verbatim, so they have to be escaped in
  // the saved XML and not break it.
  EXPECT_EQ(doc.replaceAll("#date2#", "<&\"很长的值>"), 1);
  EXPECT_EQ(doc.replaceAll("#早餐#", "早餐30"), 1);
  EXPECT_EQ(doc.replaceAll("#nl1#", "3"), 1);
  // A placeholder the document lacks counts 0 and is not an error.
  EXPECT_EQ(doc.replaceAll("#没有#", "x"), 0);
  const QString out = dir_.path() + "/out.docx";
  ASSERT_TRUE(doc.saveAs(out));

  const QString dump = ReadDocx(out);
  EXPECT_TRUE(dump.contains("从2024-03-01到<&\"很长的值>，再2024-03-01\n")) << dump.toStdString();
  EXPECT_TRUE(dump.contains("早餐30 和 #早点#\n"));
  EXPECT_EQ(Table(dump, 1).value(0), "3|x");
  // No fragment of a split placeholder may be left in any run.
  EXPECT_FALSE(dump.contains("#date"));
}

TEST_F(WordDocumentTest, SetsCellsOfTheNthTable) {
  DocxBuilder b;
  b.addTable({{{"t1"}}}, 1);
  QList<QList<QStringList>> rows;
  // Each of the three rows has two cells. The first cell is made of the runs "old" and "er", which
  // read as "older"; the second cell is empty.
  for (int r = 0; r < 3; ++r) rows.append({{"old", "er"}, {""}});
  b.addTable(rows, 2);
  const QString path = dir_.path() + "/t.docx";
  ASSERT_TRUE(b.save(path));
  WordDocument doc;
  ASSERT_TRUE(doc.open(path));
  EXPECT_EQ(doc.tableCount(), 2);
  EXPECT_EQ(doc.rowCount(2), 3);
  EXPECT_EQ(doc.columnCount(2, 1), 2);
  // The cell number is 1-based. Setting it replaces the whole multi-run text, so the dump shows
  // "新" alone, not "新er" or "新older".
  EXPECT_TRUE(doc.setCellText(2, 1, 1, "新"));
  EXPECT_TRUE(doc.setCellText(2, 3, 2, "a<b&c"));
  // Row 4 of a 3-row table, table 3 of 2 tables and column 3 of a 2-column row are each one past
  // the end. Each is refused with false, and no row, table or cell is created.
  EXPECT_FALSE(doc.setCellText(2, 4, 1, "x"));
  EXPECT_FALSE(doc.setCellText(3, 1, 1, "x"));
  EXPECT_FALSE(doc.setCellText(2, 1, 3, "x"));
  EXPECT_EQ(doc.cellText(2, 1, 1), "新");
  ASSERT_TRUE(doc.saveAs(dir_.path() + "/o.docx"));
  const QStringList t2 = Table(ReadDocx(dir_.path() + "/o.docx"), 2);
  EXPECT_EQ(t2, QStringList({"新|", "older|", "older|a<b&c"}));
}

TEST_F(WordDocumentTest, MissingTemplateOrFolderWritesNothing) {
  WordDocument doc;
  QString error;
  EXPECT_FALSE(doc.open(dir_.path() + "/none.docx", &error));
  EXPECT_FALSE(error.isEmpty());
  QFile junk(dir_.path() + "/junk.docx");
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("not a zip");
  junk.close();
  EXPECT_FALSE(doc.open(junk.fileName(), &error));

  // With no word.docx in the template folder, the export shows a message naming the missing file
  // and throws SilentAbort. It must neither write 1.docx nor call the opener.
  EXPECT_THROW(WriteWordFromTemplate({{"#nl1#", "3"}}, {}), SilentAbort);
  EXPECT_TRUE(sink.last().startsWith("找不到模板文件")) << sink.last().toStdString();
  EXPECT_TRUE(sink.last().contains("word.docx"));
  EXPECT_FALSE(QFile::exists(TemplateDir() + "1.docx"));
  EXPECT_TRUE(opened_.isEmpty());

  ASSERT_TRUE(doc.open(kShipped));
  // Saving into a folder that does not exist fails, and no stray .part file is left at the target
  // path.
  EXPECT_FALSE(doc.saveAs(dir_.path() + "/没有/1.docx", &error));
  EXPECT_FALSE(QFile::exists(dir_.path() + "/没有/1.docx.part"));
}

namespace {

// Standard reflected CRC-32 as ZIP uses it. The value starts at all ones, each byte is folded in
// bit by bit with the polynomial 0xEDB88320, and the result is inverted at the end.
quint32 Crc32(const QByteArray& data) {
  quint32 crc = 0xFFFFFFFF;
  for (char byte : data) {
    crc ^= static_cast<quint8>(byte);
    // 0 - (crc & 1) is 0xFFFFFFFF when the low bit is set and 0 otherwise, so the polynomial is
    // XORed in only for set bits, without a branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
  }
  return ~crc;
}

// A stored archive of one entry whose central directory claims, in its Zip64 field,
// an uncompressed size of 2^62 bytes.
QByteArray ArchiveClaimingHugePart(const QByteArray& name, const QByteArray& data) {
  QByteArray out;
  // Appends v little-endian in the given number of bytes, the byte order of every ZIP field.
  auto put = [&out](quint64 v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  const quint32 crc = Crc32(data);
  // Local file header: signature, version 20, no flags, method 0 (stored), zero time and date,
  // then the CRC.
  put(0x04034b50, 4), put(20, 2), put(0, 2), put(0, 2), put(0, 4), put(crc, 4);
  // The compressed and uncompressed sizes are both the true length, since the data is stored
  // uncompressed. The local header therefore does not lie; only the central directory does.
  put(data.size(), 4), put(data.size(), 4), put(name.size(), 2), put(0, 2);
  out += name + data;
  const qsizetype central = out.size();
  // Central directory header: version 45 marks Zip64 use.
  put(0x02014b50, 4), put(45, 2), put(45, 2), put(0, 2), put(0, 2), put(0, 4), put(crc, 4);
  // The uncompressed size 0xFFFFFFFF means "read it from the Zip64 extra field". The extra-field
  // length of 12 is a 4-byte id and length header plus the 8-byte size.
  put(data.size(), 4), put(0xFFFFFFFF, 4), put(name.size(), 2), put(12, 2), put(0, 2), put(0, 2), put(0, 2);
  put(0, 4), put(0, 4);
  out += name;
  // Zip64 extra field: id 1, 8 bytes of data, then the claimed size 2^62.
  put(1, 2), put(8, 2), put(quint64(1) << 62, 8);  // Zip64 extra: the uncompressed size
  const qsizetype centralSize = out.size() - central;
  // End of central directory: disk 0, one entry on this disk and in total, then the directory's
  // size and offset, and no comment.
  put(0x06054b50, 4), put(0, 2), put(0, 2), put(1, 2), put(1, 2), put(centralSize, 4), put(central, 4), put(0, 2);
  return out;
}

}  // namespace

// A template of a few hundred bytes that claims a document part of exabytes is
// damaged: refused before anything is allocated or read.
TEST_F(WordDocumentTest, PartClaimingAHugeSizeIsRefusedAsDamaged) {
  // The archive is written as word.docx in the template folder, so both a direct open and
  // WriteWordFromTemplate meet it.
  QDir().mkpath(TemplateDir());
  const QString path = TemplateDir() + "word.docx";
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(ArchiveClaimingHugePart("word/document.xml",
                                     "<w:document><w:body><w:p><w:r><w:t>#nl1#</w:t></w:r></w:p></w:body></w:document>"));
  file.close();

  WordDocument doc;
  QString error;
  EXPECT_FALSE(doc.open(path, &error));
  EXPECT_EQ(error, "模板文件已损坏");
  // A refused open leaves the document with no tables rather than partly loaded content.
  EXPECT_EQ(doc.tableCount(), 0);
  EXPECT_THROW(WriteWordFromTemplate({{"#nl1#", "3"}}, {}), SilentAbort);
  EXPECT_TRUE(sink.last().startsWith("模板文件")) << sink.last().toStdString();
  EXPECT_TRUE(sink.last().contains("已损坏"));
  EXPECT_FALSE(QFile::exists(TemplateDir() + "1.docx"));
  EXPECT_TRUE(opened_.isEmpty());
}

TEST_F(WordDocumentTest, ShippedTemplateIsOursAndHoldsThePlaceholdersAndGrid) {
  // Rebuild with NUTRITION_REGENERATE_TEMPLATES=1 after changing the builder.
  if (qEnvironmentVariableIsSet("NUTRITION_REGENERATE_TEMPLATES")) ASSERT_TRUE(BuildSetUpWordTemplate(kShipped));
  const QString fresh = dir_.path() + "/fresh.docx";
  // The two files are compared through their dumps rather than byte for byte, so only the readable
  // content and tables have to match.
  ASSERT_TRUE(BuildSetUpWordTemplate(fresh));
  EXPECT_EQ(ReadDocx(fresh), ReadDocx(kShipped)) << "resources/templates/word.docx is out of date";

  WordDocument doc;
  ASSERT_TRUE(doc.open(kShipped));
  for (const char* p : {"#date1#", "#date2#", "#nl1#", "#nl2#", "#早餐#", "#早点#", "#午餐#", "#午点#",
                        "#晚餐#", "#晚点#", "#剩余#"})
    EXPECT_TRUE(doc.text().contains(QString::fromUtf8(p))) << p;
  EXPECT_EQ(doc.tableCount(), 2);
  // The second table is the grid that WriteWordFromTemplate fills: 42 rows of 9 cells each.
  EXPECT_EQ(doc.rowCount(2), 42);
  for (int r = 1; r <= 42; ++r) ASSERT_EQ(doc.columnCount(2, r), 9);
}

TEST_F(WordDocumentTest, SetUpDocumentIsWrittenBesideTheTemplateAndOpened) {
  QDir().mkpath(TemplateDir());
  ASSERT_TRUE(QFile::copy(kShipped, TemplateDir() + "word.docx"));
  QFile old(TemplateDir() + "1.docx");  // a former file is replaced
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("old");
  old.close();

  // The grid is given column by column: grid[c][r] holds "r-c", so every cell names its own
  // position.
  QList<QStringList> grid;
  for (int c = 0; c < 9; ++c) {
    QStringList column;
    for (int r = 0; r < 42; ++r) column << QString("%1-%2").arg(r).arg(c);
    grid << column;
  }
  const QList<QPair<QString, QString>> replacements{
      {"#date1#", "2024-03-04"}, {"#date2#", "2024-03-08"}, {"#nl1#", "3"}, {"#nl2#", "5"},
      {"#早餐#", "早餐30"}, {"#早点#", "早点10"}, {"#午餐#", "午餐30"}, {"#午点#", "午点10"},
      {"#晚餐#", "晚餐20"}, {"#晚点#", "晚点0"}, {"#剩余#", "剩余0"}};
  const QString path = WriteWordFromTemplate(replacements, grid);
  EXPECT_EQ(path, TemplateDir() + "1.docx");
  EXPECT_EQ(opened_, QStringList{path});
  const QString dump = ReadDocx(path);
  EXPECT_FALSE(dump.contains(QRegularExpression("#[^#\\s]+#"))) << dump.toStdString();
  EXPECT_TRUE(dump.contains("2024-03-04 至 2024-03-08"));
  // The dump shows the meal placeholders sitting on one line, separated by two spaces each.
  EXPECT_TRUE(dump.contains("早餐30  早点10  午餐30  午点10  晚餐20  晚点0  剩余0"));
  const QStringList t2 = Table(dump, 2);
  ASSERT_EQ(t2.size(), 42);
  // The first table row takes entry 0 of every column, which confirms that the outer list maps to
  // table columns.
  EXPECT_EQ(t2[0], "0-0|0-1|0-2|0-3|0-4|0-5|0-6|0-7|0-8");
  EXPECT_EQ(t2[41].section('|', 8, 8), "41-8");
  EXPECT_FALSE(QFile::exists(path + ".part"));
}
