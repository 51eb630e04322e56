/*
 * Text helpers used across the program: escaping for LIKE patterns, conversion between UTF-8 and
 * GB18030 through iconv, and parsing of typed dates. DecodeSavedText checks the bytes with
 * IsValidUtf8 and falls back to Convert only when they are not valid UTF-8; EncodeGb18030 uses
 * Convert in the other direction.
 */
#include "data/text_rules.h"

#include <cerrno>
#include <iconv.h>
#include <QRegularExpression>

namespace {

// Converts with iconv, returning nothing when the conversion cannot be opened or a byte sequence
// cannot be converted.
std::optional<QByteArray> Convert(const char* to, const char* from, const QByteArray& in) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  QByteArray out;
  // Four bytes out per byte in, plus 16, is the first guess; on E2BIG the buffer doubles while
  // what is already written is kept.
  out.resize(in.size() * 4 + 16);
  char* src = const_cast<char*>(in.constData());
  size_t srcLeft = static_cast<size_t>(in.size());
  char* dst = out.data();
  size_t dstLeft = static_cast<size_t>(out.size());
  bool ok = true;
  while (srcLeft > 0) {
    if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1)) {
      if (errno == E2BIG) {
        const qsizetype used = dst - out.data();
        out.resize(out.size() * 2);
        dst = out.data() + used;
        dstLeft = static_cast<size_t>(out.size() - used);
        continue;
      }
      ok = false;  // EILSEQ or EINVAL: a byte sequence the code page does not have
      break;
    }
  }
  // The call with no input writes any closing shift sequence the target needs.
  if (ok && iconv(cd, nullptr, nullptr, &dst, &dstLeft) == static_cast<size_t>(-1)) ok = false;
  iconv_close(cd);
  if (!ok) return std::nullopt;
  out.resize(dst - out.data());
  return out;
}

bool IsValidUtf8(const QByteArray& bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
  const qsizetype n = bytes.size();
  qsizetype i = 0;
  while (i < n) {
    const unsigned char c = p[i];
    int extra = 0;
    unsigned int cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (i + extra >= n) return false;  // cut off at the end
    // Example: E4 B8 AD gives extra 2 and code point 0x4E2D, which passes; C0 80 gives 0 with
    // extra 1 and is refused as overlong.
    for (int k = 1; k <= extra; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (p[i + k] & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    if ((extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) ||
        (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
      return false;
    i += extra + 1;
  }
  return true;
}

}  // namespace

QString EscapeLike(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char(kLikeEscape)) out += QLatin1Char(kLikeEscape);
    out += c;
  }
  return out;
}

QByteArray EncodeGb18030(const QString& text) {
  const std::optional<QByteArray> out = Convert("GB18030", "UTF-8", text.toUtf8());
  // Every Unicode character has a GB18030 form; the fallback only guards a broken iconv.
  return out ? *out : text.toUtf8();
}

std::optional<QString> DecodeSavedText(const QByteArray& bytes) {
  // A NUL byte is taken as a binary file and refused before any decoding.
  if (bytes.contains('\0')) return std::nullopt;
  // Plain ASCII is valid UTF-8, so it never reaches the GB18030 path.
  if (IsValidUtf8(bytes)) {
    QByteArray b = bytes;
    if (b.startsWith("\xEF\xBB\xBF")) b.remove(0, 3);
    return QString::fromUtf8(b);
  }
  const std::optional<QByteArray> utf8 = Convert("UTF-8", "GB18030", bytes);
  if (!utf8) return std::nullopt;
  return QString::fromUtf8(*utf8);
}


std::optional<QDate> ReadTypedDate(const QString& text) {
  QString t;
  t.reserve(text.size());
  for (QChar c : text) {
    const char16_t u = c.unicode();
    if (u >= 0xFF10 && u <= 0xFF19) c = QChar(u - 0xFF10 + '0');  // full-width digits
    else if (u == 0xFF0D) c = QLatin1Char('-');
    else if (u == 0xFF0F) c = QLatin1Char('/');
    else if (u == 0xFF0E) c = QLatin1Char('.');
    // Spaces are dropped anywhere, so 2023 年 3 月 15 日 reads as 2023年3月15日.
    if (!c.isSpace()) t += c;
  }
  // The backreference \2 requires both separators to be the same: 2023-3-15 matches, 2023-3/15
  // does not.
  static const QRegularExpression separated(QStringLiteral("^(\\d{4})([-/.])(\\d{1,2})\\2(\\d{1,2})$"));
  static const QRegularExpression chinese(QStringLiteral("^(\\d{4})年(\\d{1,2})月(\\d{1,2})日?$"));
  // Only exactly eight digits match: 2023315 is refused rather than guessed.
  static const QRegularExpression compact(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
  int y = 0, m = 0, d = 0;
  if (const auto a = separated.match(t); a.hasMatch()) {
    y = a.captured(1).toInt(), m = a.captured(3).toInt(), d = a.captured(4).toInt();
  } else if (const auto b = chinese.match(t); b.hasMatch()) {
    y = b.captured(1).toInt(), m = b.captured(2).toInt(), d = b.captured(3).toInt();
  } else if (const auto c = compact.match(t); c.hasMatch()) {
    y = c.captured(1).toInt(), m = c.captured(2).toInt(), d = c.captured(3).toInt();
  } else {
    return std::nullopt;
  }
  if (y < 1900 || y > 2099) return std::nullopt;
  const QDate date(y, m, d);
  // QDate refuses days a month lacks and months past 12, so 2023-02-30 and 20231315 give nothing.
  return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

QString UnreadableDateText(const QString& typed) {
  return QStringLiteral("无法识别日期“%1”，请按 2023-03-15、2023/3/15、2023年3月15日 或 20230315 的形式输入。")
      .arg(typed.trimmed());
}
