#pragma once
#include "analysis/group_file_rules.h"

// Twenty 3-year-olds at breakfast, lunch and the afternoon snack on five days
// (20 / 20 / 18, 11.8 equivalent a day) and the block's total row: W = 59.
inline void FillThreeYearOldBlock(GroupFileSetup& s) {
  for (int r = 18; r < 23; ++r) {
    s.grid[2][r] = "20";
    s.grid[4][r] = "20";
    s.grid[5][r] = "18";
    s.grid[8][r] = "11.8";
  }
  s.grid[2][23] = "100";
  s.grid[4][23] = "100";
  s.grid[5][23] = "90";
  s.grid[8][23] = "59";
}
