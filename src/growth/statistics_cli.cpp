/*
 * Runs the --statistics command. It validates the two dates and the class before opening a
 * connection and checking the operator. It then tallies the children of the period, renders the
 * report HTML into a template, writes it as a PDF and prints the expected and examined totals.
 */
#include "growth/statistics_cli.h"

#include "children/child_rules.h"
#include "data/clock.h"
#include "data/command_line.h"
#include "data/data_module.h"
#include "data/messages.h"
#include "export/report_template.h"
#include "growth/growth_statistics_store.h"
#include "operators/operator_login.h"

const CommandSyntax kStatisticsCommand{
    .word = QStringLiteral("--statistics"),
    .valueCount = 2,
    .valueOptions = {QStringLiteral("--class"), QStringLiteral("--pdf"), QStringLiteral("--operator")},
    .required = {QStringLiteral("--pdf")},
    .usage = QStringLiteral(
        "用法: nutrition --statistics 开始日期 结束日期 [--class 班级] --pdf 输出.pdf [--operator 操作员帐号]")};

namespace {

// Only ISO YYYY-MM-DD text is accepted, after trimming; an empty or malformed argument goes to
// FailWith with the text as given.
QDate DateArgument(const QString& text) {
  const QDate d = QDate::fromString(text.trimmed(), Qt::ISODate);
  if (!d.isValid()) FailWith(QStringLiteral("日期“%1”不对，请按 2024-09-01 的格式输入").arg(text));
  return d;
}

int Run(const CommandArgs& args) {
  const QDate from = DateArgument(args.values.value(0)), to = DateArgument(args.values.value(1));
  if (from > to) FailWith(QStringLiteral("开始日期不能晚于结束日期"));
  const QString classText = args.option(QStringLiteral("--class"), QStringLiteral("全部")).trimmed();
  // A missing --class falls back to 全部, and an empty or blank value also means the whole
  // kindergarten. Any other text must be one of ClassCategories.
  const bool whole = classText.isEmpty() || classText == QStringLiteral("全部");
  if (!whole && !ClassCategories().contains(classText))
    FailWith(QStringLiteral("没有班级“%1”").arg(classText));
  const QString pdf = args.option(QStringLiteral("--pdf"));
  CommandConnection connection;
  CheckCommandOperator(Db(), args.option(QStringLiteral("--operator")));

  GrowthStatistics statistics;
  try {
    // For the whole kindergarten an empty text goes to ClassPattern. The end date is passed to the
    // tally as well.
    statistics = TallyStatistics(LoadStatisticsChildren(Db(), ClassPattern(whole ? QString() : classText), from, to), to);
  } catch (const DbError&) {
    FailWith(QStringLiteral("查询数据库出错！"));
  }
  ReportTemplate report;
  report.loadHtml(StatisticsReportHtml(
      statistics, {{}, from, to, whole ? QStringLiteral("全园") : classText, Today()}));
  if (!report.writePdf(pdf))
    FailWith(QStringLiteral("无法写入PDF文件“%1”，请检查文件夹是否存在并且可以写入").arg(pdf));
  PrintOutputLine(QStringLiteral("已写入体格检查统计分析表：%1（应检 %2 人，实检 %3 人）")
                      .arg(pdf)
                      .arg(statistics.total.expected)
                      .arg(statistics.total.examined));
  return kCommandOk;
}

}  // namespace

int RunStatisticsCommand(const QStringList& args) { return RunCommand(args, kStatisticsCommand, Run); }
