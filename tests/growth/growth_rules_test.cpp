#include <gtest/gtest.h>

#include "growth/examination_rules.h"
#include "growth/growth_rules.h"

namespace {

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
  EXPECT_EQ(MonthsOfAgeCode(""), -1);
}

TEST(AgeCode, ChartLabels) {
  EXPECT_EQ(AgeLabel("0400", "个月"), "4岁");
  EXPECT_EQ(AgeLabel("0211", "个月"), "2岁11个月");
  EXPECT_EQ(AgeLabel("0211", "月"), "2岁11月");
  EXPECT_EQ(AgeLabel("0305", "个月"), "3岁5个月");
  EXPECT_EQ(AgeLabel("", "个月"), "");
}

TEST(Bands, ThreeBandLimitsBelongToTheMiddle) {
  EXPECT_EQ(ThreeBand(89.9, 90.0, 100.0), "低");
  EXPECT_EQ(ThreeBand(90.0, 90.0, 100.0), "中");
  EXPECT_EQ(ThreeBand(100.0, 90.0, 100.0), "中");
  EXPECT_EQ(ThreeBand(100.1, 90.0, 100.0), "高");
}

TEST(Bands, SevenBandBoundaries) {
  const struct {
    double v;
    const char* word;
  } cases[] = {{91.9, "下等"},     {92.0, "中下等"}, {96.0, "中等偏下"}, {99.9, "中等偏下"}, {100.0, "标准"},
               {100.1, "中等偏上"}, {104.0, "中等偏上"}, {104.1, "中上等"}, {108.0, "中上等"}, {108.1, "上等"}};
  for (const auto& c : cases) EXPECT_EQ(SevenBand(c.v, 100.0, 100.0 - 96.0), QString::fromUtf8(c.word)) << c.v;
}

TEST(Bands, Haemoglobin) {
  EXPECT_EQ(HaemoglobinRating(109), "不正常");
  EXPECT_EQ(HaemoglobinRating(110), "正常");
  EXPECT_EQ(HaemoglobinRating(150), "正常");
  EXPECT_EQ(HaemoglobinRating(151), "不正常");
  EXPECT_EQ(HaemoglobinRating(0), "不正常");  // an empty value counts as 0
}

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
  EXPECT_EQ(WeightForHeightTable("男", 55.0), "WHOSGTZN2");
  EXPECT_EQ(WeightForHeightTable("男", 54.9), "WHOSGTZN1");
  EXPECT_EQ(WeightForHeightTable("女", 55.0), "WHOSGTZV2");
  EXPECT_EQ(WeightForHeightTable("女", 54.9), "WHOSGTZV1");
}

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
