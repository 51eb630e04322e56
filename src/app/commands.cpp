#include "app/commands.h"

#include "analysis/group_report_cli.h"
#include "app/backup_command.h"
#include "demo/demo_command.h"
#include "growth/rerate_cli.h"
#include "growth/statistics_cli.h"
#include "menu/menu_report_cli.h"
#include "menu/menu_sheet_cli.h"

const QList<CommandEntry>& Commands() {
  static const QList<CommandEntry> commands{
      {&kGroupReportCommand, RunGroupReportCommand},
      {&kSingleReportCommand, RunSingleReportCommand},
      {&kMenuReportCommand, RunMenuReportCommand},
      {&kMenuSheetCommand, RunMenuSheetCommand},
      {&kRerateCommand, RunRerateCommand},
      {&kStatisticsCommand, RunStatisticsCommand},
      {&kBackupCommand, RunBackupCommand},
      {&kRestoreCommand, RunRestoreCommand},
      {&kRekeyCommand, RunRekeyCommand},
      {&kCreateDemoCommand, RunCreateDemoCommand},
  };
  return commands;
}

const CommandEntry* CommandOf(int argc, char** argv) {
  for (const CommandEntry& c : Commands())
    if (HasCommandWord(argc, argv, c.syntax->word)) return &c;
  return nullptr;
}

bool AsksForHelp(int argc, char** argv) {
  return HasCommandWord(argc, argv, QStringLiteral("--help")) || HasCommandWord(argc, argv, QStringLiteral("-h"));
}

int PrintCommandHelp() {
  PrintOutputLine(QStringLiteral("青禾幼儿园膳食营养分析系统：不带参数启动时打开窗口；以下命令不打开窗口。"));
  PrintOutputLine(QStringLiteral("操作员口令从环境变量 NUTRITION_OPERATOR_PASSWORD 读取。"));
  PrintOutputLine(QStringLiteral("退出码：0 成功，1 失败（原因写在标准错误上），2 参数不对。"));
  for (const CommandEntry& c : Commands()) PrintOutputLine(c.syntax->usage);
  return kCommandOk;
}
