#include "menu/menu_report_cli.h"

#include <cstring>

#include "analysis/group_report_cli.h"
#include "data/data_module.h"
#include "data/messages.h"
#include "data/user_action.h"
#include "export/report_template.h"
#include "menu/menu_report.h"
#include "menu/menu_store.h"

namespace {

enum : int { kOk = 0, kFailed = 1, kUsage = 2 };

const char* const kUsageText =
    "用法: nutrition --menu-report 星期一..星期日 2..6|全部 --pdf 输出.pdf [--operator 操作员帐号]";

int Run(const QStringList& args, ReportCommandSession& session) {
  QString weekday, ageGroup, pdf, account = QStringLiteral("001");
  for (int i = 1; i < args.size(); ++i) {
    const QString& a = args[i];
    if (a == QLatin1String("--menu-report") && i + 2 < args.size()) {
      weekday = args[++i].trimmed();
      ageGroup = args[++i].trimmed();
    } else if (a == QLatin1String("--pdf") && i + 1 < args.size()) {
      pdf = args[++i];
    } else if (a == QLatin1String("--operator") && i + 1 < args.size()) {
      account = args[++i];
    } else {
      PrintCommandError(QString::fromUtf8(kUsageText));
      return kUsage;
    }
  }
  if (!MenuWeekdays().contains(weekday) || !MenuAgeGroups().contains(ageGroup) || pdf.isEmpty()) {
    PrintCommandError(QString::fromUtf8(kUsageText));
    return kUsage;
  }
  session.login(account);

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
  FillMenuReport(report, analysis.evaluation(), std::move(listing));
  if (!report.writePdf(pdf))
    FailWith(QStringLiteral("无法写入PDF文件“%1”，请检查文件夹是否存在并且可以写入").arg(pdf));
  return kOk;
}

}  // namespace

int RunMenuReportCommand(const QStringList& args) {
  ReportCommandSession session;
  int status = kFailed;
  runUserAction([&] { status = Run(args, session); });
  return status;
}

bool IsMenuReportCommand(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--menu-report") == 0) return true;
  return false;
}
