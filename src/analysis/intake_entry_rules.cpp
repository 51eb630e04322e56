/*
 * Converts between the four weight units and grams, checks and parses what users type into amount
 * and price fields, and builds the stored entry or splits it back. The name table and the gram
 * table share one unit index, so both must keep the same order. MakeIntakeEntry writes a price
 * label such as "3.5元/斤", which LoadIntakeEntry later splits into price text and unit.
 */
#include "analysis/intake_entry_rules.h"

#include "analysis/number_text.h"
#include "analysis/nutrient_rules.h"

namespace {
const char* const kUnits[kUnitCount] = {"公斤", "斤", "两", "克"};
const long double kGrams[kUnitCount] = {1000.0L, 500.0L, 50.0L, 1.0L};
}  // namespace

// An index out of range gives an empty name, and UnitIndex gives -1 for a name that is not in the
// table.
QString UnitName(int unit) { return unit >= 0 && unit < kUnitCount ? QString::fromUtf8(kUnits[unit]) : QString(); }

int UnitIndex(const QString& name) {
  for (int u = 0; u < kUnitCount; ++u)
    if (name == QString::fromUtf8(kUnits[u])) return u;
  return -1;
}

long double GramsPerUnit(int unit) { return unit >= 0 && unit < kUnitCount ? kGrams[unit] : 0.0L; }

QString UnitPriceLabel(int unit) { return QStringLiteral("元/") + UnitName(unit); }

TypedNumberCheck CheckTypedNumber(const QString& text) {
  TypedNumberCheck c;
  c.text = text;
  const qsizetype dot = c.text.indexOf(QLatin1Char('.'));
  // Three or more digits after the dot are cut back to two, so "1.234" becomes "1.23" and is
  // flagged, and the size check is skipped for that text.
  if (dot >= 0 && c.text.size() - dot - 1 >= 3) {
    // One key adds one character; a pasted text may bring several too many.
    c.text.truncate(dot + 3);
    c.tooManyDecimals = true;
    return c;
  }
  // Only a text that parses is compared with kMaxEntryValue.
  if (const auto v = ParseEntryNumber(c.text); v && *v > kMaxEntryValue) c.tooLarge = true;
  return c;
}

std::optional<long double> ParseEntryNumber(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  // Only what the fields let a user type: digits and one ".". A pasted "-5", "1e3",
  // "inf" or "nan" is not an amount or a price.
  int dots = 0, digits = 0;
  for (const QChar c : t) {
    if (c == QLatin1Char('.'))
      ++dots;
    else if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
      ++digits;
    else
      return std::nullopt;
  }
  // A lone "." has no digit and is refused, as is "1.2.3".
  if (dots > 1 || digits == 0) return std::nullopt;
  bool ok = false;
  const double v = t.toDouble(&ok);
  if (!ok) return std::nullopt;
  return static_cast<long double>(v);
}

// Character 8 is backspace, accepted so the key can still delete.
bool AcceptsEntryKey(QChar c) { return c.isDigit() || c == QLatin1Char('.') || c == QChar(8); }

IntakeEntry MakeIntakeEntry(long double amount, int unit, const QString& priceText, long double unitPrice) {
  IntakeEntry e;
  // Example: 2 斤 at 3.5 a 斤 gives 1000 grams and a cost of 7; an unknown unit gives 0 grams and a
  // bare "元/" label.
  e.grams = amount * GramsPerUnit(unit);
  e.cost = unitPrice * amount;
  e.price = priceText.trimmed() + UnitPriceLabel(unit);
  return e;
}

LoadedEntry LoadIntakeEntry(const QString& price, long double grams) {
  LoadedEntry e;
  const qsizetype yuan = price.indexOf(QStringLiteral("元"));
  e.unitPriceText = yuan >= 0 ? price.left(yuan) : price;
  const qsizetype slash = price.indexOf(QLatin1Char('/'));
  if (slash >= 0) e.unit = UnitIndex(price.mid(slash + 1).trimmed());
  // The amount is the grams divided by the unit's weight, so 750 grams under 斤 gives 1.5; it is
  // set only when the text after "/" is a known unit name.
  if (e.unit >= 0) e.amountText = FormatGeneral(grams / GramsPerUnit(e.unit));
  return e;
}
