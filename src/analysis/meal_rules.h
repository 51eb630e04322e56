#pragma once
#include <QString>
#include <array>

// The six meals of a day, in this order, each with a tick and a share in percent.
constexpr int kMealCount = 6;
enum Meal : int { kBreakfast = 0, kMorningSnack, kLunch, kAfternoonSnack, kDinner, kEveningSnack };

// "早餐", "早点", "午餐", "午点", "晚餐", "晚点".
QString MealName(int meal);

struct MealShares {
  std::array<bool, kMealCount> ticked{};
  std::array<int, kMealCount> percent{};
};

// Breakfast 20, lunch 30, afternoon snack 10, dinner 30 ticked; both snacks unticked.
MealShares DefaultGroupMealShares();

// 100 minus the shares of the ticked meals.
int MealRemainder(const MealShares& shares);

// Remainder rule after a change of one meal's share: a share below 0 becomes 0; a
// remainder of -1 (one step past 100) takes that step back. Returns the remainder.
int ApplyRemainderRule(MealShares& shares, int changedMeal);

// Meal update after a tick changed: an unticked meal's share becomes 0 (through the
// remainder rule). Returns the remainder.
int ApplyMealTicks(MealShares& shares);
