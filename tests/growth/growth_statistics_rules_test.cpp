/*
 * Tests the rules that turn z-scores and haemoglobin into growth conditions, the statistics tally,
 * and the at-risk register. At() builds the measures for one examination. The cases check the WHO
 * cut-offs, anaemia, and the switch from the under-five to the from-five rule, which follows the
 * exact age in days. Further tests cover completed-month age groups, follow-up intervals, entering
 * and leaving the register across a history of examinations, the next due date, and a report over
 * an empty period.
 */
#include <gtest/gtest.h>

#include "growth/growth_condition_rules.h"
#include "growth/growth_statistics_rules.h"
#include "growth/growth_rules.h"
#include "growth/zscore_rules.h"

#include <cmath>

namespace {

// An examination at this many months of age (the days just reach them).
ConditionMeasures At(int months, std::optional<double> haz, std::optional<double> waz, std::optional<double> whz,
                     std::optional<double> baz, int hb = 120) {
  ConditionMeasures m;
  m.ageMonths = months;
  // Rounding up keeps ageDays / kDaysPerMonth at or above months, so At(60, ...) is on the
  // from-five side.
  m.ageDays = qint64(std::ceil(months * kDaysPerMonth));
  m.HAZ = haz;
  m.WAZ = waz;
  m.WHZ = whz;
  m.BAZ = baz;
  m.haemoglobin = hb;
  return m;
}

// Cut-offs are strict: -2.0 is not underweight but -2.01 is, and -3.0 is moderate while -3.01 is
// severe. The +2 and +3 limits for WHZ work the same way.
TEST(GrowthConditions, WhoCutOffsWithTheValueAtTheLimitNotCounted) {
  const struct {
    ConditionMeasures m;
    const char* expected;
  } cases[] = {
      {At(40, 0, -2.0, 0, 0), ""},
      {At(40, 0, -2.01, 0, 0), "低体重"},
      {At(40, 0, -3.0, 0, 0), "低体重"},
      {At(40, 0, -3.01, 0, 0), "低体重（重度）"},
      {At(40, -2.5, 0, 0, 0), "生长迟缓"},
      {At(40, -3.2, 0, 0, 0), "生长迟缓（重度）"},
      {At(40, 0, 0, -2.1, 0), "消瘦"},
      // under five: weight for height decides fatness, BMI for age plays no part
      {At(40, 0, 0, 2.0, 2.5), ""},
      {At(40, 0, 0, 2.01, 0), "超重"},
      {At(40, 0, 0, 3.0, 0), "超重"},
      {At(40, 0, 0, 3.01, 0), "肥胖"},
      // from five: BMI for age > +1 / > +2, and thinness by BMI where weight for height is missing
      {At(60, 0, 0, std::nullopt, 1.0), ""},
      {At(60, 0, 0, std::nullopt, 1.01), "超重"},
      {At(66, 0, 0, std::nullopt, 2.01), "肥胖"},
      {At(66, 0, 0, std::nullopt, -2.5), "消瘦"},
      {At(59, 0, 0, std::nullopt, -2.5), ""},
      // no z-scores at all (an examination never rated) gives nothing
      {At(40, std::nullopt, std::nullopt, std::nullopt, std::nullopt), ""},
      {At(40, 0, 0, 0, 0, 109), "贫血"},
      {At(40, 0, 0, 0, 0, 110), ""},
      {At(40, 0, 0, 0, 0, 0), ""},  // not measured
      {At(40, -2.5, -2.5, 0, 0, 100), "低体重、生长迟缓、贫血"},
  };
  // Several findings are joined with "、" in a fixed order, as the last case shows.
  for (const auto& c : cases)
    EXPECT_EQ(ConditionText(FindConditions(c.m)), QString::fromUtf8(c.expected))
        << c.m.ageMonths << " " << c.expected;
}

TEST(GrowthConditions, OneAgeInDaysDecidesTheUnderFiveRuleAsTheZScores) {
  // Born 2021-12-20, examined 2026-12-13: 60 calendar months, but 1819 days = 59.76 exact
  // months, so the z-scores are the under-five standards' and so is the rule.
  const QDate born(2021, 12, 20), exam(2026, 12, 13);
  ConditionMeasures m;
  m.ageMonths = MonthCount(born, exam);
  m.ageDays = born.daysTo(exam);
  ASSERT_EQ(m.ageMonths, 60);
  ASSERT_NEAR(ExactMonths(m.ageDays), 59.76, 0.005);
  m.HAZ = 0.2;
  m.WAZ = 1.1;
  m.WHZ = 1.40;
  m.BAZ = 1.52;
  EXPECT_EQ(ConditionText(FindConditions(m)), "");
  m.WHZ = 2.01;
  EXPECT_EQ(ConditionText(FindConditions(m)), "超重");
  // A day past 60.0 exact months the BMI rule takes over.
  m.ageDays = born.daysTo(QDate(2026, 12, 21));
  m.WHZ.reset();
  EXPECT_EQ(ConditionText(FindConditions(m)), "超重");
}

TEST(GrowthStatistics, AgeGroupsByCompletedYearsOnThePeriodsLastDay) {
  // Period 2026-03-01 … 2026-06-10: born 2022-06-13 is 3 completed years (4 only on
  // 2026-06-13); born 2022-06-10 has just turned 4.
  EXPECT_EQ(CompletedMonths(QDate(2022, 6, 13), QDate(2026, 6, 10)), 47);
  EXPECT_EQ(CompletedMonths(QDate(2022, 6, 10), QDate(2026, 6, 10)), 48);
  EXPECT_EQ(CompletedMonths(QDate(2022, 1, 31), QDate(2022, 2, 28)), 1);  // the month's last day
  EXPECT_EQ(CompletedMonths(QDate(2022, 6, 13), QDate(2022, 6, 12)), -1);
  QList<StatisticsChild> children(2);
  children[0].sex = "男";
  children[0].birth = QDate(2022, 6, 13);
  children[1].sex = "男";
  children[1].birth = QDate(2022, 6, 10);
  // Ages are taken on the period's last day.
  const GrowthStatistics s = TallyStatistics(children, QDate(2026, 6, 10));
  // Returns the expected boys of one age group, or -1 if there is no such line.
  auto boysOf = [&](const char* group) {
    for (const StatisticsLine& l : s.lines)
      if (l.ageGroup == QString::fromUtf8(group) && l.sex == "男") return l.cell.expected;
    return -1;
  };
  EXPECT_EQ(boysOf("3岁"), 1);
  EXPECT_EQ(boysOf("4岁"), 1);
}

TEST(GrowthConditions, FollowUpMonthlyUnderThreeQuarterlyFromThree) {
  // Below 36 months follow-up is monthly, from 36 quarterly. Age groups break at 36 and 72 months,
  // and 72 and above all fall in group 4.
  EXPECT_EQ(FollowUpIntervalMonths(35), 1);
  EXPECT_EQ(FollowUpIntervalMonths(36), 3);
  EXPECT_EQ(StatisticsAgeGroup(35), 0);
  EXPECT_EQ(StatisticsAgeGroup(36), 1);
  EXPECT_EQ(StatisticsAgeGroup(71), 3);
  EXPECT_EQ(StatisticsAgeGroup(72), 4);
  EXPECT_EQ(StatisticsAgeGroup(90), 4);
}

// One examination at the given date, with an underweight finding when atRisk.
RegisterExamination Exam(const QDate& d, bool atRisk, int months = 40) {
  QList<ConditionFinding> f;
  if (atRisk) f.append({GrowthCondition::Underweight, false});
  return {d, months, f};
}

TEST(AtRiskRegister, EntersOnAConditionAndLeavesAfterThreeNormalExaminationsInARow) {
  const QDate d0(2024, 1, 10);
  // No condition at all gives no stay.
  EXPECT_FALSE(FollowRegister({Exam(d0, false), Exam(d0.addMonths(1), false)}));

  QList<RegisterExamination> h{Exam(d0, false), Exam(d0.addMonths(1), true), Exam(d0.addMonths(2), false),
                               Exam(d0.addMonths(3), false)};
  auto stay = FollowRegister(h);
  ASSERT_TRUE(stay);
  EXPECT_EQ(stay->found, d0.addMonths(1));
  EXPECT_EQ(stay->conditions, QString("低体重"));
  // Two normal examinations so far; the third, added next, closes the stay.
  EXPECT_EQ(stay->normalInARow, 2);
  EXPECT_FALSE(stay->closed);
  EXPECT_EQ(RegisterStatusText(*stay), QString("在册"));

  h.append(Exam(d0.addMonths(4), false));
  stay = FollowRegister(h);
  ASSERT_TRUE(stay);
  EXPECT_TRUE(stay->closed);
  EXPECT_EQ(stay->closedOn, d0.addMonths(4));
  EXPECT_EQ(stay->found, d0.addMonths(1));  // shown, not forgotten
  EXPECT_EQ(RegisterStatusText(*stay), QString("已结案"));

  // a condition in between starts the count again
  stay = FollowRegister({Exam(d0, true), Exam(d0.addMonths(1), false), Exam(d0.addMonths(2), false),
                         Exam(d0.addMonths(3), true), Exam(d0.addMonths(4), false), Exam(d0.addMonths(5), false)});
  // The second condition resets the normal count but keeps the first date found.
  ASSERT_TRUE(stay);
  EXPECT_FALSE(stay->closed);
  EXPECT_EQ(stay->found, d0);

  // after leaving, a new condition is a new stay with its own date found
  h.append(Exam(d0.addMonths(6), true));
  // The stay closed at month 4, so the condition at month 6 opens a new one.
  stay = FollowRegister(h);
  ASSERT_TRUE(stay);
  EXPECT_FALSE(stay->closed);
  EXPECT_EQ(stay->found, d0.addMonths(6));
}

TEST(AtRiskRegister, NextDueDateByAgeAndTheLaterOfExaminationAndNote) {
  RegisterStay stay;
  stay.lastExamination = QDate(2024, 3, 15);
  stay.lastAgeMonths = 35;
  // The interval runs from the later of the last examination and the note. For example, a
  // 2024-05-02 note plus three months gives 2024-08-02.
  EXPECT_EQ(NextFollowUp(stay, {}), QDate(2024, 4, 15));
  stay.lastAgeMonths = 36;
  EXPECT_EQ(NextFollowUp(stay, {}), QDate(2024, 6, 15));
  EXPECT_EQ(NextFollowUp(stay, QDate(2024, 3, 1)), QDate(2024, 6, 15));  // an older note changes nothing
  EXPECT_EQ(NextFollowUp(stay, QDate(2024, 5, 2)), QDate(2024, 8, 2));
  const QDate due(2024, 6, 15);
  // Overdue only from the day after the due date, and never once the stay is closed.
  EXPECT_FALSE(FollowUpOverdue(stay, due, due));
  EXPECT_TRUE(FollowUpOverdue(stay, due, due.addDays(1)));
  stay.closed = true;
  EXPECT_FALSE(FollowUpOverdue(stay, due, due.addDays(1)));
}

TEST(GrowthStatisticsReport, EmptyPeriodGivesZeroRatesNotADivisionByZero) {
  const GrowthStatistics s = TallyStatistics({}, QDate(2024, 12, 31));
  // Three lines per age group plus three more, all present even with no children; rates over zero
  // examinations are 0.
  EXPECT_EQ(s.lines.size(), StatisticsAgeGroups().size() * 3 + 3);
  EXPECT_EQ(s.total.examinationRate(), 0.0);
  EXPECT_EQ(s.total.rate(GrowthCondition::Anaemia), 0.0);
  const QString html = StatisticsReportHtml(s, {{}, QDate(2024, 1, 1), QDate(2024, 12, 31), "全园", QDate(2025, 1, 2)});
  EXPECT_TRUE(html.contains("体格检查统计分析表"));
  EXPECT_TRUE(html.contains("2024-01-01 至 2024-12-31"));
}

}  // namespace
