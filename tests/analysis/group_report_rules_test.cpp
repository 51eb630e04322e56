/*
 * Checks the rules behind the group report with no template or window involved: which report food
 * groups and nutrient source a food code falls into, how tallies sum raw and edible grams, and
 * what text each named report object gets. GroupReportObjects takes a GroupReportInput and returns
 * name/text pairs in template table order, and ByName turns them into a hash so single objects can
 * be checked. WorkedInput sets every figure by hand so each expected string follows from a short
 * sum. Later tests vary that input to reach zero, tiny or huge divisors, where a dash must replace
 * any figure that is not a sane number.
 */
#include <gtest/gtest.h>

#include <QHash>
#include <QSet>

#include "analysis/group_report_rules.h"

namespace {

// Sets only the edible percent, so each test sets just the nutrients it checks.
ReportComposition Food(double foodish = 100) {
  ReportComposition c;
  c.ediblePercent = foodish;
  return c;
}

// Keyed by name; a repeated name keeps the last text, which is why the order test checks
// uniqueness separately.
QHash<QString, QString> ByName(const std::vector<ReportObjectText>& objects) {
  QHash<QString, QString> h;
  for (const ReportObjectText& o : objects) h.insert(o.name, o.text);
  return h;
}

// Lists the groups a food falls in, such as "jsl6 jsl7", numbered from one to match the object
// names, or an empty string for none.
QString Groups(const QString& id, const QString& name, double carotene = 0) {
  const auto g = FoodGroupsOf(id, name, carotene);
  QStringList on;
  for (int i = 0; i < kReportFoodGroups; ++i)
    if (g[i]) on << QStringLiteral("jsl%1").arg(i + 1);
  return on.join(' ');
}

}  // namespace

// The cases show membership following the code prefix, the name and, for code-04 vegetables,
// carotene above 850. Bran names move a cereal to jsl2, some bean codes count both in jsl2 and as
// whole or processed legumes, and 肝 marks liver only outside the soy codes.
TEST(GroupReportRules, FoodGroupsByCodeAndName) {
  const struct {
    const char* id;
    const char* name;
    double carotene;
    const char* groups;
  } cases[] = {
      {"011101", "小麦粉", 0, "jsl1"},
      {"012001", "稻米", 0, "jsl1"},
      {"011201", "小麦麸皮", 0, "jsl2"},       // bran leaves the cereals
      {"141001", "燕麦麸皮", 0, "jsl2"},
      {"014101", "玉米", 0, "jsl2"},
      {"015001", "小米", 0, "jsl2"},
      {"019001", "荞麦", 0, "jsl2"},
      {"013001", "大麦", 0, ""},
      {"031101", "黄豆", 0, "jsl4"},           // 031: not in jsl2
      {"031201", "豆浆", 0, "jsl5"},
      {"031501", "豆腐", 0, "jsl5"},
      {"032101", "绿豆", 0, "jsl2 jsl4"},      // the two codes kept with the legumes
      {"032102", "绿豆面", 0, "jsl2 jsl5"},
      {"033101", "赤小豆", 0, "jsl2 jsl4"},
      {"033201", "芸豆", 0, "jsl2 jsl5"},
      {"034001", "蚕豆", 0, "jsl2 jsl4"},
      {"142001", "花生", 0, "jsl3"},
      {"045202", "青椒", 0, "jsl6 jsl7"},
      {"041101", "白萝卜", 0, "jsl6"},
      {"043001", "甘蓝", 900, "jsl6 jsl7"},    // rich in carotene whatever its name
      {"043002", "甘蓝", 850, "jsl6"},         // exactly 850 is not rich
      {"046001", "小白菜", 0, "jsl6 jsl7"},
      {"051001", "胡萝卜干", 2000, ""},        // not code 04: never jsl7
      {"061001", "苹果", 0, "jsl8"},
      {"101001", "牛奶", 0, "jsl9"},
      {"111001", "鸡蛋", 0, "jsl10"},
      {"081101", "猪肝", 0, "jsl11 jsl12"},
      {"091001", "鸡肉", 0, "jsl11"},
      {"121001", "带鱼", 0, "jsl11 jsl13"},
      {"122001", "鱼肝", 0, "jsl11 jsl12"},
      {"031401", "豆肝", 0, "jsl5"},           // 豆肝 is not liver
      {"181001", "白糖", 0, "jsl14"},
      {"182001", "蜂蜜", 0, "jsl14"},
      {"191001", "豆油", 0, "jsl15"},
      {" 081101 ", "猪肝", 0, "jsl11 jsl12"},  // codes are trimmed
  };
  // Each failure names the code and food so the case can be found in the table.
  for (const auto& c : cases)
    EXPECT_EQ(Groups(QString::fromUtf8(c.id), QString::fromUtf8(c.name), c.carotene), QString(c.groups))
        << c.id << " " << c.name;
}

// Source index per code: 0 for the animal codes listed, 1 for 031, 2 for the plant staples, and 3
// for the remaining listed codes. An unknown prefix, an empty code or one too short gives -1.
TEST(GroupReportRules, SourcesByCode) {
  const struct {
    const char* id;
    int source;
  } cases[] = {{"081101", 0}, {"091001", 0}, {"101001", 0}, {"111001", 0}, {"121001", 0},
               {"031101", 1}, {"011101", 2}, {"021001", 2}, {"041001", 2}, {"051001", 2},
               {"061001", 2}, {"071001", 2}, {"131001", 3}, {"191001", 3}, {"211001", 3},
               {"001001", -1}, {"", -1}, {"1", -1}};
  for (const auto& c : cases) EXPECT_EQ(NutrientSourceOf(c.id), c.source) << c.id;
}

TEST(GroupReportRules, TalliesUseRawGramsForGroupsAndEdiblePartForSources) {
  ReportComposition liver = Food(80);  // 80 % edible
  liver.protein = 20;
  liver.fat = 5;
  liver.carbohydra = 6;
  liver.fiber = 1;
  liver.ca = 10;
  liver.fe = 22;
  liver.zn = 5;
  liver.vita = 5000;
  ReportComposition soy = Food(100);
  soy.protein = 35;
  soy.fat = 16;
  ReportComposition sugar = Food(100);
  sugar.carbohydra = 99;

  // Amounts are as given: liver 1000, soy 200, sugar 100. Nutrients are per 100 of edible part, so
  // liver counts 8 hundreds and soy 2.
  const ReportTallies t = TallyGroupReport({
      {{"081101", QStringLiteral("猪肝"), 1000}, liver},
      {{"031101", QStringLiteral("黄豆"), 200}, soy},
      {{"181001", QStringLiteral("白糖"), 100}, sugar},
  });
  EXPECT_DOUBLE_EQ(t.groupGrams[10], 1000);  // jsl11: raw grams, not edible
  EXPECT_DOUBLE_EQ(t.groupGrams[11], 1000);
  // Soy beans land in jsl4 and sugar in jsl14, both at their raw grams.
  EXPECT_DOUBLE_EQ(t.groupGrams[3], 200);
  EXPECT_DOUBLE_EQ(t.groupGrams[13], 100);
  // edible: liver 10 × 0.8 = 8, soy 2, sugar 1
  EXPECT_DOUBLE_EQ(t.sources[0][0], 160);  // protein, animal
  EXPECT_DOUBLE_EQ(t.sources[0][1], 70);   // protein, legume
  EXPECT_DOUBLE_EQ(t.sources[0][3], 0);    // sugar is "other" but has no protein
  EXPECT_DOUBLE_EQ(t.sources[2][0], 176);  // iron, animal
  EXPECT_DOUBLE_EQ(t.sources[4][1], 32);   // fat, legume
  EXPECT_DOUBLE_EQ(t.sources[5][0], 40000);
  // Energy is 4 kcal per gram of protein and carbohydrate and 9 per gram of fat, taken from the
  // edible-part sums.
  EXPECT_DOUBLE_EQ(t.energyFromProtein, (160 + 70) * 4.0);
  EXPECT_DOUBLE_EQ(t.energyFromFat, (40 + 32) * 9.0);
  // The 5 × 8 is liver's carbohydrate 6 less its fiber 1, times its 8 edible hundreds; sugar adds
  // 99.
  EXPECT_DOUBLE_EQ(t.energyFromCarbohydrate, (5 * 8 + 99) * 4.0);

  // clear() on a copy resets both the gram tallies and the energy tallies to zero.
  ReportTallies again = t;
  again.clear();
  EXPECT_EQ(again.groupGrams[10], 0);
  EXPECT_EQ(again.energyFromFat, 0);
}

namespace {

// Worked figures: W 40, cost 120.5, energy 1250 kcal, protein 45.678 g.
GroupReportInput WorkedInput() {
  GroupReportInput in;
  in.heading = GroupHeadingText(40);
  in.W = 40;
  in.totalCost = 120.5;
  // Standards rise by 10 per nutrient index, so a lettered row's figure shows which nutrient it
  // prints: E rows show 50, index 4, and c rows 30, index 2.
  for (int n = 0; n < kNutrientCount; ++n) {
    in.standard[n] = 10 * (n + 1);
    in.ratio[n] = 0.5;
    in.shownRatio[n] = 0.5;
    in.advice[n] = QStringLiteral("建议%1").arg(n);
  }
  // Energy, protein and fat get ratio 1, so their intakes equal the standards: 1250, 45.678 and
  // 40.
  in.standard[3] = 1250;  // energy
  in.ratio[3] = 1.0;
  in.standard[0] = 45.678;  // protein
  in.ratio[0] = 1.0;
  in.standard[1] = 40;  // fat
  in.ratio[1] = 1.0;
  in.shownRatio[13] = 0;  // selenium: no bar
  for (int n = 0; n < kNutrientCount; ++n) {
    in.defined[n] = true;
    // Intake is derived last, after the overrides, so here it always equals ratio × standard.
    in.intake[n] = in.ratio[n] * in.standard[n];
  }
  in.retinolIntake = 123.456;
  in.caroteneIntake = 900;
  in.tallies.sources[0] = {300, 100, 100, 0};  // protein by source
  in.tallies.groupGrams[0] = 1000;
  // Energy by origin 600 / 200 / 200 of 1000 gives BB1 60.00 and BB3 20.00.
  in.tallies.energyFromProtein = 600;
  in.tallies.energyFromFat = 200;
  in.tallies.energyFromCarbohydrate = 200;
  in.operatorName = QStringLiteral("王老师");
  return in;
}

}  // namespace

TEST(GroupReportRules, WorkedFigures) {
  const auto v = ByName(GroupReportObjects(WorkedInput()));
  EXPECT_EQ(v["STime"], QStringLiteral("折合人数:40"));
  // 120.5 / 40 = 3.0125, printed to two places.
  EXPECT_EQ(v["Memo38"], QStringLiteral("3.01/元"));
  // 1000 grams in group 1 over W 40.
  EXPECT_EQ(v["jsl1"], "25.00");
  EXPECT_EQ(v["srl1"], "1250.00");
  EXPECT_EQ(v["srdrls1"], "1250.00");
  EXPECT_EQ(v["srbj1"], "100.00");
  // 1250 × 4.184 = 5230.
  EXPECT_EQ(v["srl2"], "5230.00");
  EXPECT_EQ(v["srdrls2"], "5230.00");
  EXPECT_EQ(v["srl3"], "45.68");
  EXPECT_EQ(v["rl4"], "182.72");  // the printed 45.68 × 4
  EXPECT_EQ(v["rl8"], QString::number(45.68 * 4 * 4.184, 'f', 2));
  EXPECT_EQ(v["srl4"], "40.00");
  // srdrls4 is set but left empty.
  EXPECT_EQ(v["srdrls4"], "");
  // Fat 40 × 9 = 360.
  EXPECT_EQ(v["rl2"], "360.00");
  EXPECT_EQ(v["rl9"], "28.80");  // 40 × 9 × 100 / 1250
  // Retinol 123.456 rounds to 123.46; carotene prints as given.
  EXPECT_EQ(v["srl5"], "123.46");
  EXPECT_EQ(v["srl7"], "900.00");
  EXPECT_EQ(v["srl11"], "25.00");  // calcium: 0.5 × 50
  EXPECT_EQ(v["O1"], "300.00");
  // o1% is 300 of the 500 protein by source; no upper-case O1% is set, while O2% to O4% are 100,
  // 100 and 0 of 500.
  EXPECT_EQ(v["o1%"], "60.00");
  EXPECT_EQ(v["O2%"], "20.00");
  EXPECT_EQ(v["O3%"], "20.00");
  EXPECT_EQ(v["O4%"], "0.00");
  EXPECT_FALSE(v.contains("O1%"));
  EXPECT_EQ(v["dbzly2"], "7.50");                                  // 300 / 40
  EXPECT_EQ(v["dbzly4"], QString::number(300 * 100.0 / 40 / 45.678, 'f', 2));
  // No other source tally was filled, so the T rows and their shares print 0.00 rather than a
  // dash.
  for (const char* t : {"T1", "T2", "T3", "T4", "T1%", "T2%", "T3%", "T4%"}) EXPECT_EQ(v[t], "0.00") << t;
  EXPECT_EQ(v["AA1"], "600.00");
  // 600 of 1000 is 60 %.
  EXPECT_EQ(v["BB1"], "60.00");
  EXPECT_EQ(v["BB3"], "20.00");
  EXPECT_EQ(v["Memo41"], QStringLiteral("填报人:王老师"));
  // Lettered rows: 1 standard, 2 intake, 3 ratio × 100, 4 intake − standard.
  EXPECT_EQ(v["E1"], "50.00");
  EXPECT_EQ(v["E2"], "25.00");
  EXPECT_EQ(v["E3"], "50.00");
  EXPECT_EQ(v["E4"], "-25.00");
  EXPECT_EQ(v["c1"], "30.00");
  EXPECT_FALSE(v.contains("C1"));
  EXPECT_EQ(v["ME3"], "0.50");  // ratio, not × 100
  EXPECT_EQ(v["ME4"], QStringLiteral("建议4"));
  EXPECT_EQ(v["MM1"], "130.00");  // vitamin E's advice row
  EXPECT_FALSE(v.contains("MN4")) << "no bar, the template keeps its text";
  // With shownRatio 0 the ratio MN3 is still set; only MN4 is left to the template.
  EXPECT_EQ(v["MN3"], "0.50");

  // Without a standard the intake is still printed, the ratio is not.
  GroupReportInput noStandard = WorkedInput();
  // Index 4 loses its standard: its intake 612.5 still prints, while every ratio-based object
  // shows a dash.
  noStandard.defined[4] = false;
  noStandard.standard[4] = 0;
  noStandard.intake[4] = 612.5;
  const auto w = ByName(GroupReportObjects(noStandard));
  EXPECT_EQ(w["E1"], "0.00");
  EXPECT_EQ(w["E2"], "612.50");
  EXPECT_EQ(w["E3"], QStringLiteral("—"));
  EXPECT_EQ(w["srbj11"], QStringLiteral("—"));
  EXPECT_EQ(w["ME3"], QStringLiteral("—"));
}

// Names must be unique and follow the template tables: STime and Memo38 first, the 15 group
// objects next, SPeriod and SAges last.
TEST(GroupReportRules, ObjectsComeInTheTableOrder) {
  const std::vector<ReportObjectText> objects = GroupReportObjects(WorkedInput());
  QStringList names;
  for (const auto& o : objects) names << o.name;
  EXPECT_EQ(names.size(), QSet<QString>(names.begin(), names.end()).size()) << "each object once";
  auto at = [&](const char* n) { return names.indexOf(QString::fromUtf8(n)); };
  EXPECT_EQ(at("STime"), 0);
  EXPECT_EQ(at("Memo38"), 1);
  EXPECT_EQ(at("jsl1"), 2);
  EXPECT_EQ(at("jsl15"), 16);
  EXPECT_EQ(at("srl1"), 17);
  const char* order[] = {"srbj13", "A1", "A4", "c1", "N4", "O1", "O4", "o1%", "O4%", "P1", "T4%",
                         "rl2", "rl4", "rl6", "rl8", "rl9", "rl10", "dbzly2", "dbzly5", "AA1", "BB3",
                         "Memo41", "MA1", "MA4", "Mc1", "MN3"};
  // Each listed name must come after the one before it; a missing name gives index -1 and breaks
  // the chain.
  for (size_t i = 1; i < std::size(order); ++i) EXPECT_LT(at(order[i - 1]), at(order[i])) << order[i];
  EXPECT_EQ(at("MN3"), names.size() - 3);
  EXPECT_EQ(names.mid(names.size() - 2), QStringList({"SPeriod", "SAges"}));
  // The sections counted in order add up to 232 objects.
  EXPECT_EQ(names.size(), 2 + 15 + 35 + 56 + 48 + 6 + 6 + 6 + 1 + 55 + 2);
}

TEST(GroupReportRules, ZeroDivisorsShowADash) {
  GroupReportInput in;  // no foods, no standards, W 0
  in.heading = GroupHeadingText(0);
  in.defined.fill(false);  // standards of 0: no ratio
  const auto v = ByName(GroupReportObjects(in));
  // Every figure that divides by W or a zero total, or needs an undefined standard, starts with a
  // dash; Memo38 keeps its unit after the dash.
  for (const char* n : {"Memo38", "jsl1", "rl9", "rl10", "dbzly2", "dbzly4", "BB1", "BB2", "BB3", "A3", "MA3"})
    EXPECT_TRUE(v[n].startsWith(QStringLiteral("—"))) << n << " " << v[n].toStdString();
  // Shares of an all-zero tally print 0.00, not a dash.
  for (const char* n : {"O1", "o1%", "T4%", "AA1"}) EXPECT_EQ(v[n], "0.00") << n;
  EXPECT_EQ(v["Memo38"], QStringLiteral("—/元"));
  // No object anywhere may print a NaN or an infinity.
  for (const auto& [name, text] : v.asKeyValueRange()) {
    EXPECT_FALSE(text.contains("nan") || text.contains("inf")) << name.toStdString();
  }
}

TEST(GroupReportRules, FiguresThatAreNoSaneNumberShowADash) {
  // A long double W of 4.9e-324 is finite, its quotients are not as doubles; 1e-300
  // gives quotients of 300 digits.
  for (const long double W : {4.9e-324L, 1e-300L, 1e-4000L}) {
    GroupReportInput in;
    in.W = W;
    in.heading = GroupHeadingText(W);
    in.totalCost = 120.5L;
    in.tallies.groupGrams.fill(500);
    in.tallies.sources[0] = {300, 100, 100, 0};
    for (int n = 0; n < kNutrientCount; ++n) {
      in.standard[n] = 40;
      in.intake[n] = 1000 / W;
      in.ratio[n] = in.intake[n] / 40;
      in.defined[n] = true;
      in.shownRatio[n] = 2;
    }
    // Every object must stay under 60 characters, so a 300-digit quotient also counts as no sane
    // number.
    for (const ReportObjectText& o : GroupReportObjects(in)) {
      EXPECT_FALSE(o.text.contains("inf") || o.text.contains("nan")) << o.name.toStdString() << " " << o.text.toStdString();
      EXPECT_LT(o.text.size(), 60) << o.name.toStdString();
    }
    const auto v = ByName(GroupReportObjects(in));
    EXPECT_EQ(v["Memo38"], QStringLiteral("—/元"));
    EXPECT_EQ(v["A2"], QStringLiteral("—"));
    EXPECT_EQ(v["jsl1"], QStringLiteral("—"));
  }
  EXPECT_EQ(GroupHeadingText(1e4000L), QStringLiteral("折合人数:—"));  // infinite as a double
}

TEST(GroupReportRules, PeriodAndAgesUnderTheTitle) {
  GroupReportInput in = WorkedInput();
  in.periodStart = QDate(2024, 3, 4);
  in.periodEnd = QDate(2024, 3, 8);
  in.youngestAge = 2;
  in.oldestAge = 6;
  auto v = ByName(GroupReportObjects(in));
  EXPECT_EQ(v["SPeriod"], QStringLiteral("分析时间:2024-03-04至2024-03-08"));
  EXPECT_EQ(v["SAges"], QStringLiteral("年龄:2岁至6岁"));
  // Equal youngest and oldest ages print a single age instead of a range.
  in.youngestAge = in.oldestAge = 3;
  v = ByName(GroupReportObjects(in));
  EXPECT_EQ(v["SAges"], QStringLiteral("年龄:3岁"));
}

TEST(GroupReportRules, HeadingAndStatisticsObjects) {
  // A fractional value keeps its decimals with no padding to two places.
  EXPECT_EQ(GroupHeadingText(59.5), QStringLiteral("折合人数:59.5"));
  const auto stats = StatisticsReportObjects(QStringLiteral("折合人数:59"), QStringLiteral("李"));
  // Exactly two objects: memo2 carries the heading as given and Memo6 the operator after 填报人:.
  ASSERT_EQ(stats.size(), 2u);
  EXPECT_EQ(stats[0].name, "memo2");
  EXPECT_EQ(stats[1].text, QStringLiteral("填报人:李"));
}
