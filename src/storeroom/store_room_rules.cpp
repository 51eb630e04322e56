/*
 * Holds the store room's arithmetic. It parses typed weights and prices into whole grams and fen
 * and formats them back. It replays one food's receipts, issues and counts into a running stock,
 * value and moving-average price. ReplayLedger is the core that the list and store code call for
 * display, for stock and for the checks before saving. The parsers go through ReadScaled, so typed
 * decimals never pass through floating point. The proposal builders turn purchase lists and menus
 * into lines that are checked before saving.
 */
#include "storeroom/store_room_rules.h"

#include "menu/menu_rules.h"
#include "menu/purchase_rules.h"

#include <algorithm>
#include <cmath>

namespace {
// Upper bounds for typed entries: 100000 kg in grams and 10000000 yuan in fen. Within them, grams
// × fen per kilogram in AmountFen stays inside qint64.
constexpr qint64 kMostGrams = 100000LL * 1000;
constexpr qint64 kMostFen = 10000000LL * 100;

// Reads a plain decimal as a whole number of 1/10^decimals, rounded half away from zero
// on the digits as typed (never through binary floating point); nullopt for anything
// else (no exponent, no group marks).
std::optional<qint64> ReadScaled(const QString& raw, int decimals) {
  QString text = raw.trimmed();
  bool negative = false;
  if (text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+'))) {
    negative = text.front() == QLatin1Char('-');
    text.remove(0, 1);
  }
  const qsizetype dot = text.indexOf(QLatin1Char('.'));
  const QString whole = dot < 0 ? text : text.left(dot);
  const QString fraction = dot < 0 ? QString() : text.mid(dot + 1);
  // At most 12 whole digits keeps the scaled value far inside qint64. A lone sign or dot has no
  // digits and is refused, and a second dot lands in fraction and is refused.
  if ((whole.isEmpty() && fraction.isEmpty()) || whole.size() > 12 || fraction.contains(QLatin1Char('.')))
    return std::nullopt;
  // Any other character, such as a second sign, an inner space or a group mark, fails here.
  for (const QString& part : {whole, fraction})
    for (const QChar c : part)
      if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
  qint64 value = whole.isEmpty() ? 0 : whole.toLongLong();
  // Of the digits past decimals, only the first is used: it rounds the magnitude before the sign
  // is applied. With 3 decimals, "1.2345" gives 1235 and "-0.0005" gives -1.
  for (int i = 0; i < decimals; ++i) value = value * 10 + (i < fraction.size() ? fraction[i].digitValue() : 0);
  if (fraction.size() > decimals && fraction[decimals].digitValue() >= 5) ++value;
  return negative ? -value : value;
}
}  // namespace

QString StoreLineKindText(StoreLineKind kind) {
  switch (kind) {
    case StoreLineKind::Receipt: return QStringLiteral("入库");
    case StoreLineKind::Issue: return QStringLiteral("出库");
    case StoreLineKind::Count: return QStringLiteral("盘点");
  }
  return {};
}

QStringList IssuePurposes() {
  return {QString::fromUtf8(kIssueForMeals), QStringLiteral("损耗"), QStringLiteral("其他")};
}

FoodLedger ReplayLedger(std::vector<StoreLine> lines) {
  // The kind order puts a day's receipts before its issues, so an issue may use stock received the
  // same day; id as the last key makes the order fixed.
  std::stable_sort(lines.begin(), lines.end(), [](const StoreLine& a, const StoreLine& b) {
    if (a.day != b.day) return a.day < b.day;
    if (a.kind != b.kind) return static_cast<int>(a.kind) < static_cast<int>(b.kind);
    return a.id < b.id;
  });
  FoodLedger ledger;
  ledger.steps.reserve(lines.size());
  for (const StoreLine& l : lines)
    if (l.kind == StoreLineKind::Receipt) {
      ledger.firstReceipt = l.day;
      break;
    }
  qint64 stock = 0;
  double value = 0;
  double average = 0;  // kept when the stock runs out, for a later count's difference
  for (const StoreLine& l : lines) {
    LedgerStep step;
    step.line = l;
    if (l.kind == StoreLineKind::Receipt) {
      step.changeGrams = l.grams;
      step.value = l.amountFen / 100.0;
      stock += l.grams;
      value += step.value;
    } else {
      // Issues and counts need a receipt on or before their day. The replay stops at the first
      // line that breaks a rule and returns the steps so far together with the fault.
      if (!ledger.firstReceipt.isValid() || l.day < ledger.firstReceipt) {
        ledger.fault = LedgerFault::BeforeFirstReceipt;
        ledger.faultLine = l;
        ledger.stockLeftGrams = stock;
        return ledger;
      }
      if (l.kind == StoreLineKind::Issue) {
        // Whole grams make this comparison exact; an issue may take the whole stock but no more.
        if (l.grams > stock) {
          ledger.fault = LedgerFault::NegativeStock;
          ledger.faultLine = l;
          ledger.stockLeftGrams = stock;
          return ledger;
        }
        // The last gram takes the rest of the value, so nothing is left over from rounding.
        step.value = l.grams == stock ? value : value * static_cast<double>(l.grams) / static_cast<double>(stock);
        // For example, from 2000 g worth 10 yuan, an issue of 500 g takes 10 × 500 ÷ 2000 = 2.5
        // yuan. That leaves 1500 g worth 7.5 yuan and an average of 5 yuan per kilogram.
        step.changeGrams = -l.grams;
        stock -= l.grams;
        value -= step.value;
      } else {
        // A count resets the stock to the counted weight and books the difference at the current
        // value per gram: from 1500 g worth 7.5, a count of 1200 g gives −300 g and −1.5 yuan.
        // With no stock, the average kept from the last stocked step prices the difference per
        // kilogram.
        step.changeGrams = l.grams - stock;
        step.value = stock > 0 ? value * static_cast<double>(step.changeGrams) / static_cast<double>(stock)
                               : average * static_cast<double>(step.changeGrams) / 1000.0;
        stock = l.grams;
        value += step.value;
      }
    }
    // An empty stock carries no value, so floating leftovers cannot build up; the average is
    // recomputed only while stock remains.
    if (stock == 0) value = 0;
    if (stock > 0) average = value / static_cast<double>(stock) * 1000.0;
    step.stockGrams = stock;
    step.stockValue = value;
    step.averagePrice = average;
    ledger.steps.push_back(step);
  }
  return ledger;
}

QString LedgerFaultText(const FoodLedger& ledger, const QString& foodname) {
  const StoreLine& l = ledger.faultLine;
  const QString day = l.day.toString(Qt::ISODate);
  switch (ledger.fault) {
    case LedgerFault::None: return {};
    case LedgerFault::BeforeFirstReceipt:
      // An invalid firstReceipt means the food has no receipt at all, which needs its own
      // sentence.
      if (!ledger.firstReceipt.isValid())
        return QStringLiteral("“%1”还没有入库记录，%2的%3不能记录").arg(foodname, day, StoreLineKindText(l.kind));
      return QStringLiteral("%1的%2早于“%3”的第一次入库（%4），不能记录")
          .arg(day, StoreLineKindText(l.kind), foodname, ledger.firstReceipt.toString(Qt::ISODate));
    case LedgerFault::NegativeStock:
      return QStringLiteral("“%1”库存不足：%2出库%3公斤，库存只剩%4公斤")
          .arg(foodname, day, KilogramText(l.grams), KilogramText(ledger.stockLeftGrams));
  }
  return {};
}

ParsedAmount ParseKilograms(const QString& text, bool zeroAllowed) {
  ParsedAmount out;
  const std::optional<qint64> v = ReadScaled(text, 3);
  // Empty text is checked first, so it gets a request to enter a weight rather than a not-a-number
  // refusal.
  if (text.trimmed().isEmpty()) {
    out.refusal = QStringLiteral("请输入重量（公斤）");
  } else if (!v) {
    out.refusal = QStringLiteral("重量“%1”不是数字").arg(text.trimmed());
  } else if (*v < 0) {
    out.refusal = QStringLiteral("重量不能为负数");
  } else if (*v > kMostGrams) {
    out.refusal = QStringLiteral("重量不能超过%1公斤").arg(kMostGrams / 1000);
  } else {
    out.value = *v;
    // Zero passes the range checks and is refused only without zeroAllowed; value is set either
    // way.
    if (out.value == 0 && !zeroAllowed) out.refusal = QStringLiteral("重量必须大于0");
  }
  return out;
}

ParsedAmount ParseYuan(const QString& text, const QString& what) {
  ParsedAmount out;
  const std::optional<qint64> v = ReadScaled(text, 2);
  if (text.trimmed().isEmpty()) {
    out.refusal = QStringLiteral("请输入%1（元）").arg(what);
  } else if (!v) {
    out.refusal = QStringLiteral("%1“%2”不是数字").arg(what, text.trimmed());
  } else if (*v < 0) {
    out.refusal = QStringLiteral("%1不能为负数").arg(what);
  } else if (*v > kMostFen) {
    out.refusal = QStringLiteral("%1不能超过%2元").arg(what).arg(kMostFen / 100);
  } else {
    out.value = *v;
  }
  return out;
}

qint64 AmountFen(qint64 grams, qint64 priceFenPerKg) {
  const qint64 milli = grams * priceFenPerKg;  // fen × 1000
  // grams × fen per kilogram is fen × 1000. Adding 500 to the magnitude before dividing rounds
  // half away from zero: 1250 g at 380 fen/kg gives 475000, then 475 fen.
  return milli >= 0 ? (milli + 500) / 1000 : -((-milli + 500) / 1000);
}

QString KilogramText(qint64 grams) {
  const QString sign = grams < 0 ? QStringLiteral("-") : QString();
  const qint64 g = grams < 0 ? -grams : grams;
  // The remainder is zero-padded to three digits, so 5 g reads "0.005" and −1500 g reads "-1.500".
  return sign + QStringLiteral("%1.%2").arg(g / 1000).arg(g % 1000, 3, 10, QLatin1Char('0'));
}

QString YuanText(qint64 fen) {
  const QString sign = fen < 0 ? QStringLiteral("-") : QString();
  const qint64 f = fen < 0 ? -fen : fen;
  return sign + QStringLiteral("%1.%2").arg(f / 100).arg(f % 100, 2, 10, QLatin1Char('0'));
}

qint64 ToFen(double yuan) { return std::llround(yuan * 100.0); }

std::vector<ProposedLine> ReceiptsFromPurchaseList(const std::vector<PurchaseRow>& rows, const QDate& monday,
                                                   int* leftOut) {
  std::vector<ProposedLine> out;
  int skipped = 0;
  for (const PurchaseRow& r : rows) {
    // The trimmed weekday's position in MenuWeekdays() is its offset from monday. A row with an
    // unknown weekday or no food number is counted as skipped.
    const qsizetype weekday = MenuWeekdays().indexOf(r.weekday.trimmed());
    if (r.foodid.trimmed().isEmpty() || weekday < 0) {
      ++skipped;
      continue;
    }
    ProposedLine l;
    l.day = monday.addDays(weekday);
    l.foodid = r.foodid.trimmed();
    l.foodname = r.foodname;
    l.grams = std::llround(r.purchasedKg * 1000.0);
    if (r.price) l.priceFen = std::llround(*r.price * 100.0);
    out.push_back(l);
  }
  if (leftOut) *leftOut = skipped;
  return out;
}

std::vector<ProposedLine> IssuesFromMenus(const std::vector<PurchaseSource>& dayLines, const QDate& day, int* leftOut) {
  std::vector<ProposedLine> out;
  std::vector<double> grams;
  int skipped = 0;
  for (const PurchaseSource& s : dayLines) {
    const QString foodid = s.foodid.trimmed();
    if (foodid.isEmpty()) {
      ++skipped;
      continue;
    }
    // The linear search keeps foods in first-appearance order. grams is a parallel vector at the
    // same index, summed as doubles and rounded once per food.
    auto it = std::find_if(out.begin(), out.end(), [&](const ProposedLine& l) { return l.foodid == foodid; });
    if (it == out.end()) {
      out.push_back({day, foodid, s.foodname, 0, std::nullopt});
      grams.push_back(0);
      it = out.end() - 1;
    }
    grams[static_cast<size_t>(it - out.begin())] += s.grams;
  }
  for (size_t i = 0; i < out.size(); ++i) out[i].grams = std::llround(grams[i]);
  // Foods whose rounded total is zero or less are dropped, e.g. a 0.4 g total. They are not
  // counted in leftOut.
  out.erase(std::remove_if(out.begin(), out.end(), [](const ProposedLine& l) { return l.grams <= 0; }), out.end());
  if (leftOut) *leftOut = skipped;
  return out;
}
