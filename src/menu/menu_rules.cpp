/*
 * Holds the menu's fixed vocabulary (weekdays, age groups, meal tables) and its plain arithmetic:
 * checking a line, meal-share equivalents, head counts, standards mixed over persons, ordering
 * lines for the analysis, and scaling grams. MealsInListing decides which meals count.
 * MenuIntakeRows and MenuIntakeMeals both follow it, so their outputs match in length and order.
 */
#include "menu/menu_rules.h"

#include <cmath>

namespace {
// Indexed by meal number; MealTable gives an empty name outside 0..kMealCount-1.
const char* const kTables[kMealCount] = {"zaocan", "zaodian", "wucan", "wudian", "wancan", "wandian"};
}

const QStringList& MenuWeekdays() {
  static const QStringList days = {QStringLiteral("星期一"), QStringLiteral("星期二"), QStringLiteral("星期三"),
                                   QStringLiteral("星期四"), QStringLiteral("星期五"), QStringLiteral("星期六"),
                                   QStringLiteral("星期日")};
  return days;
}

const QStringList& MenuAgeGroups() {
  static const QStringList groups = {QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                                     QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("全部")};
  return groups;
}

QString AllAgesGroup() { return QStringLiteral("全部"); }

bool IsAllAges(const QString& ageGroup) { return ageGroup.trimmed() == AllAgesGroup(); }

QString MealTable(int meal) {
  return meal >= 0 && meal < kMealCount ? QString::fromLatin1(kTables[meal]) : QString();
}

QString MealListFailure(int meal) { return QStringLiteral("打开%1表出错，请再查").arg(MealName(meal)); }

QString MenuLineProblem(const QString& caiming, const QString& pei, const QString& zhiText) {
  if (caiming.trimmed().isEmpty()) return QStringLiteral("菜谱名不能为空");
  if (pei.trimmed().isEmpty()) return QStringLiteral("配料不能为空");
  bool ok = false;
  const double grams = zhiText.trimmed().toDouble(&ok);
  // A zero or unreadable amount is rejected; a negative one passes.
  if (!ok || grams == 0) return QStringLiteral("配料不能为空值");
  return {};
}

// Example: 10 boys with breakfast at 30% and lunch at 40% ticked give 10×30/100 + 10×40/100 = 7.
// An unticked meal adds nothing, whatever its percent.
long double MealEquivalent(long double count, const MealShares& shares) {
  long double sum = 0;
  for (int m = 0; m < kMealCount; ++m)
    if (shares.ticked[m]) sum += count * shares.percent[m] / 100;
  return sum;
}

// " 12 " reads 12 after trimming; "12.5" and "abc" give nullopt.
std::optional<qint64> HeadCountOf(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return 0;
  bool ok = false;
  const qint64 v = t.toLongLong(&ok);
  if (!ok) return std::nullopt;
  return v;
}

std::optional<MenuStandard> MenuStandardForAge(const StandardRow& row, long double boys, long double girls) {
  const long double persons = boys + girls;
  if (persons == 0) return std::nullopt;
  const std::optional<NutrientStandard> mix = MixBySex(row, boys, girls);
  if (!mix) return std::nullopt;
  return MenuStandard{persons, *mix};
}

// Ages with no children, or whose standard cannot be mixed, drop out of both the weights and the
// persons. Ages 3 with 10+12 and 4 with 0+0 give persons 22 and age 3's standard alone.
std::optional<MenuStandard> MenuStandardForAll(const std::vector<AgeHeadCount>& ages) {
  std::vector<std::pair<long double, NutrientStandard>> parts;
  long double persons = 0;
  for (const AgeHeadCount& a : ages) {
    const long double weight = a.boys + a.girls;
    if (weight == 0) continue;
    const std::optional<NutrientStandard> mix = MixBySex(a.row, a.boys, a.girls);
    if (!mix) continue;
    parts.emplace_back(weight, *mix);
    persons += weight;
  }
  if (persons == 0) return std::nullopt;
  const std::optional<NutrientStandard> mixed = MixByWeights(parts);
  if (!mixed) return std::nullopt;
  return MenuStandard{persons, *mixed};
}

std::array<bool, kMealCount> MealsInListing(const MealLists& lists, const MealShares& shares) {
  std::array<bool, kMealCount> in{};
  for (int m = 0; m < kMealCount; ++m) in[m] = shares.ticked[m] && !lists[m].empty();
  return in;
}

std::vector<int> MenuIntakeMeals(const MealLists& lists, const MealShares& shares) {
  const std::array<bool, kMealCount> in = MealsInListing(lists, shares);
  std::vector<int> meals;
  for (int m = 0; m < kMealCount; ++m)
    if (in[m]) meals.insert(meals.end(), lists[m].size(), m);
  return meals;
}

std::vector<IntakeRow> MenuIntakeRows(const MealLists& lists, const MealShares& shares) {
  const std::array<bool, kMealCount> in = MealsInListing(lists, shares);
  std::vector<IntakeRow> rows;
  for (int m = 0; m < kMealCount; ++m) {
    if (!in[m]) continue;
    for (const MenuLine& line : lists[m]) {
      IntakeRow r;
      r.foodid = line.id;
      r.foodname = line.ingredient;
      r.grams = line.grams;
      rows.push_back(r);
    }
  }
  return rows;
}

// Example: 500 g copied from 20 to 25 children gives 500×1.25 = 625.0. A count of zero or less on
// either side keeps the grams, rounded to one decimal.
double CopiedGrams(double grams, qint64 fromChildren, qint64 toChildren) {
  const double scale = fromChildren > 0 && toChildren > 0
                           ? static_cast<double>(toChildren) / static_cast<double>(fromChildren)
                           : 1.0;
  return std::round(grams * scale * 10) / 10;
}

// Example: 0.0125 kg per child for 30 children gives 0.0125×1000×30 = 375.0 g.
double TemplateGrams(double kilogramsPerChild, qint64 children) {
  return std::round(kilogramsPerChild * 1000 * static_cast<double>(children) * 10) / 10;
}
