/*
 * Checks the LMS z-score functions against WHO reference rows added by hand to an LmsTables. The
 * tests cover the plain formula, the restricted form beyond ±3 SD, the scores of one examination,
 * the cases that must stay empty, the age limit of weight-for-age, interpolation between rows and
 * the plausibility limits checked before saving. ComputeZScores takes the sex text, the birth
 * date, the examination date, the height in cm and the weight in kg, in that order. Scores are
 * rounded to two decimals, as -1.6425 becoming exactly -1.64 shows.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "growth/zscore_rules.h"

// The method on a few WHO rows entered here (values from WHO's tables).
namespace {

// Rows are keyed by indicator, a sex code (1 here, 2 in the girls' tests below) and an age in
// days; 1096 days is three years from 2020-01-01. The weight-for-height row is keyed by a height
// of 90.0 instead.
LmsTables boysAt1096Days() {
  LmsTables t;
  t.add(LmsIndicator::LHFA06, 1, 1096, {1, 96.0889, 0.03858});
  t.add(LmsIndicator::WFA06, 1, 1096, {-0.0689, 14.3443, 0.12116});
  t.add(LmsIndicator::BMI06, 1, 1096, {-0.31, 15.5986, 0.07931});
  t.add(LmsIndicator::WFH06, 1, 90.0, {-0.3521, 12.8864, 0.08032});
  return t;
}

TEST(ZScore, FormulaAndRestrictedApplication) {
  // (90 / 96.0889 − 1) / 0.03858 = −1.6425
  EXPECT_NEAR(*ZScore(90.0, {1, 96.0889, 0.03858}), -1.6425, 1e-4);
  const Lms wfa{-0.0689, 14.3443, 0.12116};
  // 25 kg is beyond +3 SD: 3 + (25 − SD3) / (SD3 − SD2)
  const double sd3 = 14.3443 * std::pow(1 + -0.0689 * 0.12116 * 3, 1 / -0.0689);
  const double sd2 = 14.3443 * std::pow(1 + -0.0689 * 0.12116 * 2, 1 / -0.0689);
  EXPECT_NEAR(*RestrictedZScore(25.0, wfa), 3 + (25.0 - sd3) / (sd3 - sd2), 1e-9);
  EXPECT_NEAR(*RestrictedZScore(25.0, wfa), 4.77, 0.005);
  // below −3 SD
  const double m3 = LmsValue(wfa, -3), m2 = LmsValue(wfa, -2);
  EXPECT_NEAR(*RestrictedZScore(8.0, wfa), -3 + (8.0 - m3) / (m2 - m3), 1e-9);
  // The LMS formula needs a positive measurement, so zero and negative values give no score.
  EXPECT_FALSE(ZScore(0, wfa).has_value());
  EXPECT_FALSE(ZScore(-1, wfa).has_value());
}

TEST(ZScore, OneExaminationOfABoyOfThreeYears) {
  const ZScores z = ComputeZScores(boysAt1096Days(), "男", QDate(2020, 1, 1), QDate(2023, 1, 1), 90.0, 12.0);
  EXPECT_DOUBLE_EQ(*z.HAZ, -1.64);
  EXPECT_DOUBLE_EQ(*z.WAZ, -1.48);  // ((12/14.3443)^−0.0689 − 1)/(−0.0689 · 0.12116)
  EXPECT_DOUBLE_EQ(*z.WHZ, -0.90);  // 90 cm standing
  EXPECT_DOUBLE_EQ(*z.BAZ, -0.66);  // BMI 14.81
}

TEST(ZScore, WhatCannotBeRatedStaysEmpty) {
  const LmsTables t = boysAt1096Days();
  // An examination dated before the birth gives no age, so nothing is rated.
  ZScores z = ComputeZScores(t, "男", QDate(2023, 1, 2), QDate(2023, 1, 1), 90.0, 12.0);  // born later
  EXPECT_FALSE(z.HAZ || z.WAZ || z.WHZ || z.BAZ);
  z = ComputeZScores(t, "男", QDate(2020, 1, 1), QDate(2023, 1, 1), 0, 0);
  EXPECT_FALSE(z.HAZ || z.WAZ || z.WHZ || z.BAZ);
  // A zero weight rules out every score that uses weight, but height-for-age still gets a score.
  z = ComputeZScores(t, "男", QDate(2020, 1, 1), QDate(2023, 1, 1), 90.0, 0);
  EXPECT_TRUE(z.HAZ.has_value());
  EXPECT_FALSE(z.WAZ || z.WHZ || z.BAZ);
  z = ComputeZScores(t, "男", QDate(), QDate(2023, 1, 1), 90.0, 12.0);  // no birth date
  EXPECT_FALSE(z.HAZ || z.WAZ || z.WHZ || z.BAZ);
  z = ComputeZScores(t, "女", QDate(2020, 1, 1), QDate(2023, 1, 1), 90.0, 12.0);  // no girls' rows here
  EXPECT_FALSE(z.HAZ || z.WAZ || z.WHZ || z.BAZ);
  // A NaN height empties every score that uses height; WAZ needs only weight and is not asserted.
  z = ComputeZScores(t, "男", QDate(2020, 1, 1), QDate(2023, 1, 1), std::nan(""), 12.0);
  EXPECT_FALSE(z.HAZ || z.WHZ || z.BAZ);
}

TEST(ZScore, WeightForAgeEndsAtTwelveHundredTenthsOfAMonth) {
  LmsTables t;
  t.add(LmsIndicator::WFA07, 2, 119, {-0.5, 31.6, 0.19});
  t.add(LmsIndicator::WFA07, 2, 120, {-0.5, 31.9, 0.19});
  t.add(LmsIndicator::WFA07, 2, 121, {-0.5, 32.2, 0.19});
  t.add(LmsIndicator::HFA07, 2, 120, {1, 138.6, 0.044});
  t.add(LmsIndicator::HFA07, 2, 121, {1, 139.2, 0.044});
  const QDate born(2014, 1, 1);
  // 3652 days are 119.98 exact months; 3665 days 120.41.
  ZScores z = ComputeZScores(t, "女", born, born.addDays(3652), 138.0, 31.0);
  EXPECT_TRUE(z.WAZ.has_value());
  z = ComputeZScores(t, "女", born, born.addDays(3665), 138.0, 31.0);
  EXPECT_FALSE(z.WAZ.has_value()) << *z.WAZ;
  EXPECT_TRUE(z.HAZ.has_value());  // height for age goes on
  // LmsAt takes the age in months, and the 120-month cut-off applies there too.
  EXPECT_FALSE(LmsAt(t, GrowthMeasure::WeightForAge, 2, 120.4).has_value());
  EXPECT_TRUE(LmsAt(t, GrowthMeasure::WeightForAge, 2, 120.0).has_value());
}

TEST(ZScore, InterpolatesBetweenRows) {
  LmsTables t;
  t.add(LmsIndicator::HFA07, 2, 77, {1, 117.0, 0.044});
  t.add(LmsIndicator::HFA07, 2, 78, {1, 118.0, 0.046});
  // Halfway between the 77 and 78 rows, M and S are both linear means: (117 + 118) / 2 and (0.044
  // + 0.046) / 2.
  const auto mid = t.at(LmsIndicator::HFA07, 2, 77.5);
  ASSERT_TRUE(mid.has_value());
  EXPECT_NEAR(mid->M, 117.5, 1e-12);
  EXPECT_NEAR(mid->S, 0.045, 1e-12);
  // There is no extrapolation past either end row, and sex code 1 has no rows in this table.
  EXPECT_FALSE(t.at(LmsIndicator::HFA07, 2, 78.5).has_value());
  EXPECT_FALSE(t.at(LmsIndicator::HFA07, 2, 76.9).has_value());
  EXPECT_FALSE(t.at(LmsIndicator::HFA07, 1, 77).has_value());
}

// The limits are: HAZ beyond ±6, WAZ below -6 or above 5, WHZ beyond ±5, and BAZ above 5. They are
// checked in the order HAZ, WAZ, WHZ, BAZ, and the first score outside its limit is reported.
// Values exactly on a limit pass.
TEST(ZScore, ImplausibleValuesAskBeforeSaving) {
  ZScores z;
  z.HAZ = -6.01;
  ASSERT_TRUE(FirstImplausible(z).has_value());
  EXPECT_EQ(FirstImplausible(z)->indicator, "年龄别身高");
  z.HAZ = 6.0;
  EXPECT_FALSE(FirstImplausible(z).has_value());
  z.WAZ = 5.01;
  EXPECT_EQ(FirstImplausible(z)->indicator, "年龄别体重");
  z.WAZ = -6.0;
  z.WHZ = -5.01;
  EXPECT_EQ(FirstImplausible(z)->indicator, "身高别体重");
  z.WHZ = 5.0;
  z.BAZ = 5.5;
  EXPECT_EQ(FirstImplausible(z)->indicator, "年龄别BMI");
  EXPECT_TRUE(ImplausibleQuestion(*FirstImplausible(z)).contains("与年龄不符"));
  // A missing score prints as empty text, and any other score prints with two decimals.
  EXPECT_EQ(ZText(std::nullopt), "");
  EXPECT_EQ(ZText(-1.5), "-1.50");
}

}  // namespace
