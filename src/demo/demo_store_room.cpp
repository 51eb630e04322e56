/*
 * Fills the demo store room from the purchase list of the saved menus. Each Monday brings a
 * receipt of each food slightly over the menus' grams, at prices that drift by month. Each weekday
 * brings issues for the meals, and each month's last weekday a stock count. Receipts and issues go
 * in as one batch before the counts, because the counts read the stock those lines give. All of it
 * runs in one transaction and throws DbError when a batch is refused.
 */
#include "demo/demo_store_room.h"

#include <QHash>
#include <QRandomGenerator>
#include <cmath>
#include <map>

#include "data/database.h"
#include "menu/menu_rules.h"
#include "menu/purchase_report.h"
#include "menu/purchase_store.h"
#include "storeroom/food_accounts_store.h"
#include "storeroom/store_room_rules.h"
#include "storeroom/store_room_store.h"

namespace {
// The store room's own fixed seed, so its draws repeat from run to run.
constexpr quint32 kStoreSeed = 20240302;

// A plausible price per 公斤 by the food's group (the first two digits of its number).
double BasePrice(const QString& foodid) {
  static const std::map<QString, double> kByGroup = {
      {"01", 6.0},  {"02", 4.0},  {"03", 10.0}, {"04", 6.0},  {"05", 16.0}, {"06", 10.0}, {"07", 40.0},
      {"08", 36.0}, {"09", 24.0}, {"10", 12.0}, {"11", 12.0}, {"12", 40.0}, {"19", 16.0}, {"20", 10.0}};
  // Group from the first two characters of the food number; an unknown group gets 10.0 per 公斤.
  const auto it = kByGroup.find(foodid.left(2));
  return it == kByGroup.end() ? 10.0 : it->second;
}
}  // namespace

DemoStoreRoom FillDemoStoreRoom(Database& db, const QDate& today, int months) {
  DemoStoreRoom out;
  QRandomGenerator rng(kStoreSeed);
  const PurchaseList list = MakePurchaseList(db, MenuWeekdays(), {});
  // The week's grams per food, and each weekday's issues.
  std::map<QString, double> weekGrams;
  std::map<QString, QString> names;
  for (const PurchaseRow& r : list.rows) {
    if (r.foodid.trimmed().isEmpty()) continue;
    // Lines of the same trimmed food number add up, in grams.
    weekGrams[r.foodid.trimmed()] += r.menuKg * 1000.0;
    names[r.foodid.trimmed()] = r.foodname;
  }
  // No menus give no purchase list, and nothing is written.
  if (weekGrams.empty()) return out;
  std::vector<std::vector<PurchaseSource>> dayLines;
  // One issue source per menu weekday, indexed below by the day's offset from Monday.
  for (const QString& weekday : MenuWeekdays()) dayLines.push_back(LinesOf(LoadPurchaseSources(db, {weekday}), list.menus));

  Transaction tx(db);
  // The price list the purchase list reads, where the kitchen has none yet.
  for (const auto& [food, grams] : weekGrams)
    if (!ReadFoodPrice(db, food)) SaveFoodPrice(db, food, BasePrice(food));

  const QDate first = today.addMonths(-months);
  // The first Monday on or after first: dayOfWeek 1 adds 0 days, 3 adds 5, and 7 adds 1.
  QDate monday = first.addDays((8 - first.dayOfWeek()) % 7);
  SaveFeeRate(db, {QDate(first.year(), first.month(), 1), 850});
  std::vector<StoreLine> lines;
  QHash<QString, double> drift;
  int driftMonth = -1;
  for (; monday < today; monday = monday.addDays(7)) {
    // Every food's drift factor, 0.94 to 1.06, is redrawn when a Monday starts a new month.
    if (monday.month() != driftMonth) {
      driftMonth = monday.month();
      for (const auto& [food, grams] : weekGrams) drift[food] = 0.94 + rng.bounded(0.12);
    }
    for (const auto& [food, grams] : weekGrams) {
      StoreLine r;
      r.kind = StoreLineKind::Receipt;
      r.day = monday;
      r.foodid = food;
      // A little over the menus, rounded up to 10 g as the scales show it.
      r.grams = static_cast<qint64>(std::ceil(grams * 1.05 / 10.0)) * 10;
      // Price in fen, e.g. 6.0 × 1.02 × 100 = 612.
      const qint64 priceFen = std::llround(BasePrice(food) * drift.value(food) * 100.0);
      r.amountFen = AmountFen(r.grams, priceFen);
      // Food groups 08 and 09 come from the meat supplier, all others from the vegetable and grain
      // one.
      r.supplier = food.startsWith(QLatin1String("08")) || food.startsWith(QLatin1String("09"))
                       ? QStringLiteral("肉类定点供应")
                       : QStringLiteral("蔬菜粮油配送中心");
      lines.push_back(r);
      ++out.receipts;
    }
    for (int d = 0; d < 7; ++d) {
      const QDate day = monday.addDays(d);
      // Days on or after today get no issues.
      if (day >= today) break;
      for (const ProposedLine& p : IssuesFromMenus(dayLines[static_cast<size_t>(d)], day)) {
        StoreLine i;
        i.kind = StoreLineKind::Issue;
        i.day = day;
        i.foodid = p.foodid;
        i.grams = p.grams;
        i.purpose = QString::fromUtf8(kIssueForMeals);
        lines.push_back(i);
        ++out.issues;
      }
    }
  }
  // Receipts and issues go in before the counts because ReadStock needs them to give the book
  // stock.
  const QString refusal = AddStoreLines(db, lines);
  if (!refusal.isEmpty()) throw DbError(1, refusal);

  // Each month's last weekday before today: the counted weight 1 % under the book.
  std::vector<StoreLine> counts;
  for (QDate month(first.year(), first.month(), 1); month < today; month = month.addMonths(1)) {
    // Stepped back from the month's last day to the last weekday.
    QDate last = month.addMonths(1).addDays(-1);
    while (last.dayOfWeek() > 5) last = last.addDays(-1);
    // Skips a month-end not yet reached or before the period began.
    if (last >= today || last < first) continue;
    for (const StockRow& s : ReadStock(db, last)) {
      if (s.stockGrams <= 0) continue;
      StoreLine c;
      c.kind = StoreLineKind::Count;
      c.day = last;
      c.foodid = s.foodid;
      // 99 % of the book, rounded down to 10 g: 2345 g gives 2321.55, then 2320 g.
      c.grams = static_cast<qint64>(std::floor(s.stockGrams * 0.99 / 10.0)) * 10;
      c.note = QStringLiteral("月末盘点");
      counts.push_back(c);
      ++out.counts;
    }
  }
  const QString countRefusal = AddStoreLines(db, counts);
  if (!countRefusal.isEmpty()) throw DbError(1, countRefusal);
  tx.commit();
  return out;
}
