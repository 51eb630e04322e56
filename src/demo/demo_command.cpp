/*
 * Runs the --create-demo command with one folder argument. It turns the folder into an absolute
 * path and stops when the seed folder lacks FoodNutrition.csv. It then builds the demo folder
 * through CreateDemoFolder, using the database password and today's date, and prints the counts
 * from the summary together with the NUTRITION_DATA line that starts the program on that folder.
 */
#include "demo/demo_command.h"

#include <QDir>
#include <QFileInfo>

#include "data/clock.h"
#include "data/database.h"
#include "data/messages.h"
#include "data/paths.h"
#include "data/settings.h"
#include "data/user_action.h"
#include "demo/demo_kindergarten.h"

const CommandSyntax kCreateDemoCommand{.word = QStringLiteral("--create-demo"),
                                       .valueCount = 1,
                                       .usage = QStringLiteral("用法: nutrition --create-demo 目录")};

int RunCreateDemoCommand(const QStringList& args) {
  return RunCommand(args, kCreateDemoCommand, [](const CommandArgs& a) {
    // Made absolute so the printed NUTRITION_DATA line points at the same folder from any working
    // directory.
    const QString folder = QDir(a.values.first()).absolutePath();
    // The seed folder counts as present on this one file alone.
    if (!QFileInfo::exists(SeedDir() + QStringLiteral("FoodNutrition.csv")))
      FailWith(QStringLiteral("找不到基础数据文件夹%1，无法生成示例幼儿园").arg(QDir::toNativeSeparators(SeedDir())));
    DemoSummary summary;
    FailOnDbErrorWithDetail(QStringLiteral("无法生成示例幼儿园"), [&] {
      summary = CreateDemoFolder(folder, DatabasePassword(), SeedDir(), Today());
    });
    PrintOutputLine(QStringLiteral("示例幼儿园已生成：%1（幼儿 %2 名，体检 %3 次，食谱 %4 行，保存的分析 %5 个）")
                        .arg(QDir::toNativeSeparators(folder))
                        .arg(summary.children)
                        .arg(summary.examinations)
                        .arg(summary.menuLines)
                        .arg(summary.savedFiles.size()));
    PrintOutputLine(QStringLiteral("使用方法: NUTRITION_DATA=%1 nutrition").arg(QDir::toNativeSeparators(folder)));
    return int(kCommandOk);
  });
}
