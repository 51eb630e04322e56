/*
 * Tests for the intake rules, each driven by small hand-built foods and standards so that every
 * expected figure can be worked out on paper. The entry rules turn an amount, a unit and a price
 * into grams, cost and a price label, and read a saved row back. EvaluateIntake turns rows and
 * food compositions into nutrient intake per divisor and ratios to a standard. IntakeAnalysis
 * holds those inputs and evaluates only when a result is read. AdviceFor maps a ratio to advice
 * text.
 */
#include <gtest/gtest.h>

#include "analysis/advice_rules.h"
#include "analysis/intake_analysis.h"
#include "analysis/intake_evaluation_rules.h"
#include "analysis/intake_entry_rules.h"

namespace {
// Builds a found composition with only an edible percentage and a protein content per 100 g; every
// other nutrient is left at its default.
FoodComposition food(long double foodish, long double protein) {
  FoodComposition f;
  f.found = true;
  f.ediblePercent = foodish;
  f.content[kProtein] = protein;
  return f;
}
// Builds a standard that has only protein set, so any other nutrient has no standard to divide by.
NutrientStandard standardWithProtein(long double p) {
  NutrientStandard s{};
  s[kProtein] = p;
  return s;
}
}  // namespace

// Each case is 2000 g in a different unit: 2 of unit 0, 4 of unit 1, 40 of unit 2 and 2000 of unit
// 3. So unit 0 is 1000 g, unit 1 is 500 g, unit 2 is 50 g and unit 3 is 1 g. The cost is the
// amount times the price, for example 4 × 3 = 12.
TEST(IntakeEntryTest, UnitsGiveTheSameGrams) {
  struct Case {
    long double amount;
    int unit;
    long double price;
    long double total;
  };
  for (const Case& c : {Case{2, 0, 3, 6}, Case{4, 1, 3, 12}, Case{40, 2, 3, 120}, Case{2000, 3, 3, 6000}}) {
    // The price text " 3 " comes back as "3", so it is trimmed before the unit label is added.
    const IntakeEntry e = MakeIntakeEntry(c.amount, c.unit, " 3 ", c.price);
    EXPECT_EQ(e.grams, 2000) << c.unit;
    EXPECT_EQ(e.cost, c.total);
    EXPECT_EQ(e.price, "3" + UnitPriceLabel(c.unit));
  }
  // A zero price still gets a label, and unit 0 is labelled per 公斤.
  EXPECT_EQ(MakeIntakeEntry(2, 0, "0", 0).price, "0元/公斤");
  EXPECT_EQ(UnitPriceLabel(1), "元/斤");
}

TEST(IntakeEntryTest, TypingChecks) {
  // A third decimal is cut off, not rounded: "12.345" becomes "12.34", and pasted "12.3456" does
  // too.
  TypedNumberCheck c = CheckTypedNumber("12.345");
  EXPECT_TRUE(c.tooManyDecimals);
  EXPECT_EQ(c.text, "12.34");
  EXPECT_EQ(CheckTypedNumber("12.3456").text, "12.34");  // pasted
  c = CheckTypedNumber("12.34");
  EXPECT_FALSE(c.tooManyDecimals);
  EXPECT_FALSE(c.tooLarge);
  // The limit is 100000 itself: that value passes, 100000.01 does not. Empty text is not too
  // large.
  EXPECT_TRUE(CheckTypedNumber("100000.01").tooLarge);
  EXPECT_FALSE(CheckTypedNumber("100000").tooLarge);
  EXPECT_FALSE(CheckTypedNumber("").tooLarge);
  EXPECT_TRUE(AcceptsEntryKey('7'));
  EXPECT_TRUE(AcceptsEntryKey('.'));
  EXPECT_FALSE(AcceptsEntryKey('-'));
  EXPECT_FALSE(AcceptsEntryKey('e'));
  // More than one "." makes the text unparsable.
  EXPECT_FALSE(ParseEntryNumber("1.2.3").has_value());
  // Pasted text gets past the key filter: only digits and one "." make a number.
  for (const char* bad : {"-5", "1e3", "inf", "nan", ".", "+2", "0x10"})
    EXPECT_FALSE(ParseEntryNumber(bad).has_value()) << bad;
  // Surrounding spaces are ignored, and a leading "." is read as 0.5.
  EXPECT_EQ(ParseEntryNumber(" 12.5 ").value_or(-1), 12.5L);
  EXPECT_EQ(ParseEntryNumber(".5").value_or(-1), 0.5L);
}

TEST(IntakeEntryTest, LoadingARowBack) {
  // The grams are turned back into the saved unit: 2000 g at 500 g per 斤 gives "4".
  LoadedEntry e = LoadIntakeEntry("3.5元/斤", 2000);
  EXPECT_EQ(e.unitPriceText, "3.5");
  EXPECT_EQ(e.unit, 1);
  EXPECT_EQ(e.amountText, "4");
  // 125 g at 50 g per 两 gives "2.5", written without trailing zeros.
  e = LoadIntakeEntry("2元/两", 125);
  EXPECT_EQ(e.amountText, "2.5");
  // A unit label the rules don't know gives unit -1 and no amount text.
  e = LoadIntakeEntry("2元/碗", 125);
  EXPECT_EQ(e.unit, -1);
  EXPECT_TRUE(e.amountText.isEmpty());
}

TEST(IntakeEvaluationTest, WorkedProteinExample) {
  // 2 公斤 at 100 % edible, 20 g protein per 100 g, W = 50, standard 40 g.
  const IntakeEvaluation ev = EvaluateIntake({IntakeRow{"011101", "x", "", 2000, 0, "0001"}}, {food(100, 20)}, 50,
                                            standardWithProtein(40));
  // 2000 g × 100 % edible / 100 × 20 g gives 400 g protein. Divided by 50 that is 8 g, and 8 / 40
  // = 0.20.
  EXPECT_NEAR((double)ev.ratio[kProtein], 0.20, 1e-15);
  EXPECT_EQ(ev.shownRatioText(kProtein), "0.20");
  // The bar width is the shown ratio × 100, so 0.20 gives 20.
  EXPECT_EQ(BarWidthFor(ev.shownRatio[kProtein]), 20);
  EXPECT_NEAR((double)ev.intake(kProtein), 8.0, 1e-12);
  // Carbohydrate has no standard here: no ratio, "—", empty bar, but its intake stays known.
  EXPECT_FALSE(ev.defined[kCarbohydrate]);
  EXPECT_EQ(ev.ratioText(kCarbohydrate), "—");
  EXPECT_EQ(BarWidthFor(ev.shownRatio[kCarbohydrate]), 0);
}

TEST(IntakeEvaluationTest, EdibleShareAndCapAndRounding) {
  const IntakeRow row{"011101", "x", "", 1000, 0, "0001"};
  // Only the edible share counts: 1000 g × 80 % / 100 × 10 g = 80 g, and 80 / 100 = 0.8.
  EXPECT_NEAR((double)EvaluateIntake({row}, {food(80, 10)}, 1, standardWithProtein(100)).ratio[kProtein], 0.8, 1e-15);

  struct Case {
    long double standard;
    const char* caption;
    int width;
    const char* dialog;
  };
  // protein per person = 100 g; the standard makes the ratio.
  for (const Case& c : {Case{100.0L / 2.37L, "2.00", 200, "2.37"}, Case{100.0L / 0.004L, "0.00", 0, "0.00"},
                        Case{100.0L / 3.1L, "2.00", 200, "3.10"}, Case{100.0L / 1.256L, "1.26", 126, "1.26"}}) {
    // The caption and the bar use the shown ratio, which is capped at 2 and rounded to two
    // decimals: 2.37 and 3.1 both show "2.00" and 200. The dialog text keeps the uncapped ratio,
    // "2.37" or "3.10". A ratio of 1.256 rounds up to "1.26" and a width of 126.
    const IntakeEvaluation ev = EvaluateIntake({row}, {food(100, 10)}, 1, standardWithProtein(c.standard));
    EXPECT_EQ(ev.shownRatioText(kProtein), c.caption);
    EXPECT_EQ(BarWidthFor(ev.shownRatio[kProtein]), c.width);
    EXPECT_EQ(ev.ratioText(kProtein), c.dialog);
  }
}

TEST(IntakeEvaluationTest, SumsRowsRetinolAndEmptyList) {
  FoodComposition a = food(100, 10);
  a.retinol = 200;
  a.carotene = 50;
  FoodComposition b = food(50, 4);
  const IntakeEvaluation ev = EvaluateIntake({IntakeRow{"1", "", "", 500, 0, ""}, IntakeRow{"2", "", "", 400, 0, ""}},
                                            {a, b}, 10, standardWithProtein(10));
  // (10 × 5 + 4 × 2) / 10 = 5.8 g per person and day.
  EXPECT_NEAR((double)ev.intake(kProtein), 5.8, 1e-12);
  // Retinol is summed like a nutrient: 200 per 100 g × 500 g / 100 = 1000, divided by 10 gives
  // 100. Row b adds nothing here. Carotene gives 50 × 5 / 10 = 25 the same way.
  EXPECT_NEAR((double)ev.retinol, 100, 1e-12);
  EXPECT_NEAR((double)ev.carotene, 25, 1e-12);

  // With no rows the evaluation is marked empty and its shown ratios are 0.
  const IntakeEvaluation none = EvaluateIntake({}, {}, 10, standardWithProtein(10));
  EXPECT_TRUE(none.empty);
  EXPECT_EQ(none.shownRatio[kProtein], 0);
  // A head count of 0 never divides.
  const IntakeEvaluation zero = EvaluateIntake({IntakeRow{"1", "", "", 500, 0, ""}}, {a}, 0, standardWithProtein(10));
  // A divisor of 0 leaves the ratio undefined, shown as "—", instead of dividing.
  EXPECT_FALSE(zero.defined[kProtein]);
  EXPECT_EQ(zero.ratioText(kProtein), "—");
}

// One analysis object serves every window: the divisor is a head count for a group and
// a number of days for one child; what it gives follows every change.
TEST(IntakeAnalysisTest, DivisorStandardRowsCostTalliesAndSources) {
  // Rice gives 200 g / 100 × 10 = 20 g protein. Egg is 80 % edible, so 500 g gives 400 g × 12 /
  // 100 = 48 g. That makes 68 g in all.
  FoodComposition rice = food(100, 10);
  rice.content[kEnergy] = 350;
  rice.content[kFat] = 1;
  rice.retinol = 40;
  FoodComposition egg = food(80, 12);
  egg.content[kEnergy] = 150;
  egg.content[kFat] = 10;
  IntakeAnalysis a;
  a.setStandard(standardWithProtein(40));
  a.setDivisor(1);
  a.setRows({IntakeRow{"011101", "稻米", "4元/公斤", 200, 0.8L, "0001"},
             IntakeRow{"111101", "鸡蛋", "10元/公斤", 500, 5.05L, "0002"}},
            {rice, egg});
  // (10 × 2 + 12 × 4) / 1 / 40 = 1.7; two days halve it.
  EXPECT_NEAR((double)a.evaluation().ratio[kProtein], 1.7, 1e-12);
  // Changing the divisor alone changes the ratio: 68 / 2 / 40 = 0.85.
  a.setDivisor(2);
  EXPECT_NEAR((double)a.evaluation().ratio[kProtein], 0.85, 1e-12);
  // Rice retinol 40 × 2 = 80 over 2 days gives 40. The egg has none set.
  EXPECT_NEAR((double)a.evaluation().retinol, 40.0, 1e-12);
  a.setSumsRetinol(false);  // the individual analysis sums no retinol
  EXPECT_EQ(a.evaluation().retinol, 0);
  a.setStandard(standardWithProtein(0));
  EXPECT_FALSE(a.evaluation().defined[kProtein]);

  // The total cost is the sum of the rows' stored costs, 0.8 + 5.05. It does not depend on the
  // standard or the divisor.
  EXPECT_NEAR((double)a.totalCost(), 5.85, 1e-12);
  const ReportTallies t = a.reportTallies();
  // The tallies stay per whole list, undivided: 200 g of rice in group 0, and the egg's 48 g
  // protein as animal protein.
  EXPECT_NEAR((double)t.groupGrams[0], 200, 1e-12);                                   // jsl1: rice
  EXPECT_NEAR((double)t.sources[0][0], 48, 1e-12);                                    // egg protein, animal
  // Protein energy is 4 per gram of the 68 g of protein, which is 272.
  EXPECT_NEAR((double)t.energyFromProtein, (20 + 48) * 4, 1e-9);
  const SourceDistributions d = a.sources();
  // Cereal energy share is rice 700 of 700 + 600 (egg 150 × 400 g edible / 100), rounded to two
  // decimals.
  EXPECT_DOUBLE_EQ(d.energy.cereals, RoundTo2(700.0L / 1300));  // 350 × 2 of 350 × 2 + 150 × 4
  EXPECT_DOUBLE_EQ(d.protein.highQuality, RoundTo2(48.0L / 68));

  // Clearing the rows empties the evaluation and brings the cost back to 0.
  a.clearRows();
  EXPECT_TRUE(a.evaluation().empty);
  EXPECT_EQ(a.totalCost(), 0);
}

// Setting the standard, the divisor and the rows evaluates nothing; the first result read
// evaluates once for all of them, and further reads reuse it.
TEST(IntakeAnalysisTest, EvaluatesOnceWhenAResultIsRead) {
  IntakeAnalysis a;
  a.setSumsRetinol(false);
  a.setStandard(standardWithProtein(40));
  a.setDivisor(2);
  a.setRows({IntakeRow{"011101", "稻米", "", 200, 0, "0001"}}, {food(100, 10)});
  EXPECT_EQ(a.evaluationCount(), 0);
  // 200 g × 10 / 100 = 20 g over a divisor of 2 is 10 g, and 10 / 40 = 0.25.
  EXPECT_NEAR((double)a.evaluation().ratio[kProtein], 10 * 2 / 2.0 / 40, 1e-12);
  a.evaluation();
  a.totalCost();
  a.sources();
  EXPECT_EQ(a.evaluationCount(), 1);
  // A copy carries the evaluation with it.
  const IntakeAnalysis copy = a;
  // Reading the copy does not evaluate again, since its count stays at 1.
  copy.evaluation();
  EXPECT_EQ(copy.evaluationCount(), 1);
  // Two divisor changes in a row only mark the result stale. The next read evaluates once, which
  // makes the count 2.
  a.setDivisor(1);
  a.setDivisor(4);
  EXPECT_EQ(a.evaluationCount(), 1);
  EXPECT_NEAR((double)a.evaluation().ratio[kProtein], 10 * 2 / 4.0 / 40, 1e-12);
  EXPECT_EQ(a.evaluationCount(), 2);
}

// For protein, 0.70 or less reads as low, up to 0.80 as insufficient, up to 1.00 as normal and
// above that as ample. Energy's cut-offs differ: 0.80 low, 0.85 insufficient, 0.91 normal.
TEST(AdviceTest, ProteinAndEnergyThresholds) {
  struct Case {
    int n;
    long double v;
    const char* starts;
  };
  for (const Case& c : {Case{kProtein, 0.70L, "摄入低下"}, Case{kProtein, 0.71L, "摄入不足"},
                        Case{kProtein, 0.81L, "蛋白质摄入正常。"}, Case{kProtein, 1.00L, "蛋白质摄入正常。"},
                        Case{kProtein, 1.01L, "蛋白质摄入充裕。"}, Case{kEnergy, 0.80L, "摄入低下"},
                        Case{kEnergy, 0.85L, "摄入不足"}, Case{kEnergy, 0.91L, "摄入正常。"},
                        Case{kEnergy, 2.00L, "摄入充裕。"}, Case{kSelenium, 0.5L, "摄入低下,建议增加海味品。"}})
    EXPECT_TRUE(AdviceFor(c.n, c.v).startsWith(QString::fromUtf8(c.starts))) << c.n << " " << (double)c.v;
  // A ratio of 0 gives no advice at all.
  EXPECT_TRUE(AdviceFor(kProtein, 0).isEmpty());
  // The whole text is checked, because each nutrient's food list and its separator are fixed
  // strings.
  EXPECT_EQ(AdviceFor(kEnergy, 0.85L),
            "摄入不足,建议增加以下食物:  猪排骨肉、花生油、芝麻酱、巧克力、VC饼干、苦杏仁、牛肉干、火腿、麻花。");
  EXPECT_EQ(AdviceFor(kVitaminE, 0.5L), "摄入低下,建议增加以下食物豆油、葵花子、松子、豆腐卷、黄豆、杏仁、豆浆、江米条。");
  EXPECT_EQ(AdviceFor(kFat, 0.7L), "摄入不足,建议增加以下食物: 肥猪肉、奶油、松子、芝麻酱、火腿、葵花子、花生。");
}
