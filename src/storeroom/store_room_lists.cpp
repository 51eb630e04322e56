/*
 * Turns the store room's records into Rows for the window, printout and spreadsheet. Each function
 * builds one shared header of column names, then appends one row of variants per record in that
 * header's order. Receipt rows are read straight from their table. Issue and count rows come from
 * replaying each affected food's ledger through ReplayLedger, so their values carry the
 * moving-average price; the purpose and note texts that the replay loader leaves out are then read
 * back. Weights go out as kilograms and money as yuan, converted from whole grams and fen only
 * here.
 */
#include "storeroom/store_room_lists.h"

#include <algorithm>
#include <memory>
#include <tuple>

namespace {
// All rows of one list point at this single header. index finds a column by its lowercased name
// and exact by its name as written; with a repeated name, the later position replaces the earlier
// one in both.
std::shared_ptr<Row::Header> HeaderOf(const QStringList& names) {
  auto header = std::make_shared<Row::Header>();
  header->names = names;
  for (int i = 0; i < names.size(); ++i) {
    header->index.insert(names[i].toLower(), i);
    header->exact.insert(names[i], i);
  }
  return header;
}
// Whole grams and fen become doubles only for showing, e.g. 1250 g gives 1.25 and 375 fen gives
// 3.75.
QVariant Kg(qint64 grams) { return static_cast<double>(grams) / 1000.0; }
QVariant Yuan(qint64 fen) { return static_cast<double>(fen) / 100.0; }
}  // namespace

Rows ReadReceiptRows(Database& db, const QDate& from, const QDate& to) {
  const auto header =
      HeaderOf({"id", "day", "foodid", "foodname", "kg", "price", "amount", "supplier", "note"});
  const QHash<QString, QString> names = LoadFoodNames(db);
  Rows out;
  for (const Row& r : db.query(QStringLiteral("select id, day, foodid, grams, amountFen, supplier, note from StoreReceipt "
                                              "where day >= ? and day <= ? order by day, id"),
                               {from, to})) {
    const qint64 grams = r.at(3).toLongLong(), fen = r.at(4).toLongLong();
    const QString foodid = r.at(2).toString();
    // The unit price is yuan per kilogram, fen × 10 ÷ grams: 2500 fen for 5000 g gives 5.0. A
    // zero-gram receipt gets a null price instead. The name is looked up by the trimmed number and
    // falls back to the number itself.
    out.emplace_back(header, QVector<QVariant>{r.at(0), r.at(1), foodid, names.value(foodid.trimmed(), foodid), Kg(grams),
                                               grams > 0 ? QVariant(static_cast<double>(fen) * 10.0 / grams) : QVariant(),
                                               Yuan(fen), r.at(5), r.at(6)});
  }
  return out;
}

Rows ReadStepRows(Database& db, StoreLineKind kind, const QDate& from, const QDate& to) {
  const auto header =
      HeaderOf({"id", "day", "foodid", "foodname", "kg", "purpose", "value", "counted", "book", "note"});
  const QHash<QString, QString> names = LoadFoodNames(db);
  // Lines before from are loaded too, because the average price at from depends on every earlier
  // receipt, issue and count.
  QHash<QString, std::vector<StoreLine>> byFood = LoadLinesByFood(db, to);
  std::vector<LedgerStep> steps;
  for (auto it = byFood.begin(); it != byFood.end(); ++it) {
    bool wanted = false;
    // Only foods with a line of the wanted kind on or after from are replayed.
    for (const StoreLine& l : it.value()) wanted = wanted || (l.kind == kind && l.day >= from);
    if (!wanted) continue;
    for (const LedgerStep& s : ReplayLedger(std::move(it.value())).steps)
      if (s.line.kind == kind && s.line.day >= from) steps.push_back(s);
  }
  // The texts the replay does without.
  QHash<qint64, std::pair<QString, QString>> texts;
  const QString table = kind == StoreLineKind::Issue ? QStringLiteral("StoreIssue") : QStringLiteral("StockCount");
  const QString purpose = kind == StoreLineKind::Issue ? QStringLiteral("purpose") : QStringLiteral("''");
  for (const Row& r : db.query(QStringLiteral("select id, %1, note from %2 where day >= ? and day <= ?").arg(purpose, table),
                               {from, to}))
    texts.insert(r.at(0).toLongLong(), {r.at(1).toString(), r.at(2).toString()});
  // A step whose id has no stored text gets an empty purpose and note.
  for (LedgerStep& s : steps) std::tie(s.line.purpose, s.line.note) = texts.value(s.line.id);
  // Steps were gathered food by food in hash order, so they are put back in day order, with id
  // breaking ties.
  std::sort(steps.begin(), steps.end(), [](const LedgerStep& a, const LedgerStep& b) {
    return a.line.day != b.line.day ? a.line.day < b.line.day : a.line.id < b.line.id;
  });
  Rows out;
  out.reserve(steps.size());
  for (const LedgerStep& s : steps) {
    const StoreLine& l = s.line;
    const bool count = kind == StoreLineKind::Count;
    // An issue's changeGrams is negative, so it is flipped to show the issued weight as positive;
    // a count keeps its signed difference. The book weight is counted minus the difference:
    // counted 1200 g with a change of −300 g gives 1.5 kg.
    out.emplace_back(header, QVector<QVariant>{l.id, l.day.toString(Qt::ISODate), l.foodid,
                                               names.value(l.foodid.trimmed(), l.foodid), Kg(s.changeGrams * (count ? 1 : -1)),
                                               l.purpose, s.value, count ? Kg(l.grams) : QVariant(),
                                               count ? Kg(l.grams - s.changeGrams) : QVariant(), l.note});
  }
  return out;
}

Rows LedgerRows(const FoodLedger& ledger) {
  const auto header = HeaderOf({"id", "kindcode", "day", "kind", "change", "price", "value", "stock", "average",
                                "stockvalue", "detail", "note"});
  Rows out;
  out.reserve(ledger.steps.size());
  for (const LedgerStep& s : ledger.steps) {
    const StoreLine& l = s.line;
    QVariant price;
    // Only receipts with weight get a price; issues and counts leave it null.
    if (l.kind == StoreLineKind::Receipt && l.grams > 0) price = static_cast<double>(l.amountFen) * 10.0 / l.grams;
    QString detail = l.kind == StoreLineKind::Receipt ? l.supplier : l.purpose;
    if (l.kind == StoreLineKind::Count)
      detail = QStringLiteral("实盘%1公斤，账面%2公斤").arg(KilogramText(l.grams), KilogramText(l.grams - s.changeGrams));
    out.emplace_back(header, QVector<QVariant>{l.id, static_cast<int>(l.kind), l.day.toString(Qt::ISODate),
                                               StoreLineKindText(l.kind), Kg(s.changeGrams), price, s.value,
                                               Kg(s.stockGrams), s.averagePrice, s.stockValue, detail, l.note});
  }
  return out;
}

Rows StockRows(const std::vector<StockRow>& stock, std::optional<qint64> belowGrams) {
  const auto header = HeaderOf({"foodid", "foodname", "kg", "average", "value", "lastday"});
  Rows out;
  out.reserve(stock.size());
  for (const StockRow& s : stock) {
    // The limit keeps only stock strictly below it: with 1000 g, a food at 999 g stays and one at
    // 1000 g is left out.
    if (belowGrams && s.stockGrams >= *belowGrams) continue;
    out.emplace_back(header, QVector<QVariant>{s.foodid, s.foodname, Kg(s.stockGrams), s.averagePrice, s.stockValue,
                                               s.lastDay.toString(Qt::ISODate)});
  }
  return out;
}

Rows StatementRows(const MonthAccounts& accounts) {
  const auto header = HeaderOf({"item", "amount", "note", "incomeid"});
  Rows out;
  for (const StatementLine& l : StatementLines(accounts))
    out.emplace_back(header, QVector<QVariant>{l.item, l.amount, l.note, l.incomeId});
  return out;
}

// These columns cover three of the four row fields; incomeid is in the rows but not among them.
QList<DatasetField> StatementFields() {
  return {{QStringLiteral("item"), QStringLiteral("项目"), 24, {}},
          {QStringLiteral("amount"), QStringLiteral("金额(元)"), 12, {}},
          {QStringLiteral("note"), QStringLiteral("说明"), 36, {}}};
}
