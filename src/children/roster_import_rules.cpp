/*
 * Turns a raw roster table into checked rows for the preview. CheckRoster takes the first
 * non-blank row as the title row and maps recognised titles to columns through TitleFields. It
 * refuses the whole file when a required column is missing. Otherwise it builds one RosterRow per
 * later non-blank row, joining all of that row's problems into one text. Dates go through
 * ParseRosterDate, and a class that is not a category is either mapped or only suggested,
 * depending on mapClassNames. Duplicates are found by a name-and-birth key, compared with the
 * register and with earlier good rows.
 */
#include "children/roster_import_rules.h"

#include <QHash>
#include <QRegularExpression>

namespace {

enum class Field { Name, Sex, Born, Class, Entered, Father, Mother, FatherEmployer, MotherEmployer, Address, NativePlace, Phone, Remarks };

// Several titles may stand for one field. The lookup is an exact match on the trimmed title text,
// so any other spelling is ignored as an unknown column.
const QHash<QString, Field>& TitleFields() {
  static const QHash<QString, Field> titles{
      {QStringLiteral("姓名"), Field::Name},           {QStringLiteral("幼儿姓名"), Field::Name},
      {QStringLiteral("性别"), Field::Sex},            {QStringLiteral("出生日期"), Field::Born},
      {QStringLiteral("出生年月"), Field::Born},       {QStringLiteral("班级"), Field::Class},
      {QStringLiteral("班级类别"), Field::Class},      {QStringLiteral("入园日期"), Field::Entered},
      {QStringLiteral("父亲姓名"), Field::Father},     {QStringLiteral("母亲姓名"), Field::Mother},
      {QStringLiteral("父亲工作单位"), Field::FatherEmployer},
      {QStringLiteral("母亲工作单位"), Field::MotherEmployer},
      {QStringLiteral("家庭住址"), Field::Address},    {QStringLiteral("籍贯"), Field::NativePlace},
      {QStringLiteral("联系电话"), Field::Phone},      {QStringLiteral("备注"), Field::Remarks},
  };
  return titles;
}

// A row with no cells, or with only whitespace in its cells, counts as blank.
bool IsBlank(const QStringList& row) {
  for (const QString& c : row)
    if (!c.trimmed().isEmpty()) return false;
  return true;
}

}  // namespace

std::optional<QDate> ParseRosterDate(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  // Year, month and day may be separated by -, / or . or by 年 and 月, with an optional 日 and an
  // ignored time. For example, "2021年3月5日 08:30" gives 2021-03-05.
  static const QRegularExpression ymd(QStringLiteral(
      "^(\\d{4})\\s*(?:[-/.]|年)\\s*(\\d{1,2})\\s*(?:[-/.]|月)\\s*(\\d{1,2})\\s*日?(?:[ T]\\d{1,2}:\\d{2}(?::\\d{2})?)?$"));
  if (const auto m = ymd.match(t); m.hasMatch()) {
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // Out-of-range parts such as month 13 give an invalid QDate and so nullopt, not an adjusted
    // date.
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
  }
  static const QRegularExpression compact(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
  if (const auto m = compact.match(t); m.hasMatch()) {
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
  }
  bool ok = false;
  const double serial = t.toDouble(&ok);
  // Serials of 1950-01-01 … 2099-12-31 only: a year typed alone (2019) would be 1905-07-11.
  if (ok && serial >= 18264 && serial < 73051) return QDate(1899, 12, 30).addDays(static_cast<qint64>(serial));
  return std::nullopt;
}

bool HasClassSuggestions(const QList<RosterRow>& rows) {
  for (const RosterRow& r : rows)
    if (!r.suggestedClass.isEmpty()) return true;
  return false;
}

RosterCheck CheckRoster(const RosterTable& table, const QSet<QString>& registered, const QDate& today,
                        bool mapClassNames) {
  RosterCheck out;
  // Leading blank rows are skipped, so the title may sit below empty lines; data rows still report
  // their row number in the file.
  int titleAt = 0;
  while (titleAt < table.rows.size() && IsBlank(table.rows[titleAt])) ++titleAt;
  if (titleAt >= table.rows.size()) {
    out.problem = QStringLiteral("名单是空的，没有可导入的幼儿！");
    return out;
  }
  QHash<Field, int> columnOf;
  const QStringList& titles = table.rows[titleAt];
  for (int c = 0; c < titles.size(); ++c) {
    const auto it = TitleFields().find(titles[c].trimmed());
    // When two columns map to the same field, the leftmost one is used.
    if (it != TitleFields().end() && !columnOf.contains(it.value())) columnOf.insert(it.value(), c);
  }
  QStringList missing;
  const QList<QPair<Field, QString>> required{{Field::Name, QStringLiteral("姓名")},
                                               {Field::Sex, QStringLiteral("性别")},
                                               {Field::Born, QStringLiteral("出生日期")},
                                               {Field::Class, QStringLiteral("班级")}};
  for (const auto& [field, title] : required)
    if (!columnOf.contains(field)) missing << QStringLiteral("“%1”").arg(title);
  if (!missing.isEmpty()) {
    out.problem = QStringLiteral("名单的标题行缺少%1列，无法导入！").arg(missing.join(QStringLiteral("、")));
    return out;
  }
  QSet<QString> seen;
  for (int r = titleAt + 1; r < table.rows.size(); ++r) {
    const QStringList& cells = table.rows[r];
    if (IsBlank(cells)) continue;
    // value() gives an empty string when a short row lacks the column, so ragged rows read as
    // empty cells.
    auto cell = [&](Field f) { return columnOf.contains(f) ? cells.value(columnOf[f]).trimmed() : QString(); };
    RosterRow row;
    row.line = r + 1;
    ChildRecord& c = row.child;
    c.name = cell(Field::Name);
    c.sex = cell(Field::Sex);
    c.classCategory = cell(Field::Class);
    c.born = ParseRosterDate(cell(Field::Born));
    c.father = cell(Field::Father);
    c.mother = cell(Field::Mother);
    c.fatherEmployer = cell(Field::FatherEmployer);
    c.motherEmployer = cell(Field::MotherEmployer);
    c.address = cell(Field::Address);
    c.nativePlace = cell(Field::NativePlace);
    c.phone = cell(Field::Phone);
    c.remarks = cell(Field::Remarks);
    const QString enteredText = cell(Field::Entered);
    // An empty entry cell means today. An unreadable one leaves entered empty and is reported
    // below.
    c.entered = enteredText.isEmpty() ? std::optional<QDate>(today) : ParseRosterDate(enteredText);
    QStringList problems;
    if (c.name.isEmpty()) problems << QStringLiteral("缺少姓名");
    if (c.classCategory.isEmpty()) {
      problems << QStringLiteral("缺少班级");
    } else if (!ClassCategories().contains(c.classCategory)) {
      const std::optional<QString> category = ClassCategoryOfWritten(c.classCategory);
      // With mapClassNames the category replaces the written class and no problem is raised.
      // Without it, the suggestion is stored and the row is refused, which is what makes
      // HasClassSuggestions true.
      if (category && mapClassNames) {
        c.classCategory = *category;
      } else if (category) {
        row.suggestedClass = *category;
        problems << QStringLiteral("班级“%1”不是班级类别（可改为“%2”）").arg(c.classCategory, *category);
      } else {
        // The written class is cut to 20 characters inside the message.
        problems << QStringLiteral("班级“%1”不是班级类别（托班、托1…托10、小班、小1…大10）").arg(c.classCategory.left(20));
      }
    }
    // After trimming, the sex must be exactly 男 or 女.
    if (c.sex != QStringLiteral("男") && c.sex != QStringLiteral("女")) problems << QStringLiteral("性别不是男或女");
    static const QRegularExpression yearOnly(QStringLiteral("^(19|20)\\d\\d$"));
    // At most one birth problem is reported, tried in order: an empty cell, then a lone year such
    // as 2019 (which ParseRosterDate refuses), then any other unreadable text.
    if (cell(Field::Born).isEmpty())
      problems << QStringLiteral("缺少出生日期");
    else if (!c.born && yearOnly.match(cell(Field::Born)).hasMatch())
      problems << QStringLiteral("出生日期只有年份“%1”").arg(cell(Field::Born));
    else if (!c.born)
      problems << QStringLiteral("出生日期无法识别");
    if (!c.entered) problems << QStringLiteral("入园日期无法识别");
    // At most one date-order problem is reported. For example, born 2015-03-01: 2015-03-01 + 8
    // years = 2023-03-01, so entry on 2023-03-02 is refused and entry on 2023-03-01 passes.
    if (c.born && *c.born > today) problems << QStringLiteral("出生日期晚于今天");
    else if (c.born && c.entered && *c.born > *c.entered) problems << QStringLiteral("出生日期晚于入园日期");
    else if (c.born && c.entered && c.born->addYears(kMaxEntryAgeYears) < *c.entered)
      problems << QStringLiteral("入园时已超过%1岁").arg(kMaxEntryAgeYears);
    const struct {
      const QString& text;
      int length;
      const char* title;
    } lengths[] = {{c.name, kChildNameLength, "姓名"},
                   {c.father, kParentNameLength, "父亲姓名"},
                   {c.mother, kParentNameLength, "母亲姓名"},
                   {c.fatherEmployer, kEmployerLength, "父亲工作单位"},
                   {c.motherEmployer, kEmployerLength, "母亲工作单位"},
                   {c.address, kAddressLength, "家庭住址"},
                   {c.nativePlace, kNativePlaceLength, "籍贯"},
                   {c.phone, kPhoneLength, "联系电话"}};
    // Lengths are counted in QString units (UTF-16).
    for (const auto& l : lengths)
      if (l.text.size() > l.length) problems << QStringLiteral("%1超过%2个字").arg(QString::fromUtf8(l.title)).arg(l.length);
    // A refused row is only shown: an overlong text is cut for the preview.
    if (c.name.size() > kChildNameLength) c.name = c.name.left(kChildNameLength) + QStringLiteral("…");
    if (c.classCategory.size() > kClassCategoryLength)
      c.classCategory = c.classCategory.left(kClassCategoryLength) + QStringLiteral("…");
    // Only otherwise good rows take part in the duplicate check, so a refused row cannot make a
    // later row a duplicate.
    if (problems.isEmpty()) {
      const QString key = NameBirthKey(c.name, c.born);
      if (registered.contains(key))
        problems << QStringLiteral("已在幼儿名册中（姓名和出生日期相同）");
      else if (seen.contains(key))
        problems << QStringLiteral("与名单中前面的一行重复");
      // A row found in the register also records its key. A later identical row is then reported
      // as registered, because that test comes first.
      seen.insert(key);
    }
    row.problem = problems.join(QStringLiteral("；"));
    out.rows.append(row);
  }
  // A title row with no data rows below it gives the same empty-roster problem as an empty file.
  if (out.rows.isEmpty()) out.problem = QStringLiteral("名单是空的，没有可导入的幼儿！");
  return out;
}

// Keeps the children whose row has no problem, in file order.
QList<ChildRecord> GoodRosterChildren(const QList<RosterRow>& rows) {
  QList<ChildRecord> out;
  for (const RosterRow& r : rows)
    if (r.problem.isEmpty()) out << r.child;
  return out;
}
