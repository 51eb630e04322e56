/*
 * Tests the pure rules behind child records: number allocation, the class category list and
 * promotion, search patterns, photo file checks, roster date parsing, roster row checking and CSV
 * parsing. No test here opens a database. CheckRoster receives the keys of registered children and
 * today's date as arguments.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "children/child_rules.h"
#include "children/roster_file.h"
#include "children/roster_import_rules.h"
#include "children_test_support.h"

// Each number is the text maximum plus one, padded to four digits. An empty maximum gives "0001",
// and nothing follows "9999".
TEST(ChildNumbers, NextNumberIsTheTextMaximumPlusOnePaddedAndStopsAfter9999) {
  const struct {
    const char* maximum;
    const char* next;  // nullptr: refused
  } cases[] = {{"", "0001"}, {"0002", "0003"}, {"12", "0013"}, {"0999", "1000"}, {"9998", "9999"}, {"9999", nullptr}};
  for (const auto& c : cases) {
    const std::optional<QString> next = NextChildNumberAfter(c.maximum);
    if (c.next)
      EXPECT_EQ(next.value_or("none"), QString(c.next)) << c.maximum;
    else
      EXPECT_FALSE(next) << c.maximum;
  }
  // A block of numbers is consecutive. If any number in the block would pass 9999, the whole block
  // is refused (9998 plus two would need 10000).
  EXPECT_EQ(ChildNumbersAfter("0007", 3).value_or(QStringList()), QStringList({"0008", "0009", "0010"}));
  EXPECT_FALSE(ChildNumbersAfter("9998", 2));
}

// 44 categories with 小班 at index 11 means each grade has its grade name followed by ten numbered
// classes.
TEST(ClassCategories, FortyFourInPickerOrderAndPromotionKeepsTheSuffix) {
  ASSERT_EQ(ClassCategories().size(), 44);
  EXPECT_EQ(ClassCategories().first(), "托班");
  EXPECT_EQ(ClassCategories()[1], "托1");
  EXPECT_EQ(ClassCategories()[11], "小班");
  EXPECT_EQ(ClassCategories().last(), "大10");
  const struct {
    const char* from;
    const char* to;
  } cases[] = {{"托班", "小班"}, {"托3", "小3"}, {"小10", "中10"}, {"中班", "大班"}, {"大2", ""}, {"大班", ""}, {"托11", ""}, {"果果班", ""}};
  for (const auto& c : cases) EXPECT_EQ(PromotedClass(c.from), QString(c.to)) << c.from;
  const auto steps = WholePromotionSteps();
  // 33 steps are three grades of eleven classes each. Index 11 starts the 小 group, so the 托 steps
  // come first and the 中 steps come last.
  ASSERT_EQ(steps.size(), 33);
  EXPECT_EQ(steps.first(), qMakePair(QString("托班"), QString("小班")));
  EXPECT_EQ(steps[11], qMakePair(QString("小班"), QString("中班")));
  EXPECT_EQ(steps.last(), qMakePair(QString("中10"), QString("大10")));
}

TEST(ChildSearchPieces, SexClassAndNamePatterns) {
  // Both sexes together give the match-anything pattern.
  EXPECT_EQ(SexPattern(true, true), "%");
  EXPECT_EQ(SexPattern(true, false), "男");
  EXPECT_EQ(SexPattern(false, true), "女");
  const struct {
    const char* picked;
    const char* pattern;
  } classes[] = {{"全部", "%"}, {"小班", "小%"}, {"托班", "托%"}, {"大班", "大%"}, {"小1", "小1"}, {"中10", "中10"},
                 {"5%_", "5\\%\\_"}};
  for (const auto& c : classes) EXPECT_EQ(ClassPattern(c.picked), QString(c.pattern)) << c.picked;
  EXPECT_EQ(ChildNamePattern("  "), "%");
  // The name pattern is trimmed and wrapped in %. Unlike class names, a % typed in a name is kept
  // as a wildcard.
  EXPECT_EQ(ChildNamePattern(" 王% "), "%王%%");
  EXPECT_EQ(ChildNamePattern("张浩"), "%张浩%");  // part of a name finds 张浩然
  // Quotes, parentheses, commas, semicolons, colons, backticks and spaces are removed. Letters and
  // Chinese characters are kept.
  EXPECT_EQ(DropNameChars("O'Brien (小明), \"x\";y:z`"), "OBrien小明xyz");
}

TEST(PhotoFiles, AcceptsAJpegAndRefusesOtherFilesAndLargeOnes) {
  QTemporaryDir dir;
  const QString good = dir.filePath("good.jpg");
  ASSERT_TRUE(WriteJpeg(good));
  EXPECT_TRUE(ReadPhotoFile(good).problem.isEmpty());
  // FF D8 is the start-of-image marker every JPEG begins with.
  EXPECT_EQ(ReadPhotoFile(good).bytes.left(2), QByteArray("\xFF\xD8"));

  const QString text = dir.filePath("notes.jpg");
  QFile t(text);
  ASSERT_TRUE(t.open(QIODevice::WriteOnly));
  t.write("not a picture");
  t.close();
  EXPECT_EQ(ReadPhotoFile(text).problem, "所选文件不是可以读取的JPEG照片！");

  const QString large = dir.filePath("large.jpg");
  QFile l(large);
  ASSERT_TRUE(l.open(QIODevice::WriteOnly));
  QFile g(good);
  ASSERT_TRUE(g.open(QIODevice::ReadOnly));
  l.write(g.readAll());
  // The file begins with real JPEG bytes, so only its size can be the reason it is refused.
  l.write(QByteArray(5 * 1024 * 1024, '\0'));  // a 5 MB file that starts as a JPEG
  l.close();
  const PhotoFile refused = ReadPhotoFile(large);
  EXPECT_EQ(refused.problem, "照片文件太大（不能超过2MB），请选择较小的照片！");
  // A refused photo hands back no bytes.
  EXPECT_TRUE(refused.bytes.isEmpty());
  EXPECT_EQ(ReadPhotoFile(dir.filePath("missing.jpg")).problem, "无法打开照片文件！");
}

TEST(RosterDates, TextFormsAndSpreadsheetSerialNumbers) {
  const struct {
    const char* text;
    QDate date;
  } cases[] = {
      {"2021-03-05", {2021, 3, 5}}, {"2021/3/5", {2021, 3, 5}},  {"2021年3月5日", {2021, 3, 5}},
      {"2021.03.05", {2021, 3, 5}}, {"20210305", {2021, 3, 5}},  {"44260", {2021, 3, 5}},
      {"44260.5", {2021, 3, 5}},    {"2021-3-5 00:00:00", {2021, 3, 5}},
      {"2021-02-30", {}},           {"三月五日", {}},            {"", {}}, {"0", {}}, {"-3", {}},
  };
  for (const auto& c : cases) {
    // The cases show that the accepted forms use -, /, ., Chinese date characters or eight digits,
    // with an optional time. A bare number is read as a spreadsheet serial day, with any fraction
    // of a day ignored. 2021-02-30 is not a real date, and 0 and -3 are refused.
    const std::optional<QDate> d = ParseRosterDate(QString::fromUtf8(c.text));
    if (c.date.isValid())
      EXPECT_EQ(d.value_or(QDate()), c.date) << c.text;
    else
      EXPECT_FALSE(d) << c.text;
  }
}

TEST(RosterCheck, EveryRowGetsItsProblemAndColumnsMayComeInAnyOrder) {
  RosterTable table;
  table.rows = {
      {"", ""},
      {"班级", "备注", "姓名", "身高", "出生日期", "性别", "联系电话"},
      {"小1", "", "王小明", "100", "2021-03-05", "男", "13800000000"},
      {"小1", "", "", "", "2021-03-05", "男"},
      {"", "", "李四", "", "2021-03-05", "女"},
      {"小2", "", "张三", "", "2021-03-05", "M"},
      {"小2", "", "赵六", "", "三月", "女"},
      {"小2", "", "钱七", "", "", "女"},
      {"", "", "", "", "", ""},
      {"中1", "", "已在册", "", "2020/1/2", "女"},
      {"小1", "", "王小明", "", "2021年3月5日", "男"},
      {"小3", "", "O'Neil", "", "44260", "男"},
  };
  // The single registered key matches the 中1 row by name and birth date. Rows with no entry date
  // take 2025-09-01.
  const RosterCheck check = CheckRoster(table, {NameBirthKey("已在册", QDate(2020, 1, 2))}, QDate(2025, 9, 1));
  ASSERT_TRUE(check.problem.isEmpty()) << check.problem.toStdString();
  QStringList problems;
  QList<int> lines;
  for (const RosterRow& r : check.rows) {
    problems << r.problem;
    lines << r.line;
  }
  EXPECT_EQ(lines, QList<int>({3, 4, 5, 6, 7, 8, 10, 11, 12}));
  EXPECT_EQ(problems, QStringList({"", "缺少姓名", "缺少班级", "性别不是男或女", "出生日期无法识别", "缺少出生日期",
                                   "已在幼儿名册中（姓名和出生日期相同）", "与名单中前面的一行重复", ""}));
  const QList<ChildRecord> good = GoodRosterChildren(check.rows);
  ASSERT_EQ(good.size(), 2);
  EXPECT_EQ(good[0].phone, "13800000000");
  EXPECT_EQ(good[0].entered.value_or(QDate()), QDate(2025, 9, 1));
  EXPECT_EQ(good[1].name, "O'Neil");

  RosterTable noClass;
  noClass.rows = {{"姓名", "性别", "生日"}, {"a", "男", "2021-1-1"}};
  // 生日 is not taken for the birth date column. The message lists every required title that was not
  // found.
  EXPECT_EQ(CheckRoster(noClass, {}, QDate(2025, 9, 1)).problem, "名单的标题行缺少“出生日期”、“班级”列，无法导入！");
  RosterTable empty;
  EXPECT_EQ(CheckRoster(empty, {}, QDate(2025, 9, 1)).problem, "名单是空的，没有可导入的幼儿！");
}

TEST(RosterCsv, QuotedCellsAndLineEnds) {
  // Both CRLF and LF end a row. A quoted cell keeps its comma, a doubled quote becomes one quote,
  // a trailing comma adds an empty last cell, and the final newline adds no row.
  const RosterTable t = ParseCsv("姓名,备注\r\n\"王,小明\",\"说\"\"好\"\"\"\nlast,\n");
  ASSERT_EQ(t.rows.size(), 3);
  EXPECT_EQ(t.rows[1], QStringList({"王,小明", "说\"好\""}));
  EXPECT_EQ(t.rows[2], QStringList({"last", ""}));
}
