#pragma once
#include <QString>
#include <optional>
#include <vector>

#include "analysis/diet_norm_rules.h"
#include "data/database.h"
#include "menu/week_evaluation_rules.h"

// The stored week of an age group judged: every weekday with menu lines analysed as the
// single-day report analyses it, the week's average checked against `DietNorm`.
struct StoredWeekJudgement {
  QString ageGroup;
  WeekJudgement week;
  std::vector<DietNormRow> norms;
};
// nullopt when no weekday has lines. Ends the action with the day analysis's sentences.
std::optional<StoredWeekJudgement> JudgeStoredWeek(Database& db, const QString& ageGroup);

class ReportTemplate;
// "本周评价": the days' table and the average's diet norm check.
void FillWeekReport(ReportTemplate& report, const StoredWeekJudgement& judgement);
// The name the command takes instead of a weekday.
inline const QString kWholeWeek = QStringLiteral("全周");
