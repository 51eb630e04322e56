/*
 * Gathers the stored lines of a day or a week into a balancing problem, has it solved, and writes
 * accepted grams back. LoadMenuBalance analyses each day as the ordinary analysis does and pairs
 * each analysis row with the stored line it came from, adding the line's price and the diet norm
 * limits. problem.lines and menuLines grow together and stay index-aligned, which ApplyMenuBalance
 * relies on. ProposeMenuBalance solves the problem and then names, for each shortfall, the food
 * groups richest in what is missing.
 */
#include "menu/menu_balance_store.h"

#include <QHash>

#include "analysis/diet_norm_store.h"
#include "data/messages.h"
#include "data/operation_log.h"
#include "data/user_action.h"
#include "food/food_rules.h"
#include "menu/menu_analysis.h"
#include "menu/menu_store.h"

namespace {

// Keys are trimmed food ids. A food repeated in FoodPrice keeps the last price read, since
// QHash::insert replaces. A food with a null price gets no entry, so its line keeps no price.
QHash<QString, double> ReadPrices(Database& db) {
  QHash<QString, double> prices;
  for (const Row& r : db.query(QStringLiteral("select foodid, price from FoodPrice where price is not null")))
    prices.insert(r.text(QStringLiteral("foodid")).trimmed(), r.number(QStringLiteral("price")));
  return prices;
}

}  // namespace

// Days without an analysis get no index, so BalanceLine::day counts analysed days only. The
// standard comes from the first analysed day. The divisor adds every day's persons: 20 on Monday
// and 22 on Tuesday give 42.
std::optional<MenuBalance> LoadMenuBalance(Database& db, const QString& weekday, const QString& ageGroup, bool week) {
  MenuBalance out;
  out.ageGroup = ageGroup.trimmed();
  const QStringList days = week ? MenuWeekdays() : QStringList{weekday.trimmed()};
  const QHash<QString, double> prices =
      FailOnDbError(QStringLiteral("读取食物价格出错"), [&] { return ReadPrices(db); });
  bool standardSet = false;
  for (const QString& day : days) {
    const std::optional<MenuDayAnalysis> analysed = AnalyseStoredDay(db, day, out.ageGroup);
    if (!analysed) continue;
    const int dayIndex = static_cast<int>(out.weekdays.size());
    out.weekdays << day;
    const IntakeAnalysis& a = analysed->analysis;
    if (!standardSet) {
      out.problem.standard = a.standard();
      standardSet = true;
    }
    out.problem.divisor += a.divisor();
    // The analysis reads the lines of the included meals in meal order.
    size_t k = 0;
    const auto included = MealsInListing(analysed->lists, analysed->shares);
    for (int m = 0; m < kMealCount; ++m) {
      if (!included[m]) continue;
      for (const MenuLine& line : analysed->lists[m]) {
        // More stored lines than analysis rows stops the pairing here, which keeps rows()[k] in
        // range; each later meal stops at once too.
        if (k >= a.rows().size()) break;
        BalanceLine b;
        b.day = dayIndex;
        b.meal = m;
        b.rowid = line.rowid;
        b.dish = line.dish;
        b.row = a.rows()[k];
        b.composition = a.compositions()[k];
        if (prices.contains(line.id.trimmed())) b.price = prices.value(line.id.trimmed());
        out.problem.lines.push_back(b);
        out.menuLines.push_back(line);
        ++k;
      }
    }
  }
  // A scope with no lines anywhere returns before the norms are read.
  if (out.problem.lines.empty()) return std::nullopt;
  out.problem.limits = FailOnDbError(QStringLiteral("读取膳食评价标准出错"), [&] { return ReadDietNorms(db); });
  out.problem.mealsKnown = true;
  return out;
}

// A group is the first two digits of foodid, and a null nutrient value counts as 0 in the average.
// Rows come richest first, so the first average that is not positive ends the search: no later
// group has any more.
QStringList RichestFoodGroups(Database& db, int nutrient, int count) {
  if (nutrient < 0 || nutrient >= kNutrientCount) return {};
  // The column comes from the fixed nutrient table, never from typed text.
  const QString column = QString::fromLatin1(NutrientSet()[size_t(nutrient)].foodColumn);
  const Rows rows = db.query(QStringLiteral("select substr(foodid, 1, 2) as grp, avg(coalesce(%1, 0)) as amount "
                                            "from FoodNutrition group by grp order by amount desc")
                                 .arg(column));
  const QStringList names = FoodCategoryList();
  // 含酒精饮料, 调味品类, 药食两用食物及其它: not what a child's menu leans on.
  static const QList<int> kLeftOut = {17, 20, 21};
  QStringList out;
  for (const Row& r : rows) {
    bool ok = false;
    const int group = r.text(QStringLiteral("grp")).toInt(&ok);
    if (!ok || group < 1 || group > kFoodCategoryCount || kLeftOut.contains(group)) continue;
    if (!(r.number(QStringLiteral("amount")) > 0)) break;
    out << names[group - 1];
    if (out.size() >= count) break;
  }
  return out;
}

// Each distinct nutrient is queried once. Only targets below their limit that a nutrient supplies
// get groups; meal shares and upper limits keep an empty list.
void FillRichFoodGroups(Database& db, BalanceProposal& proposal) {
  QHash<int, QStringList> known;
  for (MissedTarget& m : proposal.missed) {
    const int n = NutrientSupplying(m.item);
    if (!m.below || n < 0) continue;
    if (!known.contains(n)) known.insert(n, RichestFoodGroups(db, n));
    m.richGroups = known.value(n);
  }
}

BalanceProposal ProposeMenuBalance(Database& db, const MenuBalance& balance, const BalanceOptions& options) {
  BalanceProposal p = ProposeBalance(balance.problem, options);
  FailOnDbError(QStringLiteral("查询数据库出错！"), [&] { FillRichFoodGroups(db, p); });
  return p;
}

// The log record names the single weekday, or "全周" for more than one day, with the age group and
// the count of changed lines.
int ApplyMenuBalance(Database& db, const MenuBalance& balance, const BalanceProposal& proposal) {
  const QString record = QStringLiteral("%1 %2 智能调整 %3 条配料")
                             .arg(balance.weekdays.size() == 1 ? balance.weekdays.first() : QStringLiteral("全周"),
                                  balance.ageGroup)
                             .arg(proposal.changedLines());
  return LoggedChange(db, QString::fromUtf8(LoggedAction::kMenuChanged), record, [&] {
    int written = 0;
    const auto& lines = balance.problem.lines;
    // The loop stops at the shortest of the three vectors. Lines whose new grams equal the old
    // ones exactly are skipped, so locked and untouched lines are not rewritten.
    for (size_t i = 0; i < lines.size() && i < balance.menuLines.size() && i < proposal.newGrams.size(); ++i) {
      if (proposal.newGrams[i] == proposal.oldGrams[i]) continue;
      const BalanceLine& l = lines[i];
      MenuLine line = balance.menuLines[i];
      line.grams = proposal.newGrams[i];
      // The day index is turned back into its weekday name through the analysed days.
      SaveMenuLine(db, l.meal, balance.weekdays.value(l.day), balance.ageGroup, line);
      ++written;
    }
    return written;
  });
}
