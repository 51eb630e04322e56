/*
 * Registers every window-less command and builds the help text and the roff manual page from one
 * table. Each entry pairs a CommandSyntax with its run function and a one-line summary. CommandOf
 * picks the command from argv, PrintCommandHelp prints each usage with its summary, and
 * CommandManualPage lays out the same entries as a man page. Text placed in roff is escaped, and
 * Chinese sentences are broken one clause per line. The table's order sets the order of the help,
 * the order of the manual page and which command wins when argv names more than one.
 */
#include "app/commands.h"

#include <QRegularExpression>

#include "analysis/group_report_cli.h"
#include "app/backup_command.h"
#include "attendance/attendance_cli.h"
#include "demo/demo_command.h"
#include "growth/rerate_cli.h"
#include "growth/statistics_cli.h"
#include "menu/menu_balance_cli.h"
#include "menu/menu_report_cli.h"
#include "menu/menu_sheet_cli.h"
#include "menu/purchase_list_cli.h"
#include "menu/kitchen_sheet_cli.h"
#include "storeroom/diet_survey_cli.h"
#include "storeroom/food_accounts_cli.h"

const QList<CommandEntry>& Commands() {
  // Built once, on the first call; adding an entry here adds it to the matching, the help and the
  // manual page together.
  static const QList<CommandEntry> commands{
      {&kGroupReportCommand, RunGroupReportCommand, QStringLiteral("把保存的群体分析文件做成群体营养分析报告（PDF）。")},
      {&kSingleReportCommand, RunSingleReportCommand, QStringLiteral("把保存的个人分析文件做成个体营养分析报告（PDF）。")},
      {&kMenuReportCommand, RunMenuReportCommand, QStringLiteral("某天某年龄组食谱的营养分析参考报告（PDF）；星期写“全周”时为本周评价（一周平均对照膳食评价标准）。")},
      {&kMenuSheetCommand, RunMenuSheetCommand, QStringLiteral("一个年龄组一周的带量食谱表（PDF，可加 PNG 图片）。")},
      {&kPurchaseListCommand, RunPurchaseListCommand, QStringLiteral("几天（至多一周）的采购单（PDF，可加电子表格），按各年龄组食谱或全园食谱。")},
      {&kBalanceMenuCommand, RunBalanceMenuCommand, QStringLiteral("某天（或一周平均）某年龄组食谱的智能调整：在限度内改克数，使其达到膳食标准，可直接写入。")},
      {&kKitchenSheetCommand, RunKitchenSheetCommand, QStringLiteral("某天的厨房备餐单（PDF，可加电子表格）：各餐菜品的食物克数、过敏幼儿的特殊餐和全天合计。")},
      {&kAttendanceCommand, RunAttendanceCommand,
       QStringLiteral("一个月的幼儿出勤月报表（PDF，可加电子表格），可只做一个班。")},
      {&kAccountsCommand, RunAccountsCommand, QStringLiteral("一个月的伙食费收支公示（PDF，可加电子表格）：收入、按食物类别的支出、结余及其占收入的比例。")},
      {&kSurveyCommand, RunSurveyCommand, QStringLiteral("一段时间的记账法膳食调查：膳食出库除以出勤人日数，做成群体营养分析报告（PDF）。")},
      {&kRerateCommand, RunRerateCommand, QStringLiteral("按参考表重新评价全部体检记录。")},
      {&kStatisticsCommand, RunStatisticsCommand, QStringLiteral("一段时间的体格检查统计分析表（PDF），可只统计一个班。")},
      {&kBackupCommand, RunBackupCommand, QStringLiteral("把数据库备份到目录中的新 ZIP 文件，并打印其路径。")},
      {&kRestoreCommand, RunRestoreCommand, QStringLiteral("从备份恢复数据库（仅限管理员，程序未运行时）。")},
      {&kRekeyCommand, RunRekeyCommand, QStringLiteral("管理员更改数据库密码（新密码取自环境变量 NUTRITION_NEW_DB_PASSWORD），先在目录中备份。")},
      {&kCreateDemoCommand, RunCreateDemoCommand, QStringLiteral("在目录中生成示例幼儿园的数据文件夹。")},
  };
  return commands;
}

const CommandEntry* CommandOf(int argc, char** argv) {
  // The first entry whose word is in argv wins, so with two command words the one listed earlier
  // is run.
  for (const CommandEntry& c : Commands())
    if (HasCommandWord(argc, argv, c.syntax->word)) return &c;
  return nullptr;
}

bool AsksForHelp(int argc, char** argv) {
  // Either "--help" or "-h" counts.
  return HasCommandWord(argc, argv, QStringLiteral("--help")) || HasCommandWord(argc, argv, QStringLiteral("-h"));
}

int PrintCommandHelp() {
  PrintOutputLine(QStringLiteral("青禾幼儿园膳食营养分析系统：不带参数启动时打开窗口；以下命令不打开窗口。"));
  PrintOutputLine(QStringLiteral("操作员口令从环境变量 NUTRITION_OPERATOR_PASSWORD 读取。"));
  PrintOutputLine(QStringLiteral("退出码：0 成功，1 失败（原因写在标准错误上），2 参数不对。"));
  for (const CommandEntry& c : Commands()) {
    PrintOutputLine(c.syntax->usage);
    // Each summary is printed four spaces in, under its usage line.
    PrintOutputLine(QStringLiteral("    ") + c.summary);
  }
  return kCommandOk;
}

namespace {
// roff treats a leading dot or quote as a request and a backslash as an escape.
QString RoffText(QString text) {
  // Backslashes are replaced first. Done the other way round, "a-b" would become "a\-b" and then
  // "a\e-b"; in this order it stays "a\-b".
  text.replace(QLatin1Char('\\'), QStringLiteral("\\e"));
  text.replace(QLatin1Char('-'), QStringLiteral("\\-"));
  // "\&" is a zero-width character, so a line that starts with a dot or a quote is set as text and
  // not read as a request.
  if (text.startsWith(QLatin1Char('.')) || text.startsWith(QLatin1Char('\''))) text.prepend(QStringLiteral("\\&"));
  return text;
}

// groff cannot break Chinese text without spaces: a sentence is set one clause a line.
QString ChineseParagraph(const QString& text) {
  QStringList lines{QString()};
  // Each clause ends after a full-width comma, a full-width semicolon or an ideographic full stop,
  // and the mark stays at the end of its line.
  for (const QChar c : text) {
    lines.last() += c;
    if (c == QChar(0xFF0C) || c == QChar(0xFF1B) || c == QChar(0x3002)) lines << QString();  // ，；。
  }
  // Text that ends in a mark leaves an empty last line, which is dropped: "甲，乙。" gives "甲，" and
  // "乙。".
  if (lines.last().isEmpty()) lines.removeLast();
  for (QString& l : lines) l = RoffText(l);
  // ".br" forces a line break between the clauses.
  return lines.join(QStringLiteral("\n.br\n"));
}
}  // namespace

QString CommandManualPage() {
  // QStringLiteral needs string literals, so NUTRITION_RELEASE_DATE and NUTRITION_VERSION must be
  // defined at build time as string-literal macros.
  QStringList page{
      QStringLiteral(".TH NUTRITION 1 \"%1\" \"nutrition %2\" \"用户命令\"").arg(QStringLiteral(NUTRITION_RELEASE_DATE), QStringLiteral(NUTRITION_VERSION)),
      QStringLiteral(".SH 名称"),
      QStringLiteral("nutrition \\- 青禾幼儿园膳食营养分析系统"),
      QStringLiteral(".SH 概要"),
      QStringLiteral(".B nutrition"),
      QStringLiteral(".br"),
      QStringLiteral(".B nutrition"),
      QStringLiteral(".I 命令"),
      QStringLiteral("[参数] [\\-\\-operator 操作员帐号]"),
      QStringLiteral(".br"),
      QStringLiteral(".B nutrition \\-\\-help"),
      QStringLiteral(".SH 描述"),
      ChineseParagraph(QStringLiteral("幼儿园保健、膳食人员用的桌面程序：登记幼儿信息和体检结果，维护食物成分表和每周食谱，"
                                      "并按幼儿年龄的推荐摄入量分析一个群体或一名幼儿的膳食营养。")),
      QStringLiteral(".PP"),
      ChineseParagraph(QStringLiteral("不带参数启动时打开窗口；下面的命令不打开窗口，用的是窗口里同样的计算和文字。")),
      QStringLiteral(".SH 命令")};
  for (const CommandEntry& c : Commands()) {
    QString usage = c.syntax->usage;
    // Removes the "用法:" prefix and the blanks after it, so the bold tag shows only the syntax.
    usage.remove(QRegularExpression(QStringLiteral("^用法:\\s*")));
    // ".TP" sets the usage as the bold tag line and the summary as its indented paragraph.
    page << QStringLiteral(".TP") << QStringLiteral(".B ") + RoffText(usage) << ChineseParagraph(c.summary);
  }
  // The environment and file sections are fixed text, with each description broken by clause like
  // the rest.
  page << QStringLiteral(".SH 环境变量") << QStringLiteral(".TP") << QStringLiteral(".B NUTRITION_OPERATOR_PASSWORD")
       << ChineseParagraph(QStringLiteral("命令所用操作员（--operator，缺省 001）的口令。")) << QStringLiteral(".TP")
       << QStringLiteral(".B NUTRITION_DB_PASSWORD") << ChineseParagraph(QStringLiteral("数据库密码；未设置时读数据文件夹中的 settings.ini，再没有时用内置的默认密码。"))
       << QStringLiteral(".TP") << QStringLiteral(".B NUTRITION_DATA")
       << ChineseParagraph(QStringLiteral("数据文件夹（含 data1/Nutrition.mdb），缺省为 ~/.local/share/nutrition。")) << QStringLiteral(".TP")
       << QStringLiteral(".B NUTRITION_HOME") << ChineseParagraph(QStringLiteral("用另一个目录代替程序目录（报表模板、图片、帮助，也作数据文件夹）。"))
       << QStringLiteral(".SH 文件") << QStringLiteral(".TP") << QStringLiteral(".I ~/.local/share/nutrition/data1/Nutrition.mdb")
       << ChineseParagraph(QStringLiteral("用 SQLCipher 加密的数据库，第一次启动时生成，以后不会覆盖。")) << QStringLiteral(".TP")
       << QStringLiteral(".I /usr/share/nutrition/")
       << ChineseParagraph(QStringLiteral("报表模板（打印模板），食谱图片（PICTURES），帮助页面（help），基础数据（seed）。"))
       << QStringLiteral(".SH 退出状态") << ChineseParagraph(QStringLiteral("0 成功；1 失败，原因写在标准错误上；2 参数不对，并在标准错误上给出用法。"));
  // The lines are joined with newlines and end with a final newline.
  return page.join(QLatin1Char('\n')) + QLatin1Char('\n');
}
