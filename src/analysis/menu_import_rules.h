#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

#include "analysis/group_setup_rules.h"
#include "analysis/intake_evaluation_rules.h"
#include "menu/menu_rules.h"

// Filling the group analysis from the weekly menus: the lines of the chosen age groups
// and weekdays become one intake list, and each age group's registered children are
// proposed as the head counts of the meals it was served.

// One age group's menu on one day of the period.
struct MenuImportDay {
  int age = 0;   // 2 … 6, the grid's age block
  int day = 0;   // 0 … 4, the row in the block
  MealLists lists;
  qint64 children = 0;  // boys + girls of the age group (renshu)
};

struct MenuImport {
  // Per food (by food code, else by name), in the order first met; grams summed over
  // every day and age group; ids "0001" … in that order.
  std::vector<IntakeRow> rows;
  // The grid given, its non-total meal cells emptied; each chosen day of each age then
  // holds the children in the columns of the ticked meals that day's menu serves, "0"
  // in the other ticked meals.
  HeadCountCells cells;
  int youngest = -1;  // the ages that take part; -1 when none
  int oldest = -1;
  bool empty() const { return rows.empty(); }
};

// Only the ticked meals take part, as on the set-up page: a meal without a share eats
// from nobody's head count. Days beyond the period or ages outside 0 … 6 are skipped.
MenuImport ImportMenus(const std::vector<MenuImportDay>& days, const MealShares& meals, HeadCountCells cells);

// What the user chose: age groups "2" … "6" and weekdays "星期一" … in the menu's order;
// the n-th weekday fills the n-th day of the period.
struct MenuImportChoice {
  QStringList ageGroups;
  QStringList weekdays;
};
// Empty when the choice can be imported; else "请选择年龄段", "请选择星期" or
// "最多选五天" (the period has five days).
QString MenuImportChoiceProblem(const MenuImportChoice& choice);

// The period's first day for the chosen weekdays: when they follow one another, the
// date on or before start that falls on the first of them, so the grid's dates name
// the menus' days; otherwise start itself.
QDate ImportStartDate(const QDate& start, const QStringList& weekdays);

// "所选年龄段和星期没有食谱" — nothing to import.
QString NoMenuToImportText();
