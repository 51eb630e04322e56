/*
 * Turns a month's attendance records into one sheet per class. Each sheet counts every child's
 * days present and the class's present and recorded child-days, per day and for the month. The
 * sheets are then rendered as printable HTML or as spreadsheet rows. Both renderings read only the
 * built sheets, so BuildMonthSheets must run first; day indexes inside a sheet are zero-based.
 */
#include "attendance/attendance_sheet_rules.h"

#include <QHash>
#include <algorithm>

#include "attendance/attendance_rules.h"
#include "children/child_rules.h"

// Any absence that is neither sick nor personal leave, an empty reason included, shows as "其".
QString AttendanceMark(bool present, const QString& absence) {
  if (present) return QStringLiteral("√");
  if (absence == kSickLeave) return QStringLiteral("病");
  if (absence == kPersonalLeave) return QStringLiteral("事");
  return QStringLiteral("其");
}

// day is zero-based (0 is the first of the month); at() throws std::out_of_range past the month's
// end.
std::optional<long double> ClassMonthSheet::dayRate(int day) const {
  return AttendanceRate(presentPerDay.at(day), recordedPerDay.at(day));
}
std::optional<long double> ClassMonthSheet::monthRate() const { return AttendanceRate(present, recorded); }

std::vector<ClassMonthSheet> BuildMonthSheets(const QDate& anyDayOfMonth, const std::vector<MonthRecord>& records) {
  const QDate first(anyDayOfMonth.year(), anyDayOfMonth.month(), 1);
  const int days = first.daysInMonth();
  std::vector<ClassMonthSheet> sheets;
  QHash<QString, int> sheetOf;
  std::vector<QHash<QString, int>> childOf;
  for (const MonthRecord& r : records) {
    // This is a zero-based day index: with first = 1 March, a record on 5 March gives d = 4.
    const qint64 d = first.daysTo(r.day);
    if (d < 0 || d >= days) continue;
    // sheetOf and childOf run parallel to sheets. sheetOf maps a class name to its sheet index,
    // and childOf maps, per sheet, a child number to its index in children.
    int s = sheetOf.value(r.className, -1);
    if (s < 0) {
      s = static_cast<int>(sheets.size());
      sheetOf.insert(r.className, s);
      ClassMonthSheet sheet;
      sheet.className = r.className;
      sheet.first = first;
      sheet.days = days;
      sheet.presentPerDay.assign(days, 0);
      sheet.recordedPerDay.assign(days, 0);
      sheets.push_back(std::move(sheet));
      childOf.emplace_back();
    }
    ClassMonthSheet& sheet = sheets[s];
    // Children are keyed by number within a class, so a child recorded in two classes appears on
    // both sheets.
    int c = childOf[s].value(r.number, -1);
    if (c < 0) {
      c = static_cast<int>(sheet.children.size());
      childOf[s].insert(r.number, c);
      sheet.children.push_back({r.number, r.name, std::vector<QString>(days), 0, 0});
    }
    SheetChild& child = sheet.children[c];
    child.marks[d] = AttendanceMark(r.present, r.absence);
    ++child.daysRecorded;
    ++sheet.recordedPerDay[d];
    ++sheet.recorded;
    if (r.present) {
      ++child.daysPresent;
      ++sheet.presentPerDay[d];
      ++sheet.present;
    }
  }
  // Classes in the register's order (托 … 大), others after them by name.
  const auto rank = [](const QString& c) {
    const int i = static_cast<int>(ClassCategories().indexOf(c));
    return i < 0 ? static_cast<int>(ClassCategories().size()) : i;
  };
  std::stable_sort(sheets.begin(), sheets.end(), [&](const ClassMonthSheet& a, const ClassMonthSheet& b) {
    return std::make_pair(rank(a.className), a.className) < std::make_pair(rank(b.className), b.className);
  });
  // Numbers compare as strings, so "10" comes before "9".
  for (ClassMonthSheet& sheet : sheets)
    std::sort(sheet.children.begin(), sheet.children.end(),
              [](const SheetChild& a, const SheetChild& b) { return a.number < b.number; });
  return sheets;
}

QString MonthText(const QDate& d) { return QStringLiteral("%1年%2月").arg(d.year()).arg(d.month()); }

QString NoMonthRecordsText(const QDate& d, const QString& className) {
  return className.isEmpty() ? QStringLiteral("%1没有出勤记录").arg(MonthText(d))
                             : QStringLiteral("%1 %2没有出勤记录").arg(className, MonthText(d));
}

// A rate of 92.345 shows as "92.3%".
QString RateText(const std::optional<long double>& rate) {
  if (!rate) return QStringLiteral("—");
  return QString::number(static_cast<double>(*rate), 'f', 1) + QLatin1Char('%');
}

QString MonthSheetHtml(const std::vector<ClassMonthSheet>& sheets, const QString& kindergarten) {
  QString h = QStringLiteral(
      "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><meta name=\"orientation\" content=\"landscape\">"
      "<style>body { font-family: '宋体'; font-size: 7pt; } h1 { font-size: 14pt; text-align: center; margin: 0px; }"
      "table { border-collapse: collapse; } th { background-color: #eeeeee; font-weight: bold; } td, th { text-align: center; }"
      "</style></head><body>");
  for (const ClassMonthSheet& s : sheets) {
    // The first arg fills %1–%4 with strings in one call; the two counts fill %5 and %6 after it.
    h += QStringLiteral("<h1>幼儿出勤月报表</h1><p>%1　班级：%2　%3　出勤率：%4（出勤%5人天，登记%6人天）</p>")
             .arg(kindergarten.toHtmlEscaped(), s.className.toHtmlEscaped(), MonthText(s.first), RateText(s.monthRate()))
             .arg(s.present)
             .arg(s.recorded);
    h += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"1\" width=\"100%\"><thead><tr><th>编号</th><th>姓名</th>");
    for (int d = 1; d <= s.days; ++d) h += QStringLiteral("<th>%1</th>").arg(d);
    h += QStringLiteral("<th>出勤天数</th></tr></thead>");
    for (const SheetChild& c : s.children) {
      h += QStringLiteral("<tr><td>%1</td><td>%2</td>").arg(c.number.toHtmlEscaped(), c.name.toHtmlEscaped());
      for (const QString& m : c.marks) h += QStringLiteral("<td>%1</td>").arg(m);
      h += QStringLiteral("<td>%1</td></tr>").arg(c.daysPresent);
    }
    h += QStringLiteral("<tr><td colspan=\"2\">出勤率(%)</td>");
    for (int d = 0; d < s.days; ++d) {
      const auto rate = s.dayRate(d);
      // The printed day rate is rounded to a whole percent, and a day with nothing recorded leaves
      // its cell empty.
      h += QStringLiteral("<td>%1</td>").arg(rate ? QString::number(static_cast<double>(*rate), 'f', 0) : QString());
    }
    h += QStringLiteral("<td>%1</td></tr></table>").arg(RateText(s.monthRate()));
    h += QStringLiteral("<p>√ 出勤　病 病假　事 事假　其 其他缺勤；每日出勤率取整数，月出勤率 = 出勤人天 ÷ 登记人天。</p>");
  }
  h += QStringLiteral("</body></html>");
  return h;
}

Rows MonthSheetRows(const std::vector<ClassMonthSheet>& sheets) {
  // All rows share one header, sized from the first sheet's day count.
  const int days = sheets.empty() ? 0 : sheets.front().days;
  auto header = std::make_shared<Row::Header>();
  header->names = {"class", "number", "name"};
  for (int d = 1; d <= days; ++d) header->names << QStringLiteral("d%1").arg(d);
  header->names << "present";
  // Field lookups go through lower-cased names.
  for (int i = 0; i < header->names.size(); ++i) header->index.insert(header->names[i].toLower(), i);
  Rows out;
  for (const ClassMonthSheet& s : sheets) {
    for (const SheetChild& c : s.children) {
      QVector<QVariant> v{s.className, c.number, c.name};
      for (const QString& m : c.marks) v << m;
      v << c.daysPresent;
      out.emplace_back(header, v);
    }
    // Each class ends with a rate row, which has no number and puts its label in the name column.
    QVector<QVariant> rate{s.className, QVariant(), QStringLiteral("出勤率(%)")};
    for (int d = 0; d < s.days; ++d) {
      const auto r = s.dayRate(d);
      // Day rates here keep one decimal, unlike the whole numbers of the printed sheet.
      rate << (r ? QVariant(QString::number(static_cast<double>(*r), 'f', 1)) : QVariant());
    }
    rate << RateText(s.monthRate());
    out.emplace_back(header, rate);
  }
  return out;
}

