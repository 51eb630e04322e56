/*
 * Unit tests of the growth rating rules: month age and its four-digit code, three- and seven-band
 * words, haemoglobin, rounding, the choice of reference table, and RateExamination over a
 * hand-built GrowthReference. The EveryLimit suite reads each rating CSV of the seed, rebuilds its
 * rows into a reference, and checks every limit one unit on either side. It works in integer units
 * parsed from the text, so binary fractions play no part in what counts as "on the limit".
 */
#include <gtest/gtest.h>

#include "growth/examination_rules.h"
#include "growth/growth_rules.h"
#include "support/temp_home.h"

#include <QFile>
#include <cmath>

namespace {

// The day is ignored, so 2019-03-31 to 2020-03-01 is 12 months. The code is two digits of years
// then two of months, so 41 months is "0305". Only 12 to 107 months get a code; outside that range
// the code is empty.
TEST(AgeCode, MonthCountIgnoresTheDayAndCodeFollowsTheMonths) {
  EXPECT_EQ(MonthCount(QDate(2019, 3, 31), QDate(2020, 3, 1)), 12);
  EXPECT_EQ(AgeCode(12), "0100");
  EXPECT_EQ(MonthCount(QDate(2016, 5, 10), QDate(2019, 10, 9)), 41);
  EXPECT_EQ(AgeCode(41), "0305");
  EXPECT_EQ(AgeCode(23), "0111");
  EXPECT_EQ(AgeCode(107), "0811");
  EXPECT_EQ(AgeCode(108), "");
  EXPECT_EQ(AgeCode(11), "");
  EXPECT_EQ(MonthCount(QDate(2021, 5, 1), QDate(2020, 5, 1)), -12);  // birth after the examination
  EXPECT_EQ(MonthsOfAgeCode("0305"), 41);
  // An empty code gives -1.
  EXPECT_EQ(MonthsOfAgeCode(""), -1);
}

TEST(AgeCode, ChartLabels) {
  // A zero month part is left out, and the second argument is the month word used.
  EXPECT_EQ(AgeLabel("0400", "个月"), "4岁");
  EXPECT_EQ(AgeLabel("0211", "个月"), "2岁11个月");
  EXPECT_EQ(AgeLabel("0211", "月"), "2岁11月");
  EXPECT_EQ(AgeLabel("0305", "个月"), "3岁5个月");
  EXPECT_EQ(AgeLabel("", "个月"), "");
}

// Both limits belong to the middle band.
TEST(Bands, ThreeBandLimitsBelongToTheMiddle) {
  EXPECT_EQ(ThreeBand(89.9, 90.0, 100.0, kHeightDecimals), "低");
  EXPECT_EQ(ThreeBand(90.0, 90.0, 100.0, kHeightDecimals), "中");
  EXPECT_EQ(ThreeBand(100.0, 90.0, 100.0, kHeightDecimals), "中");
  EXPECT_EQ(ThreeBand(100.1, 90.0, 100.0, kHeightDecimals), "高");
  // a limit reached by arithmetic that binary floating point does not hold exactly
  EXPECT_EQ(ThreeBand(0.1 + 0.2, 0.3, 0.5, kHeightDecimals), "中");
}

TEST(Bands, SevenBandBoundaries) {
  const struct {
    double v;
    const char* word;
  } cases[] = {{91.9, "下等"},     {92.0, "中下等"}, {96.0, "中等偏下"}, {99.9, "中等偏下"}, {100.0, "标准"},
               {100.1, "中等偏上"}, {104.0, "中等偏上"}, {104.1, "中上等"}, {108.0, "中上等"}, {108.1, "上等"}};
  // With m 100 and s 4, the limits are 92, 96, 100, 104 and 108. Below m a limit belongs to the
  // band above it (92.0 is 中下等); above m to the band below it (104.0 is 中等偏上). Only 100.0 itself
  // is 标准.
  for (const auto& c : cases)
    EXPECT_EQ(SevenBand(c.v, 100.0, 100.0 - 96.0, kHeightDecimals), QString::fromUtf8(c.word)) << c.v;
  // 99.8 = 96.1 + (96.1 - 92.4): on the limit, so "中等偏上" by "m < v ≤ m + s"
  EXPECT_EQ(SevenBand(99.8, 96.1, 96.1 - 92.4, kHeightDecimals), "中等偏上");
  // 14.3 + 1.67 = 15.97 is exactly m + s, so it is still 中等偏上.
  EXPECT_EQ(SevenBand(15.97, 14.3, 14.3 - 12.63, kWeightDecimals), "中等偏上");
}

// Every limit of every rating table of the seed, both sexes: a value exactly on a limit
// gets the word of the band that includes it, one unit (0.1 cm, 0.01 kg) beyond it the
// next band's.
struct LimitTable {
  const char* table;
  const char* sex;
  bool heightForAge;  // else weight for age; ignored for the weight-for-height tables
  bool byHeight;      // a weight-for-height table (sg, B10, B97)
};
// Lets gtest print a failing parameter as its table and sex.
void PrintTo(const LimitTable& t, std::ostream* os) { *os << t.table << ' ' << t.sex; }

// "96.1" in tenths -> 961: the limits as the table prints them, without binary fractions.
qint64 Units(const QString& text, int decimals) {
  // Pads the fraction with zeros and joins it to the whole part, so "96" at one decimal gives 960
  // and "12.63" at two gives 1263. A fraction longer than decimals fails the EXPECT.
  const QStringList parts = text.trimmed().split(QLatin1Char('.'));
  QString fraction = parts.value(1);
  while (fraction.size() < decimals) fraction += QLatin1Char('0');
  EXPECT_EQ(fraction.size(), decimals) << text.toStdString();
  return parts[0].toLongLong() * qint64(std::pow(10, decimals)) + fraction.toLongLong();
}

// Skips the header line and any empty lines, and splits each row on plain commas.
QList<QStringList> SeedRows(const QString& table) {
  QFile file(TempHome::FullSeedDir() + QStringLiteral("/%1.csv").arg(table));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << table.toStdString();
  QList<QStringList> rows;
  const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  for (int i = 1; i < lines.size(); ++i) rows << lines[i].trimmed().split(QLatin1Char(','));
  return rows;
}

class EveryLimit : public ::testing::TestWithParam<LimitTable> {};

TEST_P(EveryLimit, AValueOnALimitIsInTheBandThatIncludesIt) {
  const LimitTable t = GetParam();
  const QString table = QString::fromLatin1(t.table);
  const QString sex = QString::fromUtf8(t.sex);
  const QList<QStringList> rows = SeedRows(table);
  ASSERT_FALSE(rows.isEmpty());
  // Weights are counted in hundredths of a kg and heights for age in tenths of a cm.
  const int decimals = t.byHeight || !t.heightForAge ? kWeightDecimals : kHeightDecimals;
  const double scale = std::pow(10, decimals);
  GrowthReference ref;
  for (const QStringList& r : rows) {
    // Weight-for-height rows are keyed by height in tenths and hold only the two outer limits; age
    // rows are keyed by age code and hold all four values.
    if (t.byHeight)
      ref.heightRows[table][Units(r[0], 1)] = {r[1].toDouble(), r[2].toDouble(), 0, 0};
    else
      ref.ageRows[table][r[0]] = {r[1].toDouble(), r[2].toDouble(), r[3].toDouble(), r[4].toDouble()};
  }
  const QStringList& w = SevenBandWords();
  int limits = 0;
  for (const QStringList& r : rows) {
    // Rates one value (in units) of the row; returns {three-band word, seven-band word}.
    auto rate = [&](qint64 units) -> std::pair<QString, QString> {
      // Fixed measures; only the one under test is replaced. The age row is chosen by the code
      // passed to RateExamination.
      ExaminationMeasures m{sex, QDate(2018, 1, 1), QDate(2022, 1, 1), 100.0, 16.0, 120};
      if (t.byHeight) {
        m.height = Units(r[0], 1) / 10.0;
        m.weight = units / scale;
        // Weight for height is looked up by the row's height, with no age code.
        return {RateExamination(ref, m, QString()).words.SGTZ, QString()};
      }
      (t.heightForAge ? m.height : m.weight) = units / scale;
      const GrowthRatings g = RateExamination(ref, m, r[0]).words;
      return t.heightForAge ? std::pair{g.NLSG, g.SGPJ} : std::pair{g.NLTZ, g.TZPJ};
    };
    const QString at = QStringLiteral("%1 %2").arg(table, r[0]);
    const qint64 b10 = Units(r[1], decimals), b97 = Units(r[2], decimals);
    // One unit below b10 is 低, b10 and b97 are 中, one unit above b97 is 高.
    EXPECT_EQ(rate(b10 - 1).first, "低") << at.toStdString();
    EXPECT_EQ(rate(b10).first, "中") << at.toStdString();
    EXPECT_EQ(rate(b97).first, "中") << at.toStdString();
    EXPECT_EQ(rate(b97 + 1).first, "高") << at.toStdString();
    limits += 2;
    if (t.byHeight) continue;
    const qint64 m = Units(r[3], decimals), s = m - Units(r[4], decimals);
    ASSERT_GT(s, 0) << at.toStdString();
    // Eleven points around m - 2s, m - s, m, m + s and m + 2s, one unit apart. The word is an
    // index into SevenBandWords, lowest first.
    const struct {
      qint64 value;
      int word;
    } cases[] = {{m - 2 * s - 1, 0}, {m - 2 * s, 1}, {m - s - 1, 1}, {m - s, 2}, {m - 1, 2}, {m, 3},
                 {m + 1, 4},         {m + s, 4},     {m + s + 1, 5}, {m + 2 * s, 5}, {m + 2 * s + 1, 6}};
    for (const auto& c : cases)
      EXPECT_EQ(rate(c.value).second, w[c.word]) << at.toStdString() << " " << c.value / scale;
    limits += 5;
  }
  // Records the count in gtest's XML output.
  RecordProperty("limits", limits);
  // Two checked limits per weight-for-height row and seven per age row show that every row was
  // reached.
  EXPECT_EQ(limits, rows.size() * (t.byHeight ? 2 : 7));
}

std::string LimitTableName(const ::testing::TestParamInfo<LimitTable>& info) { return info.param.table; }

INSTANTIATE_TEST_SUITE_P(
    SeedTables, EveryLimit,
    ::testing::Values(LimitTable{"WHONLSGN2", "男", true, false}, LimitTable{"WHONLSGV2", "女", true, false},
                      LimitTable{"WHONLTZN2", "男", false, false}, LimitTable{"WHONLTZV2", "女", false, false},
                      LimitTable{"WHOSGTZN1", "男", false, true}, LimitTable{"WHOSGTZN2", "男", false, true},
                      LimitTable{"WHOSGTZV1", "女", false, true}, LimitTable{"WHOSGTZV2", "女", false, true}),
    LimitTableName);

// 110 to 150 inclusive is normal.
TEST(Bands, Haemoglobin) {
  EXPECT_EQ(HaemoglobinRating(109), "不正常");
  EXPECT_EQ(HaemoglobinRating(110), "正常");
  EXPECT_EQ(HaemoglobinRating(150), "正常");
  EXPECT_EQ(HaemoglobinRating(151), "不正常");
  EXPECT_EQ(HaemoglobinRating(0), "不正常");  // an empty value counts as 0
}

// Rounds half up at the given decimals.
TEST(Bands, RoundingAsTheDisplayFormats) {
  EXPECT_DOUBLE_EQ(RoundTo(102.36, 1), 102.4);
  EXPECT_DOUBLE_EQ(RoundTo(16.555, 2), 16.56);
  EXPECT_DOUBLE_EQ(RoundTo(102.34, 1), 102.3);
  EXPECT_DOUBLE_EQ(RoundTo(16.554, 2), 16.55);
}

TEST(Tables, ChoiceBySexAndHeight) {
  EXPECT_EQ(HeightForAgeTable("男"), "WHONLSGN2");
  EXPECT_EQ(HeightForAgeTable("女"), "WHONLSGV2");
  EXPECT_EQ(HeightForAgeTable(""), "WHONLSGV2");  // a missing child counts as a girl
  // girls' weight for age has a table of its own
  EXPECT_EQ(WeightForAgeTable("男"), "WHONLTZN2");
  EXPECT_EQ(WeightForAgeTable("女"), "WHONLTZV2");
  // Weight-for-height tables switch at 55.0 cm: from 55.0 table 2, below it table 1.
  EXPECT_EQ(WeightForHeightTable("男", 55.0), "WHOSGTZN2");
  EXPECT_EQ(WeightForHeightTable("男", 54.9), "WHOSGTZN1");
  EXPECT_EQ(WeightForHeightTable("女", 55.0), "WHOSGTZV2");
  EXPECT_EQ(WeightForHeightTable("女", 54.9), "WHOSGTZV1");
}

// With m 96.1 and s 3.7, 96.0 lies in [92.4, 96.1) and is 中等偏下. 14.3 kg equals m and is 标准. The
// height row 960 covers 96.0 cm, where 14.3 falls between 12.5 and 16.5.
TEST(Examination, MissingReferenceRowsLeaveTheWordsEmpty) {
  GrowthReference ref;
  ref.ageRows["WHONLSGN2"]["0300"] = {92.0, 100.0, 96.1, 92.4};
  ref.ageRows["WHONLTZN2"]["0300"] = {12.0, 17.0, 14.3, 12.7};
  ref.heightRows["WHOSGTZN2"][960] = {12.5, 16.5, 0, 0};
  ExaminationMeasures m{"男", QDate(2020, 1, 1), QDate(2023, 1, 1), 96.0, 14.3, 120};
  ExaminationRating r = RateExamination(ref, m, "0300");
  EXPECT_EQ(r.words.XSZPJ, "正常");
  EXPECT_EQ(r.words.NLSG, "中");
  EXPECT_EQ(r.words.SGPJ, "中等偏下");
  EXPECT_EQ(r.words.TZPJ, "标准");
  EXPECT_EQ(r.words.SGTZ, "中");
  // no age code, a height between rows: no words, no crash
  m.height = 96.05;
  r = RateExamination(ref, m, "");
  EXPECT_TRUE(r.words.NLSG.isEmpty() && r.words.SGPJ.isEmpty() && r.words.NLTZ.isEmpty() && r.words.TZPJ.isEmpty());
  EXPECT_TRUE(r.words.SGTZ.isEmpty());
  EXPECT_FALSE(r.z.HAZ.has_value());  // no WHO rows loaded
}

// Index 7's last item keeps its trailing space, and the last list ends with an empty item.
TEST(Findings, TwentyListsWithTheirFirstItems) {
  const auto& f = ExaminationFindings();
  ASSERT_EQ(f.size(), 20);
  EXPECT_EQ(f.front().column, "MS");
  EXPECT_EQ(f.front().items.front(), "红润");
  EXPECT_EQ(f[7].items.last(), "紧张 ");  // with its trailing space
  EXPECT_EQ(f.back().column, "JKXJ");
  EXPECT_EQ(f.back().items.size(), 7);
  EXPECT_TRUE(f.back().items.last().isEmpty());
}

// "全部" matches every class, a grade word becomes a prefix pattern, a single class is matched
// exactly, and both sexes give "%".
TEST(Search, PatternsOfTheSearchBoxes) {
  EXPECT_EQ(ClassCategories().size(), 44);
  EXPECT_EQ(ClassPattern("全部"), "%");
  EXPECT_EQ(ClassPattern("中班"), "中%");
  EXPECT_EQ(ClassPattern("中3"), "中3");
  EXPECT_EQ(SexPattern(true, false), "男");
  EXPECT_EQ(SexPattern(false, true), "女");
  EXPECT_EQ(SexPattern(true, true), "%");
}

}  // namespace
