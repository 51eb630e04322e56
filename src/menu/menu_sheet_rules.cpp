/*
 * Holds the database-free rules of the weekly sheet: choosing the Monday, formatting the week span
 * and the intake texts, filling dish cells, and turning a MenuSheet into band rows. MakeMenuSheet
 * fills a sheet through AddSheetDish and the intake fields. MenuSheetRows then reads the dish
 * cells, the per-day allergen sets and the intakes to build the rows the template prints.
 */
#include "menu/menu_sheet_rules.h"

#include <cmath>

// dayOfWeek runs from 1 (Monday) to 7 (Sunday), so a Thursday (4) moves back 3 days, and a Sunday
// moves back 6 days to the Monday before it.
QDate WeekMonday(const QDate& day) { return day.addDays(1 - day.dayOfWeek()); }

QDate DefaultSheetMonday(const QDate& today) {
  const QDate monday = WeekMonday(today);
  // Saturday (6) and Sunday (7) give the following Monday; Monday to Friday keep their own week.
  return today.dayOfWeek() >= 6 ? monday.addDays(7) : monday;
}

QString SheetWeekText(const QDate& monday) {
  const QDate friday = monday.addDays(kSheetDays - 1);
  const QString first = monday.toString(QStringLiteral("yyyy年M月d日"));
  // A week that starts in December and ends in January writes the year on both ends; otherwise
  // only the Monday has it.
  const QString last = friday.year() == monday.year() ? friday.toString(QStringLiteral("M月d日"))
                                                      : friday.toString(QStringLiteral("yyyy年M月d日"));
  return first + QStringLiteral("—") + last;
}

namespace {
// Example: value 1180 against standard 1300 with 0 decimals gives "1180 / 1300 千卡（91%）", since
// 1180/1300×100 = 90.8 rounds to 91. A missing or non-positive standard gives "1180 千卡", and a
// missing value gives "—".
QString Against(const std::optional<double>& value, const std::optional<double>& standard, int decimals,
                const QString& unit) {
  if (!value) return QStringLiteral("—");
  QString text = QString::number(*value, 'f', decimals);
  if (standard && *standard > 0)
    text += QStringLiteral(" / %1 %2（%3%）")
                .arg(QString::number(*standard, 'f', decimals), unit)
                .arg(std::lround(*value / *standard * 100));
  else
    text += QLatin1Char(' ') + unit;
  return text;
}
}  // namespace

QString SheetEnergyText(const SheetDayIntake& d) { return Against(d.energy, d.energyStandard, 0, QStringLiteral("千卡")); }
QString SheetProteinText(const SheetDayIntake& d) { return Against(d.protein, d.proteinStandard, 1, QStringLiteral("克")); }

void AddSheetDish(MenuSheet& sheet, int meal, int day, const QString& dish) {
  const QString name = dish.trimmed();
  // Blank names and meal or day indexes outside the arrays are dropped silently.
  if (name.isEmpty() || meal < 0 || meal >= kMealCount || day < 0 || day >= kSheetDays) return;
  QStringList& cell = sheet.dishes[meal][day];
  if (!cell.contains(name)) cell << name;
}

QString SheetTitle(const QString& ageGroup) {
  const QString group = ageGroup.trimmed();
  return QStringLiteral("每周食谱公示（%1）").arg(group == QStringLiteral("全部") ? QStringLiteral("全园") : group + QStringLiteral("岁"));
}

Rows MenuSheetRows(const MenuSheet& sheet) {
  auto header = std::make_shared<Row::Header>();
  header->names = {"meal", "d1", "d2", "d3", "d4", "d5"};
  // The index maps the lower-cased field name to its column, so "d1" is column 1.
  for (int i = 0; i < header->names.size(); ++i) header->index.insert(header->names[i].toLower(), i);
  Rows out;
  for (int meal = 0; meal < kMealCount; ++meal) {
    QVector<QVariant> values{MealName(meal)};
    bool any = false;
    for (int day = 0; day < kSheetDays; ++day) {
      QStringList shown;
      for (const QString& dish : sheet.dishes[meal][day])
        shown << (sheet.allergenDishes[day].contains(dish) ? dish + QStringLiteral("★") : dish);
      any = any || !shown.isEmpty();
      values << shown.join(QLatin1Char('\n'));
    }
    // A meal with no dish on any of the five days gets no row.
    if (any) out.emplace_back(header, values);
  }
  // The energy and protein rows are always added, even when every day shows "—".
  QVector<QVariant> energy{QStringLiteral("能量")}, protein{QStringLiteral("蛋白质")};
  for (int day = 0; day < kSheetDays; ++day) {
    energy << SheetEnergyText(sheet.intake[day]);
    protein << SheetProteinText(sheet.intake[day]);
  }
  out.emplace_back(header, energy);
  out.emplace_back(header, protein);
  return out;
}
