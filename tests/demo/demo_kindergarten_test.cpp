/*
 * Builds one demo kindergarten folder for the whole suite on a fixed day and checks its database
 * from many sides: the children, a year of examinations, a week of menus, food prices, the dish
 * library and kitchen sheet, attendance with one planted outbreak, and the saved analyses. Other
 * tests regenerate the folder to show the result depends only on the day, and refuse to overwrite
 * an existing one. Separate tests fill a temporary home directly, open a saved analysis in its
 * window, run the built program's command line, and replay the storeroom ledgers.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "analysis/group_analysis_form.h"
#include "analysis/group_file_rules.h"
#include "analysis/group_report_preview.h"
#include "analysis/individual_rules.h"
#include "attendance/attendance_store.h"
#include "attendance/sick_leave_rules.h"
#include "children/child_rules.h"
#include "growth/growth_rules.h"
#include "data/database.h"
#include "data/settings.h"
#include "demo/demo_kindergarten.h"
#include "analysis/meal_rules.h"
#include "menu/dish_store.h"
#include "menu/kitchen_sheet_report.h"
#include "storeroom/food_accounts_store.h"
#include "storeroom/store_room_store.h"
#include "menu/menu_rules.h"
#include "menu/menu_store.h"
#include "data/user_action.h"
#include "support/recording_sink.h"
#include "support/temp_home.h"

namespace {

// A fixed day so the generated records and the expected spans are the same on every run.
const QDate kToday(2024, 11, 20);

// A file that cannot be opened reads as empty bytes.
QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every row of a statement as one text, to compare two databases.
QString Dump(Database& db, const QString& sql) {
  // Cells are joined by '|' and rows by newlines, so two dumps match only if every row matches in
  // the order the statement returns; each statement compared uses ORDER BY.
  QStringList lines;
  for (const Row& r : db.query(sql)) {
    QStringList cells;
    for (int i = 0; i < r.size(); ++i) cells << r.at(i).toString();
    lines << cells.join('|');
  }
  return lines.join('\n');
}

class DemoKindergarten : public ::testing::Test {
 protected:
  // The folder is made once per suite and shared by every test in it, so the tests only read it.
  // The returned summary holds the counts the tests compare against.
  static void SetUpTestSuite() {
    dir_ = new QTemporaryDir;
    summary_ = CreateDemoFolder(dir_->path(), DatabasePassword(), TempHome::FullSeedDir(), kToday);
  }
  // Deleting the temporary directory removes the whole demo folder.
  static void TearDownTestSuite() { delete dir_; }
  static QString databasePath() { return dir_->filePath("data1/Nutrition.mdb"); }
  static inline QTemporaryDir* dir_ = nullptr;
  static inline DemoSummary summary_;
};

TEST_F(DemoKindergarten, ChildrenFillTheClassesAndAreOfTheirGradesAge) {
  Database db(databasePath(), DatabasePassword());
  EXPECT_EQ(summary_.children, 120);
  // Only rows whose status column is 1 are counted, and all 120 children are among them.
  EXPECT_EQ(db.query("SELECT 1 FROM StudentInfo WHERE 状态 = 1").size(), 120u);
  const Rows classes = db.query("SELECT 班级类别, count(*) AS n, min(出生年月) AS oldest, max(出生年月) AS youngest "
                                "FROM StudentInfo GROUP BY 班级类别");
  EXPECT_EQ(classes.size(), 7u);
  for (const Row& c : classes) {
    EXPECT_TRUE(ClassCategories().contains(c.text("班级类别"))) << c.text("班级类别").toStdString();
    EXPECT_GE(c.value("n").toInt(), 10);
    // Born within one school year: a class holds one grade.
    const QDate oldest = QDate::fromString(c.text("oldest").left(10), Qt::ISODate);
    const QDate youngest = QDate::fromString(c.text("youngest").left(10), Qt::ISODate);
    EXPECT_LT(oldest.daysTo(youngest), 366) << c.text("班级类别").toStdString();
  }
  // Numbers are the register's own: unique and consecutive.
  EXPECT_EQ(db.query("SELECT DISTINCT 编号 FROM StudentInfo").size(), 120u);
}

TEST_F(DemoKindergarten, AYearOfExaminationsEachRatedAsTheWindowRatesIt) {
  Database db(databasePath(), DatabasePassword());
  EXPECT_EQ(summary_.examinations, 480);
  const Rows span = db.query("SELECT min(TJRQ) AS first, max(TJRQ) AS last, count(*) AS n FROM TGFY");
  EXPECT_EQ(span.front().value("n").toInt(), 480);
  // ISO dates compare correctly as text, so the first and last examinations must lie within the
  // year before the fixed day.
  EXPECT_GE(span.front().text("first").left(10), kToday.addYears(-1).toString(Qt::ISODate));
  EXPECT_LE(span.front().text("last").left(10), kToday.toString(Qt::ISODate));
  // Every examination has its ratings and an age code; the words come from the reference.
  EXPECT_TRUE(db.query("SELECT 1 FROM TGFY WHERE SGPJ IS NULL OR TZPJ IS NULL OR age IS NULL OR HAZ IS NULL").empty());
  for (const Row& r : db.query("SELECT DISTINCT SGPJ FROM TGFY"))
    EXPECT_TRUE(SevenBandWords().contains(r.text("SGPJ"))) << r.text("SGPJ").toStdString();
  // A plausible kindergarten: most children are rated in the middle bands.
  const int middle = db.query("SELECT 1 FROM TGFY WHERE abs(HAZ) <= 2 AND abs(WAZ) <= 2").size();
  // Integer arithmetic: 480 * 8 / 10 = 384, so more than 384 examinations must have both height
  // and weight scores within ±2.
  EXPECT_GT(middle, 480 * 8 / 10);
}

TEST_F(DemoKindergarten, AWeekOfMenusForEveryAgeGroupWithItsHeadCount) {
  Database db(databasePath(), DatabasePassword());
  qint64 persons = 0;
  // Sums boys plus girls over every head-count row.
  for (const Row& r : db.query("SELECT nan + nv AS n FROM renshu")) persons += r.value("n").toLongLong();
  EXPECT_EQ(persons, 120);
  int lines = 0;
  for (int meal = 0; meal < kMealCount; ++meal) {
    const Rows groups = db.query(QString("SELECT DISTINCT nl, riqi FROM %1").arg(MealTable(meal)));
    // Counts every line of this meal's table; together the counts must equal the generator's
    // reported menu lines.
    lines += db.query(QString("SELECT 1 FROM %1").arg(MealTable(meal))).size();
    // Monday to Friday for every age group that has children, "全部" included.
    EXPECT_GE(groups.size(), 5u * 5u) << MealTable(meal).toStdString();
  }
  EXPECT_EQ(lines, summary_.menuLines);
  // No lunch line may have a non-positive amount, a missing food id or an empty pei value.
  EXPECT_TRUE(db.query("SELECT 1 FROM wucan WHERE zhi <= 0 OR id IS NULL OR pei = ''").empty());
}

TEST_F(DemoKindergarten, EveryMenuFoodHasAPriceSoThatBalancingWeighsTheCost) {
  Database db(databasePath(), DatabasePassword());
  for (int meal = 0; meal < kMealCount; ++meal)
    EXPECT_TRUE(db.query(QString("SELECT id FROM %1 WHERE id NOT IN (SELECT foodid FROM FoodPrice WHERE price > 0)")
                             .arg(MealTable(meal)))
                    .empty())
        << MealTable(meal).toStdString();
}

// The library holds the dishes of the menus, each the lines of its name ÷ the persons
// of the age group (the window's equivalents at the default shares), and substitutes for
// egg and milk; the Monday sheet's totals are its dishes and special portions added up.
TEST_F(DemoKindergarten, ADishLibraryFromItsMenusAndTheKitchenSheetOfMonday) {
  Database db(databasePath(), DatabasePassword());
  const std::vector<Dish> library = LoadDishLibrary(db);
  EXPECT_GE(library.size(), 30u);
  EXPECT_LE(library.size(), 45u);
  QHash<QString, Dish> byName;
  for (const Dish& d : library) byName.insert(d.name, d);
  // Every dish named in the per-group menus, leaving out the 全部 rows, must be in the library.
  for (int meal = 0; meal < kMealCount; ++meal)
    for (const Row& r : db.query(QString("SELECT DISTINCT caiming FROM %1 WHERE nl <> '全部'").arg(MealTable(meal))))
      EXPECT_TRUE(byName.contains(r.text("caiming"))) << r.text("caiming").toStdString();

  // ReadHeadCount returns an optional pair. Each half is turned into meal equivalents at the
  // default shares, and the two are added to give the persons a dish is divided by.
  const auto counts = ReadHeadCount(db, "4");
  ASSERT_TRUE(counts);
  const long double persons = MealEquivalent(counts->first, DefaultGroupMealShares()) +
                              MealEquivalent(counts->second, DefaultGroupMealShares());
  const std::vector<MenuLine> lunch = LoadMealLines(db, kLunch, "星期一", "4");
  // Rebuilds the dish from the Monday lunch lines of the same group. The comparison at index 2
  // assumes both ingredient lists are in the same order.
  const Dish made = DishFromMenuLines(lunch, "番茄炒蛋", 2, persons);
  ASSERT_TRUE(byName.contains("番茄炒蛋"));
  ASSERT_EQ(byName["番茄炒蛋"].ingredients.size(), made.ingredients.size());
  for (size_t i = 0; i < made.ingredients.size(); ++i)
    EXPECT_DOUBLE_EQ(byName["番茄炒蛋"].ingredients[i].grams[2], made.ingredients[i].grams[2]);

  int egg = 0, milk = 0;
  for (const Dish& d : library)
    for (const DishSubstitute& s : d.substitutes) {
      // Adding a bool counts matches: one for each substitute for that allergen.
      egg += s.allergen == "鸡蛋";
      milk += s.allergen == "牛奶";
      // Each substitute is itself a dish in the library.
      EXPECT_TRUE(byName.contains(s.substituteName));
    }
  EXPECT_EQ(egg, 2);
  EXPECT_EQ(milk, 2);

  // Qt counts Monday as 1 and Sunday as 7, so adding 1 − dayOfWeek steps back to Monday; a
  // Wednesday (3) moves back 2 days.
  const QDate monday = kToday.addDays(1 - kToday.dayOfWeek());
  const KitchenSheet sheet = MakeKitchenSheet(db, monday);
  EXPECT_FALSE(sheet.dishes.empty());
  EXPECT_FALSE(sheet.portions.empty());
  // Sums grams per food id over every dish and special portion. The sheet's totals must list
  // exactly these foods, each within 1e-6 of the sum.
  QHash<QString, double> summed;
  for (const KitchenDish& d : sheet.dishes)
    for (const KitchenFood& f : d.foods) summed[f.foodid] += f.grams;
  for (const KitchenPortion& p : sheet.portions)
    for (const KitchenFood& f : p.foods) summed[f.foodid] += f.grams;
  ASSERT_EQ(static_cast<qsizetype>(sheet.totals.size()), summed.size());
  for (const KitchenFood& f : sheet.totals) EXPECT_NEAR(f.grams, summed.value(f.foodid), 1e-6) << f.foodname.toStdString();
}

TEST_F(DemoKindergarten, SixMonthsOfAttendanceWithOneDiarrhoeaClusterToReport) {
  Database db(databasePath(), DatabasePassword());
  const QDate from = kToday.addMonths(-6);
  EXPECT_EQ(db.scalar("SELECT min(day) FROM Attendance").toString(), from.toString(Qt::ISODate));
  EXPECT_EQ(db.scalar("SELECT max(day) FROM Attendance").toString(), kToday.toString(Qt::ISODate));
  EXPECT_EQ(db.scalar("SELECT count(*) FROM Attendance").toLongLong(), summary_.attendanceDays);
  // An absent child's day must not record meals.
  EXPECT_EQ(db.scalar("SELECT count(*) FROM Attendance WHERE present = 0 AND meals <> 0").toInt(), 0);
  // Each class away 5 % to 15 % of its child-days.
  for (const Row& r : db.query("SELECT class, avg(present = 0) AS away FROM Attendance GROUP BY class")) {
    // The bounds 0.04 and 0.17 leave a margin around the 5 % to 15 % rate. avg(present = 0) gives
    // the fraction because the comparison is 0 or 1.
    EXPECT_GE(r.number("away"), 0.04) << r.text("class").toStdString();
    EXPECT_LE(r.number("away"), 0.17) << r.text("class").toStdString();
  }
  // The one signal is the planted cluster.
  QStringList texts;
  // Signals are computed from the sick records of the whole attendance period.
  for (const OutbreakSignal& s : OutbreakSignals(SickRecordsOfPeriod(db, from, kToday))) texts << OutbreakText(s);
  ASSERT_EQ(texts.size(), 1) << texts.join('\n').toStdString();
  // The text must begin with the class, the span of days, the symptom and the number of children.
  EXPECT_TRUE(texts.front().startsWith("中1 2024-11-06至2024-11-08 腹泻 4人")) << texts.front().toStdString();
}

TEST_F(DemoKindergarten, SavedAnalysesOpenAsTheWindowsOpenThem) {
  ASSERT_EQ(summary_.savedFiles.size(), 2);
  // The first saved file is the group analysis and the second the single analysis.
  const auto group = ParseGroupFile(ReadAll(summary_.savedFiles[0]));
  ASSERT_TRUE(group.has_value());
  EXPECT_EQ(group->setup.startDate.date(), QDate(2024, 11, 11));  // Monday of the week before
  EXPECT_GT(group->foods.size(), 10u);
  const auto single = ParseSingleFile(ReadAll(summary_.savedFiles[1]));
  ASSERT_TRUE(single.has_value());
  EXPECT_FALSE(single->foods.empty());
  // The saved files lie inside the folder's analysis folder.
  EXPECT_TRUE(summary_.savedFiles[0].startsWith(DemoAnalysisFolder(dir_->path())));
}

TEST_F(DemoKindergarten, TheSameDayGivesTheSameKindergarten) {
  // A second folder built for the same day must match the shared one.
  QTemporaryDir other;
  CreateDemoFolder(other.path(), DatabasePassword(), TempHome::FullSeedDir(), kToday);
  Database a(databasePath(), DatabasePassword());
  Database b(other.filePath("data1/Nutrition.mdb"), DatabasePassword());
  // Compares children, examinations and lunch lines row by row.
  for (const char* sql : {"SELECT 编号, 幼儿姓名, 性别, 出生年月, 班级类别 FROM StudentInfo ORDER BY 编号",
                          "SELECT 编号, TJRQ, SG, TZ, SGPJ FROM TGFY ORDER BY id",
                          "SELECT nl, riqi, caiming, pei, zhi FROM wucan ORDER BY rowid"})
    EXPECT_EQ(Dump(a, sql), Dump(b, sql)) << sql;
  // The saved group analysis must be byte-for-byte the same in both folders.
  EXPECT_EQ(ReadAll(summary_.savedFiles[0]), ReadAll(DemoAnalysisFolder(other.path()) + '/' +
                                                       QFileInfo(summary_.savedFiles[0]).fileName()));
}

TEST_F(DemoKindergarten, AFolderWithADatabaseIsNeverOverwritten) {
  const QByteArray before = ReadAll(databasePath());
  // Building over the shared folder must throw DbError, and the database bytes must stay exactly
  // as they were.
  EXPECT_THROW(CreateDemoFolder(dir_->path(), DatabasePassword(), TempHome::FullSeedDir(), kToday), DbError);
  EXPECT_EQ(ReadAll(databasePath()), before);
}

// The saved group analysis opens in the window as one the window saved: its head
// counts give the whole kindergarten's equivalent (120 children, five days, 90% of the
// day's meals) and its foods an evaluation.
TEST(DemoAnalysis, TheSavedGroupAnalysisOpensInTheWindow) {
  // Builds in a temporary home from the full seed instead of the suite's folder, and points HOME
  // at a fresh directory for the window.
  TempHome home(TempHome::FullSeedDir());
  QTemporaryDir user;
  const QByteArray oldHome = qgetenv("HOME");
  qputenv("HOME", user.path().toLocal8Bit());  // the window makes its saved-analysis folder
  // Collects the message boxes shown while the sink lives, so the test can require that none
  // appeared.
  RecordingSink sink;
  FillDemoKindergarten(home.db(), kToday);
  const QStringList files = WriteDemoAnalyses(home.db(), user.filePath("saved"), kToday);
  ASSERT_FALSE(files.isEmpty());
  InstallGroupReportActions();
  // The stub dialog cancels any save by returning an empty path and opens the first saved file.
  SetGroupFileDialogForTests([&](bool save, const QString&, const QString&) { return save ? QString() : files[0]; });
  {
    // The form lives in its own block, so it is destroyed before the dialog stub and HOME are
    // reset.
    GroupAnalysisForm form;
    form.show();
    runUserAction([&] {
      OpenGroupAnalysis(form);
      form.nextStep();
    });
    EXPECT_TRUE(sink.boxes.isEmpty()) << sink.last().toStdString();
    EXPECT_TRUE(form.onIntakePage());
    // 120 children × 5 days = 600, and 90 % of that is 540.
    EXPECT_NEAR(double(form.W()), 540.0, 0.001);
    EXPECT_GT(form.intakeRows().size(), 10u);
  }
  SetGroupFileDialogForTests({});
  qputenv("HOME", oldHome);
}

// The command as a user runs it from the build tree (the seed files beside the program).
TEST(CreateDemoCommand, MakesTheFolderOrExplainsWhyNot) {
  QTemporaryDir dir;
  // Starts the built program with the given arguments, waits up to 120 seconds, and returns its
  // exit code, standard output and standard error.
  auto run = [&](const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Removing NUTRITION_HOME makes the program find its seed files beside itself in the build
    // tree. The offscreen platform lets it run without a display.
    env.remove("NUTRITION_HOME");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(NUTRITION_BINARY_DIR "/nutrition"), args);
    p.waitForFinished(120000);
    return std::make_tuple(p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()),
                           QString::fromLocal8Bit(p.readAllStandardError()));
  };
  const QString folder = dir.filePath("示例");
  // Exit code 0 on success, 1 when the folder already holds a database, and 2 when the folder
  // argument is missing.
  auto [status, out, err] = run({"--create-demo", folder});
  EXPECT_EQ(status, 0) << err.toStdString();
  EXPECT_TRUE(out.contains("幼儿 120 名")) << out.toStdString();
  EXPECT_TRUE(QFile::exists(folder + "/data1/Nutrition.mdb"));
  // Again: refused, with the reason in Chinese.
  std::tie(status, out, err) = run({"--create-demo", folder});
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(err.contains("不会覆盖")) << err.toStdString();
  std::tie(status, out, err) = run({"--create-demo"});
  EXPECT_EQ(status, 2);
  EXPECT_TRUE(err.contains("用法: nutrition --create-demo 目录")) << err.toStdString();
}

}  // namespace

namespace {
// Six months of the demo kitchen: a receipt every Monday, the menus issued every
// weekday, a count each month, the fee of 8.50 元; every food's ledger stands and a month's
// accounts have spending for the meals at their moving-average prices.
TEST(DemoStoreRoom, SixMonthsOfLedgersThatStand) {
  // Fills a fresh temporary home instead of the suite's folder, so the storeroom tables are
  // checked on their own.
  TempHome home(TempHome::FullSeedDir());
  const DemoSummary summary = FillDemoKindergarten(home.db(), kToday);
  EXPECT_GT(summary.storeLines, 1000);
  Database& db = home.db();
  EXPECT_EQ(db.scalar("select min(day) from StoreReceipt").toString(), QStringLiteral("2024-05-20"));
  // Six distinct year-month prefixes in the count days means one count in each month.
  EXPECT_EQ(db.scalar("select count(distinct substr(day, 1, 7)) from StockCount").toInt(), 6);
  // Nothing is issued on or after the fixed day itself.
  EXPECT_EQ(db.scalar("select count(*) from StoreIssue where day >= '2024-11-20'").toInt(), 0);
  // The fee is stored in fen: 850 fen is 8.50 元.
  EXPECT_EQ(db.scalar("select feeFen from FoodFeeRate").toInt(), 850);
  // Replays each food's lines in turn, and every ledger must come out consistent.
  for (auto [food, lines] : LoadLinesByFood(db).asKeyValueRange()) {
    const FoodLedger ledger = ReplayLedger(lines);
    EXPECT_TRUE(ledger.ok()) << food.toStdString();
  }
  const MonthAccounts october = ReadMonthAccounts(db, QDate(2024, 10, 1));
  EXPECT_GT(october.spendingFen, 0);
  double meals = 0;
  for (const MealIssueValue& v : ReadMealIssueValues(db, QDate(2024, 10, 1), QDate(2024, 10, 31))) meals += v.value;
  // The month's spending must equal the meal issue values of that month added up and converted to
  // fen.
  EXPECT_EQ(october.spendingFen, ToFen(meals));
}
}  // namespace
