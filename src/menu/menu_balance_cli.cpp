/*
 * Runs the menu balance from the command line. It checks the weekday and age group, opens a
 * connection and checks the operator, then loads the day's or week's lines. It asks
 * ProposeMenuBalance for new grams with the default options and prints lines, norm checks and cost
 * as tab-separated tables. New grams are written only when --apply is given.
 */
#include "menu/menu_balance_cli.h"

#include "analysis/meal_rules.h"
#include "analysis/number_text.h"
#include "data/data_module.h"
#include "data/messages.h"
#include "data/user_action.h"
#include "menu/menu_balance_store.h"
#include "menu/menu_rules.h"
#include "operators/operator_login.h"

// Two positional values, weekday then age group; --operator takes a value while --week and --apply
// are bare flags.
const CommandSyntax kBalanceMenuCommand{
    .word = QStringLiteral("--balance-menu"),
    .valueCount = 2,
    .valueOptions = {QStringLiteral("--operator")},
    .flags = {QStringLiteral("--week"), QStringLiteral("--apply")},
    .usage = QStringLiteral(
        "用法: nutrition --balance-menu 星期一..星期日 2..6|全部 [--week] [--apply] [--operator 操作员帐号]")};

namespace {

QString Grams(double g) { return QString::number(g, 'f', 1); }

int Run(const CommandArgs& args) {
  const QString weekday = args.values.value(0).trimmed();
  const QString ageGroup = args.values.value(1).trimmed();
  // Values are trimmed before the check; anything outside the weekday or age group lists prints
  // the usage line and returns kCommandUsage without touching the database.
  if (!MenuWeekdays().contains(weekday) || !MenuAgeGroups().contains(ageGroup)) {
    PrintErrorLine(kBalanceMenuCommand.usage);
    return kCommandUsage;
  }
  const bool week = args.has(QStringLiteral("--week"));
  // The connection is held for the whole run, and the operator is checked before any menu data is
  // read.
  CommandConnection connection;
  CheckCommandOperator(Db(), args.option(QStringLiteral("--operator")));

  const std::optional<MenuBalance> balance = LoadMenuBalance(Db(), weekday, ageGroup, week);
  if (!balance) FailWith(week ? QStringLiteral("本周该年龄组食谱没有配料，无法调整。")
                              : QStringLiteral("当天该年龄组食谱没有配料，无法调整。"));
  const BalanceProposal p = ProposeMenuBalance(Db(), *balance, BalanceOptions{});
  // An unsolved proposal ends the command with its summary sentence before any table is printed.
  if (!p.solved) FailWith(BalanceSummaryText(p));

  PrintOutputLine(QStringLiteral("日期\t餐次\t菜名\t配料\t原克数\t建议克数"));
  const auto& lines = balance->problem.lines;
  for (size_t i = 0; i < lines.size(); ++i)
    PrintOutputLine(QStringList{balance->weekdays.value(lines[i].day), MealName(lines[i].meal), lines[i].dish,
                                lines[i].row.foodname, Grams(p.oldGrams[i]), Grams(p.newGrams[i])}
                        .join(QLatin1Char('\t')));
  PrintOutputLine(QString());
  PrintOutputLine(QStringLiteral("项目\t要求\t调整前\t调整后\t评价"));
  // Before and after checks are printed side by side by index, stopping at the shorter list.
  for (size_t k = 0; k < p.checkAfter.size() && k < p.checkBefore.size(); ++k)
    PrintOutputLine(QStringList{p.checkAfter[k].caption, p.checkAfter[k].limit, p.checkBefore[k].figure,
                                p.checkAfter[k].figure, NormMarkText(p.checkAfter[k].mark)}
                        .join(QLatin1Char('\t')));
  PrintOutputLine(QString());
  PrintOutputLine(QStringLiteral("伙食费（全组）\t调整前 %1\t调整后 %2")
                      .arg(BalanceCostText(p.costBefore), BalanceCostText(p.costAfter)));
  PrintOutputLine(BalanceSummaryText(p));
  for (const MissedTarget& m : p.missed) PrintOutputLine(MissedTargetText(m));
  // Without --apply the command only reports; with it, ApplyMenuBalance writes the grams and its
  // count of written lines is printed.
  if (args.has(QStringLiteral("--apply"))) {
    const int written = FailOnDbError(QStringLiteral("保存食谱出错"), [&] { return ApplyMenuBalance(Db(), *balance, p); });
    PrintOutputLine(QStringLiteral("已写入 %1 条配料。").arg(written));
  }
  return kCommandOk;
}

}  // namespace

int RunBalanceMenuCommand(const QStringList& args) { return RunCommand(args, kBalanceMenuCommand, Run); }
