/*
 * Pure rules for the six meal shares: naming the meals, the default group set-up and the remainder
 * of 100 left by the ticked meals. These rules keep that remainder from going one step below zero.
 */
#include "analysis/meal_rules.h"

QString MealName(int meal) {
  static const char* const names[kMealCount] = {"早餐", "早点", "午餐", "午点", "晚餐", "晚点"};
  // Out-of-range meals give an empty string.
  return meal >= 0 && meal < kMealCount ? QString::fromUtf8(names[meal]) : QString();
}

MealShares DefaultGroupMealShares() {
  MealShares s;
  s.ticked = {true, false, true, true, true, false};
  // The ticked shares sum to 90, so the default remainder is 10.
  s.percent = {20, 0, 30, 10, 30, 0};
  return s;
}

int MealRemainder(const MealShares& shares) {
  int sum = 0;
  for (int m = 0; m < kMealCount; ++m)
    if (shares.ticked[m]) sum += shares.percent[m];
  return 100 - sum;
}

int ApplyRemainderRule(MealShares& shares, int changedMeal) {
  for (;;) {
    // Example: the other ticked shares sum to 80 and this one steps 20→21. The remainder is then
    // -1, so the loop steps back to 20 and returns 0. Remainders below -1 are returned as they
    // are.
    if (changedMeal >= 0 && changedMeal < kMealCount && shares.percent[changedMeal] < 0)
      shares.percent[changedMeal] = 0;
    const int remainder = MealRemainder(shares);
    if (remainder != -1 || changedMeal < 0 || changedMeal >= kMealCount) return remainder;
    shares.percent[changedMeal] -= 1;
  }
}

int ApplyMealTicks(MealShares& shares) {
  for (int m = 0; m < kMealCount; ++m) {
    // An unticked share does not count in the remainder. Zeroing it only keeps the stored value at
    // 0.
    if (!shares.ticked[m] && shares.percent[m] != 0) {
      shares.percent[m] = 0;
      ApplyRemainderRule(shares, m);
    }
  }
  return MealRemainder(shares);
}
