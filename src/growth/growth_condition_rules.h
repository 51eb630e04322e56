#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

// The conditions the yearly statistics count and the register of children at risk
// follows, by WHO's z-score cut-offs:
//   低体重   weight for age  < −2 SD (重度 < −3 SD)
//   生长迟缓 height for age  < −2 SD (重度 < −3 SD)
//   消瘦     weight for height < −2 SD (重度 < −3 SD); from 5 years, where weight for
//            height is not defined, BMI for age < −2 SD
//   超重     under 5 years (exact months by days, as the z-scores) weight for height > +2 SD and ≤ +3 SD; from 5 years BMI for age
//            > +1 SD and ≤ +2 SD
//   肥胖     under 5 years weight for height > +3 SD; from 5 years BMI for age > +2 SD
//   贫血     a measured haemoglobin below the examination rating's normal range
// A z-score exactly at a cut-off is not beyond it.
enum class GrowthCondition { Underweight, Stunting, Wasting, Overweight, Obesity, Anaemia };
inline constexpr int kGrowthConditionCount = 6;

const QList<GrowthCondition>& AllGrowthConditions();
QString ConditionName(GrowthCondition c);  // "低体重" …
// True for the conditions with a moderate and severe split (< −3 SD).
bool HasSeveritySplit(GrowthCondition c);

// What one examination gives for the conditions.
struct ConditionMeasures {
  int ageMonths = 0;  // calendar months at the examination (the follow-up interval)
  // Days from birth to the examination: the under-five rule follows the z-scores' age
  // (WHO's exact months), so that one age decides both.
  qint64 ageDays = 0;
  std::optional<double> HAZ, WAZ, WHZ, BAZ;
  int haemoglobin = 0;  // g/L; 0 when not measured
};

struct ConditionFinding {
  GrowthCondition condition;
  bool severe = false;  // below −3 SD (underweight, stunting, wasting)
};

QList<ConditionFinding> FindConditions(const ConditionMeasures& m);
// "低体重（重度）、贫血"; "" when there is none.
QString ConditionText(const QList<ConditionFinding>& findings);

// Follow-up of a child at risk: monthly under 3 years, quarterly from 3.
int FollowUpIntervalMonths(int ageMonths);
QString FollowUpIntervalText(int months);  // "每月" / "每季度"
