/*
 * Tests the pure rules behind the group head-count setup: meal percentage shares and the remainder
 * rule, the default period and grid labels, age-range and row or column visibility, the grid
 * recompute in its four entry modes, per-age weights read from the total rows, and the weighted
 * group standard. Inputs come from DefaultGroupMealShares or DefaultGroupSetup and are edited by
 * row and column index. Rows 18 to 22 are the age-3 days with row 23 their total, and rows 24 to
 * 29 are the age-4 block. Columns 2 to 7 hold the meals and column 8 the equivalent count.
 */
#include <gtest/gtest.h>

#include "analysis/group_setup_rules.h"

TEST(MealRulesTest, RemainderAtDefaultsAndAfterRaisingLunch) {
  MealShares s = DefaultGroupMealShares();
  // The default shares leave 10 of 100 points unassigned.
  EXPECT_EQ(MealRemainder(s), 10);
  // Raising lunch from its default 30 to 40 takes up exactly those 10 points.
  s.percent[kLunch] = 40;
  EXPECT_EQ(ApplyRemainderRule(s, kLunch), 0);
  s.percent[kLunch] = 41;  // one step past 100 is taken back
  EXPECT_EQ(ApplyRemainderRule(s, kLunch), 0);
  EXPECT_EQ(s.percent[kLunch], 40);
  // A negative share is raised to 0 rather than kept.
  s.percent[kBreakfast] = -1;
  ApplyRemainderRule(s, kBreakfast);
  EXPECT_EQ(s.percent[kBreakfast], 0);
}

TEST(MealRulesTest, UntickingDinnerFreesItsShare) {
  MealShares s = DefaultGroupMealShares();
  s.ticked[kDinner] = false;
  // Unticking zeroes dinner's 30 points, so the returned remainder grows from 10 to 40.
  EXPECT_EQ(ApplyMealTicks(s), 40);
  EXPECT_EQ(s.percent[kDinner], 0);
  EXPECT_EQ(MealName(kAfternoonSnack), "午点");
}

TEST(GroupSetupTest, DefaultsAndLabels) {
  const GroupSetup s = DefaultGroupSetup(QDate(2024, 3, 10));
  // Dated 10 March, the default period is the five days from 5 to 9 March, ending the day before.
  EXPECT_EQ(s.start, QDate(2024, 3, 5));
  EXPECT_EQ(s.end(), QDate(2024, 3, 9));
  EXPECT_EQ(s.remainderText, "10");
  // Each day row carries its date in the date column, and the row after the last day is the total
  // row.
  EXPECT_EQ(s.cells[18][kDateColumn], "2024-03-05");
  EXPECT_EQ(s.cells[22][kDateColumn], "2024-03-09");
  EXPECT_TRUE(s.cells[23][kDateColumn].contains("合  计"));
  // The age label sits on both the day rows and the total row of a block.
  EXPECT_TRUE(s.cells[18][kAgeColumn].contains("3岁"));
  EXPECT_TRUE(s.cells[23][kAgeColumn].contains("3岁"));
  QStringList titles;
  // The titles come in the column index order used throughout these tests, with 折合 last at column
  // 8.
  for (int c = 0; c < kGridColumns; ++c) titles << GridColumnTitle(c);
  EXPECT_EQ(titles, QStringList({"年       龄", "日       期", "早       餐", "早       点", "午       餐",
                                 "午       点", "晚       餐", "晚       点", "折       合"}));
}

TEST(GroupSetupTest, AgeRangeAndVisibility) {
  int young = 5, old = 4;
  // Raising the youngest age above the oldest drags the oldest up with it: 5 and 4 become 5 and 5.
  ApplyAgeRange(young, old, AgeBound::Youngest);
  EXPECT_EQ(old, 5);
  young = 3, old = 2;
  // Lowering the oldest below the youngest drags the youngest down: 3 and 2 become 2 and 2.
  ApplyAgeRange(young, old, AgeBound::Oldest);
  EXPECT_EQ(young, 2);
  // Row 12 is an age-2 day row and shows only while the per-day flag is set. Age 1's total row
  // stays hidden outside 2 to 6, while age 2's total row shows even without the flag.
  EXPECT_FALSE(GridRowVisible(TotalRowOf(1), 2, 6, true));
  EXPECT_TRUE(GridRowVisible(12, 2, 6, true));
  EXPECT_FALSE(GridRowVisible(12, 2, 6, false));
  EXPECT_TRUE(GridRowVisible(TotalRowOf(2), 2, 6, false));
  MealShares m = DefaultGroupMealShares();
  // For columns the flag is per-meal entry: meal column 2 shows only with it and column 8 shows
  // without it. An unticked meal's column hides even with the flag.
  EXPECT_FALSE(GridColumnVisible(3, m, true));   // morning snack unticked
  EXPECT_TRUE(GridColumnVisible(2, m, true));
  EXPECT_FALSE(GridColumnVisible(2, m, false));
  EXPECT_TRUE(GridColumnVisible(8, m, false));
}

namespace {
// Fills the five age-3 day rows with 20 breakfasts, 20 lunches and 18 afternoon snacks, leaving
// every other cell at its default.
HeadCountCells threeYearBlock() {
  HeadCountCells c = DefaultGroupSetup(QDate(2024, 3, 10)).cells;
  for (int d = 0; d < 5; ++d) {
    c[18 + d][2] = "20";
    c[18 + d][4] = "20";
    c[18 + d][5] = "18";
  }
  return c;
}
}  // namespace

TEST(GroupSetupTest, RecomputeBothModesGivesRowAndBlockTotals) {
  HeadCountCells c = threeYearBlock();
  // With both flags, the day rows get their equivalents and each total row gets its column sums.
  ASSERT_TRUE(RecomputeGrid(c, DefaultGroupMealShares(), true, true).ok);
  // At the default shares of breakfast 20, lunch 30 and afternoon snack 10, (20×20 + 20×30 +
  // 18×10) / 100 gives 11.8.
  EXPECT_EQ(c[18][8], "11.8");
  // The columns are summed over five days, so the equivalent is 5 × 11.8 = 59, and meals with no
  // counts sum to "0".
  const QStringList expected{"100", "0", "100", "90", "0", "0", "59"};
  for (int col = 2; col <= 8; ++col) EXPECT_EQ(c[23][col], expected[col - 2]) << col;
  // A block with no counts still gets a total of "0".
  EXPECT_EQ(c[TotalRowOf(2)][8], "0");

  // Weights come from column 8 of each total row for ages 2 to 6, and here only age 3 is non-zero.
  const AgeWeights w = WeightsOfAges(c, 2, 6, true);
  ASSERT_TRUE(w.ok);
  EXPECT_DOUBLE_EQ((double)w.of(3), 59);
  EXPECT_DOUBLE_EQ((double)w.total(), 59);
  EXPECT_FALSE(w.weight[1].has_value());  // out of range
  EXPECT_TRUE(w.weight[2].has_value());   // visible, "0"
}

TEST(GroupSetupTest, RecomputeOtherModes) {
  // Per-day only: the day rows' equivalent counts are summed.
  HeadCountCells c = DefaultGroupSetup(QDate(2024, 3, 10)).cells;
  c[24][8] = "10.5";
  c[25][8] = "9";
  ASSERT_TRUE(RecomputeGrid(c, DefaultGroupMealShares(), true, false).ok);
  // Row 29 is the age-4 total: 10.5 + 9.
  EXPECT_EQ(c[29][8], "19.5");
  // Per-meal only: the totals are typed straight into the total row.
  c = DefaultGroupSetup(QDate(2024, 3, 10)).cells;
  c[29][2] = "100";
  c[29][4] = "100";
  ASSERT_TRUE(RecomputeGrid(c, DefaultGroupMealShares(), false, true).ok);
  // 100 breakfasts and 100 lunches give (100×20 + 100×30) / 100 = 50, and the day rows are left
  // untouched.
  EXPECT_EQ(c[29][8], "50");
  EXPECT_TRUE(c[24][8].isEmpty());
  // Neither: nothing changes.
  c = DefaultGroupSetup(QDate(2024, 3, 10)).cells;
  c[29][8] = "33";
  c[24][2] = "x";
  // With neither flag, even the unreadable "x" is left unread, and the weights take the hand-typed
  // 33.
  const HeadCountCells before = c;
  ASSERT_TRUE(RecomputeGrid(c, DefaultGroupMealShares(), false, false).ok);
  EXPECT_EQ(c, before);
  EXPECT_DOUBLE_EQ((double)WeightsOfAges(c, 2, 6, false).of(4), 33);
}

TEST(GroupSetupTest, NonWholeNumbersAreRefused) {
  // Each of these in the lunch cell of the second age-3 day makes the recompute fail at that row
  // without rewriting the cell.
  for (const char* bad : {"2.5", "abc", "1e2", "二十", "-20"}) {
    HeadCountCells c = threeYearBlock();
    c[19][4] = bad;
    const GridRecomputeResult r = RecomputeGrid(c, DefaultGroupMealShares(), true, true);
    EXPECT_FALSE(r.ok) << bad;
    EXPECT_EQ(r.badRow, 19);
    EXPECT_EQ(c[19][4], bad);  // the cell keeps what was typed
  }
  // Equivalent counts typed by hand: "inf", "nan" and negative counts are no counts.
  for (const char* bad : {"abc", "inf", "nan", "-30"}) {
    HeadCountCells c = DefaultGroupSetup(QDate(2024, 3, 10)).cells;
    c[TotalRowOf(3)][8] = bad;
    // A bad total-row equivalent makes WeightsOfAges fail as a whole.
    EXPECT_FALSE(WeightsOfAges(c, 2, 6, true).ok) << bad;
    c = DefaultGroupSetup(QDate(2024, 3, 10)).cells;
    c[19][8] = bad;  // per-day entry only: day rows are summed
    const GridRecomputeResult r = RecomputeGrid(c, DefaultGroupMealShares(), true, false);
    EXPECT_FALSE(r.ok) << bad;
    EXPECT_EQ(r.badRow, 19) << bad;
  }
}

TEST(GroupSetupTest, ImplausibleHeadCountsAreRefused) {
  // Tiny equivalents (a long double's 4.9e-324 is 0 or infinite as a double) and huge
  // counts would print "inf" or numbers hundreds of digits long.
  for (const char* bad : {"4.9e-324", "1e-300", "0.001", "100001", "1e300"}) {
    HeadCountCells c = DefaultGroupSetup(QDate(2024, 3, 10)).cells;
    c[TotalRowOf(3)][8] = bad;
    const AgeWeights w = WeightsOfAges(c, 2, 6, false);
    EXPECT_FALSE(w.ok) << bad;
    // Out-of-range values carry their own flag, apart from unreadable ones, both when read as
    // weights and when summed from a day row.
    EXPECT_TRUE(w.outOfRange) << bad;
    c = DefaultGroupSetup(QDate(2024, 3, 10)).cells;
    c[19][8] = bad;
    const GridRecomputeResult r = RecomputeGrid(c, DefaultGroupMealShares(), true, false);
    EXPECT_FALSE(r.ok) << bad;
    EXPECT_TRUE(r.outOfRange) << bad;
  }
  HeadCountCells c = threeYearBlock();
  // A meal count past 100000 is out of range as well.
  c[19][4] = "100001";
  GridRecomputeResult r = RecomputeGrid(c, DefaultGroupMealShares(), true, true);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.outOfRange);
  // Five days of 30000 pass one by one but not as the block's total.
  c = DefaultGroupSetup(QDate(2024, 3, 10)).cells;
  for (int d = 0; d < 5; ++d) c[18 + d][8] = "30000";
  r = RecomputeGrid(c, DefaultGroupMealShares(), true, false);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.outOfRange);
  // The failure is reported at the total row, since each day on its own passed.
  EXPECT_EQ(r.badRow, TotalRowOf(3));
  // The limits themselves are counts; text stays a plain input error.
  for (const char* good : {"0", "0.01", "100000", "59.5"}) {
    HeadCountCells g = DefaultGroupSetup(QDate(2024, 3, 10)).cells;
    g[TotalRowOf(3)][8] = good;
    EXPECT_TRUE(WeightsOfAges(g, 2, 6, false).ok) << good;
  }
  c = DefaultGroupSetup(QDate(2024, 3, 10)).cells;
  c[TotalRowOf(3)][8] = "abc";
  EXPECT_FALSE(WeightsOfAges(c, 2, 6, false).outOfRange);
}

TEST(GroupSetupTest, EmptyEquivalentOrHiddenRowsTakeNoPart) {
  HeadCountCells c = DefaultGroupSetup(QDate(2024, 3, 10)).cells;
  c[TotalRowOf(1)][8] = "40";  // typed while age 1 was in range
  c[TotalRowOf(4)][8] = "30";
  // Age 1 lies outside 2 to 6 and age 3's equivalent is empty, so only age 4's 30 counts.
  const AgeWeights w = WeightsOfAges(c, 2, 6, true);
  EXPECT_FALSE(w.weight[1].has_value());
  EXPECT_FALSE(w.weight[3].has_value());
  EXPECT_DOUBLE_EQ((double)w.total(), 30);

  std::array<NutrientStandard, kAges> standards{};
  standards[4].fill(7);
  standards[1].fill(1000);
  // Weighted by equivalents, only age 4's standard of 7 takes part, and age 1's 1000 is ignored.
  const NutrientStandard g = GroupStandard(w, standards);
  EXPECT_EQ(g[kEnergy], 7);
  // With no weights at all, the group standard comes out as 0.
  EXPECT_EQ(GroupStandard(AgeWeights{}, standards)[kEnergy], 0);
}

TEST(GroupSetupTest, ZeroCellsAreEmptied) {
  HeadCountCells c{};
  c[5][2] = "0";
  c[5][8] = "0.5";
  // A cell of exactly "0" is blanked, while a non-zero fraction is kept.
  EmptyZeroCells(c);
  EXPECT_TRUE(c[5][2].isEmpty());
  EXPECT_EQ(c[5][8], "0.5");
}
