/*
 * Tests for filling the group analysis from planned menus. ImportMenus sums each served food over
 * the chosen days and age groups. It puts the children counts of the served meals into the
 * head-count grid and reports the youngest and oldest age used. Further tests check the choice of
 * ages and weekdays and how the period's start date moves. A fixture over a database with a
 * planned week then drives the form end to end: the import, agreement with the stored menu
 * analysis, the spreadsheet export and opening a saved file.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "analysis/group_analysis_form.h"
#include "analysis/group_export.h"
#include "children/roster_file.h"
#include "export/excel_object.h"
#include "analysis/group_report.h"
#include "analysis/group_report_preview.h"
#include "analysis/intake_store.h"
#include "analysis/menu_import_rules.h"
#include "menu/menu_analysis.h"
#include "menu/menu_store.h"
#include "support/window_test.h"
#include "three_year_old_sample.h"

namespace {

// One menu line in a fixed dish. The id may be empty, and the grams are for the whole line.
MenuLine Line(const QString& id, const QString& name, double grams) {
  MenuLine l;
  l.dish = QStringLiteral("菜");
  l.id = id;
  l.ingredient = name;
  l.grams = grams;
  return l;
}

// One day of one age group for a given number of children. Each line is filed under the meal it is
// paired with.
MenuImportDay Day(int age, int day, qint64 children, std::vector<std::pair<int, MenuLine>> lines) {
  MenuImportDay d;
  d.age = age;
  d.day = day;
  d.children = children;
  for (auto& [meal, line] : lines) d.lists[meal].push_back(line);
  return d;
}

// An expected grid cell, given by row and column.
struct CellValue {
  int row;
  int column;
  QString text;
};

// One import case: its input days, the expected food rows in order, the spot-checked cells, and
// the age range, which is -1 and -1 when nothing is imported.
struct ImportCase {
  std::string name;
  std::vector<MenuImportDay> days;
  std::vector<std::pair<QString, double>> rows;  // food name, grams
  std::vector<CellValue> cells;
  int youngest;
  int oldest;
};

// Makes gtest print a failing case by its name instead of its bytes.
void PrintTo(const ImportCase& c, std::ostream* os) { *os << c.name; }

// Shared lines. Milk appears twice in some cases, so its summing shows, and the uncoded line can
// only be matched by name.
const MenuLine kRice = Line("011101", QStringLiteral("稻米"), 500);
const MenuLine kEgg = Line("111101", QStringLiteral("鸡蛋"), 120.5);
const MenuLine kMilk = Line("101101", QStringLiteral("纯牛奶"), 2000);
const MenuLine kUncoded = Line("", QStringLiteral("自制酱"), 10);
// Each meal's column is its offset from the first meal column.
constexpr int kBreakfastColumn = kFirstMealColumn + kBreakfast;
constexpr int kLunchColumn = kFirstMealColumn + kLunch;
constexpr int kDinnerColumn = kFirstMealColumn + kDinner;
constexpr int kSnackColumn = kFirstMealColumn + kAfternoonSnack;

// In every case the expected row of a day is six times its age plus its day. For example, age 3
// day 1 is row 19, and age 5 day 1 is row 31. Served meals get the day's children, ticked meals
// not served get "0", and unticked meals or days not imported stay empty.
std::vector<ImportCase> ImportCases() {
  return {
      {"OneDayOneAge", {Day(3, 0, 20, {{kBreakfast, kEgg}, {kLunch, kRice}})},
       {{QStringLiteral("鸡蛋"), 120.5}, {QStringLiteral("稻米"), 500}},
       {{18, kBreakfastColumn, "20"}, {18, kLunchColumn, "20"}, {18, kSnackColumn, "0"}, {18, kDinnerColumn, "0"},
        {19, kLunchColumn, ""}},
       3, 3},
      {"SameFoodSummedOverDaysAndAges",
       {Day(3, 0, 20, {{kLunch, kRice}}), Day(3, 1, 20, {{kLunch, kRice}, {kAfternoonSnack, kMilk}}),
        Day(5, 1, 31, {{kLunch, kRice}})},
       {{QStringLiteral("稻米"), 1500}, {QStringLiteral("纯牛奶"), 2000}},
       {{18, kLunchColumn, "20"}, {19, kLunchColumn, "20"}, {19, kSnackColumn, "20"}, {18, kSnackColumn, "0"},
        {31, kLunchColumn, "31"}, {30, kLunchColumn, ""}},
       3, 5},
      {"UntickedMealsAreLeftOut",
       {Day(4, 2, 25, {{kMorningSnack, kMilk}, {kEveningSnack, kMilk}, {kLunch, kEgg}})},
       {{QStringLiteral("鸡蛋"), 120.5}},
       {{26, kLunchColumn, "25"}, {26, kFirstMealColumn + kMorningSnack, ""}},
       4, 4},
      {"FoodWithoutCodeIsKeptByName",
       {Day(2, 0, 8, {{kLunch, kUncoded}}), Day(2, 4, 8, {{kDinner, kUncoded}})},
       {{QStringLiteral("自制酱"), 20}},
       {{12, kLunchColumn, "8"}, {12, kDinnerColumn, "0"}, {16, kDinnerColumn, "8"}},
       2, 2},
      {"DayWithoutTickedLinesTakesNoPart",
       {Day(6, 0, 30, {{kMorningSnack, kMilk}}), Day(2, 0, 8, {{kLunch, kRice}})},
       {{QStringLiteral("稻米"), 500}},
       {{36, kLunchColumn, ""}, {12, kLunchColumn, "8"}},
       2, 2},
      {"NothingToImport", {Day(3, 0, 20, {})}, {}, {{18, kLunchColumn, ""}}, -1, -1},
  };
}

class MenuImportRules : public ::testing::TestWithParam<ImportCase> {};

TEST_P(MenuImportRules, SumsTheFoodsAndProposesTheChildrenOfTheServedMeals) {
  const ImportCase& c = GetParam();
  HeadCountCells grid;
  WriteGridLabels(grid, QDate(2025, 3, 10));
  // This cell holds no imported day, so the expected empty text shows that the import replaces
  // cells typed before it.
  grid[20][kLunchColumn] = "99";  // typed before the import: replaced
  // The default meal shares decide which meals are ticked. The morning and evening snacks are not
  // ticked, so their lines are dropped.
  const MenuImport out = ImportMenus(c.days, DefaultGroupMealShares(), grid);
  ASSERT_EQ(out.rows.size(), c.rows.size());
  for (std::size_t i = 0; i < c.rows.size(); ++i) {
    EXPECT_EQ(out.rows[i].foodname, c.rows[i].first) << i;
    EXPECT_EQ(static_cast<double>(out.rows[i].grams), c.rows[i].second) << i;
    // Row ids are renumbered from "0001" in the order of the output rows, whatever the foods' own
    // codes.
    EXPECT_EQ(out.rows[i].id, QStringLiteral("%1").arg(i + 1, 4, 10, QLatin1Char('0')));
  }
  for (const CellValue& v : c.cells) EXPECT_EQ(out.cells[v.row][v.column], v.text) << v.row << "," << v.column;
  EXPECT_EQ(out.cells[20][kLunchColumn], "");
  // Labels written before the import, such as the date column, are kept.
  EXPECT_EQ(out.cells[18][kDateColumn], "2025-03-10") << "labels stay";
  EXPECT_EQ(out.youngest, c.youngest);
  EXPECT_EQ(out.oldest, c.oldest);
}

// Each case is named after its name field, so a failure points at the case.
INSTANTIATE_TEST_SUITE_P(Cases, MenuImportRules, ::testing::ValuesIn(ImportCases()),
                         [](const ::testing::TestParamInfo<ImportCase>& i) { return i.param.name; });

// The checks come in order: no age group, then no weekday, then more than five weekdays. An empty
// string means the choice can be imported.
TEST(MenuImportChoice, NeedsAnAgeGroupAndOneToFiveWeekdays) {
  const QStringList week = {QStringLiteral("星期一"), QStringLiteral("星期二"), QStringLiteral("星期三"),
                            QStringLiteral("星期四"), QStringLiteral("星期五"), QStringLiteral("星期六")};
  EXPECT_EQ(MenuImportChoiceProblem({{}, week.mid(0, 1)}), QStringLiteral("请选择年龄段"));
  EXPECT_EQ(MenuImportChoiceProblem({{"3"}, {}}), QStringLiteral("请选择星期"));
  EXPECT_EQ(MenuImportChoiceProblem({{"3"}, week}), QStringLiteral("最多选五天"));
  EXPECT_EQ(MenuImportChoiceProblem({{"3", "4"}, week.mid(0, 5)}), QString());
}

TEST(MenuImportStart, FollowingWeekdaysMoveThePeriodBackToTheFirstOfThem) {
  const QDate wednesday(2025, 3, 12);
  const QStringList week = MenuWeekdays();
  // Five weekdays from Monday move the start back to the Monday before.
  EXPECT_EQ(ImportStartDate(wednesday, week.mid(0, 5)), QDate(2025, 3, 10)) << "Monday before";
  EXPECT_EQ(ImportStartDate(wednesday, week.mid(2, 2)), wednesday) << "already a Wednesday";
  // A run starting on Thursday moves the start back to the Thursday before the given Wednesday.
  // Days that do not follow one another leave the date as it is.
  EXPECT_EQ(ImportStartDate(wednesday, week.mid(3, 2)), QDate(2025, 3, 6)) << "the Thursday before";
  EXPECT_EQ(ImportStartDate(wednesday, {week[0], week[2]}), wednesday) << "not following one another";
}

// The set-up page over a database with a planned week for the 3-year-olds (boys only, so
// the group's standard and the menu's are the same) and a saved analysis folder.
class GroupSetupFromMenus : public WindowTestFor<GroupAnalysisForm> {
 protected:
  // HOME points at a temporary folder, the clock is fixed, and the file dialog returns whatever
  // `chosen` holds. The age-3 group has 20 boys and no girls.
  GroupSetupFromMenus() {
    qputenv("HOME", user.path().toLocal8Bit());
    setNow(QDateTime(QDate(2025, 3, 20), QTime(9, 0)));
    SetGroupFileDialogForTests([this](bool, const QString&, const QString&) { return chosen; });
    InstallGroupReportActions();
    SaveHeadCount(home.db(), "3", 20, 0);
    const QString monday = QStringLiteral("星期一"), tuesday = QStringLiteral("星期二");
    // Monday serves milk at breakfast and again at the afternoon snack, so the import has to merge
    // it into one 6000 g row. Tuesday has no breakfast.
    SaveMenuLine(home.db(), kBreakfast, monday, "3", Line("101101", QStringLiteral("纯牛奶"), 4000));
    SaveMenuLine(home.db(), kBreakfast, monday, "3", Line("111101", QStringLiteral("鸡蛋"), 1000));
    SaveMenuLine(home.db(), kLunch, monday, "3", Line("011101", QStringLiteral("稻米"), 1500));
    SaveMenuLine(home.db(), kLunch, monday, "3", Line("045101", QStringLiteral("大白菜"), 2000));
    SaveMenuLine(home.db(), kAfternoonSnack, monday, "3", Line("101101", QStringLiteral("纯牛奶"), 2000));
    SaveMenuLine(home.db(), kLunch, tuesday, "3", Line("011101", QStringLiteral("稻米"), 1800));
    SaveMenuLine(home.db(), kLunch, tuesday, "3", Line("041201", QStringLiteral("胡萝卜"), 900));
    SaveMenuLine(home.db(), kDinner, tuesday, "3", Line("111101", QStringLiteral("鸡蛋"), 600));
  }
  // Removes the menu-choice hook and restores HOME, so later tests see neither.
  ~GroupSetupFromMenus() override {
    SetMenuImportChoiceForTests({});
    qputenv("HOME", oldHome);
  }
  // Every later import click gets this choice instead of asking the user.
  void choose(QStringList ages, QStringList days) {
    SetMenuImportChoiceForTests([=] { return std::optional<MenuImportChoice>(MenuImportChoice{ages, days}); });
  }
  // Intake per child and day and its share of the standard, as the evaluation shows them.
  static QStringList Shown(const IntakeEvaluation& e) {
    // Each nutrient is shown as its intake to one decimal plus its ratio text, so the comparison
    // matches what the window displays rather than exact floating values.
    QStringList out;
    for (int n = 0; n < kNutrientCount; ++n)
      out << QString::number(static_cast<double>(e.intake(n)), 'f', 1) + " " + e.ratioText(n);
    return out;
  }

  // Saved when the fixture is built, so the destructor can put it back.
  QByteArray oldHome = qgetenv("HOME");
  QTemporaryDir user;
  QString chosen;
};

TEST_F(GroupSetupFromMenus, ADayFilledFromTheMenuShowsTheMenuAnalysisFigures) {
  choose({"3"}, {QStringLiteral("星期一")});
  ASSERT_TRUE(click(window.get(), "从食谱导入"));
  EXPECT_TRUE(sink.boxes.isEmpty()) << sink.last().toStdString();
  ASSERT_TRUE(window->onIntakePage());
  EXPECT_EQ(window->cell(18, kBreakfastColumn), "20");
  EXPECT_EQ(window->cell(TotalRowOf(3), kEquivalentColumn), "12");  // 20 × (20 + 30 + 10)%, no dinner
  ASSERT_EQ(window->intakeRows().size(), 4u);  // milk twice: one row
  // Milk, the first row, holds 4000 g + 2000 g.
  EXPECT_EQ(static_cast<double>(window->intakeRows()[0].grams), 6000.0);

  const std::optional<MenuDayAnalysis> menu = AnalyseStoredDay(home.db(), QStringLiteral("星期一"), "3");
  ASSERT_TRUE(menu);
  // The group's divisor W matches the divisor the menu analysis uses for the same day.
  EXPECT_EQ(static_cast<double>(window->W()), static_cast<double>(menu->analysis.divisor()));
  EXPECT_EQ(Shown(window->evaluation()), Shown(menu->analysis.evaluation()));
}

TEST_F(GroupSetupFromMenus, WithGirlsTheIntakeStillEqualsTheMenuAnalysis) {
  // With 12 boys and 9 girls the group and the menu analysis may use different standards, so only
  // the intakes are compared, not the ratios.
  SaveHeadCount(home.db(), "3", 12, 9);
  choose({"3"}, {QStringLiteral("星期一")});
  ASSERT_TRUE(click(window.get(), "从食谱导入"));
  ASSERT_TRUE(window->onIntakePage()) << sink.last().toStdString();
  const auto menu = AnalyseStoredDay(home.db(), QStringLiteral("星期一"), "3");
  ASSERT_TRUE(menu);
  for (int n = 0; n < kNutrientCount; ++n)
    EXPECT_EQ(QString::number(static_cast<double>(window->evaluation().intake(n)), 'f', 1),
              QString::number(static_cast<double>(menu->analysis.evaluation().intake(n)), 'f', 1))
        << n;
}

TEST_F(GroupSetupFromMenus, TwoDaysGiveTheMeanOfTheTwoMenuDays) {
  choose({"3"}, {QStringLiteral("星期一"), QStringLiteral("星期二")});
  ASSERT_TRUE(click(window.get(), "从食谱导入"));
  ASSERT_TRUE(window->onIntakePage()) << sink.last().toStdString();
  EXPECT_EQ(window->cell(19, kLunchColumn), "20");
  // Tuesday has no breakfast, but breakfast is a ticked meal, so its cell is "0" rather than
  // empty.
  EXPECT_EQ(window->cell(19, kBreakfastColumn), "0") << "no breakfast on Tuesday";
  // The start moves to the Monday on or before the period's start, and Tuesday's row gets the next
  // date.
  EXPECT_EQ(window->startDate(), QDate(2025, 3, 10)) << "the Monday on or before the period's start";
  EXPECT_EQ(window->cell(19, kDateColumn), "2025-03-11");
  const auto monday = AnalyseStoredDay(home.db(), QStringLiteral("星期一"), "3");
  const auto tuesday = AnalyseStoredDay(home.db(), QStringLiteral("星期二"), "3");
  ASSERT_TRUE(monday && tuesday);
  const IntakeEvaluation& group = window->evaluation();
  // Each day's intake per child times its persons, over the persons of both days.
  const long double p1 = monday->analysis.divisor(), p2 = tuesday->analysis.divisor();
  // W is the sum of the two days' divisors. The group intake is then each day's intake weighted by
  // its divisor: (i1 × p1 + i2 × p2) / (p1 + p2).
  EXPECT_EQ(static_cast<double>(window->W()), static_cast<double>(p1 + p2));
  for (int n = 0; n < kNutrientCount; ++n) {
    const long double both =
        (monday->analysis.evaluation().intake(n) * p1 + tuesday->analysis.evaluation().intake(n) * p2) / (p1 + p2);
    EXPECT_EQ(QString::number(static_cast<double>(group.intake(n)), 'f', 1),
              QString::number(static_cast<double>(both), 'f', 1))
        << n;
  }
}

TEST_F(GroupSetupFromMenus, AChoiceWithoutMenusOrWithTooManyDaysChangesNothing) {
  window->setCell(18, kLunchColumn, "7");
  choose({"4"}, {QStringLiteral("星期一")});
  ASSERT_TRUE(click(window.get(), "从食谱导入"));
  // Age 4 has no planned menu, so the import stops with that message.
  EXPECT_EQ(sink.last(), NoMenuToImportText());
  // All six weekdays fail the five-day limit before anything is imported.
  choose({"3"}, MenuWeekdays());
  ASSERT_TRUE(click(window.get(), "从食谱导入"));
  EXPECT_EQ(sink.last(), QStringLiteral("最多选五天"));
  EXPECT_FALSE(window->onIntakePage());
  // After both failures the typed cell, the page and the stored intake rows are unchanged.
  EXPECT_EQ(window->cell(18, kLunchColumn), "7");
  EXPECT_TRUE(ReadIntakeRows(home.db()).empty());
}

TEST_F(GroupSetupFromMenus, TheSpreadsheetHoldsTheListAndTheEvaluationAsShown) {
  choose({"3"}, {QStringLiteral("星期一")});
  ASSERT_TRUE(click(window.get(), "从食谱导入"));
  ASSERT_TRUE(window->onIntakePage());
  const QString path = user.path() + "/group.xlsx";
  // The title spans the start date plus four days. The rows hold W, the food list and the
  // evaluation.
  WriteDatasetToExcel(path, GroupExportTitle(window->startDate(), window->startDate().addDays(4)),
                      GroupExportRows(window->W(), window->intakeRows(), window->evaluation()), GroupExportFields());
  QString problem;
  const auto sheet = ReadXlsxFirstSheet(path, &problem);
  ASSERT_TRUE(sheet) << problem.toStdString();
  // Rows are found by their text in column 2; an empty list means no such row.
  auto rowNamed = [&](const QString& name) -> QStringList {
    for (const QStringList& r : sheet->rows)
      if (r.value(2) == name) return r;
    return {};
  };
  const QStringList milk = rowNamed(QStringLiteral("纯牛奶"));
  ASSERT_FALSE(milk.isEmpty());
  EXPECT_EQ(milk.value(1), "101101");
  // Column 1 holds the food code and column 3 the summed grams.
  EXPECT_DOUBLE_EQ(milk.value(3).toDouble(), 6000.0);
  const IntakeEvaluation& e = window->evaluation();
  for (int n : {kEnergy, kProtein, kCalcium}) {
    // Nutrient rows are named by the nutrient's bar label. Column 3 holds the intake and column 5
    // the ratio text.
    const QStringList r = rowNamed(QString::fromUtf8(NutrientSet()[n].barLabel));
    ASSERT_FALSE(r.isEmpty()) << n;
    // Written to two decimals, rounded once from the unrounded intake.
    EXPECT_EQ(QString::number(r.value(3).toDouble(), 'f', 2), QString::number(static_cast<double>(e.intake(n)), 'f', 2)) << n;
    EXPECT_EQ(r.value(5), e.ratioText(n)) << n;
  }
  bool sawHeadCount = false;
  // The last row labelled 折合人数 decides. Its value must be the 12 equivalent children.
  for (const QStringList& r : sheet->rows)
    if (r.value(0) == QStringLiteral("折合人数")) sawHeadCount = r.value(3).toDouble() == 12.0;
  EXPECT_TRUE(sawHeadCount);
}

TEST_F(GroupSetupFromMenus, AnEmptyListIsNotExported) {
  // Moves on with an empty list, so the export finds nothing to write.
  window->nextStep();
  sink.clear();
  ASSERT_TRUE(click(window.get(), "导出"));
  EXPECT_EQ(sink.last(), QStringLiteral("没有可导出的数据！"));
}

TEST_F(GroupSetupFromMenus, OpenOnTheSetUpPageNeedsNoHeadCountFirst) {
  GroupSetup saved = DefaultGroupSetup(QDate(2025, 3, 20));
  saved.youngest = saved.oldest = 3;
  FillThreeYearOldDays(saved.cells);
  // The saved setup has the three-year-olds' days filled in and its grid recomputed, so a file can
  // be written from it without any typing.
  RecomputeGrid(saved.cells, saved.meals, true, true);
  std::vector<IntakeRow> rows(1);
  rows[0] = {"011101", QStringLiteral("稻米"), QStringLiteral("4元/公斤"), 5900, 23.6, "0001"};
  chosen = user.path() + "/week.txt";
  // The file is written where the test file dialog will point when 打开 is clicked.
  WriteGroupFile(chosen, saved, rows);

  ASSERT_FALSE(window->onIntakePage());
  QWidget* setupPage = window->findChild<QWidget*>("setupPage");
  ASSERT_TRUE(setupPage);
  // Opening from the set-up page loads the file and goes straight to the intake page, without
  // asking for a head count first.
  ASSERT_TRUE(click(setupPage, "打开")) << "the set-up page offers 打开";
  EXPECT_TRUE(sink.boxes.isEmpty()) << sink.last().toStdString();
  ASSERT_TRUE(window->onIntakePage());
  // W comes from the saved grid, not from the fixture's head count.
  EXPECT_EQ(static_cast<double>(window->W()), 59.0);
  ASSERT_EQ(window->intakeRows().size(), 1u);
  EXPECT_EQ(window->cell(18, kBreakfastColumn), "20");
}

}  // namespace
