/*
 * Tests the diet-norm check end to end: MarkOf at its bounds, CheckDietNorms over analyses of one
 * or a few foods, the meal shares, the limits stored in a database, and how reports and dialogs
 * show the rows. Analyses are built in memory from IntakeRow, FoodComposition and a hand-made
 * NutrientStandard, so every expected figure can be worked out by hand. Tests that need a database
 * or a message sink create their own TempHome and RecordingSink.
 */
#include <gtest/gtest.h>

#include <QPushButton>
#include <QRegularExpression>

#include "analysis/diet_norm_dialog.h"
#include "analysis/diet_norm_panel.h"
#include "analysis/diet_norm_rules.h"
#include "analysis/diet_norm_store.h"
#include "analysis/group_report.h"
#include "analysis/individual_report.h"
#include "analysis/intake_panel.h"
#include "analysis/meal_rules.h"
#include "analysis/nutrient_evaluation_dialog.h"
#include "data/seed.h"
#include "support/pdf_text.h"
#include "support/recording_sink.h"
#include "support/temp_home.h"

namespace {

// The item doubles as its caption. AtLeast leaves the upper limit empty, so only the lower bound
// is checked.
DietNormLimit AtLeast(const QString& item, double lower) { return {item, item, lower, std::nullopt}; }
DietNormLimit Between(const QString& item, double lower, double upper) { return {item, item, lower, upper}; }

// 100 g of one food eaten by one person: energy, protein and fat per 100 g as given,
// so energy from protein is protein × 4 / energy and from fat fat × 9 / energy.
IntakeAnalysis OneFood(const QString& foodid, long double energy, long double protein, long double fat,
                       const NutrientStandard& standard) {
  FoodComposition f;
  f.found = true;
  f.ediblePercent = 100;
  f.content[kEnergy] = energy;
  f.content[kProtein] = protein;
  f.content[kFat] = fat;
  // Carbohydrate makes up the rest of the energy, so the shares of the three sum to it.
  f.content[kCarbohydrate] = (energy - protein * 4 - fat * 9) / 4;
  f.content[kCalcium] = 400;
  IntakeRow r;
  r.foodid = foodid;
  r.foodname = QStringLiteral("试验食物");
  r.grams = 100;
  r.id = QStringLiteral("0001");
  IntakeAnalysis a;
  a.setStandard(standard);
  // A divisor of 1 takes the one person's intake as it is.
  a.setDivisor(1);
  a.setRows({r}, {f});
  return a;
}

NutrientStandard Standard(long double energy, long double protein) {
  // The standard is value-initialised, so every nutrient not set here has a standard of 0 and is
  // not assessed (zinc below).
  NutrientStandard s{};
  s[kEnergy] = energy;
  s[kProtein] = protein;
  s[kCalcium] = 500;
  return s;
}

const DietNormRow& RowOf(const std::vector<DietNormRow>& rows, const QString& item) {
  for (const DietNormRow& r : rows)
    if (r.item == item) return r;
  // After ADD_FAILURE the test carries on with an empty row instead of failing to return.
  static DietNormRow none;
  ADD_FAILURE() << "no row " << item.toStdString();
  return none;
}

}  // namespace

TEST(DietNormRules, MarksAtTheLimits) {
  struct Case {
    double figure;
    DietNormLimit limit;
    NormMark mark;
  };
  const DietNormLimit atLeast80 = AtLeast("energy", 80);
  const DietNormLimit protein = Between("protein_energy", 12, 15);
  // Both bounds count as met: 80.00 meets ≥80, and 12.00 and 15.00 meet 12～15. 79.99 and 15.01
  // just miss, and 85 misses ≥90.
  for (const Case& c : {Case{79.99, atLeast80, NormMark::NotMet}, Case{80.00, atLeast80, NormMark::Met},
                        Case{120, atLeast80, NormMark::Met}, Case{11.99, protein, NormMark::NotMet},
                        Case{12.00, protein, NormMark::Met}, Case{15.00, protein, NormMark::Met},
                        Case{15.01, protein, NormMark::NotMet}, Case{85, AtLeast("energy", 90), NormMark::NotMet}})
    EXPECT_EQ(MarkOf(c.figure, c.limit), c.mark) << c.figure << " " << NormLimitText(c.limit).toStdString();
  EXPECT_EQ(NormLimitText(protein), QStringLiteral("12～15"));
  EXPECT_EQ(NormLimitText(atLeast80), QStringLiteral("≥80"));
  EXPECT_EQ(NormMarkText(NormMark::Met), QStringLiteral("达标"));
  EXPECT_EQ(NormMarkText(NormMark::NotMet), QStringLiteral("不达标"));
}

TEST(DietNormRules, FiguresOfAnAnalysisAtTheLimits) {
  const std::vector<DietNormLimit> limits{AtLeast("energy", 80), AtLeast("protein", 80),
                                          Between("protein_energy", 12, 15), Between("fat_energy", 30, 35),
                                          Between("carbohydrate_energy", 50, 60), AtLeast("quality_protein", 50),
                                          AtLeast("zinc", 80), Between("breakfast", 25, 35)};
  struct Case {
    long double energy, protein, fat;  // per 100 g, 100 g eaten
    const char* energyFigure;
    NormMark energyMark;
    const char* proteinEnergy;
    NormMark proteinEnergyMark;
  };
  // Standard 1000 kcal and 20 g protein.
  for (const Case& c : {Case{799.9L, 23.997L, 26.66L, "79.99", NormMark::NotMet, "12.00", NormMark::Met},
                        Case{800, 30, 30, "80.00", NormMark::Met, "15.00", NormMark::Met},
                        Case{800, 30.02L, 30, "80.00", NormMark::Met, "15.01", NormMark::NotMet},
                        Case{800, 23.98L, 30, "80.00", NormMark::Met, "11.99", NormMark::NotMet}}) {
    // Case one: 799.9 of 1000 kcal is 79.99 %, and 23.997 g × 4 = 95.988 kcal is exactly 12.00 %
    // of 799.9. Case three: 30.02 g × 4 = 120.08 kcal of 800 reads 15.01 and misses. Case four:
    // 23.98 g gives 95.92 kcal, which reads 11.99.
    const auto rows = CheckDietNorms(limits, OneFood("011101", c.energy, c.protein, c.fat, Standard(1000, 20)));
    // Each limit yields exactly one row.
    ASSERT_EQ(rows.size(), limits.size());
    EXPECT_EQ(RowOf(rows, "energy").figure, c.energyFigure);
    EXPECT_EQ(RowOf(rows, "energy").mark, c.energyMark) << c.energyFigure;
    EXPECT_EQ(RowOf(rows, "protein_energy").figure, c.proteinEnergy);
    EXPECT_EQ(RowOf(rows, "protein_energy").mark, c.proteinEnergyMark) << c.proteinEnergy;
    // Against the 20 g standard even 23.98 g is 119.9 %, so ≥80 is met in every case.
    EXPECT_EQ(RowOf(rows, "protein").mark, NormMark::Met);
  }
  // 800 kcal, 30 g protein (120 kcal = 15 %), 30 g fat (270 kcal = 33.75 %): carbohydrate the rest.
  const auto rows = CheckDietNorms(limits, OneFood("011101", 800, 30, 30, Standard(1000, 20)));
  EXPECT_EQ(RowOf(rows, "fat_energy").figure, "33.75");
  EXPECT_EQ(RowOf(rows, "fat_energy").mark, NormMark::Met);
  EXPECT_EQ(RowOf(rows, "carbohydrate_energy").figure, "51.25");
  EXPECT_EQ(RowOf(rows, "carbohydrate_energy").mark, NormMark::Met);
  // Rice (cereal) protein is not high-quality; an egg's is.
  EXPECT_EQ(RowOf(rows, "quality_protein").figure, "0.00");
  EXPECT_EQ(RowOf(rows, "quality_protein").mark, NormMark::NotMet);
  // The same figures with food id 111101: the whole protein counts as high-quality, 100.00.
  const auto egg = CheckDietNorms(limits, OneFood("111101", 800, 30, 30, Standard(1000, 20)));
  EXPECT_EQ(RowOf(egg, "quality_protein").figure, "100.00");
  EXPECT_EQ(RowOf(egg, "quality_protein").mark, NormMark::Met);
  // A standard of 0 (zinc here) and unknown meals are not assessed.
  EXPECT_EQ(RowOf(rows, "zinc").figure, "—");
  EXPECT_EQ(RowOf(rows, "zinc").mark, NormMark::NotAssessed);
  // The analysis gives no meal for its rows, so meal limits such as breakfast are not assessed.
  EXPECT_EQ(RowOf(rows, "breakfast").mark, NormMark::NotAssessed);
  // An empty analysis assesses nothing.
  for (const DietNormRow& r : CheckDietNorms(limits, IntakeAnalysis{})) EXPECT_EQ(r.mark, NormMark::NotAssessed);
}

// Rice 10 kg (7.9 g protein per 100 g) and lean pork 3,845 g (20.3 g): 780.535 of
// 1,570.535 g protein is high-quality, 49.698 %. Rounded to a whole percent first it
// read 50.00 and met "≥50".
static IntakeAnalysis RiceAndPork(long double W) {
  // Only protein and energy are set on the two foods; every other content stays at its default.
  FoodComposition rice, pork;
  rice.found = pork.found = true;
  rice.ediblePercent = pork.ediblePercent = 100;
  rice.content[kProtein] = 7.9L;
  rice.content[kEnergy] = 346;
  pork.content[kProtein] = 20.3L;
  pork.content[kEnergy] = 143;
  IntakeRow r1, r2;
  r1.foodid = QStringLiteral("012001x");
  r1.foodname = QStringLiteral("稻米（代表值）");
  r1.grams = 10000;
  r1.id = QStringLiteral("0001");
  r2.foodid = QStringLiteral("081110");
  r2.foodname = QStringLiteral("猪肉（瘦）");
  r2.grams = 3845;
  r2.id = QStringLiteral("0002");
  IntakeAnalysis a;
  a.setStandard(Standard(1000, 20));
  // W = 20: the expected share below is still the 49.70 of the undivided totals, because it is a
  // ratio of two sums.
  a.setDivisor(W);
  a.setRows({r1, r2}, {rice, pork});
  return a;
}

TEST(DietNormRules, QualityProteinIsJudgedOnItsUnroundedShare) {
  // The figure is rounded to two places only for display; the mark uses 49.698 and is NotMet.
  const auto rows = CheckDietNorms({AtLeast("quality_protein", 50)}, RiceAndPork(20));
  EXPECT_EQ(RowOf(rows, "quality_protein").figure, "49.70");
  EXPECT_EQ(RowOf(rows, "quality_protein").mark, NormMark::NotMet);
}

TEST(DietNormReport, GroupReportSectionSixAndTheNormRowAgree) {
  TempHome home;
  RecordingSink sink;
  const IntakeAnalysis analysis = RiceAndPork(20);
  ReportTemplate report;
  // The report input and the norm rows come from the same analysis, so section 六 and norm row 13
  // rest on the same totals.
  FillGroupReport(report, GroupReportInputOf(analysis, GroupSetup{}, QStringLiteral("管理员")), {},
                  DietNormsOf(home.db(), analysis));
  EXPECT_EQ(report.text("dbzly4"), "49.70");  // pork: animal protein share
  EXPECT_EQ(report.text("dbzly5"), "0.00");
  EXPECT_EQ(report.text("dbzly7"), "49.70");  // the high-quality total of section 六
  EXPECT_EQ(report.text("DN13a"), QStringLiteral("优质蛋白质占蛋白质（%）"));
  EXPECT_EQ(report.text("DN13b"), "49.70");
  // Norm row 13 shows its caption, the same 49.70 as section 六, and the mark.
  EXPECT_EQ(report.text("DN13d"), QStringLiteral("不达标"));
}

TEST(DietNormReport, IndividualReportTellsOneStoryOfItsEnergy) {
  TempHome home;
  RecordingSink sink;
  // 100 kcal by the table, but 10 g protein, 5 g fat and 10 g carbohydrate of which 5 g
  // fibre: 40 + 45 + 20 = 105 kcal from the three. Against the table's energy the shares
  // read 40.00 / 45.00 / 15.00; in the report's 能量来源 38.10 / 42.86 / 19.05.
  FoodComposition f;
  f.found = true;
  f.ediblePercent = 100;
  f.content[kEnergy] = 100;
  f.content[kProtein] = 10;
  f.content[kFat] = 5;
  f.content[kCarbohydrate] = 10;
  // Of the 10 g carbohydrate, 5 g is fibre, so only the other 5 g count: 20 kcal.
  f.fiber = 5;
  IntakeRow r;
  r.foodid = QStringLiteral("111101");
  r.foodname = QStringLiteral("试验食物");
  r.grams = 100;
  r.id = QStringLiteral("0001");
  IntakeAnalysis a;
  a.setStandard(Standard(1000, 20));
  a.setDivisor(1);
  a.setRows({r}, {f});
  ReportTemplate report;
  FillIndividualReport(report, ChildData{"0007", QStringLiteral("王小明"), QStringLiteral("男"), 4}, a,
                       DietNormsOf(home.db(), a));
  // Shares of the 105 kcal from the three nutrients: 40/105 = 38.10, 45/105 = 42.86 and 20/105 =
  // 19.05.
  EXPECT_EQ(report.text("BB1"), "38.10");
  EXPECT_EQ(report.text("BB2"), "42.86");
  EXPECT_EQ(report.text("BB3"), "19.05");
  // Norm rows 10 to 12 must show the same figures as 能量来源, not shares of the table's 100 kcal.
  EXPECT_EQ(report.text("DN10b"), report.text("BB1"));
  EXPECT_EQ(report.text("DN11b"), report.text("BB2"));
  EXPECT_EQ(report.text("DN12b"), report.text("BB3"));
  // Each evaluating section says which standard it uses; the list says what it holds.
  const QString text = report.plainText();
  EXPECT_TRUE(text.contains(QStringLiteral("评价依据：摄入量/推荐量"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("评价依据：托幼机构卫生保健标准")));
  EXPECT_TRUE(text.contains(QStringLiteral("摄入量与总价为全期合计（未除以分析天数）")));
  // The wording of a divided total must not appear, since these totals are not divided.
  EXPECT_FALSE(text.contains(QStringLiteral("全期总量除以")));
}

TEST(DietNormReport, GroupReportNotesSayWhatTheTablesHold) {
  TempHome home;
  RecordingSink sink;
  const IntakeAnalysis analysis = RiceAndPork(20);
  ReportTemplate report;
  FillGroupReport(report, GroupReportInputOf(analysis, GroupSetup{}, QStringLiteral("管理员")), {},
                  DietNormsOf(home.db(), analysis));
  const QString text = report.plainText();
  EXPECT_TRUE(text.contains(QStringLiteral("摄入量与总价为全体幼儿全期合计（未除以折合人数）"))) << text.toStdString();
  // As in the individual report, the totals are undivided, here across all children, and the
  // divided wording is absent.
  EXPECT_FALSE(text.contains(QStringLiteral("全期总量除以")));
  EXPECT_TRUE(text.contains(QStringLiteral("评价依据：摄入量/推荐量")));
  EXPECT_TRUE(text.contains(QStringLiteral("评价依据：托幼机构卫生保健标准")));
}

// The group report of a long list: section 八 runs over pages under its header.
TEST(GroupReportPages, FoodListRepeatsItsHeaderOnEveryPage) {
  TempHome home;
  RecordingSink sink;
  std::vector<IntakeRow> rows;
  std::vector<FoodComposition> foods;
  // 90 foods with ids 011101 to 011190, 1001 to 1090 g and a price each: enough to run section 八
  // over more than one page.
  for (int i = 1; i <= 90; ++i) {
    IntakeRow r;
    r.foodid = QStringLiteral("0111%1").arg(i, 2, 10, QChar('0'));
    r.foodname = QStringLiteral("试验食物%1").arg(i);
    r.price = QStringLiteral("3元/公斤");
    r.grams = 1000 + i;
    r.id = QStringLiteral("%1").arg(i, 4, 10, QChar('0'));
    rows.push_back(r);
    FoodComposition f;
    f.found = true;
    f.ediblePercent = 100;
    f.content[kEnergy] = 300;
    f.content[kProtein] = 8;
    foods.push_back(f);
  }
  IntakeAnalysis a;
  a.setStandard(Standard(1000, 20));
  a.setDivisor(20);
  a.setRows(rows, foods);
  ReportTemplate report;
  // Here the third argument is GroupReportBand over the rows and divisor, not the {} the other
  // group tests pass.
  FillGroupReport(report, GroupReportInputOf(a, GroupSetup{}, QStringLiteral("管理员")),
                  GroupReportBand(a.rows(), a.divisor()), DietNormsOf(home.db(), a));
  const QString pdf = home.home() + "long.pdf";
  ASSERT_TRUE(report.writePdf(pdf));
  // Form feeds separate the PDF's pages; a trailing form feed leaves an empty last piece, which is
  // dropped next.
  QStringList pages = PdfText(pdf).split('\f');
  if (pages.last().trimmed().isEmpty()) pages.removeLast();
  int listPage = -1;
  // There is no break, so listPage ends as the last page carrying the section heading.
  for (int p = 0; p < pages.size(); ++p)
    if (pages[p].contains(QStringLiteral("八、食谱（全期合计）"))) listPage = p;
  ASSERT_GE(listPage, 0);
  ASSERT_GT(pages.size(), listPage + 1) << "the list should run over a page";
  for (int p = listPage + 1; p < pages.size(); ++p) {
    // Pages after the list that hold no food name are not checked.
    if (!pages[p].contains(QStringLiteral("试验食物"))) continue;
    QString first;
    // The first non-blank line of each list page must be the column header.
    for (const QString& l : pages[p].split('\n'))
      if (!l.trimmed().isEmpty()) {
        first = l;
        break;
      }
    EXPECT_TRUE(first.contains(QStringLiteral("编号")) && first.contains(QStringLiteral("总价(元)")))
        << "page " << p + 1 << ": " << first.toStdString();
  }
  const QString all = pages.join('\f');
  // (?!\d) keeps 试验食物1 from also matching 试验食物10 to 试验食物19. Each food must appear exactly once
  // over all pages, neither lost nor repeated at a page break.
  for (int i = 1; i <= 90; ++i) EXPECT_EQ(all.count(QRegularExpression(QStringLiteral("试验食物%1(?!\\d)").arg(i))), 1) << i;
}

TEST(DietNormRules, MealSharesGroupTheSnacksWithTheirMeals) {
  // Energy 300 breakfast + 100 morning snack, 350 lunch + 50 afternoon snack, 200 dinner.
  std::vector<IntakeRow> rows(5);
  std::vector<FoodComposition> foods(5);
  const long double energy[] = {300, 100, 350, 50, 200};
  for (int i = 0; i < 5; ++i) {
    rows[i].grams = 100;
    foods[i].found = true;
    foods[i].ediblePercent = 100;
    foods[i].content[kEnergy] = energy[i];
  }
  // The third argument gives each row's meal, in row order.
  const auto shares =
      MealEnergyShares(rows, foods, {kBreakfast, kMorningSnack, kLunch, kAfternoonSnack, kDinner});
  ASSERT_TRUE(shares);
  // Breakfast with the morning snack (300 + 100) and lunch with the afternoon snack (350 + 50)
  // each make 40 % of 1000 kcal; dinner's 200 is 20 %.
  EXPECT_DOUBLE_EQ((*shares)[0], 40);
  EXPECT_DOUBLE_EQ((*shares)[1], 40);
  EXPECT_DOUBLE_EQ((*shares)[2], 20);
  const std::vector<DietNormLimit> limits{Between("breakfast", 25, 35), Between("lunch", 35, 45),
                                          Between("dinner", 25, 35)};
  IntakeAnalysis a;
  a.setStandard(Standard(1000, 20));
  a.setDivisor(1);
  a.setRows(rows, foods);
  const auto checked = CheckDietNorms(limits, a, shares);
  EXPECT_EQ(checked[0].figure, "40.00");
  // 40 misses breakfast 25–35, 40 meets lunch 35–45, and 20 misses dinner 25–35.
  EXPECT_EQ(checked[0].mark, NormMark::NotMet);
  EXPECT_EQ(checked[1].mark, NormMark::Met);
  EXPECT_EQ(checked[2].mark, NormMark::NotMet);
  // No energy: no shares.
  for (auto& f : foods) f.content[kEnergy] = 0;
  // With zero total energy there are no shares rather than a division by zero.
  EXPECT_FALSE(MealEnergyShares(rows, foods, {0, 1, 2, 3, 4}));
}

TEST(DietNormStore, OlderDatabaseGetsTheDeliveredLimitsAndARegionItsOwn) {
  TempHome home;
  home.db().exec("DROP TABLE DietNorm");
  // Without the DietNorm table, ReadDietNorms creates it and fills it with the 16 delivered
  // limits.
  std::vector<DietNormLimit> limits = ReadDietNorms(home.db());
  ASSERT_EQ(limits.size(), 16u);
  EXPECT_EQ(limits[0].item, "energy");
  EXPECT_EQ(limits[0].lower, 80);
  EXPECT_FALSE(limits[0].upper);
  EXPECT_EQ(limits[9].item, "protein_energy");
  EXPECT_EQ(limits[9].upper, 15);
  EXPECT_EQ(limits[15].item, "dinner");

  // A stricter region: 85 % of the energy is no longer enough.
  home.db().exec("UPDATE DietNorm SET xx = 90 WHERE xm = 'energy'");
  // After the update, energy's limit reads ≥90. 850 of 1000 kcal is 85.00 % and misses it.
  const auto rows = DietNormsOf(home.db(), OneFood("011101", 850, 25, 30, Standard(1000, 20)));
  EXPECT_EQ(RowOf(rows, "energy").figure, "85.00");
  EXPECT_EQ(RowOf(rows, "energy").limit, "≥90");
  EXPECT_EQ(RowOf(rows, "energy").mark, NormMark::NotMet);
  EXPECT_EQ(ReadDietNorms(home.db()).size(), 16u);  // read again, not filled twice
}

TEST(DietNormReport, GroupReportShowsTheSection) {
  TempHome home;
  RecordingSink sink;
  // Rice: energy 80 % met, no high-quality protein.
  const IntakeAnalysis analysis = OneFood("011101", 800, 30, 30, Standard(1000, 20));
  // The input is built by hand with only a heading and W = 1; the norm section comes from the
  // analysis through DietNormsOf.
  GroupReportInput in;
  in.heading = GroupHeadingText(1);
  in.W = 1;
  ReportTemplate report;
  FillGroupReport(report, in, {}, DietNormsOf(home.db(), analysis));
  // 800 of 1000 kcal is 80.00 %, on the bound of ≥80, so it is 达标.
  EXPECT_EQ(report.text("DN1b"), "80.00");
  EXPECT_EQ(report.text("DN1d"), QStringLiteral("达标"));
  EXPECT_EQ(report.text("DN13b"), "0.00");
  EXPECT_EQ(report.text("DN13d"), QStringLiteral("不达标"));
  const QString pdf = home.home() + "norm.pdf";
  ASSERT_TRUE(report.writePdf(pdf));
  // The section's title, a caption, a limit and both marks must all reach the PDF's text.
  const QString text = PdfText(pdf);
  for (const QString& expected : {DietNormTitle(), QStringLiteral("蛋白质供能比"), QStringLiteral("12～15"),
                                  QStringLiteral("达标"), QStringLiteral("不达标")})
    EXPECT_TRUE(text.contains(expected)) << expected.toStdString();
}

TEST(DietNormDialog, PanelShowsTheRowsAndTheMealNote) {
  TempHome home;
  const auto rows = DietNormsOf(home.db(), OneFood("111101", 800, 30, 30, Standard(1000, 20)));
  DietNormDialog dialog;
  // With false as the second argument the note carries 不作评价; with true it does not.
  dialog.setRows(rows, false);
  // All 16 delivered limits appear as rows. Each row's texts are caption, figure, limit and mark.
  ASSERT_EQ(dialog.panel()->rowCount(), 16);
  EXPECT_EQ(dialog.panel()->rowTexts(0),
            (QStringList{QStringLiteral("能量（占推荐摄入量%）"), "80.00", QStringLiteral("≥80"), QStringLiteral("达标")}));
  // Row 13's mark column shows —.
  EXPECT_EQ(dialog.panel()->rowTexts(13).at(3), QStringLiteral("—"));
  EXPECT_TRUE(dialog.noteText().contains(QStringLiteral("不作评价")));
  dialog.setRows(rows, true);
  EXPECT_FALSE(dialog.noteText().contains(QStringLiteral("不作评价")));
}

TEST(DietNormDialog, IntakePanelButtonOpensTheCheckOfItsList) {
  TempHome home;
  RecordingSink sink;
  QString opened;
  // The runner takes the place of running the dialog. It records row 0 of a diet-norm dialog and
  // returns 0 at once, so no window waits for input.
  SetAnalysisDialogRunnerForTests([&](QDialog* d) {
    if (auto* n = qobject_cast<DietNormDialog*>(d)) opened = n->panel()->rowTexts(0).join('|');
    return 0;
  });
  IntakePanel panel;
  auto* button = panel.findChild<QPushButton*>("dietNormButton");
  ASSERT_TRUE(button);
  EXPECT_EQ(button->text(), QStringLiteral("膳食评价"));
  button->click();  // nothing listed yet
  EXPECT_EQ(sink.last(), QStringLiteral("您未加入食物!"));
  EXPECT_TRUE(opened.isEmpty());
  const IntakeAnalysis a = OneFood("111101", 800, 30, 30, Standard(1000, 20));
  panel.setStandard(a.standard());
  panel.setDivisor(1);
  panel.showRows(a.rows(), a.compositions());
  button->click();
  EXPECT_EQ(opened, QStringLiteral("能量（占推荐摄入量%）|80.00|≥80|达标"));
  // The runner is cleared again so it does not reach later tests.
  SetAnalysisDialogRunnerForTests({});
}
