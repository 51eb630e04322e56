#pragma once
#include "analysis/group_file_rules.h"
#include "analysis/group_setup_rules.h"

// Twenty 3-year-olds at breakfast, lunch and the afternoon snack on five days
// (20 / 20 / 18, 11.8 equivalent a day): W = 59.
inline void FillThreeYearOldDays(HeadCountCells& cells) {
  for (int r = 18; r < 23; ++r) {
    cells[r][2] = "20";
    cells[r][4] = "20";
    cells[r][5] = "18";
  }
}

// The same as a saved file holds it: the day rows, their equivalents and the block's total row.
inline void FillThreeYearOldBlock(GroupFileSetup& s) {
  HeadCountCells cells;
  FillThreeYearOldDays(cells);
  for (int r = 18; r < 23; ++r) {
    for (int c : {2, 4, 5}) s.grid[c][r] = cells[r][c];
    s.grid[8][r] = "11.8";
  }
  s.grid[2][23] = "100";
  s.grid[4][23] = "100";
  s.grid[5][23] = "90";
  s.grid[8][23] = "59";
}
