/*
 * Holds the rules of one child's analysis that do not touch the database: the calendar-year age,
 * the line layout of the saved individual file and its parsing, the file name offered for saving,
 * and the objects of the report "食谱121". SingleFileLines and ParseSingleFile rely on the same
 * fixed line positions, so a change to one needs the same change in the other. A file whose first
 * line is not the individual header goes to the group file reader and yields only its food rows.
 */
#include "analysis/individual_rules.h"

#include <QRegularExpression>

namespace {

// ParseSingleFile reads the values by their position and does not compare these labels.
const QString kLabelNumber = QStringLiteral("编号");
const QString kLabelName = QStringLiteral("姓名");
const QString kLabelSex = QStringLiteral("性别");
const QString kLabelAge = QStringLiteral("年龄");
const QString kLabelDays = QStringLiteral("天数");
const QString kLabelFoods = QStringLiteral("食谱信息");

// Lines (1-based) of the format.
constexpr int kLineNumber = 3;
constexpr int kLineName = 5;
constexpr int kLineSex = 7;
constexpr int kLineAge = 9;
constexpr int kLineDays = 11;
constexpr int kLineFoodLabel = 12;

std::optional<int> ReadWhole(const QString& text) {
  bool ok = false;
  // Blanks around the number are allowed; any other text, such as "4岁", gives nothing, and a
  // negative number passes here for the caller to check.
  const int v = text.trimmed().toInt(&ok);
  if (!ok) return std::nullopt;
  return v;
}

// Objects of the group report that one child's report does not have.
bool GroupOnlyObject(const QString& name) {
  // A name is group-only when it is one of these prefixes followed by digits alone, such as jsl1
  // or rl12, or one of the four single names.
  static const QRegularExpression numbered(QStringLiteral("^(jsl|srl|srdrls|srbj|rl|dbzly)\\d+$"));
  static const QStringList single = {QStringLiteral("STime"), QStringLiteral("Memo41"), QStringLiteral("SPeriod"),
                                     QStringLiteral("SAges")};
  return single.contains(name) || numbered.match(name).hasMatch();
}

}  // namespace

// Only the years are compared; month and day are ignored.
int CalendarYearAge(const QDate& birth, const QDate& today) { return today.year() - birth.year(); }

QStringList SingleFileLines(const ChildData& child, int days, const std::vector<GroupFileFoodRow>& foods) {
  QStringList lines;
  // Number, name and sex go through SavedLine, age and days are written as plain numbers, and the
  // food rows follow the 食谱信息 label.
  lines << kSingleFileHeader << kLabelNumber << SavedLine(child.number) << kLabelName << SavedLine(child.name)
        << kLabelSex << SavedLine(child.sex) << kLabelAge << QString::number(child.age) << kLabelDays
        << QString::number(days) << kLabelFoods << SavedFoodLines(foods);
  return lines;
}

QByteArray SingleFileBytes(const ChildData& child, int days, const std::vector<GroupFileFoodRow>& foods) {
  return SavedFileBytes(SingleFileLines(child, days, foods));
}

std::optional<SingleFileContent> ParseSingleFile(const QByteArray& bytes, QString* detail) {
  auto fail = [&](const QString& why) -> std::optional<SingleFileContent> {
    if (detail) *detail = why;
    return std::nullopt;
  };
  const std::optional<QStringList> read = SavedFileLines(bytes, detail);
  if (!read) return std::nullopt;
  const QStringList& lines = *read;
  SingleFileContent content;
  // A group file gets its own reason so the caller can show it instead of the generic message.
  if (lines[0].trimmed() == kGroupFileHeader) return fail(kGroupFileInSingleAnalysis);
  // Any other file without the individual header is read as a group's file; hasChild becomes false
  // and the child and days keep their defaults.
  if (lines[0].trimmed() != kSingleFileHeader) {
    // A bare food list: the group's reader takes its food rows.
    const std::optional<GroupFileContent> other = ParseGroupFile(bytes, detail);
    if (!other) return std::nullopt;
    content.hasChild = false;
    content.foods = other->foods;
    return content;
  }
  // Fewer than 12 lines cannot hold all the child's data; a file of 11 lines reports 11.
  if (lines.size() < kLineFoodLabel) return fail(QStringLiteral("文件只有%1行，缺少幼儿资料").arg(lines.size()));
  // Turns the 1-based line numbers above into list indexes.
  auto line = [&](int n) -> const QString& { return lines[n - 1]; };
  content.child.number = line(kLineNumber).trimmed();
  content.child.name = line(kLineName).trimmed();
  content.child.sex = line(kLineSex).trimmed();
  if (content.child.sex != QStringLiteral("男") && content.child.sex != QStringLiteral("女"))
    return fail(QStringLiteral("第%1行的性别不是男或女").arg(kLineSex));
  const std::optional<int> age = ReadWhole(line(kLineAge));
  if (!age || *age < 0) return fail(QStringLiteral("第%1行不是年龄").arg(kLineAge));
  const std::optional<int> days = ReadWhole(line(kLineDays));
  // Days outside kFewestAnalysisDays to kMostAnalysisDays are refused, so 0 and 32 fail while 31
  // passes.
  if (!days || *days < kFewestAnalysisDays || *days > kMostAnalysisDays)
    return fail(QStringLiteral("第%1行的天数不在1到31之间").arg(kLineDays));
  // Age and days are stored only after both checks have passed.
  content.child.age = *age;
  content.days = *days;
  // The food rows are read from the label line on, and a failure leaves its own reason in *detail.
  if (!ReadSavedFoodRows(lines, kLineFoodLabel, content.foods, detail)) return std::nullopt;
  return content;
}

QString ProposedSingleFileName(const QString& childName) {
  QString name = childName.trimmed();
  // A name is no path: separators and characters no file system takes become "_".
  static const QRegularExpression unsafe(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
  name.replace(unsafe, QStringLiteral("_"));
  // "." and ".." alone would name a folder, so they become "_"; "a/b" gives "a_b的个人食谱资料.txt".
  if (name == QLatin1String(".") || name == QLatin1String("..")) name = QStringLiteral("_");
  return name + QStringLiteral("的个人食谱资料") + QStringLiteral(".txt");
}

std::vector<ReportObjectText> IndividualReportObjects(const ChildData& child, const GroupReportInput& input) {
  std::vector<ReportObjectText> out;
  // The child's four objects come first, so front() is w3 for the template check; the age gets the
  // 岁 suffix, so 4 becomes "4岁".
  out.push_back({QStringLiteral("w3"), child.number});
  out.push_back({QStringLiteral("w4"), child.name});
  out.push_back({QStringLiteral("w1"), child.sex});
  out.push_back({QStringLiteral("w2"), QString::number(child.age) + QStringLiteral("岁")});
  // The group objects keep their order, less those that GroupOnlyObject marks.
  for (ReportObjectText& o : GroupReportObjects(input))
    if (!GroupOnlyObject(o.name)) out.push_back(std::move(o));
  return out;
}
