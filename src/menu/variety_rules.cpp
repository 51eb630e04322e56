/*
 * Measures the variety of a week's menu for the menu window: how many different foods each day
 * uses and which dishes appear on more than one weekday, joined by VarietyText into one line.
 * Lines are matched by trimmed weekday, food and dish, and weekdays outside MenuWeekdays are
 * ignored by RepeatedDishes.
 */
#include "menu/variety_rules.h"

#include <QSet>

#include "menu/menu_rules.h"

int DistinctFoods(const std::vector<PurchaseSource>& dayLines) {
  QSet<QString> foods;
  for (const PurchaseSource& l : dayLines)
    foods.insert(l.foodid.trimmed().isEmpty() ? l.foodname.trimmed() : l.foodid.trimmed());
  // Lines with neither a number nor a name produce an empty key, which is removed so they do not
  // count.
  foods.remove(QString());
  return foods.size();
}

std::vector<RepeatedDish> RepeatedDishes(const std::vector<PurchaseSource>& weekLines) {
  std::vector<RepeatedDish> all;
  // Days are walked in week order, so each dish lists its weekdays in week order and dishes keep
  // the order of first appearance.
  for (const QString& day : MenuWeekdays()) {
    for (const PurchaseSource& l : weekLines) {
      const QString dish = l.dish.trimmed();
      if (l.weekday.trimmed() != day || dish.isEmpty()) continue;
      auto it = std::find_if(all.begin(), all.end(), [&](const RepeatedDish& d) { return d.dish == dish; });
      if (it == all.end()) {
        all.push_back({dish, {day}});
      } else if (!it->weekdays.contains(day)) {
        it->weekdays << day;
      }
    }
  }
  std::vector<RepeatedDish> out;
  for (const RepeatedDish& d : all)
    if (d.weekdays.size() > 1) out.push_back(d);
  return out;
}

QString VarietyText(const std::vector<PurchaseSource>& weekLines, const QString& weekday) {
  std::vector<PurchaseSource> day;
  for (const PurchaseSource& l : weekLines)
    if (l.weekday.trimmed() == weekday.trimmed()) day.push_back(l);
  const int n = DistinctFoods(day);
  QString text = QStringLiteral("食物种类：本日 %1 种").arg(n);
  // The shortfall warning needs lines on the day; a day without menu shows 0 without it. The
  // repeats always cover the whole week.
  if (!day.empty() && n < kMinDailyFoods) text += QStringLiteral("（少于%1种）").arg(kMinDailyFoods);
  QStringList repeats;
  for (const RepeatedDish& d : RepeatedDishes(weekLines))
    repeats << QStringLiteral("%1（%2）").arg(d.dish, d.weekdays.join(QStringLiteral("、")));
  if (!repeats.isEmpty()) text += QStringLiteral("；本周重复：") + repeats.join(QStringLiteral("，"));
  return text;
}
