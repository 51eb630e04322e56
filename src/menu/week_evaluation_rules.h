#pragma once
#include <QString>
#include <optional>
#include <vector>

#include "analysis/diet_norm_rules.h"
#include "analysis/intake_analysis.h"
#include "data/database.h"

// The week judged as the health-care norms judge it: the average over the days served, per
// child and day, rather than one day.

// One weekday's analysis (per child: its list over its persons) and the meal of each row.
struct WeekDayInput {
  QString weekday;
  IntakeAnalysis analysis;
  std::vector<int> mealOfRow;
};

// The figures of a day's table row, unrounded.
struct WeekDayFigures {
  QString weekday;
  long double energyKcal = 0;                  // per child
  std::optional<long double> energyPercent;    // of the recommended intake
  std::optional<long double> proteinPercent;
  std::optional<EnergyShares> shares;          // protein, fat, carbohydrate
};
WeekDayFigures FiguresOf(const QString& weekday, const IntakeAnalysis& analysis);

struct WeekJudgement {
  std::vector<WeekDayFigures> days;
  // Per child and day: every day's rows over that day's persons, the whole over the days.
  IntakeAnalysis average;
  std::vector<int> mealOfRow;
  std::optional<MealGroupShares> mealShares;
  WeekDayFigures averageFigures;
};
// Empty days (no rows) take no part. An empty list gives an empty judgement (no days).
WeekJudgement JudgeWeek(const std::vector<WeekDayInput>& days);

// A figure as the table shows it: two decimals, "—" for none.
QString WeekFigureText(const std::optional<long double>& value, int decimals = 2);
// The table's rows (weekday, energy, energyPct, proteinPct, proteinShare, fatShare,
// carbohydrateShare), the days then "平均".
Rows WeekTableRows(const WeekJudgement& week);
