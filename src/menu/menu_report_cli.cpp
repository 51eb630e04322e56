#include "menu/menu_report_cli.h"

#include "analysis/diet_norm_store.h"
#include "data/command_line.h"
#include "data/data_module.h"
#include "data/messages.h"
#include "data/user_action.h"
#include "export/report_template.h"
#include "menu/menu_report.h"
#include "menu/menu_store.h"
#include "operators/operator_login.h"

const CommandSyntax kMenuReportCommand{
    .word = QStringLiteral("--menu-report"),
    .valueCount = 2,
    .valueOptions = {QStringLiteral("--pdf"), QStringLiteral("--operator")},
    .required = {QStringLiteral("--pdf")},
    .usage = QStringLiteral("用法: nutrition --menu-report 星期一..星期日 2..6|全部 --pdf 输出.pdf [--operator 操作员帐号]")};

namespace {

int Run(const CommandArgs& args) {
  const QString weekday = args.values.value(0).trimmed();
  const QString ageGroup = args.values.value(1).trimmed();
  const QString pdf = args.option(QStringLiteral("--pdf"));
  if (!MenuWeekdays().contains(weekday) || !MenuAgeGroups().contains(ageGroup)) {
    PrintErrorLine(kMenuReportCommand.usage);
    return kCommandUsage;
  }
  CommandConnection connection;
  CheckCommandOperator(Db(), args.option(QStringLiteral("--operator")));

  // The meals with lines, ticked, at the window's default shares.
  MealLists lists;
  MealShares shares = DefaultGroupMealShares();
  for (int m = 0; m < kMealCount; ++m) {
    lists[m] = FailOnDbError(MealListFailure(m), [&] { return LoadMealLines(Db(), m, weekday, ageGroup); });
    shares.ticked[m] = !lists[m].empty();
  }
  const std::vector<IntakeRow> rows = MenuIntakeRows(lists, shares);
  if (rows.empty()) FailWith(QStringLiteral("没有可导出的数据！"));

  long double boys = 0, girls = 0;
  if (!IsAllAges(ageGroup)) {
    if (const auto counts =
            FailOnDbError(QStringLiteral("打开人数库出错"), [&] { return ReadHeadCount(Db(), ageGroup); })) {
      boys = MealEquivalent(counts->first, shares);
      girls = MealEquivalent(counts->second, shares);
    }
  }
  const IntakeAnalysis analysis = AnalyseMenu(Db(), ageGroup, boys, girls, rows);
  Rows listing = FailOnDbError(QStringLiteral("打开早餐表出错，请再查"), [&] {
    return ReadMenuListing(Db(), weekday, ageGroup, MealsInListing(lists, shares));
  });
  ReportTemplate report;
  const std::optional<MealGroupShares> meals =
      MealEnergyShares(analysis.rows(), analysis.compositions(), MenuIntakeMeals(lists, shares));
  const std::vector<DietNormRow> norms =
      FailOnDbError(QStringLiteral("读取膳食评价标准出错"), [&] { return DietNormsOf(Db(), analysis, meals); });
  FillMenuReport(report, analysis.evaluation(), std::move(listing), norms);
  if (!report.writePdf(pdf))
    FailWith(QStringLiteral("无法写入PDF文件“%1”，请检查文件夹是否存在并且可以写入").arg(pdf));
  return kCommandOk;
}

}  // namespace

int RunMenuReportCommand(const QStringList& args) { return RunCommand(args, kMenuReportCommand, Run); }
