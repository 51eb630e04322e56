/*
 * Turns loaded children into the statistics table and its HTML report, and follows each child's
 * examinations through the register of children at risk. TallyStatistics fills one StatisticsCell
 * per age group and sex, plus running totals. StatisticsRows and StatisticsReportHtml read those
 * cells back in the column order that StatisticsFields sets, so those loops must stay in step.
 * FollowRegister folds a child's examinations, oldest first, into one stay, which NextFollowUp,
 * FollowUpOverdue and AtRiskRows turn into the register's rows.
 */
#include "growth/growth_statistics_rules.h"

#include "export/value_format.h"
#include "growth/growth_rules.h"

namespace {

QString Escaped(const QString& s) { return s.toHtmlEscaped(); }

// Builds a per-condition field name from the condition's enum value and a suffix. For example,
// condition 2 with "r" gives "c2r". These names become the row header keys.
QString FieldOf(GrowthCondition c, const char* suffix) {
  return QStringLiteral("c%1%2").arg(int(c)).arg(QString::fromLatin1(suffix));
}

QString Percent(double v) { return QString::number(v, 'f', 2); }

}  // namespace

const QStringList& StatisticsAgeGroups() {
  static const QStringList groups{QStringLiteral("3岁以下"), QStringLiteral("3岁"), QStringLiteral("4岁"),
                                  QStringLiteral("5岁"), QStringLiteral("6岁及以上")};
  return groups;
}

// Maps completed years to the five groups: under 3 gives 0, 3 gives 1, 4 gives 2, 5 gives 3, and 6
// or more gives 4. For example, 40 months is 3 years, giving group 1; 100 months is 8 years,
// giving min(6, 4) = 4.
int StatisticsAgeGroup(int months) {
  const int years = months / 12;
  if (years < 3) return 0;
  return std::min(years - 2, 4);
}

// Every child counts as expected, but only an examined child adds to the examined, haemoglobin and
// condition counts. A child without an examination in the period therefore lowers only the
// examination rate. One child may add to several conditions.
void StatisticsCell::add(const StatisticsChild& child) {
  ++expected;
  if (!child.examined) return;
  ++examined;
  if (child.measures.haemoglobin > 0) ++haemoglobinTested;
  for (const ConditionFinding& f : FindConditions(child.measures)) {
    ++count[size_t(f.condition)];
    if (f.severe) ++severe[size_t(f.condition)];
  }
}

// Anaemia is measured against the children with a haemoglobin value above 0, and every other
// condition against all examined. For example, 3 anaemic of 60 tested gives 5.0. An empty base
// gives 0 instead of dividing by zero.
double StatisticsCell::rate(GrowthCondition c) const {
  const int base = c == GrowthCondition::Anaemia ? haemoglobinTested : examined;
  return base > 0 ? 100.0 * count[size_t(c)] / base : 0.0;
}

double StatisticsCell::examinationRate() const { return expected > 0 ? 100.0 * examined / expected : 0.0; }

// Each child is added four times: to its age group's own-sex cell and subtotal, and to the own-sex
// and grand totals. The 合计 lines therefore equal the sums of the age-group lines.
GrowthStatistics TallyStatistics(const QList<StatisticsChild>& children, const QDate& periodEnd) {
  const int groups = StatisticsAgeGroups().size();
  QList<StatisticsCell> boys(groups), girls(groups), both(groups);
  GrowthStatistics s;
  for (const StatisticsChild& c : children) {
    // Completed years on the last day of the period, as the table's note says.
    const int g = StatisticsAgeGroup(std::max(CompletedMonths(c.birth, periodEnd), 0));
    // "男" is a boy, anything else a girl, as the ratings take it.
    (IsBoy(c.sex) ? boys : girls)[g].add(c);
    both[g].add(c);
    (IsBoy(c.sex) ? s.boys : s.girls).add(c);
    s.total.add(c);
  }
  // Lines come group by group as 男, 女, 小计, followed by the three totals, giving 5 × 3 + 3 = 18
  // lines.
  for (int g = 0; g < groups; ++g) {
    const QString name = StatisticsAgeGroups()[g];
    s.lines.append({name, QStringLiteral("男"), boys[g]});
    s.lines.append({name, QStringLiteral("女"), girls[g]});
    s.lines.append({name, QStringLiteral("小计"), both[g]});
  }
  s.lines.append({QStringLiteral("合计"), QStringLiteral("男"), s.boys});
  s.lines.append({QStringLiteral("合计"), QStringLiteral("女"), s.girls});
  s.lines.append({QStringLiteral("合计"), QStringLiteral("合计"), s.total});
  return s;
}

// Built once: five fixed columns, then each condition's count and rate. 血红蛋白检查人数 comes just before
// anaemia's pair, and 中度/重度 follow the conditions that split by severity. StatisticsRows appends
// values in exactly this order.
const QList<StatisticsField>& StatisticsFields() {
  static const QList<StatisticsField> fields = [] {
    QList<StatisticsField> f{{QStringLiteral("nlz"), QStringLiteral("年龄组"), {}},
                             {QStringLiteral("xb"), QStringLiteral("性别"), {}},
                             {QStringLiteral("yjrs"), QStringLiteral("应检人数"), {}},
                             {QStringLiteral("sjrs"), QStringLiteral("实检人数"), {}},
                             {QStringLiteral("jcl"), QStringLiteral("检查率%"), QStringLiteral("0.00")}};
    for (GrowthCondition c : AllGrowthConditions()) {
      const QString name = ConditionName(c);
      if (c == GrowthCondition::Anaemia)
        f.append({QStringLiteral("xhdb"), QStringLiteral("血红蛋白检查人数"), {}});
      f.append({FieldOf(c, "n"), name + QStringLiteral("人数"), {}});
      f.append({FieldOf(c, "r"), name + QStringLiteral("率%"), QStringLiteral("0.00")});
      if (HasSeveritySplit(c)) {
        f.append({FieldOf(c, "m"), name + QStringLiteral("中度"), {}});
        f.append({FieldOf(c, "s"), name + QStringLiteral("重度"), {}});
      }
    }
    return f;
  }();
  return fields;
}

// One header is shared by all rows and indexed by lower-cased field name. Each row's values line
// up one for one with StatisticsFields.
Rows StatisticsRows(const GrowthStatistics& s) {
  auto header = std::make_shared<Row::Header>();
  for (const StatisticsField& f : StatisticsFields()) header->names << f.field;
  for (int i = 0; i < header->names.size(); ++i) header->index.insert(header->names[i].toLower(), i);
  Rows rows;
  for (const StatisticsLine& l : s.lines) {
    QVector<QVariant> v{l.ageGroup, l.sex, l.cell.expected, l.cell.examined, l.cell.examinationRate()};
    for (GrowthCondition c : AllGrowthConditions()) {
      const size_t i = size_t(c);
      if (c == GrowthCondition::Anaemia) v << l.cell.haemoglobinTested;
      v << l.cell.count[i] << l.cell.rate(c);
      // Moderate is the count less the severe: 7 found with 2 severe gives 5 and 2.
      if (HasSeveritySplit(c)) v << l.cell.count[i] - l.cell.severe[i] << l.cell.severe[i];
    }
    rows.emplace_back(header, v);
  }
  return rows;
}

QString StatisticsScopeText(const StatisticsReportHead& head) {
  return QStringLiteral("统计期间：%1 至 %2    范围：%3")
      .arg(head.from.toString(Qt::ISODate), head.to.toString(Qt::ISODate), head.classText);
}

// Builds one page: the title with the escaped kindergarten name (possibly empty), the scope and
// print date, the table, a fixed criteria note with the haemoglobin limit filled in, and a bar
// chart built from nested tables.
QString StatisticsReportHtml(const GrowthStatistics& s, const StatisticsReportHead& head) {
  QString html = QStringLiteral(
      "<html><head><meta name=\"orientation\" content=\"landscape\"></head>"
      "<body style=\"font-family:'宋体'; font-size:9pt;\">");
  html += QStringLiteral("<h2 align=\"center\">%1体格检查统计分析表</h2>").arg(Escaped(head.kindergarten));
  html += QStringLiteral("<p>%1    打印日期：%2</p>").arg(Escaped(StatisticsScopeText(head)),
                                                         head.printed.toString(Qt::ISODate));
  html += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\" width=\"100%\"><tr>");
  for (const StatisticsField& f : StatisticsFields())
    html += QStringLiteral("<th>%1</th>").arg(Escaped(f.title));
  html += QStringLiteral("</tr>");
  for (const Row& r : StatisticsRows(s)) {
    html += QStringLiteral("<tr>");
    for (const StatisticsField& f : StatisticsFields())
      html += QStringLiteral("<td align=\"%1\">%2</td>")
                  .arg(f.format.isEmpty() && (f.field == "nlz" || f.field == "xb") ? "center" : "right",
                       Escaped(FormatDisplayValue(r.value(f.field), f.format)));
    html += QStringLiteral("</tr>");
  }
  html += QStringLiteral("</table>");
  html += QStringLiteral(
      "<p>说明：每名幼儿只计统计期间内最近一次体检；年龄组按统计截止日的周岁计；低体重、生长迟缓、消瘦按"
      "世界卫生组织标准 &lt; −2SD（重度 &lt; −3SD），超重、肥胖：5岁以下身高别体重 &gt; +2SD、&gt; +3SD，"
      "5岁起年龄别BMI &gt; +1SD、&gt; +2SD；贫血为血红蛋白 &lt; %1 g/L，率以血红蛋白检查人数计。</p>")
              .arg(kHaemoglobinNormalFrom);
  // The bar chart: each condition's rate for boys, girls and all, as bars of a table.
  double top = 0;
  // The largest rate over all series and conditions sets one scale for every bar.
  for (GrowthCondition c : AllGrowthConditions())
    top = std::max({top, s.boys.rate(c), s.girls.rate(c), s.total.rate(c)});
  html += QStringLiteral("<h3 align=\"center\">各项患病率（%）</h3><table cellspacing=\"0\" cellpadding=\"1\" width=\"100%\">");
  const struct {
    const char* label;
    const StatisticsCell* cell;
    const char* colour;
  } series[] = {{"男", &s.boys, "#3c78d8"}, {"女", &s.girls, "#e06666"}, {"合计", &s.total, "#6aa84f"}};
  for (GrowthCondition c : AllGrowthConditions()) {
    for (const auto& ser : series) {
      const double v = ser.cell->rate(c);
      // The largest rate fills 70% of the cell, and any other non-zero rate takes at least 1%. For
      // example, with top 20 a rate of 5 gives int(17.5 + 0.5) = 18%, leaving 82% for the figure.
      // A zero rate draws no bar.
      const int width = top > 0 ? std::max(1, int(v / top * 70.0 + 0.5)) : 1;
      html += QStringLiteral("<tr><td width=\"12%\">%1</td><td width=\"6%\">%2</td><td width=\"82%\">"
                             "<table cellspacing=\"0\" cellpadding=\"0\" width=\"100%\"><tr>"
                             "<td width=\"%3%\" bgcolor=\"%4\">&nbsp;</td><td width=\"%5%\">&nbsp;%6</td>"
                             "</tr></table></td></tr>")
                  .arg(&ser == series ? ConditionName(c) : QString(), QString::fromUtf8(ser.label))
                  .arg(v > 0 ? width : 0)
                  .arg(QString::fromLatin1(ser.colour))
                  .arg(100 - (v > 0 ? width : 0))
                  .arg(Percent(v));
    }
  }
  html += QStringLiteral("</table></body></html>");
  return html;
}

// A finding opens a new stay when none exists or the last one is closed. Normal examinations
// before the first finding, or after a closure, are skipped. While a stay is open, each
// examination updates the last date and age, and a finding resets the normal streak. For example,
// finding, normal, finding, normal, normal, normal closes on the last one. A later finding
// replaces a closed stay, so only the latest stay is returned.
std::optional<RegisterStay> FollowRegister(const QList<RegisterExamination>& oldestFirst) {
  std::optional<RegisterStay> stay;
  for (const RegisterExamination& e : oldestFirst) {
    const bool atRisk = !e.findings.isEmpty();
    if (atRisk && (!stay || stay->closed)) {
      stay = RegisterStay{};
      stay->found = e.date;
    }
    if (!stay || stay->closed) continue;
    stay->lastExamination = e.date;
    stay->lastAgeMonths = e.ageMonths;
    if (atRisk) {
      stay->conditions = ConditionText(e.findings);
      stay->normalInARow = 0;
    } else if (++stay->normalInARow >= kNormalExaminationsToLeave) {
      stay->closed = true;
      stay->closedOn = e.date;
    }
  }
  return stay;
}

// Counts from the later of the last examination and the last note, and ignores an invalid note
// date. The interval depends on the age in months at the last examination.
QDate NextFollowUp(const RegisterStay& stay, const QDate& lastNote) {
  QDate from = stay.lastExamination;
  if (lastNote.isValid() && lastNote > from) from = lastNote;
  return from.addMonths(FollowUpIntervalMonths(stay.lastAgeMonths));
}

// Only an open stay with a valid due date can be overdue, and only from the day after the due
// date.
bool FollowUpOverdue(const RegisterStay& stay, const QDate& due, const QDate& today) {
  return !stay.closed && due.isValid() && today > due;
}

QString RegisterStatusText(const RegisterStay& stay) {
  return stay.closed ? QStringLiteral("已结案") : QStringLiteral("在册");
}

const QList<AtRiskField>& AtRiskFields() {
  // Narrow enough for a portrait page.
  static const QList<AtRiskField> fields{
      {QStringLiteral("编号"), QStringLiteral("编号"), 44},         {QStringLiteral("幼儿姓名"), QStringLiteral("幼儿姓名"), 60},
      {QStringLiteral("性别"), QStringLiteral("性别"), 34},         {QStringLiteral("班级类别"), QStringLiteral("班级"), 42},
      {QStringLiteral("qk"), QStringLiteral("体弱情况"), 120},      {QStringLiteral("fxrq"), QStringLiteral("发现日期"), 72},
      {QStringLiteral("mctj"), QStringLiteral("末次体检"), 72},     {QStringLiteral("sfjg"), QStringLiteral("随访间隔"), 56},
      {QStringLiteral("xcsf"), QStringLiteral("下次随访"), 72},     {QStringLiteral("yq"), QStringLiteral("是否逾期"), 56},
      {QStringLiteral("zt"), QStringLiteral("状态"), 40},           {QStringLiteral("jarq"), QStringLiteral("结案日期"), 72}};
  return fields;
}

// Open stays get the interval, next date and overdue mark; closed ones leave these empty but keep
// their closing date. Values follow AtRiskFields in order, and invalid dates become null.
Rows AtRiskRows(const QList<AtRiskEntry>& entries, const QDate& today, bool withClosed) {
  auto header = std::make_shared<Row::Header>();
  for (const AtRiskField& f : AtRiskFields()) header->names << f.field;
  for (int i = 0; i < header->names.size(); ++i) header->index.insert(header->names[i].toLower(), i);
  auto date = [](const QDate& d) { return d.isValid() ? QVariant(d.toString(Qt::ISODate)) : QVariant(); };
  Rows rows;
  for (const AtRiskEntry& e : entries) {
    if (e.stay.closed && !withClosed) continue;
    const QDate due = NextFollowUp(e.stay, e.lastNote);
    const bool open = !e.stay.closed;
    rows.emplace_back(header, QVector<QVariant>{
                                  e.number, e.name, e.sex, e.classCategory, e.stay.conditions, date(e.stay.found),
                                  date(e.stay.lastExamination),
                                  open ? FollowUpIntervalText(FollowUpIntervalMonths(e.stay.lastAgeMonths)) : QString(),
                                  open ? date(due) : QVariant(),
                                  FollowUpOverdue(e.stay, due, today) ? QStringLiteral("逾期") : QString(),
                                  RegisterStatusText(e.stay), date(e.stay.closedOn)});
  }
  return rows;
}
