#pragma once
#include <QString>
#include <optional>

// Amount units of the intake entry: "公斤" 1000 g, "斤" 500 g, "两" 50 g, "克" 1 g.
constexpr int kUnitCount = 4;
QString UnitName(int unit);
int UnitIndex(const QString& name);       // -1 when not a unit
long double GramsPerUnit(int unit);
QString UnitPriceLabel(int unit);         // "元/公斤" ...

// Largest amount and unit price that may be typed.
constexpr double kMaxEntryValue = 100000.0;
// More than this of one food per child and day is asked about before it is added.
constexpr long double kMostGramsPerChildDay = 2000.0L;

// The check made while an amount or a unit price is typed.
struct TypedNumberCheck {
  QString text;        // the text after the check (decimals past the second removed)
  bool tooManyDecimals = false;  // "小数点最多保留两位"
  bool tooLarge = false;         // "输入摄入量太大" / "输入单价太大"
};
TypedNumberCheck CheckTypedNumber(const QString& text);

// A number typed into the entry area (digits and at most one "."); nullopt otherwise.
std::optional<long double> ParseEntryNumber(const QString& text);

// Keys the amount and price fields accept: digits, "." and backspace.
bool AcceptsEntryKey(QChar c);

// The row values of "增加"/"修改" from what was typed.
struct IntakeEntry {
  long double grams = 0;
  long double cost = 0;    // unit price × amount in the chosen unit
  QString price;           // unit price text followed by the unit-price label
};
IntakeEntry MakeIntakeEntry(long double amount, int unit, const QString& priceText, long double unitPrice);

// What a double-click on a list row loads back into the entry area.
struct LoadedEntry {
  QString unitPriceText;  // the part of price before "元"
  int unit = -1;          // -1 when the price names no known unit
  QString amountText;     // the grams in that unit, shortest general format
};
LoadedEntry LoadIntakeEntry(const QString& price, long double grams);
