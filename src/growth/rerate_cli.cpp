/*
 * Runs the --rerate command. It opens a command connection and checks the operator, then adds
 * missing columns. In one transaction it re-rates every examination, sets the upgrade marker and
 * logs the count, and at the end it prints the count.
 */
#include "growth/rerate_cli.h"

#include "data/command_line.h"
#include "data/data_module.h"
#include "data/messages.h"
#include "data/operation_log.h"
#include "growth/growth_store.h"
#include "operators/operator_login.h"

const CommandSyntax kRerateCommand{.word = QStringLiteral("--rerate"),
                                   .valueOptions = {QStringLiteral("--operator")},
                                   .usage = QStringLiteral("用法: nutrition --rerate [--operator 操作员帐号]")};

namespace {

int Run(const CommandArgs& args) {
  CommandConnection connection;
  CheckCommandOperator(Db(), args.option(QStringLiteral("--operator")));
  int rated = 0;
  try {
    AddMissingColumns(Db());
    // The columns exist now and every examination is rated: the start-up upgrade is done.
    Transaction tx(Db());
    rated = RerateExaminationsAndMark(Db());
    LogOperation(Db(), QString::fromUtf8(LoggedAction::kRerate), QStringLiteral("%1 条体检记录").arg(rated));
    tx.commit();
  } catch (const DbError&) {
    FailWith(QStringLiteral("更新幼儿信息时数据库出错！"));
  }
  PrintOutputLine(QStringLiteral("已重新评价 %1 条体检记录").arg(rated));
  return kCommandOk;
}

}  // namespace

int RunRerateCommand(const QStringList& args) { return RunCommand(args, kRerateCommand, Run); }
