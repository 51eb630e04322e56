/*
 * Pure rules for allergens and diets, with no database. They cover the fixed allergen list,
 * joining and splitting stored lists, guessing a food's allergens from its number and name, and a
 * child's menu age group. FindAllergenWarnings matches children against a day's foods, taking
 * DietChild and DishFood values that callers build. AllergenWarningText renders the resulting
 * warnings as one line of text.
 */
#include "menu/allergy_rules.h"

#include <QDate>
#include <QRegularExpression>
#include <algorithm>
#include <set>
#include <tuple>

#include "analysis/meal_rules.h"

const QStringList& AllergenList() {
  static const QStringList names{QStringLiteral("牛奶"), QStringLiteral("鸡蛋"), QStringLiteral("花生"),
                                 QStringLiteral("坚果"), QStringLiteral("大豆"), QStringLiteral("小麦"),
                                 QStringLiteral("鱼"),   QStringLiteral("虾蟹贝"), QStringLiteral("芝麻")};
  return names;
}

// Trims each name and drops blanks and repeats, keeping first-seen order; {" 鱼", "鱼", ""} joins to
// "鱼".
QString JoinAllergens(const QStringList& names) {
  QStringList kept;
  for (const QString& n : names)
    if (!n.trimmed().isEmpty() && !kept.contains(n.trimmed())) kept << n.trimmed();
  return kept.join(QStringLiteral("、"));
}

// Splits on runs of "、", "，", ",", "；", ";" or whitespace and keeps the first of any repeats, so
// "鱼、 鱼,芝麻" gives {"鱼", "芝麻"}.
QStringList SplitAllergens(const QString& text) {
  static const QRegularExpression separators(QStringLiteral("[、，,；;\\s]+"));
  QStringList out;
  for (const QString& part : text.split(separators, Qt::SkipEmptyParts))
    if (!out.contains(part)) out << part;
  return out;
}

// Only the id is trimmed; the name is matched as given, by substring. Each test adds its allergen
// at most once, in the fixed list's order. For example, a name "鸡蛋面条" gets 鸡蛋 and then 小麦.
QStringList DefaultFoodAllergens(const QString& foodid, const QString& foodname) {
  const QString id = foodid.trimmed();
  const QString name = foodname;
  QStringList out;
  const auto add = [&](const char* a) {
    const QString s = QString::fromUtf8(a);
    if (!out.contains(s)) out << s;
  };
  const auto nameHas = [&](std::initializer_list<const char*> words) {
    for (const char* w : words)
      if (name.contains(QString::fromUtf8(w))) return true;
    return false;
  };
  if (id.startsWith(QLatin1String("10")) || nameHas({"牛奶", "奶粉", "酸奶", "奶酪", "乳酪", "黄油", "奶油"})) add("牛奶");
  if (id.startsWith(QLatin1String("11")) || nameHas({"鸡蛋", "蛋糕", "蛋黄", "蛋清"})) add("鸡蛋");
  if (nameHas({"花生"})) add("花生");
  if (id.startsWith(QLatin1String("071")) || nameHas({"核桃", "杏仁", "腰果", "榛子", "开心果", "松子", "板栗"})) add("坚果");
  if (id.startsWith(QLatin1String("031")) || nameHas({"大豆", "黄豆", "豆腐", "豆浆", "腐竹", "豆干", "豆奶", "千张"}))
    add("大豆");
  if (nameHas({"小麦", "面粉", "面条", "挂面", "馒头", "面包", "饼干", "花卷", "包子", "饺子", "馄饨", "烧饼", "油条", "麸"}))
    add("小麦");
  // Fish is recognised by the number's prefix alone, never by the name.
  if (id.startsWith(QLatin1String("121"))) add("鱼");
  if (id.startsWith(QLatin1String("122")) || id.startsWith(QLatin1String("123")) || id.startsWith(QLatin1String("124")) ||
      nameHas({"虾", "蟹", "贝", "蛤", "蚌", "螺", "牡蛎", "扇贝"}))
    add("虾蟹贝");
  if (nameHas({"芝麻"})) add("芝麻");
  return out;
}

// Counts whole years, one fewer when the day falls before the birthday in that year. Birth
// 2020-09-01 and day 2024-03-01 give 4 − 1 = 3, so "3". A birth after the day gives a negative
// count, which is clamped to "2".
QString AgeGroupAt(const QDate& birth, const QDate& day) {
  int years = day.year() - birth.year();
  if (day.month() < birth.month() || (day.month() == birth.month() && day.day() < birth.day())) --years;
  return QString::number(std::clamp(years, 2, 6));
}

// Fixed allergens must appear exactly in the food's list, while free words need only occur inside
// the food name or the dish name. The seen set is keyed on child name, allergen, meal and dish, so
// a dish with two milk ingredients gives one warning. Output follows the order of the children and
// then of the foods as passed in.
std::vector<AllergenWarning> FindAllergenWarnings(const std::vector<DietChild>& children,
                                                  const std::vector<DishFood>& foods) {
  std::vector<AllergenWarning> out;
  std::set<std::tuple<QString, QString, int, QString>> seen;
  for (const DietChild& c : children) {
    for (const DishFood& f : foods) {
      QStringList hits;
      for (const QString& a : c.allergens)
        if (f.allergens.contains(a)) hits << a;
      for (const QString& word : c.other)
        if (f.foodname.contains(word) || f.dish.contains(word)) hits << word;
      for (const QString& a : hits) {
        if (!seen.insert({c.name, a, f.meal, f.dish}).second) continue;
        out.push_back({c.name, a, f.meal, f.dish});
      }
    }
  }
  return out;
}

QString AllergenWarningText(const std::vector<AllergenWarning>& warnings) {
  if (warnings.empty()) return {};
  QStringList parts;
  for (const AllergenWarning& w : warnings)
    parts << QStringLiteral("%1（%2）— %3“%4”").arg(w.child, w.allergen, MealName(w.meal), w.dish);
  return QStringLiteral("过敏提醒：") + parts.join(QStringLiteral("；"));
}
