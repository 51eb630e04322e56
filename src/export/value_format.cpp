/*
 * Turns a variant value into display text under a format string. Formats made only of 0, '.', '#'
 * and ',' give fixed decimals, formats starting with "yyyy" give dates, and any other format shows
 * the value's own text. FormatDisplayValue picks the case through NumberFormatDecimals and
 * IsDateFormat, reads numbers through ValueToNumber, and shows a dash for figures that
 * IsPrintableNumber rejects.
 */
#include "export/value_format.h"

#include <QDate>
#include <QDateTime>
#include <cmath>

bool IsDateFormat(const QString& format) { return format.startsWith(QLatin1String("yyyy")); }

int NumberFormatDecimals(const QString& format) {
  // "0", "0.0", "0.00", "#0.00": decimals after the point; -1 when not a number format.
  if (format.isEmpty()) return -1;
  for (QChar c : format)
    if (c != '0' && c != '.' && c != '#' && c != ',') return -1;
  const int dot = format.indexOf('.');
  // For "#0.00" the dot is at index 2 and the size is 5, giving 2 decimals; a format without a
  // point gives 0.
  return dot < 0 ? 0 : format.size() - dot - 1;
}

bool IsPrintableNumber(long double value) {
  const double d = static_cast<double>(value);
  return std::isfinite(d) && std::fabs(d) < kMaxPrintedMagnitude;
}

// Numeric types convert directly. Any other value, text included, is read from its trimmed string,
// and out is left untouched when that fails.
bool ValueToNumber(const QVariant& v, double* out) {
  switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
      *out = v.toDouble();
      return true;
    default: {
      bool ok = false;
      const double d = v.toString().trimmed().toDouble(&ok);
      if (ok) *out = d;
      return ok;
    }
  }
}

QString FormatDisplayValue(const QVariant& value, const QString& format) {
  if (!value.isValid() || value.isNull()) return QString();
  const int decimals = NumberFormatDecimals(format);
  if (decimals >= 0) {
    double d = 0;
    // A number format on a value that holds no number shows the value's text unchanged.
    if (!ValueToNumber(value, &d)) return value.toString();
    if (!IsPrintableNumber(d)) return QStringLiteral("—");
    return QString::number(d, 'f', decimals);
  }
  // Even without a number format, a double is screened, so infinities and huge figures show the
  // dash.
  if (value.typeId() == QMetaType::Double) {
    if (!IsPrintableNumber(value.toDouble())) return QStringLiteral("—");
  }
  if (IsDateFormat(format)) {
    if (value.typeId() == QMetaType::QDate) return value.toDate().toString(format);
    if (value.typeId() == QMetaType::QDateTime) return value.toDateTime().toString(format);
    const QString text = value.toString().trimmed();
    if (text.isEmpty()) return QString();
    // Keeps at most the first 19 characters and turns a space at index 10 into 'T', so a date and
    // time separated by a space parses as ISO.
    QString iso = text.left(19);
    if (iso.size() > 10 && iso[10] == QLatin1Char(' ')) iso[10] = QLatin1Char('T');
    QDateTime dt = QDateTime::fromString(iso, Qt::ISODate);
    // When the text is not a full date-time, its first 10 characters are tried as a date at
    // midnight; text that is neither comes back trimmed.
    if (!dt.isValid()) {
      const QDate d = QDate::fromString(text.left(10), Qt::ISODate);
      if (!d.isValid()) return text;
      dt = QDateTime(d, QTime(0, 0));
    }
    return dt.toString(format);
  }
  return value.toString();
}

