/*
 * Tests the rules of the group file format: GroupFileLines and GroupFileBytes build the text,
 * ParseGroupFile reads bytes back into a GroupFileContent, and ParseGroupFileDate and
 * GroupFileDateText handle the start date. The checked layout is a header and labelled setup
 * lines, then 294 grid lines written column by column from column 2, then a food label and six
 * lines per food. Every line ends in CR LF and the text is encoded in GB18030. Reading also
 * accepts GB2312, UTF-8 with a byte-order mark, bare line feeds and files without a header.
 * Malformed, overlong or oversized input yields no content and a non-empty reason.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <iconv.h>

#include "analysis/group_file_rules.h"
#include "data/text_rules.h"
#include "three_year_old_sample.h"

namespace {

// The grid is indexed [column][row]; every cell is first emptied so only the block and the two
// cells set below carry values.
GroupFileSetup SampleSetup() {
  GroupFileSetup s;
  s.startDate = QDateTime(QDate(2024, 3, 5), QTime(0, 0));
  s.youngestAge = 3;
  s.oldestAge = 5;
  s.mealPercent = {20, 0, 30, 10, 30, 0};
  s.remainder = QStringLiteral("10");
  for (int c = 0; c < kGridColumns; ++c)
    for (int r = 0; r < kGridRows; ++r) s.grid[c][r] = QString();
  // One 3-year block: five days of 20 / 20 / 18 and the total row.
  FillThreeYearOldBlock(s);
  // A "0" in column 3 checks that a zero count is written as "0" rather than as an empty line.
  s.grid[3][23] = "0";
  s.grid[8][41] = "7";  // last saved cell
  return s;
}

// File rows list code, name, grams, price text, total price and id; fractions such as 0.125 and
// 0.15625 test that numbers are written with all their digits.
std::vector<GroupFileFoodRow> SampleFoods() {
  return {
      {"011101", QStringLiteral("小麦粉(标准粉)"), 2000, QStringLiteral("3.5元/公斤"), 7, "0001"},
      {"081101", QStringLiteral("猪肝"), 1234.5, QStringLiteral("0元/斤"), 0, "0002"},
      {"045202", QStringLiteral("青椒"), 0.125, QStringLiteral("1.25元/克"), 0.15625, "0003"},
  };
}

// Converts UTF-8 bytes to the named encoding with iconv; the output buffer allows four bytes per
// input byte plus eight, then is cut to the bytes actually written.
QByteArray Iconv(const char* to, const QByteArray& utf8) {
  iconv_t cd = iconv_open(to, "UTF-8");
  QByteArray out(utf8.size() * 4 + 8, '\0');
  char* src = const_cast<char*>(utf8.constData());
  size_t srcLeft = utf8.size();
  char* dst = out.data();
  size_t dstLeft = out.size();
  // iconv returns (size_t)-1 on a conversion error, so the expectation fails if any character has
  // no form in the target encoding.
  EXPECT_NE(iconv(cd, &src, &srcLeft, &dst, &dstLeft), static_cast<size_t>(-1));
  iconv_close(cd);
  out.resize(dst - out.data());
  return out;
}

// A one-child file with the single-child header, used to check that the group parser refuses it.
QByteArray SingleFileBytesForTest() {
  return EncodeGb18030(QStringLiteral("[SINGLEFOODMAP]\r\n编号\r\n0007\r\n姓名\r\n王小明\r\n性别\r\n男\r\n年龄\r\n"
                                      "3\r\n天数\r\n1\r\n食谱信息\r\n011101\r\n稻米\r\n100\r\n0元/公斤\r\n0\r\n0001\r\n"));
}

// Decodes a written file and splits it on CR LF; since the last line must also end with CR LF,
// split leaves an empty final element, which is checked and dropped.
QStringList Split(const QByteArray& bytes) {
  QString text = *DecodeSavedText(bytes);
  QStringList lines = text.split(QStringLiteral("\r\n"));
  EXPECT_EQ(lines.last(), QString()) << "the last line must end with CR LF too";
  lines.removeLast();
  return lines;
}

}  // namespace

TEST(GroupFileRules, LinesFollowTheFormat) {
  const GroupFileSetup s = SampleSetup();
  const QByteArray bytes = GroupFileBytes(s, SampleFoods());
  const QStringList lines = Split(bytes);
  // 311 fixed lines (header, setup lines, 294 grid lines and the food label) plus six lines for
  // each of the three foods.
  ASSERT_EQ(lines.size(), 311 + 3 * 6);
  EXPECT_EQ(lines[0], "[GROUPFOODMAP]");
  EXPECT_EQ(lines[1], QStringLiteral("起始时间"));
  EXPECT_EQ(lines[2], "2024-03-05");
  EXPECT_EQ(lines[3], QStringLiteral("起始年龄"));
  EXPECT_EQ(lines[4], "3");
  EXPECT_EQ(lines[5], QStringLiteral("截至年龄"));
  EXPECT_EQ(lines[6], "5");
  EXPECT_EQ(lines[7], QStringLiteral("配餐系数(%)"));
  // Six meal shares follow the label; the remainder is at index 14 and the count label at 15.
  EXPECT_EQ(lines.mid(8, 6), QStringList({"20", "0", "30", "10", "30", "0"}));
  EXPECT_EQ(lines[14], "10");
  EXPECT_EQ(lines[15], QStringLiteral("人数"));
  // Lines 17 to 310: column 2 rows 0..41, then column 3, ... column 8.
  EXPECT_EQ(lines[16 + 18], "20");             // column 2, row 18
  EXPECT_EQ(lines[16 + 42 + 23], "0");         // column 3, row 23
  // Column 5 row 23 holds the block total of 90 set by FillThreeYearOldBlock.
  EXPECT_EQ(lines[16 + 3 * 42 + 23], "90");    // column 5, row 23
  EXPECT_EQ(lines[16 + 6 * 42 + 23], "59");    // column 8, row 23
  // Column 8 row 41 lands on 16 + 6 * 42 + 41 = 309, the last grid line.
  EXPECT_EQ(lines[309], "7");                  // column 8, row 41
  // Column 2 row 0 is empty in the sample; an empty cell still takes a line, so later positions do
  // not move.
  EXPECT_EQ(lines[16], "");                    // empty cell, empty line
  EXPECT_EQ(lines[310], QStringLiteral("食谱信息"));
  EXPECT_EQ(lines.mid(311, 6), QStringList({"011101", QStringLiteral("小麦粉(标准粉)"), "2000",
                                            QStringLiteral("3.5元/公斤"), "7", "0001"}));
  EXPECT_EQ(lines.mid(323, 6), QStringList({"045202", QStringLiteral("青椒"), "0.125",
                                            QStringLiteral("1.25元/克"), "0.15625", "0003"}));
  // Written in the Chinese code page, not UTF-8.
  EXPECT_TRUE(bytes.contains(Iconv("GB18030", QStringLiteral("食谱信息").toUtf8())));
  EXPECT_FALSE(bytes.contains(QStringLiteral("食谱信息").toUtf8()));
  EXPECT_EQ(bytes.count("\r\n"), lines.size());
  // Equal counts of CR LF and of LF mean every line feed has a carriage return before it.
  EXPECT_EQ(bytes.count('\n'), lines.size()) << "no bare LF";
}

TEST(GroupFileRules, SaveThenParseRestoresEverything) {
  GroupFileSetup s = SampleSetup();
  // A start with a time of day checks that the time is kept as well as the date.
  s.startDate = QDateTime(QDate(2024, 12, 30), QTime(14, 5, 9));
  const std::vector<GroupFileFoodRow> foods = SampleFoods();
  QString why;
  // why receives the refusal reason and is printed if parsing fails.
  const std::optional<GroupFileContent> back = ParseGroupFile(GroupFileBytes(s, foods), &why);
  ASSERT_TRUE(back) << why.toStdString();
  EXPECT_TRUE(back->hasSetup);
  EXPECT_EQ(back->setup.startDate, s.startDate);
  EXPECT_EQ(back->setup.youngestAge, 3);
  EXPECT_EQ(back->setup.oldestAge, 5);
  EXPECT_EQ(back->setup.mealPercent, s.mealPercent);
  EXPECT_EQ(back->setup.remainder, "10");
  for (int c = 2; c < kGridColumns; ++c)
    for (int r = 0; r < kGridRows; ++r) EXPECT_EQ(back->setup.grid[c][r], s.grid[c][r]) << c << "," << r;
  ASSERT_EQ(back->foods.size(), foods.size());
  for (size_t i = 0; i < foods.size(); ++i) {
    EXPECT_EQ(back->foods[i].foodid, foods[i].foodid);
    EXPECT_EQ(back->foods[i].foodname, foods[i].foodname);
    // Exact equality on amounts such as 1234.5 and 0.125 requires the writer to keep every digit
    // of the doubles.
    EXPECT_EQ(back->foods[i].grams, foods[i].grams);
    EXPECT_EQ(back->foods[i].price, foods[i].price);
    EXPECT_EQ(back->foods[i].cost, foods[i].cost);
    EXPECT_EQ(back->foods[i].id, foods[i].id);
  }
}

TEST(GroupFileRules, DatesAsChineseSystemsWriteThem) {
  // Dash or slash separators, unpadded month and day, an optional time and surrounding spaces are
  // accepted; impossible dates, day-first order, words, empty text and hour 25 are refused.
  const struct {
    const char* text;
    QDateTime expected;  // invalid = refused
  } cases[] = {
      {"2024-3-5", QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
      {"2024/3/5", QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
      {"2024-03-05", QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
      {"2024/3/5 8:30:00", QDateTime(QDate(2024, 3, 5), QTime(8, 30))},
      {"2024-03-05 14:05", QDateTime(QDate(2024, 3, 5), QTime(14, 5))},
      {" 2024-3-5 ", QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
      {"2024-2-30", QDateTime()},
      {"2024-13-1", QDateTime()},
      {"3/5/2024", QDateTime()},
      {"昨天", QDateTime()},
      {"", QDateTime()},
      {"2024-3-5 25:00:00", QDateTime()},
  };
  for (const auto& c : cases) {
    const std::optional<QDateTime> d = ParseGroupFileDate(QString::fromUtf8(c.text));
    if (c.expected.isValid()) {
      ASSERT_TRUE(d) << c.text;
      EXPECT_EQ(*d, c.expected) << c.text;
    } else {
      EXPECT_FALSE(d) << c.text;
    }
  }
  // Midnight is written as the date alone; any other time adds an unpadded hour, so 8:30:05
  // becomes "2024-03-05 8:30:05".
  EXPECT_EQ(GroupFileDateText(QDateTime(QDate(2024, 3, 5), QTime(0, 0))), "2024-03-05");
  EXPECT_EQ(GroupFileDateText(QDateTime(QDate(2024, 3, 5), QTime(8, 30, 5))), "2024-03-05 8:30:05");
}

TEST(GroupFileRules, ReadsAGb2312FileWithCrLfAndAShortDate) {
  // As a Chinese Windows system writes it: GB2312, CR LF, "2024/3/5".
  QStringList lines = GroupFileLines(SampleSetup(), SampleFoods());
  // A short slash date replaces the padded one to check that the reader accepts that form.
  lines[2] = "2024/3/5";
  // The lines are joined with CR LF and converted to GB2312; the name's UTF-8 bytes are absent, so
  // the parser cannot be reading the file as UTF-8.
  const QByteArray gb = Iconv("GB2312", (lines.join("\r\n") + "\r\n").toUtf8());
  ASSERT_FALSE(gb.contains(QStringLiteral("猪肝").toUtf8()));
  const std::optional<GroupFileContent> c = ParseGroupFile(gb);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->setup.startDate.date(), QDate(2024, 3, 5));
  ASSERT_EQ(c->foods.size(), 3u);
  EXPECT_EQ(c->foods[1].foodname, QStringLiteral("猪肝"));
  EXPECT_EQ(c->foods[0].price, QStringLiteral("3.5元/公斤"));
}

TEST(GroupFileRules, ReadsUtf8WithByteOrderMarkAndBareLineFeeds) {
  QStringList lines = GroupFileLines(SampleSetup(), SampleFoods());
  lines[2] = "2024-3-5";
  // EF BB BF is the UTF-8 byte-order mark; the lines are joined by bare LF and the last line has
  // no line end.
  const QByteArray utf8 = "\xEF\xBB\xBF" + lines.join("\n").toUtf8();  // no final line end either
  const std::optional<GroupFileContent> c = ParseGroupFile(utf8);
  ASSERT_TRUE(c);
  EXPECT_TRUE(c->hasSetup);
  ASSERT_EQ(c->foods.size(), 3u);
  EXPECT_EQ(c->foods[2].id, "0003");
}

TEST(GroupFileRules, FileWithoutHeaderIsAFoodListFromItsThirdLine) {
  // The first line is ignored and the second is the food label; rows start at the third line, and
  // hasSetup stays false.
  const QString text = QStringLiteral(
      "随便什么\r\n食谱信息\r\n011101\r\n小麦粉(标准粉)\r\n2000\r\n3.5元/公斤\r\n7\r\n0001\r\n"
      "081101\r\n猪肝\r\n500\r\n12元/公斤\r\n6\r\n0002\r\n");
  const std::optional<GroupFileContent> c = ParseGroupFile(EncodeGb18030(text));
  ASSERT_TRUE(c);
  EXPECT_FALSE(c->hasSetup);
  ASSERT_EQ(c->foods.size(), 2u);
  EXPECT_EQ(c->foods[1].foodname, QStringLiteral("猪肝"));
  EXPECT_EQ(c->foods[1].grams, 500);

  // A text where an amount belongs spoils the whole file.
  QString bad = text;
  // One amount given as words makes the whole parse fail, not just that row.
  bad.replace(QStringLiteral("\r\n500\r\n"), QStringLiteral("\r\n五百克\r\n"));
  EXPECT_FALSE(ParseGroupFile(EncodeGb18030(bad)));
}

TEST(GroupFileRules, ListEndsAtTheFirstEmptyFoodLine) {
  QStringList lines = GroupFileLines(SampleSetup(), SampleFoods());
  // Index 317 is the line right after the first food row; the list stops at the blank line, so the
  // two rows after it are dropped.
  lines.insert(311 + 6, QString());  // empty line after the first row
  const std::optional<GroupFileContent> c = ParseGroupFile(EncodeGb18030(lines.join("\r\n") + "\r\n"));
  ASSERT_TRUE(c);
  EXPECT_EQ(c->foods.size(), 1u);

  // A saved analysis without foods opens with an empty list.
  const std::optional<GroupFileContent> none = ParseGroupFile(GroupFileBytes(SampleSetup(), {}));
  // A file written with no foods still parses, and its grid reads back, here the block total of 59
  // in column 8 row 23.
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->foods.empty());
  EXPECT_EQ(none->setup.grid[8][23], "59");
}

TEST(GroupFileRules, MalformedFilesGiveNothing) {
  const QStringList good = GroupFileLines(SampleSetup(), SampleFoods());
  auto bytesOf = [](const QStringList& l) { return EncodeGb18030(l.join("\r\n") + "\r\n"); };
  // with() takes a 1-based line number, so with(3, ...) replaces index 2, the date.
  auto with = [&](int line, const QString& value) {
    QStringList l = good;
    l[line - 1] = value;
    return bytesOf(l);
  };
  // In the cases, 311 + 3 is the first row's amount, 311 + 4 its price text, 311 + 5 its total
  // price, and 311 + 6 + 3 the second row's amount; 320 lines end that row after three fields.
  // Amounts are in grams, so 100000000.5 is past 100,000 kg.
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"empty file", QByteArray()},
      {"only line ends", QByteArray("\r\n\r\n")},
      {"header only", QByteArray("[GROUPFOODMAP]\r\n")},
      {"truncated in the grid", bytesOf(good.mid(0, 200))},
      {"truncated before the food label", bytesOf(good.mid(0, 310))},
      {"row cut short", bytesOf(good.mid(0, 311 + 6 + 3))},
      {"text for the date", with(3, QStringLiteral("三月五日"))},
      {"impossible date", with(3, "2024-2-31")},
      {"text for the youngest age", with(5, QStringLiteral("三"))},
      {"decimal oldest age", with(7, "5.5")},
      {"text for a meal share", with(11, "abc")},
      {"empty meal share", with(14, "")},
      {"text for an amount", with(311 + 3, QStringLiteral("两公斤"))},
      {"empty amount", with(311 + 6 + 3, "")},
      {"text for a total price", with(311 + 5, "7yuan")},
      {"infinite amount", with(311 + 3, "inf")},
      {"negative amount", with(311 + 3, "-2000")},
      {"amount past 100,000 公斤", with(311 + 3, "100000000.5")},
      {"negative unit price", with(311 + 4, QStringLiteral("-3.5元/公斤"))},
      {"unit price past 100,000", with(311 + 4, QStringLiteral("100001元/公斤"))},
      {"negative total price", with(311 + 5, "-7")},
      {"one child's file", SingleFileBytesForTest()},
      {"binary garbage", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10", 20)},
      {"invalid multibyte text", QByteArray("[GROUPFOODMAP]\r\n\x81\x20\xff\xfe\r\n")},
  };
  // Every case must fail and also leave a non-empty reason.
  for (const auto& c : cases) {
    QString why;
    EXPECT_FALSE(ParseGroupFile(c.bytes, &why)) << c.name;
    EXPECT_FALSE(why.isEmpty()) << c.name;
  }
}

TEST(GroupFileRules, LineBreaksInsideValuesCannotShiftTheFile) {
  GroupFileSetup s = SampleSetup();
  // A CR LF, a bare LF and another CR LF in the name are put into values that must each stay on
  // one line.
  s.remainder = "1\r\n0";
  s.grid[2][0] = "3\n";
  std::vector<GroupFileFoodRow> foods = SampleFoods();
  foods[0].foodname = QStringLiteral("小麦粉\r\n标准");
  const QStringList lines = Split(GroupFileBytes(s, foods));
  // Still 329 lines, so the embedded breaks added none.
  EXPECT_EQ(lines.size(), 311 + 18);
  const std::optional<GroupFileContent> c = ParseGroupFile(GroupFileBytes(s, foods));
  ASSERT_TRUE(c);
  EXPECT_EQ(c->foods.size(), 3u);
  // The CR LF inside the name comes back as a single space.
  EXPECT_EQ(c->foods[0].foodname, QStringLiteral("小麦粉 标准"));
}

TEST(GroupFileRules, TenThousandRowsRoundTripQuickly) {
  std::vector<GroupFileFoodRow> foods;
  // Codes cycle through 50 values, and ids are padded to four digits, so id 10000 checks that
  // longer numbers are kept whole.
  for (int i = 0; i < 10000; ++i)
    foods.push_back({QStringLiteral("0%1").arg(11101 + i % 50), QStringLiteral("食物%1").arg(i), 100.0 + i * 0.25,
                     QStringLiteral("2.5元/公斤"), i * 0.5, QStringLiteral("%1").arg(i + 1, 4, 10, QChar('0'))});
  QElapsedTimer t;
  t.start();
  const QByteArray bytes = GroupFileBytes(SampleSetup(), foods);
  const std::optional<GroupFileContent> c = ParseGroupFile(bytes);
  ASSERT_TRUE(c);
  ASSERT_EQ(c->foods.size(), 10000u);
  EXPECT_EQ(c->foods[9999].grams, 100.0 + 9999 * 0.25);
  EXPECT_EQ(c->foods[9999].id, "10000");
  // Writing and parsing the 10,000 rows together must take under 5 seconds.
  EXPECT_LT(t.elapsed(), 5000);
}

TEST(GroupFileRules, OverlongLinesListsAndFilesGiveNothing) {
  const QStringList good = GroupFileLines(SampleSetup(), SampleFoods());
  auto bytesOf = [](const QStringList& l) { return EncodeGb18030(l.join("\r\n") + "\r\n"); };
  auto with = [&](int line, const QString& value) {
    QStringList l = good;
    l[line - 1] = value;
    return bytesOf(l);
  };
  // One character over the per-line limit.
  const QString tooLong(kGroupFileMaxLineChars + 1, QLatin1Char('1'));
  // One row more than kGroupFileMaxFoodRows.
  std::vector<GroupFileFoodRow> many(kGroupFileMaxFoodRows + 1, SampleFoods()[0]);
  QByteArray huge = GroupFileBytes(SampleSetup(), SampleFoods());
  // Appending kGroupFileMaxBytes line feeds pushes the file past its byte limit even though every
  // added line is empty.
  huge.append(QByteArray(kGroupFileMaxBytes, '\n'));
  // with(15) is the remainder line and with(20) is column 2 row 3; the header-less case puts the
  // long text on its third line.
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"long remainder", with(15, tooLong)},
      {"long grid cell", with(20, tooLong)},
      {"long food name", with(311 + 2, QString(kGroupFileMaxLineChars + 1, QChar(0x9E21)))},
      {"long header-less line", EncodeGb18030("x\r\ny\r\n" + tooLong + "\r\n")},
      {"too many rows", GroupFileBytes(SampleSetup(), many)},
      {"file past the size limit", huge},
  };
  QElapsedTimer t;
  t.start();
  for (const auto& c : cases) {
    QString why;
    EXPECT_FALSE(ParseGroupFile(c.bytes, &why)) << c.name;
    EXPECT_FALSE(why.isEmpty()) << c.name;
  }
  // Refusing all six cases must take under 3 seconds, and a food name of exactly the limit must
  // still parse.
  EXPECT_LT(t.elapsed(), 3000);
  // At the limits a file still reads.
  EXPECT_TRUE(ParseGroupFile(with(311 + 2, QString(kGroupFileMaxLineChars, QChar(0x9E21)))));
}

TEST(GroupFileRules, ProposedName) {
  // The proposed name is the date padded as yyyy-MM-dd followed by a fixed suffix and .txt.
  EXPECT_EQ(ProposedGroupFileName(QDate(2024, 3, 5)), QStringLiteral("2024-03-05的群体食谱资料.txt"));
}
