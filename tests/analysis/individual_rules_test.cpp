/*
 * Tests the single-child file format and the individual report's object list without any window.
 * SingleFileLines and SingleFileBytes write a [SINGLEFOODMAP] header, the child's number, name,
 * sex and age, the days and a 食谱信息 marker, followed by six lines per food. ParseSingleFile reads
 * these back into optional content and refuses group files, bad values and cut-short input with a
 * detail text. IndividualReportObjects turns the child and a GroupReportInput into named report
 * texts.
 */
#include <gtest/gtest.h>

#include "analysis/individual_rules.h"

namespace {

// A one-year-old boy shared by the file and report tests.
const ChildData kChild{"0007", "王小明", "男", 1};
// Two foods, one with fractional grams and a zero price.
const std::vector<GroupFileFoodRow> kFoods = {{"121901", "蛋白测试", 600, "10元/公斤", 6, "0001"},
                                              {"031301", "豆腐测试", 150.5, "0元/公斤", 0, "0002"}};

// Builds file bytes from lines, each ending in CRLF and encoded as UTF-8, so a case can change a
// single line.
QByteArray Lines(const QStringList& lines) { return (lines.join("\r\n") + "\r\n").toUtf8(); }

}  // namespace

TEST(IndividualFile, WritesTheFormatAndReadsItBack) {
  // Twelve header lines come first, then six lines per food in the order of the row's fields.
  const QStringList lines = SingleFileLines(kChild, 3, kFoods);
  EXPECT_EQ(lines, (QStringList{"[SINGLEFOODMAP]", "编号", "0007", "姓名", "王小明", "性别", "男", "年龄", "1", "天数",
                                "3", "食谱信息", "121901", "蛋白测试", "600", "10元/公斤", "6", "0001", "031301",
                                "豆腐测试", "150.5", "0元/公斤", "0", "0002"}));
  // A round trip through the bytes restores every field.
  const auto content = ParseSingleFile(SingleFileBytes(kChild, 3, kFoods));
  ASSERT_TRUE(content);
  EXPECT_TRUE(content->hasChild);
  EXPECT_EQ(content->child.number, "0007");
  EXPECT_EQ(content->child.name, "王小明");
  EXPECT_EQ(content->child.sex, "男");
  EXPECT_EQ(content->child.age, 1);
  EXPECT_EQ(content->days, 3);
  ASSERT_EQ(content->foods.size(), 2u);
  // The 150.5 g survives as a fraction.
  EXPECT_EQ(content->foods[1].grams, 150.5);
  EXPECT_EQ(content->foods[1].id, "0002");

  // No rows after "食谱信息": an empty list.
  const auto empty = ParseSingleFile(SingleFileBytes(kChild, 31, {}));
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->foods.empty());
}

TEST(IndividualFile, GroupFilesAreRefusedAndBareListsGiveTheirRows) {
  // A group file read as one child's intake made 20 kg of milk a day of a group's list.
  GroupFileSetup setup;
  setup.startDate = QDateTime(QDate(2024, 3, 4), QTime(0, 0));
  QString detail;
  // The detail text says where the file belongs.
  EXPECT_FALSE(ParseSingleFile(GroupFileBytes(setup, kFoods), &detail));
  EXPECT_EQ(detail, QStringLiteral("这是群体分析文件，请在群体营养分析中打开。"));
  // And the other way round.
  EXPECT_FALSE(ParseGroupFile(SingleFileBytes(kChild, 3, kFoods), &detail));
  EXPECT_EQ(detail, QStringLiteral("这是个人分析文件，请在个体营养分析中打开。"));

  // Without a header line: rows from the third line on.
  const auto bare = ParseSingleFile(Lines({"食谱", "食谱信息", "121901", "蛋白测试", "600", "10元/公斤", "6", "0001"}));
  ASSERT_TRUE(bare);
  // A file like this carries no child data.
  EXPECT_FALSE(bare->hasChild);
  ASSERT_EQ(bare->foods.size(), 1u);
}

TEST(IndividualFile, MalformedFilesAreRefused) {
  QStringList good = SingleFileLines(kChild, 3, kFoods);
  const struct {
    int line;  // 1-based
    const char* value;
  } cases[] = {{9, "一岁"}, {9, "-1"}, {11, "0"}, {11, "32"}, {11, "三"}, {15, "六百"}, {17, "x"},
               // What the entry box never lets through: a sex other than 男/女, a negative
               // amount or price, an amount past 100,000 公斤, a unit price past 100,000.
               {7, "未知"}, {7, ""}, {15, "-1665"}, {15, "100000000.01"}, {16, "-3元/公斤"},
               {16, "100000.01元/公斤"}, {17, "-5"}};
  // Every case must be refused and must come with a detail text.
  for (const auto& c : cases) {
    QStringList bad = good;
    bad[c.line - 1] = QString::fromUtf8(c.value);
    QString detail;
    EXPECT_FALSE(ParseSingleFile(Lines(bad), &detail)) << c.line << " " << c.value;
    EXPECT_FALSE(detail.isEmpty());
  }
  // The limits themselves are amounts the box takes.
  QStringList atLimits = good;
  atLimits[14] = "100000000";
  atLimits[15] = QStringLiteral("100000元/公斤");
  atLimits[20] = "0";
  EXPECT_TRUE(ParseSingleFile(Lines(atLimits)));
  EXPECT_FALSE(ParseSingleFile(Lines(good.mid(0, 9))));         // cut before the days
  EXPECT_FALSE(ParseSingleFile(Lines(good.mid(0, 16))));        // a row cut short
  EXPECT_FALSE(ParseSingleFile(QByteArray()));
  // Bytes that are not text are refused.
  EXPECT_FALSE(ParseSingleFile(QByteArray("\x7f" "ELF\0\0", 6)));
}

TEST(IndividualFile, ProposedNameIsTheChildsNameAndNeverAPath) {
  EXPECT_EQ(ProposedSingleFileName("王小明"), "王小明的个人食谱资料.txt");
  // Only path separators become underscores, so dots inside a name stay.
  EXPECT_EQ(ProposedSingleFileName("../a/b"), ".._a_b的个人食谱资料.txt");
  // A name that is only ".." becomes "_".
  EXPECT_EQ(ProposedSingleFileName(".."), "_的个人食谱资料.txt");
}

TEST(IndividualReport, ChildDataFirstAndNoGroupOnlyObjects) {
  GroupReportInput in;
  in.W = 2;  // days
  in.totalCost = 9;
  in.standard[kProtein] = 40;
  in.defined[kProtein] = true;
  in.ratio[kProtein] = 0.5;
  in.shownRatio[kProtein] = 0.5;
  in.intake[kProtein] = 20;
  // The source sums 10, 4, 6 and 0 add up to 20.
  in.tallies.sources[0] = {10, 4, 6, 0};
  const std::vector<ReportObjectText> objects = IndividualReportObjects(kChild, in);
  // The four child objects come first, with w3 the number and w2 the age label.
  ASSERT_GE(objects.size(), 4u);
  EXPECT_EQ(objects[0].name, "w3");
  EXPECT_EQ(objects[0].text, "0007");
  EXPECT_EQ(objects[3].name, "w2");
  EXPECT_EQ(objects[3].text, "1岁");
  QHash<QString, QString> byName;
  for (const ReportObjectText& o : objects) byName.insert(o.name, o.text);
  // 9 yuan over 2 days gives 4.50.
  EXPECT_EQ(byName.value("Memo38"), "4.50/元");
  EXPECT_EQ(byName.value("A2"), "20.00");
  // o1% is 10 of 20 and O2% is 4 of 20, and no upper-case O1% is produced.
  EXPECT_EQ(byName.value("o1%"), "50.00");
  EXPECT_EQ(byName.value("O2%"), "20.00");
  EXPECT_FALSE(byName.contains("O1%"));
  // Group-only objects are not produced for one child, while nutrient objects such as AA1 and T4%
  // are.
  for (const char* name : {"STime", "Memo41", "SPeriod", "SAges", "jsl15", "srl1", "srdrls13", "srbj1", "rl10",
                           "dbzly5"})
    EXPECT_FALSE(byName.contains(name)) << name;
  for (const char* name : {"AA1", "BB3", "MN1", "N4", "T4%"}) EXPECT_TRUE(byName.contains(name)) << name;
}
