#pragma once
#include <QDate>
#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

#include "analysis/meal_rules.h"
#include "data/database.h"

// The week's menu for the parents "每周食谱公示": Monday to Friday, the dishes of each
// meal (no grams), and per day the energy and protein per child against the
// recommended intake.

inline constexpr int kSheetDays = 5;  // the kindergarten's school days

// The Monday of the date's week.
QDate WeekMonday(const QDate& day);
// The week a sheet is made for by default: this week, from Saturday on the next one.
QDate DefaultSheetMonday(const QDate& today);
// "2026年12月14日—12月18日" (the year repeated only when it changes).
QString SheetWeekText(const QDate& monday);

// Intake against the standard for one day; nullopt parts show "—".
struct SheetDayIntake {
  std::optional<double> energy, energyStandard;
  std::optional<double> protein, proteinStandard;
};
// "1180 / 1300 千卡（91%）", "38.5 / 40 克（96%）".
QString SheetEnergyText(const SheetDayIntake& d);
QString SheetProteinText(const SheetDayIntake& d);

struct MenuSheet {
  QString kindergarten;
  QString ageGroup;
  QDate monday;
  // dishes[meal][day]: the dish names in the order written, each once.
  std::array<std::array<QStringList, kSheetDays>, kMealCount> dishes;
  // Dishes holding an allergen, per day (marked on the sheet).
  std::array<QSet<QString>, kSheetDays> allergenDishes;
  std::array<SheetDayIntake, kSheetDays> intake;
};

// Adds a dish to its cell once.
void AddSheetDish(MenuSheet& sheet, int meal, int day, const QString& dish);
// "每周食谱公示（4岁）" / "（全园）".
QString SheetTitle(const QString& ageGroup);
// Band rows: one per meal that has dishes (field meal, d1 … d5; dishes one per line,
// allergen dishes followed by "★"), then "能量" and "蛋白质".
Rows MenuSheetRows(const MenuSheet& sheet);
