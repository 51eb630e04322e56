/*
 * Writes and reads the saved group analysis as GB18030 text, one value per line, each line ending
 * in CRLF. GroupFileLines lays out the header, the labelled set-up values, the head-count grid
 * column by column, and then six lines per food. ParseGroupFile reads them back by fixed line
 * numbers, after SavedFileLines has checked the size, the encoding and the line lengths. A file
 * without the group header is read as a bare food list, and a single-analysis file is refused.
 * Every failure returns nullopt or false and, when detail is given, a sentence naming the failing
 * line.
 */
#include "analysis/group_file_rules.h"

#include <QRegularExpression>
#include <QTime>
#include <cmath>

#include "analysis/number_text.h"
#include "data/text_rules.h"

namespace {

const QString kLabelStart = QStringLiteral("起始时间");
const QString kLabelYoungest = QStringLiteral("起始年龄");
const QString kLabelOldest = QStringLiteral("截至年龄");
const QString kLabelMeals = QStringLiteral("配餐系数(%)");
const QString kLabelCounts = QStringLiteral("人数");
const QString kLabelFoods = QStringLiteral("食谱信息");

// Line numbers (1-based) of the format.
constexpr int kLineDate = 3;
constexpr int kLineYoungest = 5;
constexpr int kLineOldest = 7;
constexpr int kLineFirstMeal = 9;
constexpr int kLineRemainder = 15;
constexpr int kLineFirstCell = 17;
// The grid's lines sit between kLineFirstCell and the food label. Changing the grid size or any
// set-up line count moves every later line number, and files already saved would no longer read.
constexpr int kLineFoodLabel = kLineFirstCell + kGroupSavedGridLines;  // 311
constexpr int kLineFirstFood = kLineFoodLabel + 1;                       // 312
constexpr int kLinesPerFood = 6;

// A value must stay on its own line: a line break inside a typed text would shift
// every later line of the file and make it unreadable.
QString OneLine(const QString& value) {
  QString v = value;
  v.replace(QLatin1String("\r\n"), QLatin1String(" "));
  v.replace(QLatin1Char('\r'), QLatin1Char(' '));
  v.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return v;
}

// Blank, unparsable, infinite and NaN text all yield nullopt, so callers treat each one as "not a
// number".
std::optional<double> ReadNumber(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  bool ok = false;
  const double v = t.toDouble(&ok);
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

// Unlike ReadNumber, a fraction such as "3.5" fails here, and so does an empty line, because toInt
// reports failure on it.
std::optional<int> ReadInteger(const QString& text) {
  const QString t = text.trimmed();
  bool ok = false;
  const int v = t.toInt(&ok);
  if (!ok) return std::nullopt;
  return v;
}

}  // namespace

bool ReadSavedFoodRows(const QStringList& lines, qsizetype first, std::vector<GroupFileFoodRow>& rows, QString* detail) {
  qsizetype i = first;
  while (i < lines.size() && !lines[i].trimmed().isEmpty()) {
    // The limit counts rows already in the vector, so a vector passed in non-empty uses up part of
    // it.
    if (static_cast<qsizetype>(rows.size()) >= kGroupFileMaxFoodRows) {
      if (detail) *detail = QStringLiteral("食物记录超过%1条").arg(kGroupFileMaxFoodRows);
      return false;
    }
    // A record cut off by the end of the file fails instead of indexing past the list.
    if (i + kLinesPerFood > lines.size()) {
      if (detail) *detail = QStringLiteral("第%1行起的食物记录不完整").arg(i + 1);
      return false;
    }
    GroupFileFoodRow r;
    r.foodid = lines[i].trimmed();
    r.foodname = lines[i + 1];
    const std::optional<double> sheru = ReadNumber(lines[i + 2]);
    r.price = lines[i + 3];
    const std::optional<double> zprice = ReadNumber(lines[i + 4]);
    r.id = lines[i + 5].trimmed();
    if (!sheru) {
      if (detail) *detail = QStringLiteral("第%1行的摄入量不是数字").arg(i + 3);
      return false;
    }
    if (!zprice) {
      if (detail) *detail = QStringLiteral("第%1行的总价不是数字").arg(i + 5);
      return false;
    }
    if (*sheru < 0 || *sheru > kSavedMostGrams) {
      if (detail) *detail = QStringLiteral("第%1行的摄入量超出输入框允许的范围").arg(i + 3);
      return false;
    }
    if (*zprice < 0 || *zprice > kSavedMostTotalPrice) {
      if (detail) *detail = QStringLiteral("第%1行的总价超出允许的范围").arg(i + 5);
      return false;
    }
    // The unit price is range-checked only when its text before 元 reads as a number. For "2.5元/斤"
    // the check is on 2.5, while text that isn't numeric passes unchecked.
    if (const std::optional<double> unitPrice = ReadNumber(r.price.section(QStringLiteral("元"), 0, 0));
        unitPrice && (*unitPrice < 0 || *unitPrice > kSavedMostUnitPrice)) {
      if (detail) *detail = QStringLiteral("第%1行的单价超出输入框允许的范围").arg(i + 4);
      return false;
    }
    r.grams = *sheru;
    r.cost = *zprice;
    // On a later failure, the rows already appended stay in the vector.
    rows.push_back(std::move(r));
    i += kLinesPerFood;
  }
  return true;
}

QString GroupFileDateText(const QDateTime& value) {
  const QString day = value.date().toString(QStringLiteral("yyyy-MM-dd"));
  const QTime t = value.time();
  // Midnight or an invalid time writes only yyyy-MM-dd; any other time adds a space and H:mm:ss,
  // which ParseGroupFileDate accepts back.
  if (!t.isValid() || t == QTime(0, 0)) return day;
  return day + QLatin1Char(' ') + t.toString(QStringLiteral("H:mm:ss"));
}

std::optional<QDateTime> ParseGroupFileDate(const QString& text) {
  // Accepts -, / or . between year, month and day, one- or two-digit month and day, an optional
  // hour:minute with optional seconds, and surrounding spaces.
  static const QRegularExpression re(QStringLiteral(
      "^\\s*(\\d{4})[-/.](\\d{1,2})[-/.](\\d{1,2})(?:\\s+(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?\\s*$"));
  const QRegularExpressionMatch m = re.match(text);
  if (!m.hasMatch()) return std::nullopt;
  const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
  // The pattern checks only digits, so month 13 or hour 25 still matches and is rejected here by
  // QDate or QTime.
  if (!d.isValid()) return std::nullopt;
  QTime t(0, 0);
  if (m.capturedLength(4) > 0) {
    t = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.capturedLength(6) > 0 ? m.captured(6).toInt() : 0);
    if (!t.isValid()) return std::nullopt;
  }
  return QDateTime(d, t);
}

// The order of the << chains is the file format itself and must stay in step with the line
// constants and with ParseGroupFile.
QStringList GroupFileLines(const GroupFileSetup& setup, const std::vector<GroupFileFoodRow>& foods) {
  QStringList lines;
  lines.reserve(kLineFirstFood + static_cast<int>(foods.size()) * kLinesPerFood);
  lines << kGroupFileHeader << kLabelStart << GroupFileDateText(setup.startDate) << kLabelYoungest
        << QString::number(setup.youngestAge) << kLabelOldest << QString::number(setup.oldestAge) << kLabelMeals;
  for (int p : setup.mealPercent) lines << QString::number(p);
  lines << OneLine(setup.remainder) << kLabelCounts;
  // Columns before kGroupFirstSavedColumn are not written. Each saved column goes top to bottom,
  // the same nesting ParseGroupFile reads.
  for (int c = kGroupFirstSavedColumn; c < kGridColumns; ++c)
    for (int r = 0; r < kGridRows; ++r) lines << OneLine(setup.grid[c][r]);
  lines << kLabelFoods << SavedFoodLines(foods);
  return lines;
}

QStringList SavedFoodLines(const std::vector<GroupFileFoodRow>& foods) {
  QStringList lines;
  for (const GroupFileFoodRow& f : foods) {
    // Numbers go through FormatGeneral and texts through OneLine, so each food takes exactly
    // kLinesPerFood lines.
    lines << OneLine(f.foodid) << OneLine(f.foodname) << FormatGeneral(f.grams) << OneLine(f.price)
          << FormatGeneral(f.cost) << OneLine(f.id);
  }
  return lines;
}

QString SavedLine(const QString& value) { return OneLine(value); }

QByteArray GroupFileBytes(const GroupFileSetup& setup, const std::vector<GroupFileFoodRow>& foods) {
  return SavedFileBytes(GroupFileLines(setup, foods));
}

// The last line also ends in CRLF, which is why SavedFileLines drops one empty trailing piece.
QByteArray SavedFileBytes(const QStringList& lines) {
  QString text;
  for (const QString& l : lines) {
    text += l;
    text += QLatin1String("\r\n");
  }
  return EncodeGb18030(text);
}

std::optional<QStringList> SavedFileLines(const QByteArray& bytes, QString* detail) {
  auto fail = [&](const QString& why) -> std::optional<QStringList> {
    if (detail) *detail = why;
    return std::nullopt;
  };
  if (bytes.isEmpty()) return fail(QStringLiteral("文件是空的"));
  if (bytes.size() > kGroupFileMaxBytes) return fail(QStringLiteral("文件太大"));
  const std::optional<QString> text = DecodeSavedText(bytes);
  if (!text) return fail(QStringLiteral("不是文本文件"));

  static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
  QStringList lines = text->split(lineEnd);
  // The terminator of the last line leaves one empty piece behind.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  if (lines.isEmpty()) return fail(QStringLiteral("文件是空的"));
  for (qsizetype i = 0; i < lines.size(); ++i)
    if (lines[i].size() > kGroupFileMaxLineChars) return fail(QStringLiteral("第%1行太长").arg(i + 1));
  return lines;
}

std::optional<GroupFileContent> ParseGroupFile(const QByteArray& bytes, QString* detail) {
  auto fail = [&](const QString& why) -> std::optional<GroupFileContent> {
    if (detail) *detail = why;
    return std::nullopt;
  };
  const std::optional<QStringList> read = SavedFileLines(bytes, detail);
  if (!read) return std::nullopt;
  const QStringList& lines = *read;

  GroupFileContent content;
  // This is tested before the group header, so a single-analysis file gets its own message rather
  // than being read as a bare food list.
  if (lines[0].trimmed() == kSingleFileHeader) return fail(kSingleFileInGroupAnalysis);
  if (lines[0].trimmed() != kGroupFileHeader) {
    // Without the header the file is a bare food list from its third line on.
    content.hasSetup = false;
    // Index 2 is the third line; the first two lines of such a file are skipped unread.
    if (!ReadSavedFoodRows(lines, 2, content.foods, detail)) return std::nullopt;
    // Neither a set-up nor a single food: not a saved analysis at all.
    if (content.foods.empty()) return fail(QStringLiteral("没有标题行，也没有食物记录"));
    return content;
  }

  // Requiring kLineFoodLabel lines guarantees every set-up and grid line plus the label line
  // exist; the label's text itself is never compared.
  if (lines.size() < kLineFoodLabel)
    return fail(QStringLiteral("文件只有%1行，缺少设置或人数").arg(lines.size()));
  auto line = [&](int n) -> const QString& { return lines[n - 1]; };

  GroupFileSetup& s = content.setup;
  const std::optional<QDateTime> start = ParseGroupFileDate(line(kLineDate));
  if (!start) return fail(QStringLiteral("第%1行不是日期").arg(kLineDate));
  s.startDate = *start;
  const std::optional<int> young = ReadInteger(line(kLineYoungest));
  const std::optional<int> old = ReadInteger(line(kLineOldest));
  if (!young) return fail(QStringLiteral("第%1行不是整数").arg(kLineYoungest));
  if (!old) return fail(QStringLiteral("第%1行不是整数").arg(kLineOldest));
  s.youngestAge = *young;
  s.oldestAge = *old;
  for (int m = 0; m < kMealCount; ++m) {
    const std::optional<int> p = ReadInteger(line(kLineFirstMeal + m));
    if (!p) return fail(QStringLiteral("第%1行不是整数").arg(kLineFirstMeal + m));
    s.mealPercent[m] = *p;
  }
  // The remainder and the grid cells are taken exactly as written, neither trimmed nor checked.
  s.remainder = line(kLineRemainder);
  int n = kLineFirstCell;
  for (int c = kGroupFirstSavedColumn; c < kGridColumns; ++c)
    for (int r = 0; r < kGridRows; ++r) s.grid[c][r] = line(n++);

  // An analysis with a set-up but no foods is accepted, unlike the headerless case.
  if (!ReadSavedFoodRows(lines, kLineFirstFood - 1, content.foods, detail)) return std::nullopt;
  return content;
}

QString ProposedGroupFileName(const QDate& today) {
  return today.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("的群体食谱资料") + QStringLiteral(".txt");
}
