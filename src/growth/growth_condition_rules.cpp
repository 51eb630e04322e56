/*
 * Decides which growth conditions one examination shows, from its z-scores, age in days and
 * haemoglobin, and turns the findings into names and text. FindConditions returns its findings in
 * a fixed order: underweight, stunting, wasting, then obesity or overweight, then anaemia.
 * ConditionText joins those findings into one string. The other functions give the list of
 * conditions, their names and the follow-up interval.
 */
#include "growth/growth_condition_rules.h"

#include <QStringList>

#include "growth/growth_rules.h"
#include "growth/zscore_rules.h"

namespace {
// z-scores are kept with two decimals: compared in hundredths, a z of exactly 2.00 is at
// the cut-off, not beyond it.
bool Below(const std::optional<double>& z, double cut) { return z && InDecimals(*z, 2) < InDecimals(cut, 2); }
bool Above(const std::optional<double>& z, double cut) { return z && InDecimals(*z, 2) > InDecimals(cut, 2); }
}  // namespace

const QList<GrowthCondition>& AllGrowthConditions() {
  static const QList<GrowthCondition> all{GrowthCondition::Underweight, GrowthCondition::Stunting,
                                          GrowthCondition::Wasting,     GrowthCondition::Overweight,
                                          GrowthCondition::Obesity,     GrowthCondition::Anaemia};
  return all;
}

QString ConditionName(GrowthCondition c) {
  switch (c) {
    case GrowthCondition::Underweight: return QStringLiteral("低体重");
    case GrowthCondition::Stunting: return QStringLiteral("生长迟缓");
    case GrowthCondition::Wasting: return QStringLiteral("消瘦");
    case GrowthCondition::Overweight: return QStringLiteral("超重");
    case GrowthCondition::Obesity: return QStringLiteral("肥胖");
    case GrowthCondition::Anaemia: return QStringLiteral("贫血");
  }
  return {};
}

bool HasSeveritySplit(GrowthCondition c) {
  return c == GrowthCondition::Underweight || c == GrowthCondition::Stunting || c == GrowthCondition::Wasting;
}

QList<ConditionFinding> FindConditions(const ConditionMeasures& m) {
  QList<ConditionFinding> out;
  // Each low condition is added at most once, marked severe when it is also below −3.
  auto low = [&](GrowthCondition c, const std::optional<double>& z) {
    if (Below(z, -2.0)) out.append({c, Below(z, -3.0)});
  };
  low(GrowthCondition::Underweight, m.WAZ);
  low(GrowthCondition::Stunting, m.HAZ);
  const bool underFive = UnderFiveYears(m.ageDays);
  // Weight for height stops at 5 years (and 120 cm); BMI for age takes over there.
  const std::optional<double> thinness = m.WHZ ? m.WHZ : (underFive ? std::nullopt : m.BAZ);
  low(GrowthCondition::Wasting, thinness);
  const std::optional<double> fatness = underFive ? m.WHZ : m.BAZ;
  const double overweightCut = underFive ? 2.0 : 1.0, obesityCut = underFive ? 3.0 : 2.0;
  // Obesity is tested first, so a child gets one of the two, not both. Over five, a BAZ of 1.5 is
  // above 1.00 but not above 2.00, giving overweight. A missing z-score gives neither.
  if (Above(fatness, obesityCut))
    out.append({GrowthCondition::Obesity, false});
  else if (Above(fatness, overweightCut))
    out.append({GrowthCondition::Overweight, false});
  // A haemoglobin of 0 means not measured and never counts as anaemia.
  if (m.haemoglobin > 0 && m.haemoglobin < kHaemoglobinNormalFrom) out.append({GrowthCondition::Anaemia, false});
  return out;
}

QString ConditionText(const QList<ConditionFinding>& findings) {
  QStringList parts;
  for (const ConditionFinding& f : findings)
    parts << (f.severe ? ConditionName(f.condition) + QStringLiteral("（重度）") : ConditionName(f.condition));
  return parts.join(QStringLiteral("、"));
}

// 35 months gives 1; 36 gives 3.
int FollowUpIntervalMonths(int ageMonths) { return ageMonths < 36 ? 1 : 3; }

// Any value but 1 reads as quarterly.
QString FollowUpIntervalText(int months) { return months == 1 ? QStringLiteral("每月") : QStringLiteral("每季度"); }
