#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

#include "data/database.h"
#include "growth/growth_condition_rules.h"

// "体格检查统计分析表": the latest examination of each child in a period, counted once,
// by age group and sex; and the register of children at risk ("体弱儿管理").

// A child of the register with the latest examination in the period (if any).
struct StatisticsChild {
  QString number, name, sex, classCategory;
  QDate birth;
  bool examined = false;
  QDate examDate;
  ConditionMeasures measures;
};

// Age groups by completed years at the end of the period.
const QStringList& StatisticsAgeGroups();  // "3岁以下", "3岁", "4岁", "5岁", "6岁及以上"
int StatisticsAgeGroup(int months);

struct StatisticsCell {
  int expected = 0;           // children in the register
  int examined = 0;           // with an examination in the period
  int haemoglobinTested = 0;  // of those, with a haemoglobin value
  std::array<int, kGrowthConditionCount> count{};
  std::array<int, kGrowthConditionCount> severe{};
  void add(const StatisticsChild& child);
  // Rate in per cent of the examined (anaemia: of those tested); 0 with none.
  double rate(GrowthCondition c) const;
  double examinationRate() const;
};

struct StatisticsLine {
  QString ageGroup;  // "合计" for the total lines
  QString sex;       // "男", "女", "小计" / "合计"
  StatisticsCell cell;
};

struct GrowthStatistics {
  QList<StatisticsLine> lines;  // every age group's 男, 女, 小计, then 合计's 男, 女, 合计
  StatisticsCell boys, girls, total;
};
GrowthStatistics TallyStatistics(const QList<StatisticsChild>& children, const QDate& periodEnd);

// The table as rows for a grid, a sheet and the report: fields and titles in order.
struct StatisticsField {
  QString field, title, format;  // format "" (text or count) or "0.00" (a rate)
};
const QList<StatisticsField>& StatisticsFields();
Rows StatisticsRows(const GrowthStatistics& s);

// The report: title, scope line, the table and a bar chart of the rates by sex.
struct StatisticsReportHead {
  QString kindergarten;  // may be empty
  QDate from, to;
  QString classText;     // "全园" or the class
  QDate printed;
};
QString StatisticsScopeText(const StatisticsReportHead& head);
QString StatisticsReportHtml(const GrowthStatistics& s, const StatisticsReportHead& head);

// ---- the register of children at risk ----

inline constexpr int kNormalExaminationsToLeave = 3;

struct RegisterExamination {
  QDate date;
  int ageMonths = 0;
  QList<ConditionFinding> findings;
};

// A child's current (or last) stay in the register, from the examinations oldest first:
// an examination with a condition enters the child (the date found); three normal
// examinations in a row close the stay. Nothing when no examination had a condition.
struct RegisterStay {
  QDate found;
  QString conditions;     // of the latest examination with a condition
  QDate lastExamination;
  int lastAgeMonths = 0;
  int normalInARow = 0;
  bool closed = false;
  QDate closedOn;
};
std::optional<RegisterStay> FollowRegister(const QList<RegisterExamination>& oldestFirst);

// Next follow-up: the interval (by age at the latest examination) after the latest of
// the last examination and the last follow-up note.
QDate NextFollowUp(const RegisterStay& stay, const QDate& lastNote);
bool FollowUpOverdue(const RegisterStay& stay, const QDate& due, const QDate& today);
QString RegisterStatusText(const RegisterStay& stay);  // "在册" / "已结案"

// A child of the register of children at risk, as the window lists it.
struct AtRiskEntry {
  QString number, name, sex, classCategory;
  RegisterStay stay;
  QDate lastNote;  // invalid without a follow-up note
};
// Fields: 编号, 幼儿姓名, 性别, 班级类别, 情况, 发现日期, 末次体检, 随访间隔, 下次随访,
// 是否逾期 ("逾期" or ""), 状态 ("在册" / "已结案"), 结案日期. Closed stays only when asked.
Rows AtRiskRows(const QList<AtRiskEntry>& entries, const QDate& today, bool withClosed);
struct AtRiskField {
  QString field, title;
  int width;
};
const QList<AtRiskField>& AtRiskFields();
