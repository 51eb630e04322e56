#pragma once
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

#include "analysis/intake_evaluation_rules.h"
#include "menu/menu_rules.h"

// The dish library: a dish is a list of foods with the grams each child of an age
// (2岁 … 6岁) eats of them. A menu keeps its dishes as ingredient lines (caiming the
// dish's name, grams for the whole group), so every analysis reads them unchanged.

constexpr int kDishAgeCount = 5;  // 2岁 … 6岁
constexpr int kDishFirstAge = 2;
using DishAmounts = std::array<double, kDishAgeCount>;  // grams per child, by age 2 … 6
// Per age the persons a menu's grams are for (0: that age does not eat from it).
using DishPersons = std::array<long double, kDishAgeCount>;

// "主食", "荤菜", "素菜", "汤", "点心", "饮品", "其他".
const QStringList& DishKinds();
// "2岁" … "6岁".
QString DishAgeName(int ageIndex);
// The age index of a menu age group "2" … "6"; nullopt for "全部" and anything else.
std::optional<int> DishAgeIndexOf(const QString& ageGroup);

// More grams per child than this are asked about first.
constexpr double kMostDishGramsPerChild = 1000;
constexpr int kDishNameLength = 50;

struct DishIngredient {
  QString foodid;
  QString foodname;
  DishAmounts grams{};
  bool foodDeleted = false;  // the food is no longer in the composition table
};

// A dish eaten instead by a child allergic to the allergen.
struct DishSubstitute {
  QString allergen;
  qint64 substitute = 0;  // the other dish's id
  QString substituteName;
};

struct Dish {
  qint64 id = 0;  // 0: not saved yet
  QString name;
  QString kind;
  QString spell;
  QString notes;
  std::vector<DishIngredient> ingredients;
  std::vector<DishSubstitute> substitutes;
};

// The energy standard of an age for the ratio: the mean of boys' and girls' (nlkn, nlkv).
long double AgeEnergyOf(const StandardRow& row);
// The other ages' grams from one age's, in proportion to each age's energy standard,
// rounded to whole grams (half away from zero); the given age keeps its grams. An age
// whose energy is 0 (no standard) keeps what it had.
DishAmounts FillByEnergyRatio(const DishAmounts& amounts, int fromAge, const std::array<long double, kDishAgeCount>& energy);

// The problem of a dish before it is saved, empty when none: "菜品名称不能为空",
// "菜品“…”已存在", "请选择配料", "每人克数不能为负数".
QString DishProblem(const Dish& dish, const QStringList& otherNames);
// Whether some ingredient's grams per child go beyond kMostDishGramsPerChild (asked first).
bool DishHasLargeAmount(const Dish& dish);
// A free name for a copy: "番茄炒蛋（复制）", "番茄炒蛋（复制2）", … within kDishNameLength.
QString CopyNameOf(const QString& name, const QStringList& taken);

// Search as the library filters per keystroke: the text in the name or at the start of
// the spell code (no case), and the kind when one is chosen.
bool DishMatches(const Dish& dish, const QString& text, const QString& kind);

// What one child of an age eats with a dish, unrounded.
struct DishFigures {
  long double energy = 0, protein = 0, fat = 0, carbohydrate = 0, calcium = 0, iron = 0;
  std::optional<long double> cost;  // yuan; nullopt while an ingredient has no price
  int unpriced = 0;
};
// compositions[i] and prices[i] (yuan per 公斤 bought) belong to ingredient i.
DishFigures FiguresPerChild(const Dish& dish, int ageIndex, const std::vector<FoodComposition>& compositions,
                            const std::vector<std::optional<double>>& prices);
// "能量 123.4 千卡　蛋白质 …　每人成本 0.85 元" for the chosen age.
QString DishFiguresText(const DishFigures& f);

// The persons a menu's grams are for, per age: one age group its equivalents (boys' +
// girls', as the analysis divides by); "全部" each age's registered children.
DishPersons MenuDishWeights(const QString& ageGroup, long double boyEquivalent, long double girlEquivalent,
                           const std::array<long double, kDishAgeCount>& registered);
// The grams of one ingredient for a menu: Σ grams per child × persons, unrounded.
double MenuGramsOf(const DishIngredient& ingredient, const DishPersons& weights);
// The lines a dish puts into a meal, one per ingredient (caiming the dish's name).
std::vector<MenuLine> DishMenuLines(const Dish& dish, const DishPersons& weights);

// The lines of a day a recount changes: a line is made from a dish when its caiming
// names a library dish and its food is one of that dish's; the others stay as typed.
struct RecountedLine {
  int meal = 0;
  MenuLine line;  // with the new grams
};
std::vector<RecountedLine> RecountDishLines(const MealLists& lists, const std::vector<Dish>& library,
                                            const DishPersons& weights);

// A dish from the lines of one caiming of a meal: grams ÷ persons, to 0.1 g, for one age
// (the same food twice is added up). Empty ingredients when no line has that name.
Dish DishFromMenuLines(const std::vector<MenuLine>& lines, const QString& caiming, int ageIndex, long double persons);

// A library dish with one age's amounts taken from a dish made from a menu: its foods
// get the menu's grams for that age (0 where the menu has none), new foods are added.
Dish MergeAgeAmounts(const Dish& saved, const Dish& fromMenu, int ageIndex);

// The allergy line with substitutes: "王小明（鸡蛋）— 番茄炒蛋 → 番茄炒西葫芦";
// "王小明（鸡蛋）— 番茄炒蛋 无替代" when the dish names none for the allergen.
QString SubstituteLineText(const QString& child, const QString& allergen, const QString& dish,
                           const QString& substitute);
// The substitute of a dish for an allergen, or empty.
QString SubstituteOf(const Dish& dish, const QString& allergen);
