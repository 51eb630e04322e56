/*
 * Builds the group analysis input from per-day menus: one merged intake list and the head-count
 * grid. A food is merged by code, or by name when it has no code. The grid is first cleared apart
 * from its total rows. Then, for each valid day, it is filled with that age group's children under
 * the ticked meals. It also checks the user's age and weekday choice, and moves the start date
 * back to the first chosen weekday.
 */
#include "analysis/menu_import_rules.h"

#include <QHash>
#include <algorithm>

MenuImport ImportMenus(const std::vector<MenuImportDay>& days, const MealShares& meals, HeadCountCells cells) {
  MenuImport out;
  for (int r = 0; r < kGridRows; ++r) {
    if (IsTotalRow(r)) continue;
    // Clearing covers every column from the first meal column through kEquivalentColumn, so
    // earlier figures cannot mix with the import.
    for (int c = kFirstMealColumn; c <= kEquivalentColumn; ++c) cells[r][c].clear();
  }
  QHash<QString, std::size_t> rowOfFood;
  for (const MenuImportDay& d : days) {
    if (d.age < 0 || d.age >= kAges || d.day < 0 || d.day >= kPeriodDays) continue;
    const std::vector<IntakeRow> lines = MenuIntakeRows(d.lists, meals);
    if (lines.empty()) continue;
    for (const IntakeRow& line : lines) {
      // The "name:" prefix keeps a code-less food's name apart from any food code.
      const QString key = line.foodid.isEmpty() ? QStringLiteral("name:") + line.foodname : line.foodid;
      const auto found = rowOfFood.constFind(key);
      if (found != rowOfFood.constEnd()) {
        // A food met again only adds its grams. Its other fields stay as they were when first met.
        out.rows[*found].grams += line.grams;
        continue;
      }
      rowOfFood.insert(key, out.rows.size());
      IntakeRow row = line;
      // IDs follow first appearance, zero-padded to four digits: the third distinct food gets
      // "0003".
      row.id = QStringLiteral("%1").arg(out.rows.size() + 1, 4, 10, QLatin1Char('0'));
      out.rows.push_back(row);
    }
    const std::array<bool, kMealCount> served = MealsInListing(d.lists, meals);
    // Each age block spans six grid rows, so age 2, day 3 lands in row 15.
    const int row = 6 * d.age + d.day;
    for (int m = 0; m < kMealCount; ++m)
      if (meals.ticked[m]) cells[row][kFirstMealColumn + m] = served[m] ? QString::number(d.children) : QStringLiteral("0");
    out.youngest = out.youngest < 0 ? d.age : std::min(out.youngest, d.age);
    out.oldest = std::max(out.oldest, d.age);
  }
  out.cells = cells;
  return out;
}

QString NoMenuToImportText() { return QStringLiteral("所选年龄段和星期没有食谱"); }

QString MenuImportChoiceProblem(const MenuImportChoice& choice) {
  if (choice.ageGroups.isEmpty()) return QStringLiteral("请选择年龄段");
  if (choice.weekdays.isEmpty()) return QStringLiteral("请选择星期");
  if (choice.weekdays.size() > kPeriodDays) return QStringLiteral("最多选五天");
  return QString();
}

QDate ImportStartDate(const QDate& start, const QStringList& weekdays) {
  if (!start.isValid() || weekdays.isEmpty()) return start;
  const QStringList& week = MenuWeekdays();
  // Each weekday's index in MenuWeekdays must be the previous one's plus one, otherwise start is
  // returned unchanged.
  for (qsizetype i = 1; i < weekdays.size(); ++i)
    if (week.indexOf(weekdays[i]) != week.indexOf(weekdays[i - 1]) + 1) return start;
  const qsizetype first = week.indexOf(weekdays.front());
  if (first < 0) return start;
  // Example: start falls on dayOfWeek 4 and the first chosen weekday has index 1. Then back =
  // (4−1−1+7)%7 = 2, so the date moves two days earlier. An index equal to dayOfWeek−1 gives 0.
  const int back = (start.dayOfWeek() - 1 - static_cast<int>(first) + 7) % 7;
  return start.addDays(-back);
}
