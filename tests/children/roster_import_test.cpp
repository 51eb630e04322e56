#include <gtest/gtest.h>

#include <xlsxwriter.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "children/roster_file.h"
#include "children/student_info_form.h"
#include "data/text_rules.h"
#include "children_test_support.h"
#include "support/window_test.h"

namespace {

// A roster sheet written the way spreadsheet programs write it: shared strings,
// numbers, a date cell with a date format, a skipped column.
QString WriteRosterXlsx(const QString& path) {
  lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
  lxw_worksheet* first = workbook_add_worksheet(book, "名单");
  workbook_add_worksheet(book, "其他");
  lxw_format* date = workbook_add_format(book);
  format_set_num_format(date, "yyyy-mm-dd");
  const char* titles[] = {"班级", "姓名", "性别", "出生日期", "联系电话"};
  for (int c = 0; c < 5; ++c) worksheet_write_string(first, 0, c == 4 ? 6 : c, titles[c], nullptr);
  worksheet_write_string(first, 1, 0, "小1", nullptr);
  worksheet_write_string(first, 1, 1, "王小明", nullptr);
  worksheet_write_string(first, 1, 2, "男", nullptr);
  lxw_datetime born = {2021, 3, 5, 0, 0, 0};
  worksheet_write_datetime(first, 1, 3, &born, date);
  worksheet_write_number(first, 1, 6, 13800000000.0, nullptr);
  worksheet_write_string(first, 3, 0, "中2", nullptr);
  worksheet_write_string(first, 3, 1, "李小红", nullptr);
  worksheet_write_string(first, 3, 2, "女", nullptr);
  worksheet_write_string(first, 3, 3, "2020年11月2日", nullptr);
  workbook_close(book);
  return path;
}

class RosterImportTest : public WindowTestFor<TStudentInfoFrm> {};

}  // namespace

TEST(RosterFile, ReadsTheFirstSheetOfAnXlsx) {
  QTemporaryDir dir;
  QString problem;
  const auto table = ReadXlsxFirstSheet(WriteRosterXlsx(dir.filePath("r.xlsx")), &problem);
  ASSERT_TRUE(table) << problem.toStdString();
  ASSERT_EQ(table->rows.size(), 4);
  EXPECT_EQ(table->rows[0], QStringList({"班级", "姓名", "性别", "出生日期", "", "", "联系电话"}));
  EXPECT_EQ(table->rows[1], QStringList({"小1", "王小明", "男", "44260", "", "", "13800000000"}));
  EXPECT_TRUE(table->rows[2].isEmpty());
  EXPECT_EQ(table->rows[3].value(3), "2020年11月2日");

  QFile broken(dir.filePath("broken.xlsx"));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("PK not really");
  broken.close();
  EXPECT_FALSE(ReadRosterFile(broken.fileName(), &problem));
  EXPECT_EQ(problem, "无法读取名单文件，请确认它是.xlsx表格或CSV文件。");
}

TEST(RosterFile, ReadsCsvInUtf8AndGb18030) {
  QTemporaryDir dir;
  const QString text = "姓名,性别,出生日期,班级\r\n王小明,男,2021/3/5,小1\r\n";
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
  AddChild(home.db(), "0007", "已在册", "大1", 1, "女", QDate(2020, 1, 2));
  QTemporaryDir dir;
  const QString path = dir.filePath("名单.csv");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(EncodeGb18030("班级,姓名,性别,出生日期,籍贯,未知\n小1,王小明,男,2021-03-05,北京,x\n"
                        "小1,,男,2021-03-05,,\n中1,已在册,女,2020/1/2,,\n小2,O'Neil,女,2021年6月1日,,\n"));
  f.close();
  TStudentInfoFrm& form = *window;

  QString summary;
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
  EXPECT_EQ(summary, "共4行：可以导入2行，有问题的2行不导入。");
  EXPECT_EQ(home.db().scalar("select count(*) from StudentInfo").toInt(), 1);

  answer(true);
  act([&] { form.importRosterFile(path); });
  EXPECT_EQ(sink.last(), "已导入2名幼儿，跳过2行。");
  const Rows added = home.db().query("select * from StudentInfo where 编号>'0007' order by 编号");
  ASSERT_EQ(added.size(), 2u);
  EXPECT_EQ(added[0].text("编号"), "0008");
  EXPECT_EQ(added[0].text("籍贯"), "北京");
  EXPECT_EQ(added[0].text("出生年月"), "2021-03-05");
  EXPECT_EQ(added[1].text("幼儿姓名"), "O'Neil");
  EXPECT_EQ(added[1].integer("状态"), 1);

  // The same file again: every row is now in the register.
  sink.clear();
  answer(true);  // the import button is off; the timer's click does nothing
  QTimer::singleShot(50, [] {
    if (QWidget* d = QApplication::activeModalWidget()) WindowTest::click(d, "取消");
  });
  act([&] { form.importRosterFile(path); });
  EXPECT_EQ(summary, "共4行：可以导入0行，有问题的4行不导入。");
  EXPECT_EQ(home.db().scalar("select count(*) from StudentInfo").toInt(), 3);

  act([&] { form.importRosterFile(dir.filePath("missing.csv")); });
  EXPECT_EQ(sink.last(), "名单文件不存在！");
}
