/*
 * Builds a lookup from two parallel line lists, hanzi and their spell codes, keyed by each hanzi's
 * two GB18030 bytes, and uses it to turn text into spell codes. LoadSpellTableFrom fills a local
 * table and replaces the single program-wide one only when both lists are read and have the same
 * length. MakeSpellCode loads the compiled-in lists on first use, converts the text to GB18030
 * with iconv, walks it byte by byte or pair by pair, and converts the result back to UTF-8.
 */
#include "food/spell_rules.h"

#include <iconv.h>

#include <QFile>
#include <QHash>

namespace {

// chars and codes stay parallel: line i of one belongs to line i of the other.
struct SpellTable {
  QStringList chars;
  QStringList codes;
  QHash<quint16, QString> byGbCode;  // first matching line of each double-byte character
};

// A function-local static, so the table is created on first use and shared by every caller.
SpellTable& table() {
  static SpellTable t;
  return t;
}

// Converts a whole buffer with iconv. Bytes that cannot be converted are skipped one at a time;
// with dropIncompleteTail, a truncated character at the end is dropped instead.
QByteArray convert(const char* to, const char* from, const QByteArray& in, bool dropIncompleteTail) {
  iconv_t cd = iconv_open(to, from);
  // If iconv cannot open the conversion, the result is empty.
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  // Four output bytes per input byte, plus a little spare room, is enough for conversions between
  // UTF-8 and GB18030.
  QByteArray out(in.size() * 4 + 8, '\0');
  char* src = const_cast<char*>(in.constData());
  size_t srcLeft = static_cast<size_t>(in.size());
  char* dst = out.data();
  size_t dstLeft = static_cast<size_t>(out.size());
  while (srcLeft > 0) {
    // A return value other than -1 means all input was consumed.
    if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<size_t>(-1)) break;
    if (errno == EINVAL && dropIncompleteTail) break;  // half a character cut by the limit
    // An invalid sequence: skip one byte rather than lose the rest.
    ++src;
    --srcLeft;
  }
  iconv_close(cd);
  // Cuts the buffer back to the bytes actually written: its size minus the room left over.
  out.truncate(static_cast<qsizetype>(out.size() - static_cast<qsizetype>(dstLeft)));
  return out;
}

// Both directions use GB18030, so the lookup keys and the walk in MakeSpellCode are in GB18030
// bytes.
QByteArray toGb(const QString& s) { return convert("GB18030", "UTF-8", s.toUtf8(), false); }
QString fromGb(const QByteArray& b) { return QString::fromUtf8(convert("UTF-8", "GB18030", b, true)); }

// Packs a byte pair into one key, lead byte high: 0xB0 and 0xA1 give 0xB0A1.
quint16 key(unsigned char lead, unsigned char trail) { return static_cast<quint16>(lead << 8 | trail); }

// Splits at line breaks as a text list does: CR LF or LF, no entry after the last break.
bool readLines(const QString& path, QStringList& lines) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  QString text = QString::fromUtf8(f.readAll());
  // Drops a leading byte-order mark so that it does not become part of the first hanzi.
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  // "a\r\nb\n" splits into "a\r", "b" and "", which ends as "a" and "b". Only the final empty
  // entry is dropped, so blank lines inside the file keep the two lists aligned.
  lines = text.split('\n');
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  for (QString& l : lines)
    if (l.endsWith('\r')) l.chop(1);
  return true;
}

}  // namespace

// Q_INIT_RESOURCE registers the compiled-in resources so the ":/core/spell" paths can be opened.
static void initSpellResources() { Q_INIT_RESOURCE(core_resources); }

SpellLoadResult LoadSpellTable() {
  initSpellResources();
  return LoadSpellTableFrom(QStringLiteral(":/core/spell/HZDAT"), QStringLiteral(":/core/spell/PYDAT"));
}

SpellLoadResult LoadSpellTableFrom(const QString& charsPath, const QString& codesPath) {
  SpellTable t;
  // A list that cannot be read returns before the shared table is touched.
  if (!readLines(charsPath, t.chars) || !readLines(codesPath, t.codes)) return SpellLoadResult::LibraryMissing;
  // Lines are paired by position, so lists of different lengths are rejected and not paired up
  // wrongly.
  if (t.chars.size() != t.codes.size()) return SpellLoadResult::ListsDiffer;
  for (qsizetype i = 0; i < t.chars.size(); ++i) {
    const QByteArray gb = toGb(t.chars[i]);
    // Only entries that are exactly one double-byte character get a key. Other lines stay in chars
    // and codes and still count toward the size, but are never looked up.
    if (gb.size() != 2) continue;
    const quint16 k = key(static_cast<unsigned char>(gb[0]), static_cast<unsigned char>(gb[1]));
    // For a duplicate hanzi the first line wins, since a later match is not inserted.
    if (!t.byGbCode.contains(k)) t.byGbCode.insert(k, t.codes[i]);
  }
  // Replaced in one step at the end, so no caller sees a half-built table.
  table() = std::move(t);
  return SpellLoadResult::Loaded;
}

QString SpellLoadMessage(SpellLoadResult result) {
  switch (result) {
    case SpellLoadResult::Loaded: return {};
    case SpellLoadResult::LibraryMissing: return QStringLiteral("无法装载Resource.dll，请检查系统的完整!");
    case SpellLoadResult::ListsDiffer: return QStringLiteral("数据文件已经损坏,请检查!");
  }
  return {};
}

// An empty chars list counts as "not loaded", so a table loaded from empty lists makes
// MakeSpellCode load the compiled-in lists again.
bool SpellTableLoaded() { return !table().chars.isEmpty(); }
int SpellTableSize() { return static_cast<int>(table().chars.size()); }
void ReleaseSpellTable() { table() = SpellTable(); }

// For example, "a" followed by one hanzi converts to 'a' and two bytes; 'a' is copied as is, and
// the pair is replaced by its code if the table has one.
QString MakeSpellCode(const QString& text, int limit) {
  if (!SpellTableLoaded()) LoadSpellTable();
  const QByteArray bytes = toGb(text);
  qsizetype n = bytes.size();
  // With limit 3 and two hanzi (4 bytes), n is 3. Pairs start at bytes 0 and 2, and the pair at 2
  // also uses byte 3, so both hanzi are coded.
  if (limit > 0 && limit < n) n = limit;
  const auto& codes = table().byGbCode;
  QByteArray out;
  qsizetype i = 0;
  while (i < n) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    // ASCII bytes are single-byte characters in GB18030 and are copied unchanged.
    if (lead < 0x80) {
      out += static_cast<char>(lead);
      ++i;
      continue;
    }
    // The trail byte is taken even when it lies beyond the limit.
    const auto trail = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0;
    // A lead byte with no byte after it uses trail 0. When no entry matches, bytes.mid copies just
    // that one byte, and fromGb later drops it as an incomplete tail.
    const auto it = codes.constFind(key(lead, trail));
    if (it != codes.constEnd())
      out += toGb(*it);
    else
      out += bytes.mid(i, 2);
    // Every non-ASCII lead byte uses up two bytes, whether or not a code was found.
    i += 2;
  }
  // Codes were put into out as GB18030 bytes, like the copied bytes, so the whole buffer is
  // converted back to UTF-8 in one go.
  return fromGb(out);
}
