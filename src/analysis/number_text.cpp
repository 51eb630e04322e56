/*
 * Turns analysis values into display text, in a fixed two-decimal form and a short general form.
 * Both forms show "—" for values that cannot be printed.
 */
#include "analysis/number_text.h"

#include <cmath>

#include "export/value_format.h"

QString FormatFixed2(long double v) {
  if (!IsPrintableNumber(v)) return QStringLiteral("—");
  QString t = QString::number(static_cast<double>(v), 'f', 2);
  // Small negatives such as -0.004 round to "-0.00".
  if (t == QLatin1String("-0.00")) t = QStringLiteral("0.00");
  return t;
}

QString FormatGeneral(long double v) {
  const double d = static_cast<double>(v);
  if (!std::isfinite(d)) return QStringLiteral("—");
  // This also catches -0, which would otherwise print as "-0".
  if (d == 0) return QStringLiteral("0");
  return QString::number(d, 'g', 15);
}
