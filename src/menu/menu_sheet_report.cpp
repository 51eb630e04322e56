/*
 * Builds a MenuSheet from the stored menus and writes it into the "每周食谱公示" template. For each
 * school day it collects every meal's dish names and the dishes flagged by allergen warnings for
 * that day's actual date. When the age group has registered children, it also takes the stored day
 * analysis's energy and protein against the standard. Each database step goes through
 * FailOnDbError with its own message. FillMenuSheet then sets the kindergarten, the week, the
 * legend and the band rows.
 */
#include "menu/menu_sheet_report.h"

#include "data/messages.h"
#include "data/settings.h"
#include "data/user_action.h"
#include "menu/allergy_store.h"
#include "menu/menu_analysis.h"
#include "menu/menu_rules.h"
#include "menu/menu_store.h"

namespace {
// True when the group has at least one boy or girl; for the all-ages group the sums over every
// renshu row are used, and a group without a row counts as having none.
bool HasPersons(Database& db, const QString& ageGroup) {
  return FailOnDbError(QStringLiteral("打开人数库出错"), [&] {
    if (IsAllAges(ageGroup)) {
      const auto all = SumHeadCounts(db);
      return all.first + all.second > 0;
    }
    const auto counts = ReadHeadCount(db, ageGroup);
    return counts && counts->first + counts->second > 0;
  });
}
}  // namespace

MenuSheet MakeMenuSheet(Database& db, const QString& ageGroup, const QDate& monday) {
  MenuSheet sheet;
  sheet.kindergarten = KindergartenName();
  sheet.ageGroup = ageGroup.trimmed();
  sheet.monday = monday;
  // Checked once for the whole week; without children every day's intake stays nullopt, and the
  // sheet shows "—".
  const bool persons = HasPersons(db, sheet.ageGroup);
  for (int day = 0; day < kSheetDays; ++day) {
    // Day 0 to 4 indexes MenuWeekdays, and monday.addDays(day) gives that weekday's calendar date
    // for the allergen check.
    const QString weekday = MenuWeekdays()[day];
    for (int meal = 0; meal < kMealCount; ++meal) {
      const std::vector<MenuLine> lines =
          FailOnDbError(MealListFailure(meal), [&] { return LoadMealLines(db, meal, weekday, sheet.ageGroup); });
      // A dish spread over several ingredient lines appears once, because AddSheetDish skips blank
      // and repeated names.
      for (const MenuLine& l : lines) AddSheetDish(sheet, meal, day, l.dish);
    }
    const auto warnings = FailOnDbError(QStringLiteral("打开幼儿库出错"), [&] {
      return ReadMenuAllergenWarnings(db, weekday, sheet.ageGroup, monday.addDays(day));
    });
    for (const AllergenWarning& w : warnings) sheet.allergenDishes[day].insert(w.dish);
    // Dishes and allergen marks are kept even when the analysis is skipped; only the intake
    // depends on head counts.
    if (!persons) continue;
    const std::optional<MenuDayAnalysis> analysed = AnalyseStoredDay(db, weekday, sheet.ageGroup);
    // A day with no stored analysis also leaves its intake empty.
    if (!analysed) continue;
    const IntakeEvaluation& e = analysed->analysis.evaluation();
    SheetDayIntake& in = sheet.intake[day];
    in.energy = static_cast<double>(e.intake(kEnergy));
    in.protein = static_cast<double>(e.intake(kProtein));
    in.energyStandard = static_cast<double>(e.standard[kEnergy]);
    in.proteinStandard = static_cast<double>(e.standard[kProtein]);
  }
  return sheet;
}

void FillMenuSheet(ReportTemplate& report, const MenuSheet& sheet) {
  LoadReportOrFail(report, QStringLiteral("每周食谱公示"), QStringLiteral("Title"), SheetTitle(sheet.ageGroup));
  // The objects are checked after loading, and the action ends if any of the three is absent.
  for (const char* name : {"Kindergarten", "Week", "Legend"})
    if (!report.hasObject(QString::fromLatin1(name))) FailWith(QStringLiteral("未加载打印模板"));
  report.setText(QStringLiteral("Kindergarten"), sheet.kindergarten);
  report.setText(QStringLiteral("Week"), SheetWeekText(sheet.monday));
  bool anyAllergen = false;
  // The legend line is set only when at least one day has a marked dish; otherwise it is cleared.
  for (const auto& d : sheet.allergenDishes) anyAllergen = anyAllergen || !d.isEmpty();
  report.setText(QStringLiteral("Legend"),
                 anyAllergen ? QStringLiteral("★ 该菜含本年龄段某位幼儿的过敏原。") : QString());
  report.setRows(MenuSheetRows(sheet));
}
