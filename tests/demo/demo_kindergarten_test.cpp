#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "analysis/group_analysis_form.h"
#include "analysis/group_file_rules.h"
#include "analysis/group_report_preview.h"
#include "analysis/individual_rules.h"
#include "children/child_rules.h"
#include "growth/growth_rules.h"
#include "data/database.h"
#include "data/settings.h"
#include "demo/demo_kindergarten.h"
#include "storeroom/food_accounts_store.h"
#include "storeroom/store_room_store.h"
#include "menu/menu_rules.h"
#include "data/user_action.h"
#include "support/recording_sink.h"
#include "support/temp_home.h"

namespace {

const QDate kToday(2024, 11, 20);

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every row of a statement as one text, to compare two databases.
QString Dump(Database& db, const QString& sql) {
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
  static void SetUpTestSuite() {
    dir_ = new QTemporaryDir;
    summary_ = CreateDemoFolder(dir_->path(), DatabasePassword(), TempHome::FullSeedDir(), kToday);
  }
  static void TearDownTestSuite() { delete dir_; }
  static QString databasePath() { return dir_->filePath("data1/Nutrition.mdb"); }
  static inline QTemporaryDir* dir_ = nullptr;
  static inline DemoSummary summary_;
};

TEST_F(DemoKindergarten, ChildrenFillTheClassesAndAreOfTheirGradesAge) {
  Database db(databasePath(), DatabasePassword());
  EXPECT_EQ(summary_.children, 120);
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
  EXPECT_GE(span.front().text("first").left(10), kToday.addYears(-1).toString(Qt::ISODate));
  EXPECT_LE(span.front().text("last").left(10), kToday.toString(Qt::ISODate));
  // Every examination has its ratings and an age code; the words come from the reference.
  EXPECT_TRUE(db.query("SELECT 1 FROM TGFY WHERE SGPJ IS NULL OR TZPJ IS NULL OR age IS NULL OR HAZ IS NULL").empty());
  for (const Row& r : db.query("SELECT DISTINCT SGPJ FROM TGFY"))
    EXPECT_TRUE(SevenBandWords().contains(r.text("SGPJ"))) << r.text("SGPJ").toStdString();
  // A plausible kindergarten: most children are rated in the middle bands.
  const int middle = db.query("SELECT 1 FROM TGFY WHERE abs(HAZ) <= 2 AND abs(WAZ) <= 2").size();
  EXPECT_GT(middle, 480 * 8 / 10);
}

TEST_F(DemoKindergarten, AWeekOfMenusForEveryAgeGroupWithItsHeadCount) {
  Database db(databasePath(), DatabasePassword());
  qint64 persons = 0;
  for (const Row& r : db.query("SELECT nan + nv AS n FROM renshu")) persons += r.value("n").toLongLong();
  EXPECT_EQ(persons, 120);
  int lines = 0;
  for (int meal = 0; meal < kMealCount; ++meal) {
    const Rows groups = db.query(QString("SELECT DISTINCT nl, riqi FROM %1").arg(MealTable(meal)));
    lines += db.query(QString("SELECT 1 FROM %1").arg(MealTable(meal))).size();
    // Monday to Friday for every age group that has children, "全部" included.
    EXPECT_GE(groups.size(), 5u * 5u) << MealTable(meal).toStdString();
  }
  EXPECT_EQ(lines, summary_.menuLines);
  EXPECT_TRUE(db.query("SELECT 1 FROM wucan WHERE zhi <= 0 OR id IS NULL OR pei = ''").empty());
}

TEST_F(DemoKindergarten, SavedAnalysesOpenAsTheWindowsOpenThem) {
  ASSERT_EQ(summary_.savedFiles.size(), 2);
  const auto group = ParseGroupFile(ReadAll(summary_.savedFiles[0]));
  ASSERT_TRUE(group.has_value());
  EXPECT_EQ(group->setup.startDate.date(), QDate(2024, 11, 11));  // Monday of the week before
  EXPECT_GT(group->foods.size(), 10u);
  const auto single = ParseSingleFile(ReadAll(summary_.savedFiles[1]));
  ASSERT_TRUE(single.has_value());
  EXPECT_FALSE(single->foods.empty());
  EXPECT_TRUE(summary_.savedFiles[0].startsWith(DemoAnalysisFolder(dir_->path())));
}

TEST_F(DemoKindergarten, TheSameDayGivesTheSameKindergarten) {
  QTemporaryDir other;
  CreateDemoFolder(other.path(), DatabasePassword(), TempHome::FullSeedDir(), kToday);
  Database a(databasePath(), DatabasePassword());
  Database b(other.filePath("data1/Nutrition.mdb"), DatabasePassword());
  for (const char* sql : {"SELECT 编号, 幼儿姓名, 性别, 出生年月, 班级类别 FROM StudentInfo ORDER BY 编号",
                          "SELECT 编号, TJRQ, SG, TZ, SGPJ FROM TGFY ORDER BY id",
                          "SELECT nl, riqi, caiming, pei, zhi FROM wucan ORDER BY rowid"})
    EXPECT_EQ(Dump(a, sql), Dump(b, sql)) << sql;
  EXPECT_EQ(ReadAll(summary_.savedFiles[0]), ReadAll(DemoAnalysisFolder(other.path()) + '/' +
                                                       QFileInfo(summary_.savedFiles[0]).fileName()));
}

TEST_F(DemoKindergarten, AFolderWithADatabaseIsNeverOverwritten) {
  const QByteArray before = ReadAll(databasePath());
  EXPECT_THROW(CreateDemoFolder(dir_->path(), DatabasePassword(), TempHome::FullSeedDir(), kToday), DbError);
  EXPECT_EQ(ReadAll(databasePath()), before);
}

// The saved group analysis opens in the window as one the window saved: its head
// counts give the whole kindergarten's equivalent (120 children, five days, 90% of the
// day's meals) and its foods an evaluation.
TEST(DemoAnalysis, TheSavedGroupAnalysisOpensInTheWindow) {
  TempHome home(TempHome::FullSeedDir());
  QTemporaryDir user;
  const QByteArray oldHome = qgetenv("HOME");
  qputenv("HOME", user.path().toLocal8Bit());  // the window makes its saved-analysis folder
  RecordingSink sink;
  FillDemoKindergarten(home.db(), kToday);
  const QStringList files = WriteDemoAnalyses(home.db(), user.filePath("saved"), kToday);
  ASSERT_FALSE(files.isEmpty());
  InstallGroupReportActions();
  SetGroupFileDialogForTests([&](bool save, const QString&, const QString&) { return save ? QString() : files[0]; });
  {
    GroupAnalysisForm form;
    form.show();
    runUserAction([&] {
      OpenGroupAnalysis(form);
      form.nextStep();
    });
    EXPECT_TRUE(sink.boxes.isEmpty()) << sink.last().toStdString();
    EXPECT_TRUE(form.onIntakePage());
    EXPECT_NEAR(double(form.W()), 540.0, 0.001);
    EXPECT_GT(form.intakeRows().size(), 10u);
  }
  SetGroupFileDialogForTests({});
  qputenv("HOME", oldHome);
}

// The command as a user runs it from the build tree (the seed files beside the program).
TEST(CreateDemoCommand, MakesTheFolderOrExplainsWhyNot) {
  QTemporaryDir dir;
  auto run = [&](const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("NUTRITION_HOME");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(NUTRITION_BINARY_DIR "/nutrition"), args);
    p.waitForFinished(120000);
    return std::make_tuple(p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()),
                           QString::fromLocal8Bit(p.readAllStandardError()));
  };
  const QString folder = dir.filePath("示例");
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
// weekday, a count each month, the fee of 12 元; every food's ledger stands and a month's
// accounts have spending for the meals at their moving-average prices.
TEST(DemoStoreRoom, SixMonthsOfLedgersThatStand) {
  TempHome home(TempHome::FullSeedDir());
  const DemoSummary summary = FillDemoKindergarten(home.db(), kToday);
  EXPECT_GT(summary.storeLines, 1000);
  Database& db = home.db();
  EXPECT_EQ(db.scalar("select min(day) from StoreReceipt").toString(), QStringLiteral("2024-05-20"));
  EXPECT_EQ(db.scalar("select count(distinct substr(day, 1, 7)) from StockCount").toInt(), 6);
  EXPECT_EQ(db.scalar("select count(*) from StoreIssue where day >= '2024-11-20'").toInt(), 0);
  EXPECT_EQ(db.scalar("select feeFen from FoodFeeRate").toInt(), 1200);
  for (auto [food, lines] : LoadLinesByFood(db).asKeyValueRange()) {
    const FoodLedger ledger = ReplayLedger(lines);
    EXPECT_TRUE(ledger.ok()) << food.toStdString();
  }
  const MonthAccounts october = ReadMonthAccounts(db, QDate(2024, 10, 1));
  EXPECT_GT(october.spendingFen, 0);
  double meals = 0;
  for (const MealIssueValue& v : ReadMealIssueValues(db, QDate(2024, 10, 1), QDate(2024, 10, 31))) meals += v.value;
  EXPECT_EQ(october.spendingFen, ToFen(meals));
}
}  // namespace
