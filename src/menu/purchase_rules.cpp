/*
 * Pure computations over menu lines: choosing which kind of menus to cover, summing lines into one
 * row per shopping day and food, rounding, and the food cost per child. BuildPurchaseList groups
 * lines in a std::map keyed by weekday index and food key, so rows come out in weekday order, then
 * in string order of the key. PurchaseTotal sums the already rounded amounts. CostPerChild and
 * WeekCostsPerChild work from the raw grams without scaling or rounding, and CostText and
 * CostSummaryText format their results. PurchaseBandRows turns rows into band rows sharing one
 * header.
 */
#include "menu/purchase_rules.h"

#include <QMap>
#include <QSet>
#include <cmath>
#include <map>
#include <tuple>

#include "menu/menu_rules.h"

EdibleShare EdibleShareOf(const FoodBuyingFacts& facts) {
  // A share is known only when the food was found with a percent in (0, 100]; NaN also fails the
  // "> 0" test. Otherwise the default share of 1 makes the edible weight equal the bought weight
  // and the row is flagged.
  if (!facts.found || !(facts.ediblePercent > 0) || facts.ediblePercent > 100) return {};
  return {facts.ediblePercent / 100.0, true};
}

double HeadCountScale(qint64 registered, std::optional<qint64> expected) {
  // Registered 25 and expected 30 give 1.2; an expected 0 gives 0 and so buys nothing for that
  // group, while a negative one falls back to 1.
  if (!expected || registered <= 0 || *expected < 0) return 1;
  return static_cast<double>(*expected) / static_cast<double>(registered);
}

namespace {
// Dividing by the whole number of steps per unit gives the nearest double to the shown
// figure (1.4, not 1.4000000000000001).
double RoundTo(double v, double stepsPerUnit) {
  // The tiny nudge moves halves that doubles store just below .5 across the boundary: 1.005 × 100
  // is 100.49999…, becomes 100.500000001 and rounds to 101, giving 1.01. The nudge follows the
  // sign, so halves round away from zero.
  return std::round(v * stepsPerUnit + (v >= 0 ? 1e-9 : -1e-9)) / stepsPerUnit;
}
// Lines without a food number are merged by trimmed name; those with one are merged by number even
// if their names differ.
QString FoodKey(const PurchaseSource& l) { return l.foodid.trimmed().isEmpty() ? l.foodname.trimmed() : l.foodid.trimmed(); }
}  // namespace

QString PurchaseMenusCaption(PurchaseMenus menus) {
  return menus == PurchaseMenus::AgeGroups ? QStringLiteral("各年龄组食谱") : QStringLiteral("全园食谱（全部）");
}

bool CoversAgeGroup(PurchaseMenus menus, const QString& ageGroup) {
  // A group is covered when its all-ages status matches the kind: the whole kindergarten takes
  // only all-ages lines, the age groups take every other group.
  return IsAllAges(ageGroup.trimmed()) == (menus == PurchaseMenus::WholeKindergarten);
}

namespace {
bool HasLinesOf(const std::vector<PurchaseSource>& lines, PurchaseMenus menus) {
  for (const PurchaseSource& l : lines)
    if (CoversAgeGroup(menus, l.ageGroup)) return true;
  return false;
}
}  // namespace

PurchaseMenus DefaultPurchaseMenus(const std::vector<PurchaseSource>& weekLines) {
  // The whole kindergarten is chosen only when the week has all-ages lines and no age-group line;
  // an empty week gives AgeGroups.
  return HasLinesOf(weekLines, PurchaseMenus::AgeGroups) || !HasLinesOf(weekLines, PurchaseMenus::WholeKindergarten)
             ? PurchaseMenus::AgeGroups
             : PurchaseMenus::WholeKindergarten;
}

QString OtherMenusNote(const std::vector<PurchaseSource>& weekLines, PurchaseMenus chosen) {
  const PurchaseMenus other =
      chosen == PurchaseMenus::AgeGroups ? PurchaseMenus::WholeKindergarten : PurchaseMenus::AgeGroups;
  if (!HasLinesOf(weekLines, other)) return {};
  return QStringLiteral("本周另有%1，未计入。").arg(PurchaseMenusCaption(other));
}

std::vector<PurchaseSource> LinesOf(const std::vector<PurchaseSource>& lines, PurchaseMenus menus) {
  std::vector<PurchaseSource> out;
  for (const PurchaseSource& l : lines)
    if (CoversAgeGroup(menus, l.ageGroup)) out.push_back(l);
  return out;
}

double RoundKg(double kg) { return RoundTo(kg, 100); }
double RoundYuan(double yuan) { return RoundTo(yuan, 100); }

std::vector<PurchaseRow> BuildPurchaseList(const std::vector<PurchaseSource>& lines, const FoodFacts& facts,
                                           const QHash<QString, double>& scales) {
  // A weekday outside MenuWeekdays gets index -1 and sorts before every real day. Keys compare as
  // strings, so "10" comes before "9".
  std::map<std::pair<int, QString>, PurchaseRow> byDayFood;
  for (const PurchaseSource& l : lines) {
    const int day = MenuWeekdays().indexOf(l.weekday.trimmed());
    const QString key = FoodKey(l);
    PurchaseRow& r = byDayFood[{day, key}];
    // Only the first line of a day and food fills the row, so a later differing name is ignored.
    // Facts are looked up by trimmed number; a food without one finds no entry, because
    // LoadFoodFacts skips empty numbers, and so has no price.
    if (r.weekday.isEmpty()) {
      r.weekday = l.weekday.trimmed();
      r.foodid = l.foodid.trimmed();
      r.foodname = l.foodname.trimmed();
      const FoodBuyingFacts f = facts.value(r.foodid);
      const EdibleShare share = EdibleShareOf(f);
      r.ediblePercent = share.share * 100;
      r.foodishKnown = share.known;
      r.price = f.price;
    }
    // Grams are scaled by their group (1 when absent) and summed unrounded over groups and meals:
    // 500 g at 1.2 plus 300 g at 1 gives 0.9 kg.
    r.menuKg += l.grams * scales.value(l.ageGroup.trimmed(), 1.0) / 1000.0;
  }
  std::vector<PurchaseRow> out;
  out.reserve(byDayFood.size());
  for (auto& [key, r] : byDayFood) {
    // The menu's grams are what is bought; the analyses take foodish % of them as eaten.
    r.purchasedKg = RoundKg(r.menuKg);
    // The edible weight comes from the unrounded menuKg, the amount from the rounded kg: 0.904 kg
    // rounds to 0.90, and at 12.5 元 it costs 11.25.
    r.edibleKg = RoundKg(r.menuKg * r.ediblePercent / 100.0);
    r.amount = r.price ? RoundYuan(r.purchasedKg * *r.price) : 0;
    out.push_back(r);
  }
  return out;
}

double PurchaseTotal(const std::vector<PurchaseRow>& rows) {
  double sum = 0;
  for (const PurchaseRow& r : rows) sum += r.amount;
  // The rounded amounts are summed and rounded once more, removing the floating-point noise of the
  // sum.
  return RoundYuan(sum);
}

int UnpricedFoods(const std::vector<PurchaseSource>& lines, const FoodFacts& facts) {
  QSet<QString> foods;
  for (const PurchaseSource& l : lines)
    if (!facts.value(l.foodid.trimmed()).price) foods.insert(FoodKey(l));
  return static_cast<int>(foods.size());
}

std::optional<double> CostPerChild(const std::vector<PurchaseSource>& dayLines, const FoodFacts& facts,
                                   qint64 registered, int* unpricedFoods) {
  const int unpriced = UnpricedFoods(dayLines, facts);
  // The unpriced count is reported even when the result is nullopt for another reason.
  if (unpricedFoods) *unpricedFoods = unpriced;
  if (registered <= 0 || dayLines.empty() || unpriced > 0) return std::nullopt;
  double cost = 0;
  // Every line has a price here because unpriced is zero. 2000 g at 10 元/kg for 25 children gives
  // 0.8.
  for (const PurchaseSource& l : dayLines) cost += l.grams / 1000.0 * *facts.value(l.foodid.trimmed()).price;
  return cost / static_cast<double>(registered);
}

WeekCosts WeekCostsPerChild(const std::vector<PurchaseSource>& lines, const QString& ageGroup,
                            const FoodFacts& facts, qint64 registered) {
  WeekCosts w;
  double sum = 0;
  int days = 0;
  bool everyDayCosted = true;
  std::vector<PurchaseSource> week;
  // Walking all of MenuWeekdays gives perDay and unpricedPerDay one entry per weekday, empty days
  // included.
  for (const QString& day : MenuWeekdays()) {
    std::vector<PurchaseSource> dayLines;
    for (const PurchaseSource& l : lines)
      if (l.weekday.trimmed() == day && l.ageGroup.trimmed() == ageGroup.trimmed()) dayLines.push_back(l);
    week.insert(week.end(), dayLines.begin(), dayLines.end());
    int unpriced = 0;
    const std::optional<double> c = CostPerChild(dayLines, facts, registered, &unpriced);
    w.perDay.push_back(c);
    w.unpricedPerDay.push_back(unpriced);
    if (c) {
      sum += *c;
      ++days;
    } else if (!dayLines.empty()) {
      everyDayCosted = false;
    }
  }
  // Counted over the whole week, so a food unpriced on several days counts once.
  w.unpricedFoods = UnpricedFoods(week, facts);
  // Days costing 3.2 and 3.0 give 3.1; any uncosted day with lines leaves the average empty.
  if (days > 0 && everyDayCosted) w.average = sum / days;
  return w;
}

QString CostText(const std::optional<double>& cost, int unpricedFoods) {
  if (cost) return QString::number(RoundYuan(*cost), 'f', 2) + QStringLiteral("元");
  if (unpricedFoods > 0) return QStringLiteral("—（未定价 %1 种）").arg(unpricedFoods);
  return QStringLiteral("—");
}

QString CostSummaryText(const WeekCosts& costs, int weekdayIndex) {
  const auto money = [](const std::optional<double>& v, int unpriced) {
    if (v) return QString::number(RoundYuan(*v), 'f', 2) + QStringLiteral(" 元");
    return unpriced > 0 ? QStringLiteral("—（未定价 %1 种）").arg(unpriced) : QStringLiteral("—");
  };
  std::optional<double> day;
  int dayUnpriced = 0;
  // An index outside perDay leaves the day's cost empty, so it shows "—".
  if (weekdayIndex >= 0 && weekdayIndex < static_cast<int>(costs.perDay.size())) {
    day = costs.perDay[weekdayIndex];
    dayUnpriced = costs.unpricedPerDay[weekdayIndex];
  }
  return QStringLiteral("本日每人伙食费 %1，本周平均 %2")
      .arg(money(day, dayUnpriced), money(costs.average, costs.unpricedFoods));
}

QString PurchaseNote(const PurchaseRow& row) {
  QStringList notes;
  if (!row.foodishKnown) notes << QStringLiteral("无食部,按100%");
  if (!row.price) notes << QStringLiteral("未定价");
  return notes.join(QStringLiteral("；"));
}

Rows PurchaseBandRows(const std::vector<PurchaseRow>& rows, std::optional<double> total) {
  auto header = std::make_shared<Row::Header>();
  header->names = {"riqi", "foodid", "foodname", "kg", "foodish", "edible", "price", "amount", "note"};
  // The index is keyed by lower-cased names so rows can be read by field name.
  for (int i = 0; i < header->names.size(); ++i) header->index.insert(header->names[i].toLower(), i);
  Rows out;
  out.reserve(rows.size());
  for (const PurchaseRow& r : rows) {
    // Without a price, the price and amount cells are null rather than 0, so they show blank.
    out.emplace_back(header, QVector<QVariant>{r.weekday, r.foodid, r.foodname, r.purchasedKg, r.ediblePercent,
                                                r.edibleKg, r.price ? QVariant(*r.price) : QVariant(),
                                                r.price ? QVariant(r.amount) : QVariant(), PurchaseNote(r)});
  }
  // The total row fills only the first column with "合计" and the amount column.
  if (total)
    out.emplace_back(header, QVector<QVariant>{QStringLiteral("合计"), QVariant(), QVariant(), QVariant(), QVariant(),
                                                QVariant(), QVariant(), *total, QVariant()});
  return out;
}
