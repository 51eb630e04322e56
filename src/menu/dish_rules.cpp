/*
 * Holds the dish library's rules, with no database access: age names and indexes, amounts scaled
 * between ages by energy standard, checks before saving, copy names and search matching. It also
 * computes per-child nutrients and cost, and converts between a dish's grams per child and a
 * menu's grams for a whole group, in both directions. A dish's grams are indexed by age index,
 * where 0 is age kDishFirstAge. Menu grams come from MenuGramsOf, which multiplies by a
 * DishPersons array. DishFromMenuLines and MergeAgeAmounts work back from such menu lines into a
 * library dish.
 */
#include "menu/dish_rules.h"

#include <QHash>
#include <algorithm>
#include <cmath>

const QStringList& DishKinds() {
  static const QStringList kinds{QStringLiteral("主食"), QStringLiteral("荤菜"), QStringLiteral("素菜"),
                                 QStringLiteral("汤"),   QStringLiteral("点心"), QStringLiteral("饮品"),
                                 QStringLiteral("其他")};
  return kinds;
}

// Index 0 gives "2岁" and index 4 gives "6岁"; an index outside 0 … kDishAgeCount-1 still formats a
// number.
QString DishAgeName(int ageIndex) { return QStringLiteral("%1岁").arg(ageIndex + kDishFirstAge); }

std::optional<int> DishAgeIndexOf(const QString& ageGroup) {
  bool ok = false;
  const int age = ageGroup.trimmed().toInt(&ok);
  // The group is trimmed before parsing, so " 4 " gives index 2; "7", an empty string and any
  // non-number give nullopt.
  if (!ok || age < kDishFirstAge || age >= kDishFirstAge + kDishAgeCount) return std::nullopt;
  return age - kDishFirstAge;
}

// The sum is halved as long double, so an odd total keeps its half: 1250 and 1201 give 1225.5.
long double AgeEnergyOf(const StandardRow& row) { return (row.value("nlkn") + row.value("nlkv")) / 2; }

DishAmounts FillByEnergyRatio(const DishAmounts& amounts, int fromAge,
                              const std::array<long double, kDishAgeCount>& energy) {
  DishAmounts out = amounts;
  const long double base = energy[fromAge];
  // With no standard for the source age, every age keeps the grams it came with.
  if (base <= 0) return out;
  for (int a = 0; a < kDishAgeCount; ++a) {
    if (a == fromAge || energy[a] <= 0) continue;
    // With 50 g at a base of 1200 kcal and 1400 kcal for this age, 50 × 1400 ÷ 1200 = 58.33 rounds
    // to 58.
    out[a] = static_cast<double>(std::round(amounts[fromAge] * energy[a] / base));
  }
  return out;
}

QString DishProblem(const Dish& dish, const QStringList& otherNames) {
  const QString name = dish.name.trimmed();
  if (name.isEmpty()) return QStringLiteral("菜品名称不能为空");
  // The trimmed name is compared exactly, so otherNames must not contain the dish's own saved name
  // or editing it would report a duplicate.
  if (otherNames.contains(name)) return QStringLiteral("菜品“%1”已存在").arg(name);
  for (const DishIngredient& i : dish.ingredients) {
    if (i.foodid.trimmed().isEmpty()) return QStringLiteral("请选择配料");
    for (double g : i.grams)
      if (g < 0) return QStringLiteral("每人克数不能为负数");
  }
  return {};
}

bool DishHasLargeAmount(const Dish& dish) {
  for (const DishIngredient& i : dish.ingredients)
    for (double g : i.grams)
      if (g > kMostDishGramsPerChild) return true;
  return false;
}

QString CopyNameOf(const QString& name, const QStringList& taken) {
  for (int n = 1;; ++n) {
    const QString suffix = n == 1 ? QStringLiteral("（复制）") : QStringLiteral("（复制%1）").arg(n);
    // The name is cut so that name plus suffix stays within kDishNameLength characters. The loop
    // runs until some candidate is free, trying "（复制）" first, then "（复制2）", "（复制3）" and so on.
    const QString candidate = name.left(kDishNameLength - suffix.size()) + suffix;
    if (!taken.contains(candidate)) return candidate;
  }
}

bool DishMatches(const Dish& dish, const QString& text, const QString& kind) {
  // An empty kind matches every kind, and blank text matches every dish of that kind.
  if (!kind.isEmpty() && dish.kind != kind) return false;
  const QString t = text.trimmed();
  if (t.isEmpty()) return true;
  return dish.name.contains(t, Qt::CaseInsensitive) || dish.spell.startsWith(t, Qt::CaseInsensitive);
}

DishFigures FiguresPerChild(const Dish& dish, int ageIndex, const std::vector<FoodComposition>& compositions,
                            const std::vector<std::optional<double>>& prices) {
  DishFigures f;
  long double cost = 0;
  for (size_t i = 0; i < dish.ingredients.size(); ++i) {
    const long double grams = dish.ingredients[i].grams[ageIndex];
    // A composition is used only at the same index as its ingredient and only when found, so a
    // missing food adds no nutrients but may still be priced.
    if (i < compositions.size() && compositions[i].found) {
      const FoodComposition& c = compositions[i];
      const long double edible = EdibleOf(grams, c.ediblePercent);
      f.energy += c.content[kEnergy] * edible;
      f.protein += c.content[kProtein] * edible;
      f.fat += c.content[kFat] * edible;
      f.carbohydrate += c.content[kCarbohydrate] * edible;
      f.calcium += c.content[kCalcium] * edible;
      f.iron += c.content[kIron] * edible;
    }
    // Price is per kilogram, so 40 g at 12 yuan gives 0.04 × 12 = 0.48 yuan.
    if (i < prices.size() && prices[i]) cost += grams / 1000 * *prices[i];
    else ++f.unpriced;
  }
  // One unpriced ingredient leaves cost empty, so a partial sum is never shown as the dish's cost.
  if (f.unpriced == 0) f.cost = cost;
  return f;
}

QString DishFiguresText(const DishFigures& f) {
  auto n = [](long double v, int decimals) { return QString::number(static_cast<double>(v), 'f', decimals); };
  QString text = QStringLiteral("能量 %1 千卡　蛋白质 %2 克　脂肪 %3 克　碳水化合物 %4 克　钙 %5 毫克　铁 %6 毫克")
                     .arg(n(f.energy, 1), n(f.protein, 1), n(f.fat, 1), n(f.carbohydrate, 1), n(f.calcium, 1),
                          n(f.iron, 1));
  // Without a cost the text shows how many ingredients lack a price instead of an amount.
  text += f.cost ? QStringLiteral("　每人成本 %1 元").arg(n(*f.cost, 2))
                 : QStringLiteral("　每人成本 —（未定价 %1 种）").arg(f.unpriced);
  return text;
}

DishPersons MenuDishWeights(const QString& ageGroup, long double boyEquivalent, long double girlEquivalent,
                           const std::array<long double, kDishAgeCount>& registered) {
  DishPersons w{};
  // When IsAllAges holds, each age's registered count is returned as is and the equivalents are
  // ignored.
  if (IsAllAges(ageGroup)) return registered;
  // A single age gets boys' plus girls' equivalents. A group DishAgeIndexOf cannot read leaves
  // every weight 0, so every line comes out as 0 g.
  if (const auto a = DishAgeIndexOf(ageGroup)) w[*a] = boyEquivalent + girlEquivalent;
  return w;
}

double MenuGramsOf(const DishIngredient& ingredient, const DishPersons& weights) {
  long double grams = 0;
  // With 20 g at age index 1 for 12 children and 25 g at age index 2 for 10, the result is 20 × 12
  // + 25 × 10 = 490 g.
  for (int a = 0; a < kDishAgeCount; ++a) grams += ingredient.grams[a] * weights[a];
  return static_cast<double>(grams);
}

std::vector<MenuLine> DishMenuLines(const Dish& dish, const DishPersons& weights) {
  std::vector<MenuLine> lines;
  for (const DishIngredient& i : dish.ingredients)
    lines.push_back(MenuLine{0, dish.name, i.foodname, i.foodid, MenuGramsOf(i, weights)});
  return lines;
}

std::vector<RecountedLine> RecountDishLines(const MealLists& lists, const std::vector<Dish>& library,
                                            const DishPersons& weights) {
  QHash<QString, const Dish*> byName;
  // The library names are used untrimmed as keys. For two dishes with the same name, the later one
  // in library order wins.
  for (const Dish& d : library) byName.insert(d.name, &d);
  std::vector<RecountedLine> changed;
  for (int m = 0; m < kMealCount; ++m) {
    for (const MenuLine& line : lists[m]) {
      const Dish* dish = byName.value(line.dish.trimmed());
      if (!dish) continue;
      for (const DishIngredient& i : dish->ingredients) {
        // Only the first ingredient with the line's food is used. A dish listing a food twice
        // recounts from its first entry only.
        if (i.foodid != line.id) continue;
        const double grams = MenuGramsOf(i, weights);
        // Exact comparison keeps unchanged lines out of the result, so an empty result means
        // nothing needs writing.
        if (grams != line.grams) {
          MenuLine updated = line;
          updated.grams = grams;
          changed.push_back({m, updated});
        }
        break;
      }
    }
  }
  return changed;
}

Dish DishFromMenuLines(const std::vector<MenuLine>& lines, const QString& caiming, int ageIndex, long double persons) {
  Dish dish;
  dish.name = caiming.trimmed();
  for (const MenuLine& line : lines) {
    if (line.dish.trimmed() != dish.name) continue;
    // Zero or negative persons give 0 g per child instead of a division by zero.
    const long double perChild = persons > 0 ? line.grams / persons : 0;
    auto same = std::find_if(dish.ingredients.begin(), dish.ingredients.end(),
                             [&](const DishIngredient& i) { return i.foodid == line.id; });
    if (same == dish.ingredients.end()) {
      DishIngredient i;
      i.foodid = line.id;
      i.foodname = line.ingredient;
      dish.ingredients.push_back(i);
      same = dish.ingredients.end() - 1;
    }
    // Kept unrounded while lines add up; rounded once below.
    same->grams[ageIndex] += static_cast<double>(perChild);
  }
  // Only the given age is rounded, to 0.1 g; other ages stay 0.
  for (DishIngredient& i : dish.ingredients) i.grams[ageIndex] = std::round(i.grams[ageIndex] * 10) / 10;
  return dish;
}

Dish MergeAgeAmounts(const Dish& saved, const Dish& fromMenu, int ageIndex) {
  Dish out = saved;
  // Clearing the age first leaves 0 g for saved foods the menu no longer has, while their other
  // ages stay unchanged.
  for (DishIngredient& i : out.ingredients) i.grams[ageIndex] = 0;
  for (const DishIngredient& m : fromMenu.ingredients) {
    auto same = std::find_if(out.ingredients.begin(), out.ingredients.end(),
                             [&](const DishIngredient& i) { return i.foodid == m.foodid; });
    if (same == out.ingredients.end()) {
      DishIngredient added = m;
      // A food that is new to the saved dish gets 0 g for every age except the one copied next.
      added.grams = {};
      out.ingredients.push_back(added);
      same = out.ingredients.end() - 1;
    }
    same->grams[ageIndex] = m.grams[ageIndex];
  }
  return out;
}

QString SubstituteLineText(const QString& child, const QString& allergen, const QString& dish,
                           const QString& substitute) {
  const QString head = QStringLiteral("%1（%2）— %3").arg(child, allergen, dish);
  return substitute.isEmpty() ? head + QStringLiteral(" 无替代") : head + QStringLiteral(" → ") + substitute;
}

QString SubstituteOf(const Dish& dish, const QString& allergen) {
  for (const DishSubstitute& s : dish.substitutes)
    if (s.allergen == allergen) return s.substituteName;
  return {};
}
