#pragma once
#include <QString>
#include <QVariant>

// Text of a value under a display format, the same on screen, in sheets and reports:
// "" shows the value as it is; "0", "0.0", "0.00" (any number of decimals) a fixed
// number of decimals; "yyyy-MM-dd" or "yyyy-MM-dd hh:mm:ss" an ISO date.
// Null gives "", a non-finite number "—".
QString FormatDisplayValue(const QVariant& value, const QString& format);
// True when the format shows dates ("yyyy-..."), so exports write the cell as text.
bool IsDateFormat(const QString& format);
// Decimals of a number format, -1 when the format is not one.
int NumberFormatDecimals(const QString& format);
// Largest magnitude a figure is printed with: beyond it (or not finite even as a
// double, like a long double of 1e-4000) the figure is nonsense and shows "—".
inline constexpr double kMaxPrintedMagnitude = 1e15;
bool IsPrintableNumber(long double value);
// A number held in the value (numbers, or text that reads as one).
bool ValueToNumber(const QVariant& value, double* out);
