/*
 * Holds the rules for children that need no database. These cover the fixed class categories and
 * one-grade promotion, LIKE patterns for searches, next child numbers within kChildNumberWidth,
 * and keys that pair a name with a birth date. It also checks photo files and maps loosely written
 * class names such as "中（3）班" to a category. ClassCategories is built once from ClassGrades, and
 * the promotion and parsing functions check against it.
 */
#include "children/child_rules.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>

#include "data/data_helpers.h"
#include "data/text_rules.h"

// The grades are ordered youngest first, and promotion moves a class one step along this list.
const QStringList& ClassGrades() {
  static const QStringList grades{QStringLiteral("托"), QStringLiteral("小"), QStringLiteral("中"),
                                  QStringLiteral("大")};
  return grades;
}

// Each grade gives "X班" and then X1 to X10, so the list holds 44 categories: 托班, 托1 … 托10, 小班, and
// so on. It is built once on first use.
const QStringList& ClassCategories() {
  static const QStringList list = [] {
    QStringList out;
    for (const QString& g : ClassGrades()) {
      out << g + QStringLiteral("班");
      for (int n = 1; n <= 10; ++n) out << g + QString::number(n);
    }
    return out;
  }();
  return list;
}

// A category's first character is its grade and the rest is its suffix, so 中10 gives 中 and 10.
QString ClassGrade(const QString& category) { return category.left(1); }
QString ClassSuffix(const QString& category) { return category.mid(1); }

// Only listed categories are promoted, and the 大 grade has nowhere to go. Example: 中3 gives 大3 and
// 小班 gives 中班, while 大2 or an unlisted name gives "".
QString PromotedClass(const QString& category) {
  if (!ClassCategories().contains(category)) return {};
  const int g = ClassGrades().indexOf(ClassGrade(category));
  if (g < 0 || g + 1 >= ClassGrades().size()) return {};
  return ClassGrades()[g + 1] + ClassSuffix(category);
}

// This gives 33 pairs, one per category of 托, 小 and 中, in ClassCategories order.
QList<QPair<QString, QString>> WholePromotionSteps() {
  QList<QPair<QString, QString>> steps;
  for (const QString& c : ClassCategories())
    if (const QString to = PromotedClass(c); !to.isEmpty()) steps.append({c, to});
  return steps;
}

// 731 days back is about two years before today.
QDate DefaultBirthDate(const QDate& today) { return today.addDays(-731); }

bool IsPromotionMonth(const QDate& today) { return today.month() == 9; }

// Both boxes ticked or none yields "%", a LIKE pattern matching any sex.
QString SexPattern(bool male, bool female) {
  if (male && !female) return QStringLiteral("男");
  if (female && !male) return QStringLiteral("女");
  return QStringLiteral("%");
}

// Empty or 全部 matches every class. A grade name such as 中班 becomes 中%, which matches 中班 and 中1 to
// 中10. Any other text is escaped so it matches only itself.
QString ClassPattern(const QString& pickerText) {
  const QString t = pickerText.trimmed();
  if (t.isEmpty() || t == QStringLiteral("全部")) return QStringLiteral("%");
  if (t.size() == 2 && t.endsWith(QStringLiteral("班")) && ClassGrades().contains(t.left(1)))
    return t.left(1) + QStringLiteral("%");
  return EscapeLike(t);
}

// The text is not escaped, so typed % and _ still act as wildcards.
QString ChildNamePattern(const QString& text) {
  // Part of a name finds the child ("张浩" finds 张浩然); typed wildcards still work.
  const QString t = text.trimmed();
  return t.isEmpty() ? QStringLiteral("%") : QStringLiteral("%") + t + QStringLiteral("%");
}

bool IsDroppedNameChar(QChar c) {
  // Spaces, double and single quotes, parentheses, commas, colons, semicolons and backticks are
  // stripped from names.
  static const QString dropped = QStringLiteral(" \"'(),:;`");
  return dropped.contains(c);
}

QString DropNameChars(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (const QChar c : text)
    if (!IsDroppedNameChar(c)) out += c;
  return out;
}

// A number that would need more than kChildNumberWidth characters gives no number.
std::optional<QString> NextChildNumberAfter(const QString& maximum) {
  const QString next = NextNumberAfter(maximum, kChildNumberWidth);
  if (next.size() > kChildNumberWidth) return std::nullopt;
  return next;
}

// Either all count numbers are found in sequence or none is returned. A count of 0 yields an empty
// list.
std::optional<QStringList> ChildNumbersAfter(const QString& maximum, int count) {
  QStringList out;
  QString last = maximum;
  for (int i = 0; i < count; ++i) {
    const std::optional<QString> next = NextChildNumberAfter(last);
    if (!next) return std::nullopt;
    out << *next;
    last = *next;
  }
  return out;
}

const QStringList& ChildListColumns() {
  static const QStringList columns{
      QStringLiteral("编号"),     QStringLiteral("幼儿姓名"),     QStringLiteral("班级类别"),
      QStringLiteral("性别"),     QStringLiteral("父亲姓名"),     QStringLiteral("母亲姓名"),
      QStringLiteral("父亲工作单位"), QStringLiteral("母亲工作单位"), QStringLiteral("家庭住址"),
      QStringLiteral("籍贯"),     QStringLiteral("联系电话"),     QStringLiteral("状态"),
      QStringLiteral("备注"),     QStringLiteral("出生年月"),     QStringLiteral("入园日期"),
      QStringLiteral("离园日期")};
  return columns;
}

// The key is the trimmed name, "|", then the ISO birth date. A missing date leaves "name|".
QString NameBirthKey(const QString& name, const std::optional<QDate>& born) {
  return name.trimmed() + QLatin1Char('|') + (born ? born->toString(Qt::ISODate) : QString());
}

// The size is checked before reading, so a file over kMaxPhotoBytes is never loaded. Bytes are set
// only when they decode as a JPEG; otherwise problem holds the message.
PhotoFile ReadPhotoFile(const QString& path) {
  PhotoFile out;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    out.problem = QStringLiteral("无法打开照片文件！");
    return out;
  }
  if (file.size() > kMaxPhotoBytes) {
    out.problem = QStringLiteral("照片文件太大（不能超过2MB），请选择较小的照片！");
    return out;
  }
  const QByteArray bytes = file.readAll();
  if (QImage::fromData(bytes, "JPEG").isNull()) {
    out.problem = QStringLiteral("所选文件不是可以读取的JPEG照片！");
    return out;
  }
  out.bytes = bytes;
  return out;
}

// An empty list gives "", so no message is shown.
QString DuplicatedNumbersText(const QStringList& numbers) {
  if (numbers.isEmpty()) return {};
  return QStringLiteral("以下编号被多名幼儿共用：%1。体检记录按编号对应幼儿，请用“修改”为其中的幼儿改用未被使用的编号。")
      .arg(numbers.join(QStringLiteral("、")));
}

// Spaces and ASCII or full-width parentheses are removed first. Text that is already an exact
// category returns none, because no mapping is needed. Examples: "中（3）班" gives 中3, and "大二班" gives
// 大2. "小11" gives none, since 小11 is not listed.
std::optional<QString> ClassCategoryOfWritten(const QString& written) {
  QString t;
  for (const QChar c : written)
    if (!c.isSpace() && c != QLatin1Char('(') && c != QLatin1Char(')') && c != QChar(0xFF08) && c != QChar(0xFF09))
      t += c;
  if (t.isEmpty() || ClassCategories().contains(written.trimmed())) return std::nullopt;
  static const QRegularExpression pattern(QStringLiteral("^([托小中大])班?([0-9]{1,2}|[一二三四五六七八九十])班?$"));
  const QRegularExpressionMatch m = pattern.match(t);
  if (!m.hasMatch()) return std::nullopt;
  static const QString numerals = QStringLiteral("一二三四五六七八九十");
  const QString n = m.captured(2);
  // A hanzi numeral maps to its place plus one (十 gives 10). Digits go through toInt, so "03"
  // gives 3.
  const int number = numerals.contains(n) ? int(numerals.indexOf(n)) + 1 : n.toInt();
  const QString category = m.captured(1) + QString::number(number);
  if (!ClassCategories().contains(category)) return std::nullopt;
  return category;
}
