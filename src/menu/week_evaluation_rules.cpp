/*
 * Turns weekday intake analyses into one week's judgement. Each day with rows and a positive
 * divisor gives its own figures row. Its rows, scaled to one child, go into a pooled average
 * analysis whose divisor is the number of days served. The average then yields the meal energy
 * shares and a figures row labelled "平均". WeekTableRows renders the day rows followed by the
 * average as text rows for a report table, with "—" for any absent figure.
 */
#include "menu/week_evaluation_rules.h"

// Energy in kcal is always read. The two percentages are set only when the evaluation marks them
// defined and are otherwise left empty. A ratio of 0.85, for example, becomes 85.
WeekDayFigures FiguresOf(const QString& weekday, const IntakeAnalysis& analysis) {
  WeekDayFigures f;
  f.weekday = weekday;
  const IntakeEvaluation& e = analysis.evaluation();
  f.energyKcal = e.intake(kEnergy);
  if (e.defined[kEnergy]) f.energyPercent = e.ratio[kEnergy] * 100;
  if (e.defined[kProtein]) f.proteinPercent = e.ratio[kProtein] * 100;
  f.shares = MacronutrientEnergyShares(analysis);
  return f;
}

WeekJudgement JudgeWeek(const std::vector<WeekDayInput>& days) {
  WeekJudgement week;
  std::vector<IntakeRow> rows;
  std::vector<FoodComposition> compositions;
  int served = 0;
  for (const WeekDayInput& d : days) {
    // An empty day or one with no persons is dropped here, which also keeps the division by
    // persons below from dividing by zero.
    if (d.analysis.empty() || d.analysis.divisor() <= 0) continue;
    week.days.push_back(FiguresOf(d.weekday, d.analysis));
    // Only the first served day sets the average's standard and retinol flag; later days'
    // standards are not compared with it.
    if (served == 0) {
      week.average.setStandard(d.analysis.standard());
      week.average.setSumsRetinol(d.analysis.sumsRetinol());
    }
    ++served;
    // A day's grams over its persons are one child's; the mean of the days is their sum over
    // the days, so every day weighs the same whatever its head count.
    const long double persons = d.analysis.divisor();
    for (size_t i = 0; i < d.analysis.rows().size(); ++i) {
      IntakeRow row = d.analysis.rows()[i];
      row.grams /= persons;
      row.cost /= persons;
      rows.push_back(row);
      compositions.push_back(d.analysis.compositions()[i]);
      // A day whose meal list is shorter than its rows gets -1 for the rest, so mealOfRow stays
      // parallel to the pooled rows.
      week.mealOfRow.push_back(i < d.mealOfRow.size() ? d.mealOfRow[i] : -1);
    }
  }
  // With no served day, the judgement keeps an empty days list and a default average; callers test
  // days.empty().
  if (served == 0) return week;
  // Example: Monday has 100 g for 20 persons, giving 5 g, and Tuesday has 60 g for 10 persons,
  // giving 6 g. A divisor of 2 days makes the average 5.5 g per child per day.
  week.average.setDivisor(served);
  week.average.setRows(std::move(rows), std::move(compositions));
  week.mealShares = MealEnergyShares(week.average.rows(), week.average.compositions(), week.mealOfRow);
  week.averageFigures = FiguresOf(QStringLiteral("平均"), week.average);
  return week;
}

QString WeekFigureText(const std::optional<long double>& value, int decimals) {
  if (!value) return QStringLiteral("—");
  return QString::number(static_cast<double>(*value), 'f', decimals);
}

Rows WeekTableRows(const WeekJudgement& week) {
  auto header = std::make_shared<Row::Header>();
  header->names = {"weekday", "energy", "energyPct", "proteinPct", "proteinShare", "fatShare", "carbohydrateShare"};
  // The index is keyed by lowercased names, so "energyPct" is found as "energypct" at column 2.
  for (int i = 0; i < header->names.size(); ++i) header->index.insert(header->names[i].toLower(), i);
  Rows out;
  auto add = [&](const WeekDayFigures& f) {
    // The member pointer picks one part of the shares, and a day without shares gives none for
    // every part.
    const auto share = [&](long double EnergyShares::*part) -> std::optional<long double> {
      if (!f.shares) return std::nullopt;
      return (*f.shares).*part;
    };
    // Energy in kcal shows one decimal; the percentages and shares use the default two.
    out.emplace_back(header, QVector<QVariant>{f.weekday, WeekFigureText(f.energyKcal, 1), WeekFigureText(f.energyPercent),
                                                WeekFigureText(f.proteinPercent),
                                                WeekFigureText(share(&EnergyShares::protein)),
                                                WeekFigureText(share(&EnergyShares::fat)),
                                                WeekFigureText(share(&EnergyShares::carbohydrate))});
  };
  for (const WeekDayFigures& f : week.days) add(f);
  // The average row is added only after at least one day row, so an empty judgement gives no rows
  // at all.
  if (!week.days.empty()) add(week.averageFigures);
  return out;
}
