/*
 * Tests reading roster files, checking their rows and importing them through StudentInfoForm's
 * preview. Spreadsheets are read from their first sheet, and CSV files may be UTF-8 with a byte
 * order mark or GB18030. The row checks and the optional mapping of written-out class names are
 * tested directly through CheckRoster. Test files are written with libxlsxwriter or libzip into
 * temporary folders, including sheets big enough to hit the row and cell limits. The import
 * preview is modal, so a zero-delay timer queued before importRosterFile reads its summary and
 * presses a button.
 */
#include <gtest/gtest.h>

#include <xlsxwriter.h>
#include <zip.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "children/roster_file.h"
#include "children/roster_import_rules.h"
#include "children/student_info_form.h"
#include "data/text_rules.h"
#include "children_test_support.h"
#include "support/window_test.h"

namespace {

// A roster sheet written the way spreadsheet programs write it: shared strings,
// numbers, a date cell with a date format, a skipped column.
QString WriteRosterXlsx(const QString& path) {
  lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
  // Two sheets are written; the tests expect only the first to be read.
  lxw_worksheet* first = workbook_add_worksheet(book, "名单");
  workbook_add_worksheet(book, "其他");
  lxw_format* date = workbook_add_format(book);
  format_set_num_format(date, "yyyy-mm-dd");
  const char* titles[] = {"班级", "姓名", "性别", "出生日期", "联系电话"};
  // The fifth title goes into column 6, leaving columns 4 and 5 blank.
  for (int c = 0; c < 5; ++c) worksheet_write_string(first, 0, c == 4 ? 6 : c, titles[c], nullptr);
  worksheet_write_string(first, 1, 0, "小1", nullptr);
  worksheet_write_string(first, 1, 1, "王小明", nullptr);
  worksheet_write_string(first, 1, 2, "男", nullptr);
  lxw_datetime born = {2021, 3, 5, 0, 0, 0};
  // A date cell with a date format is expected back as its serial number, 44260.
  worksheet_write_datetime(first, 1, 3, &born, date);
  // The phone is stored as a number, yet is expected back as plain digits.
  worksheet_write_number(first, 1, 6, 13800000000.0, nullptr);
  // Row 2 is never written, so it comes back as an empty row.
  worksheet_write_string(first, 3, 0, "中2", nullptr);
  worksheet_write_string(first, 3, 1, "李小红", nullptr);
  worksheet_write_string(first, 3, 2, "女", nullptr);
  worksheet_write_string(first, 3, 3, "2020年11月2日", nullptr);
  workbook_close(book);
  return path;
}

class RosterImportTest : public WindowTestFor<StudentInfoForm> {};

}  // namespace

TEST(RosterFile, ReadsTheFirstSheetOfAnXlsx) {
  QTemporaryDir dir;
  QString problem;
  const auto table = ReadXlsxFirstSheet(WriteRosterXlsx(dir.filePath("r.xlsx")), &problem);
  ASSERT_TRUE(table) << problem.toStdString();
  ASSERT_EQ(table->rows.size(), 4);
  EXPECT_EQ(table->rows[0], QStringList({"班级", "姓名", "性别", "出生日期", "", "", "联系电话"}));
  EXPECT_EQ(table->rows[1], QStringList({"小1", "王小明", "男", "44260", "", "", "13800000000"}));
  // The empty row is kept, so row indices still match the sheet.
  EXPECT_TRUE(table->rows[2].isEmpty());
  EXPECT_EQ(table->rows[3].value(3), "2020年11月2日");

  QFile broken(dir.filePath("broken.xlsx"));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  // The file starts like a zip archive but cannot be opened as one.
  broken.write("PK not really");
  broken.close();
  EXPECT_FALSE(ReadRosterFile(broken.fileName(), &problem));
  EXPECT_EQ(problem, "无法读取名单文件，请确认它是.xlsx表格或CSV文件。");
}

TEST(RosterFile, ReadsCsvInUtf8AndGb18030) {
  QTemporaryDir dir;
  const QString text = "姓名,性别,出生日期,班级\r\n王小明,男,2021/3/5,小1\r\n";
  // Both encodings must decode to the same rows. Truncate rewrites the same file for the second
  // encoding.
  for (const QByteArray& bytes : {QByteArray("\xEF\xBB\xBF") + text.toUtf8(), EncodeGb18030(text)}) {
    QFile f(dir.filePath("r.csv"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();
    QString problem;
    const auto table = ReadRosterFile(f.fileName(), &problem);
    ASSERT_TRUE(table) << problem.toStdString();
    ASSERT_EQ(table->rows.size(), 2);
    EXPECT_EQ(table->rows[1], QStringList({"王小明", "男", "2021/3/5", "小1"}));
  }
}

TEST_F(RosterImportTest, PreviewThenTheGoodRowsAreAddedWithTheNextNumbers) {
  // This child matches the file's 中1 row by name and birth date.
  AddChild(home.db(), "0007", "已在册", "大1", 1, "女", QDate(2020, 1, 2));
  QTemporaryDir dir;
  const QString path = dir.filePath("名单.csv");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // 籍贯 is stored and the unknown column 未知 is ignored. Of the four rows, the second has no name
  // and the third is already registered.
  f.write(EncodeGb18030("班级,姓名,性别,出生日期,籍贯,未知\n小1,王小明,男,2021-03-05,北京,x\n"
                        "小1,,男,2021-03-05,,\n中1,已在册,女,2020/1/2,,\n小2,O'Neil,女,2021年6月1日,,\n"));
  f.close();
  StudentInfoForm& form = *window;

  QString summary;
  // Queues the preview answer: read the summary label, then press import or cancel. It must be
  // called before each importRosterFile.
  auto answer = [&](bool accept) {
    QTimer::singleShot(0, [&, accept] {
      QWidget* dialog = QApplication::activeModalWidget();
      ASSERT_NE(dialog, nullptr);
      summary = dialog->findChild<QLabel*>("summaryLabel")->text();
      WindowTest::click(dialog, accept ? "导入" : "取消");
    });
  };
  answer(false);
  act([&] { form.importRosterFile(path); });
  // Cancelling adds no child.
  EXPECT_EQ(summary, "共4行：可以导入2行，有问题的2行不导入。");
  EXPECT_EQ(home.db().scalar("select count(*) from StudentInfo").toInt(), 1);

  answer(true);
  act([&] { form.importRosterFile(path); });
  EXPECT_EQ(sink.last(), "已导入2名幼儿，跳过2行。");
  // 编号 is compared as text here.
  const Rows added = home.db().query("select * from StudentInfo where 编号>'0007' order by 编号");
  ASSERT_EQ(added.size(), 2u);
  // The first new number follows the register's largest number, 0007.
  EXPECT_EQ(added[0].text("编号"), "0008");
  EXPECT_EQ(added[0].text("籍贯"), "北京");
  // The birth date is stored as ISO text.
  EXPECT_EQ(added[0].text("出生年月"), "2021-03-05");
  EXPECT_EQ(added[1].text("幼儿姓名"), "O'Neil");
  EXPECT_EQ(added[1].integer("状态"), 1);

  // The same file again: every row is now in the register.
  sink.clear();
  // Both good rows are now registered, so the import button is disabled and this click does
  // nothing. The 50 ms timer cancels the preview instead.
  answer(true);  // the import button is off; the timer's click does nothing
  QTimer::singleShot(50, [] {
    if (QWidget* d = QApplication::activeModalWidget()) WindowTest::click(d, "取消");
  });
  act([&] { form.importRosterFile(path); });
  EXPECT_EQ(summary, "共4行：可以导入0行，有问题的4行不导入。");
  // The count stays at the original child plus the two imported.
  EXPECT_EQ(home.db().scalar("select count(*) from StudentInfo").toInt(), 3);

  act([&] { form.importRosterFile(dir.filePath("missing.csv")); });
  EXPECT_EQ(sink.last(), "名单文件不存在！");
}

namespace {

struct BadRow {
  const char* name;
  // Cells are given in the title order used by the test body.
  QStringList cells;  // 姓名, 性别, 出生日期, 班级, 入园日期, 父亲姓名, 家庭住址
  const char* problem;
};
// gtest prints a failing case as its cells joined by commas.
void PrintTo(const BadRow& c, std::ostream* os) { *os << c.cells.join(',').toStdString(); }

class RosterRowCheck : public ::testing::TestWithParam<BadRow> {};

TEST_P(RosterRowCheck, EachRowThatCannotBeTrueIsRefusedWithItsReason) {
  const BadRow c = GetParam();
  RosterTable table;
  table.rows << QStringList{"姓名", "性别", "出生日期", "班级", "入园日期", "父亲姓名", "家庭住址"} << c.cells;
  // Today is 2026-12-13, which fixes the future-date and age checks.
  const RosterCheck check = CheckRoster(table, {}, QDate(2026, 12, 13));
  ASSERT_TRUE(check.problem.isEmpty()) << check.problem.toStdString();
  ASSERT_EQ(check.rows.size(), 1);
  EXPECT_EQ(check.rows[0].problem, QString::fromUtf8(c.problem));
  // A row becomes a record only when it has no problem.
  EXPECT_EQ(GoodRosterChildren(check.rows).size(), QString::fromUtf8(c.problem).isEmpty() ? 1 : 0);
}

// 17 characters is one more than the name limit; 51 is one more than the address limit.
const QString kLongName = QString(17, QChar(0x738B));     // 17 × 王
const QString kLongAddress = QString(51, QChar(0x8DEF));  // 51 × 路

INSTANTIATE_TEST_SUITE_P(
    Kinds, RosterRowCheck,
    ::testing::Values(
        BadRow{"Good", {"王小明", "男", "2021-03-05", "小1", "2024-09-01", "王大", "青禾路1号"}, ""},
        BadRow{"GoodSpreadsheetDateSerial", {"王小明", "男", "44260", "小1", "", "", ""}, ""},
        BadRow{"YearAlone", {"王小明", "男", "2019", "小1", "2024-09-01", "", ""}, "出生日期只有年份“2019”"},
        BadRow{"SerialBefore1950", {"王小明", "男", "1500", "小1", "2024-09-01", "", ""}, "出生日期无法识别"},
        BadRow{"BornInTheFuture", {"王小明", "男", "2027-01-05", "小1", "", "", ""}, "出生日期晚于今天"},
        BadRow{"BornAfterEntry", {"王小明", "男", "2022-05-01", "小1", "2022-04-01", "", ""}, "出生日期晚于入园日期"},
        BadRow{"OlderThanEightAtEntry", {"王小明", "男", "2014-01-01", "大1", "2022-09-01", "", ""}, "入园时已超过8岁"},
        BadRow{"ClassWrittenOut", {"王小明", "男", "2021-03-05", "小一班", "", "", ""},
               "班级“小一班”不是班级类别（可改为“小1”）"},
        BadRow{"NotAClass", {"王小明", "男", "2021-03-05", "向日葵班", "", "", ""},
               "班级“向日葵班”不是班级类别（托班、托1…托10、小班、小1…大10）"},
        BadRow{"NameLongerThanItsColumn", {kLongName, "男", "2021-03-05", "小1", "", "", ""}, "姓名超过16个字"},
        BadRow{"AddressLongerThanItsColumn", {"王小明", "男", "2021-03-05", "小1", "", "", kLongAddress},
               "家庭住址超过50个字"},
        BadRow{"FatherLongerThanItsColumn", {"王小明", "男", "2021-03-05", "小1", "", "王大王大王大王大王大王", ""},
               "父亲姓名超过10个字"}),
    [](const ::testing::TestParamInfo<BadRow>& info) { return std::string(info.param.name); });

TEST(RosterClassNames, WrittenOutNamesTakeTheirCategoryOnlyWhenAsked) {
  const struct {
    const char* written;
    const char* category;  // "" for none
  } cases[] = {{"小一班", "小1"}, {"小1班", "小1"}, {"中（3）班", "中3"}, {"大十班", "大10"}, {"托(2)班", "托2"},
               {"小1", ""},       {"大班", ""},     {"小十一班", ""},   {"向日葵班", ""},   {"小11班", ""}};
  // Chinese numerals, digits followed by 班, and full- or half-width parentheses are all read. 十一
  // and 11 are past the ten classes per grade, and an existing category or grade name gets no
  // mapping.
  for (const auto& c : cases)
    EXPECT_EQ(ClassCategoryOfWritten(QString::fromUtf8(c.written)).value_or(QString()), QString::fromUtf8(c.category))
        << c.written;

  RosterTable table;
  table.rows << QStringList{"姓名", "性别", "出生日期", "班级"} << QStringList{"王小明", "男", "2021-03-05", "小一班"};
  // Without the flag, the row keeps its problem and its written class, and the suggestion is
  // recorded. With the fourth argument true, the row passes with the category in place.
  RosterCheck check = CheckRoster(table, {}, QDate(2026, 12, 13));
  EXPECT_TRUE(HasClassSuggestions(check.rows));
  EXPECT_EQ(check.rows[0].suggestedClass, "小1");
  EXPECT_EQ(check.rows[0].child.classCategory, "小一班");
  check = CheckRoster(table, {}, QDate(2026, 12, 13), true);
  EXPECT_EQ(check.rows[0].problem, "");
  EXPECT_EQ(check.rows[0].child.classCategory, "小1");
}

// An .xlsx whose sheet holds `rows` rows of `perRow` empty cells: a few hundred
// kilobytes that unpack to millions of cells.
QString WriteEmptyCellsXlsx(const QString& path, int rows, int perRow) {
  QByteArray sheet = "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/"
                     "spreadsheetml/2006/main\"><sheetData>";
  // Each row is `perRow` empty cells, and repeating it makes the sheet.
  const QByteArray row = "<row>" + QByteArray("<c/>").repeated(perRow) + "</row>";
  for (int r = 0; r < rows; ++r) sheet += row;
  sheet += "</sheetData></worksheet>";
  int err = 0;
  zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  EXPECT_NE(zip, nullptr);
  // With a last argument of 0 the source does not take the buffer. It is read at zip_close, so
  // `sheet` must outlive that call, as it does here.
  zip_source_t* src = zip_source_buffer(zip, sheet.constData(), zip_uint64_t(sheet.size()), 0);  // read at close
  zip_file_add(zip, "xl/worksheets/sheet1.xml", src, ZIP_FL_OVERWRITE);
  EXPECT_EQ(zip_close(zip), 0);
  return path;
}

TEST(RosterFile, RowsAndCellsAreBoundedWhileTheSheetIsRead) {
  QTemporaryDir dir;
  QString problem;
  // 1,000,050 empty cells in 50 rows: refused without a single row kept.
  EXPECT_FALSE(ReadRosterFile(WriteEmptyCellsXlsx(dir.filePath("cells.xlsx"), 50, 20001), &problem));
  EXPECT_EQ(problem, "名单的单元格太多（超过1000000个），请删去多余的行和列后再导入。");
  // The file stays under 100 KB because the repeated XML compresses well.
  EXPECT_LT(QFileInfo(dir.filePath("cells.xlsx")).size(), 100 * 1024);
  // kMaxRosterRows + 2 rows is refused, while kMaxRosterRows + 1 is the most accepted.
  EXPECT_FALSE(ReadRosterFile(WriteEmptyCellsXlsx(dir.filePath("rows.xlsx"), kMaxRosterRows + 2, 1), &problem));
  EXPECT_EQ(problem, "名单太长（超过20000行），请分成几个文件导入。");
  const auto fits = ReadRosterFile(WriteEmptyCellsXlsx(dir.filePath("fits.xlsx"), kMaxRosterRows + 1, 2), &problem);
  ASSERT_TRUE(fits) << problem.toStdString();
  EXPECT_EQ(fits->rows.size(), kMaxRosterRows + 1);
}

}  // namespace

TEST_F(RosterImportTest, ThePreviewRefusesEachBadRowAndMapsClassNamesOnlyWhenTheUserAgrees) {
  AddChild(home.db(), "0001", "甲", "小1");
  AddChild(home.db(), "0013", "乙", "小1");
  // The three numbers have the largest value 13, so imports start at 0014.
  AddChild(home.db(), "12", "丙", "小1");  // a number typed by hand
  QTemporaryDir dir;
  const QString path = dir.filePath("名单.csv");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // One row of each kind the preview refuses, and one good row.
  f.write((QString("姓名,性别,出生日期,班级,入园日期,家庭住址\n王小明,男,2021-03-05,小一班,,\n李小红,女,2021-04-06,中1,,\n"
                   "赵小刚,男,2019,小1,,\n钱小多,女,2025-01-01,小1,,\n孙小雨,女,2022-05-01,小1,2022-04-01,\n"
                   "周小山,男,2014-01-01,大1,2022-09-01,\n吴小林,男,2021-02-02,向日葵班,,\n") +
           QString(17, QChar(0x738B)) + ",男,2021-02-02,小1,,\n郑小月,女,2021-02-02,小2,," + QString(51, QChar(0x8DEF)) +
           "\n")
              .toUtf8());
  f.close();
  StudentInfoForm& form = *window;
  QStringList summaries;
  auto answer = [&](bool map) {
    QTimer::singleShot(0, [&, map] {
      QWidget* dialog = QApplication::activeModalWidget();
      ASSERT_NE(dialog, nullptr);
      auto* box = dialog->findChild<QCheckBox*>("mapClassesBox");
      ASSERT_NE(box, nullptr);
      // The checkbox is shown because a row has a suggested class.
      EXPECT_FALSE(box->isHidden());
      summaries << dialog->findChild<QLabel*>("summaryLabel")->text();
      const QString shots = qEnvironmentVariable("NUTRITION_SCREENSHOT_DIR");
      // A screenshot is saved only when this environment variable is set.
      if (!shots.isEmpty()) dialog->grab().save(shots + QStringLiteral("/roster_preview_%1.png").arg(map));
      if (map) {
        // Ticking the box recomputes the summary, so it is read a second time.
        box->setChecked(true);
        summaries << dialog->findChild<QLabel*>("summaryLabel")->text();
        if (!shots.isEmpty()) dialog->grab().save(shots + QStringLiteral("/roster_preview_mapped.png"));
      }
      WindowTest::click(dialog, "导入");
    });
  };
  answer(false);
  act([&] { form.importRosterFile(path); });
  EXPECT_EQ(summaries, QStringList({"共9行：可以导入1行，有问题的8行不导入。"}));
  // The single good row gets the next free number by value, 0014.
  EXPECT_EQ(home.db().scalar("select 编号 from StudentInfo where 幼儿姓名='李小红'").toString(), "0014");
  EXPECT_EQ(home.db().scalar("select count(*) from StudentInfo where 幼儿姓名='王小明'").toInt(), 0);

  summaries.clear();
  answer(true);
  act([&] { form.importRosterFile(path); });
  // 李小红 is now registered, so nothing passes until mapping lets the 小一班 row through.
  EXPECT_EQ(summaries, QStringList({"共9行：可以导入0行，有问题的9行不导入。", "共9行：可以导入1行，有问题的8行不导入。"}));
  const Row added = *home.db().queryOne("select * from StudentInfo where 幼儿姓名='王小明'");
  EXPECT_EQ(added.text("班级类别"), "小1");
  // The mapped child is numbered 0015, after the 0014 just added.
  EXPECT_EQ(added.text("编号"), "0015");
  EXPECT_EQ(home.db().scalar("select count(*) from (select cast(编号 as integer) from StudentInfo group by 1 "
                             "having count(*) > 1)")
                .toInt(),
            0);
}
