#pragma once
#include <QHash>
#include <QString>
#include <array>
#include <optional>
#include <utility>
#include <vector>

// The fourteen nutrients every analysis measures, always in this order.
constexpr int kNutrientCount = 14;

enum Nutrient : int {
  kProtein = 0,
  kFat,
  kCarbohydrate,
  kEnergy,
  kCalcium,
  kIron,
  kZinc,
  kVitaminA,
  kVitaminC,
  kThiamin,
  kRiboflavin,
  kNiacin,
  kVitaminE,
  kSelenium,
};

struct NutrientInfo {
  const char* barLabel;      // label beside the bar gauge
  const char* dialogName;    // name in the evaluation dialog (some with a leading blank)
  const char* foodColumn;    // FoodNutrition column, content per 100 g
  const char* boysColumn;    // YYbz column for boys (or the single column)
  const char* girlsColumn;   // YYbz column for girls (same as boysColumn when not split)
  const char* barPanel;      // bar panel name of the group form
  int barTop;                // vertical position of the bar inside the bar field
  bool barVisible;           // the fat bar is computed but not shown
  const char* reportLetter;  // letter of the per-nutrient report objects
};

using NutrientSetTable = std::array<NutrientInfo, kNutrientCount>;
const NutrientSetTable& NutrientSet();

// Nutrient at a given bar panel name ("Panel6" ... "Panel19"), or -1.
int NutrientOfPanel(const QString& panelName);

// Fourteen daily intakes in NutrientSet order, at full precision.
using NutrientStandard = std::array<long double, kNutrientCount>;

// One YYbz row as read: column values by lower-case name. An absent row or a null
// field reads as 0.
struct StandardRow {
  bool found = false;
  QHash<QString, long double> values;
  long double value(const char* column) const;
};

// The four nutrients with separate columns for boys and girls.
bool IsSexSplit(int nutrient);

NutrientStandard StandardForSex(const StandardRow& row, const QString& sex);  // "男" or "女"
NutrientStandard StandardForBoys(const StandardRow& row);
// Boys and girls of one age mixed by number; nullopt when there are none.
std::optional<NutrientStandard> MixBySex(const StandardRow& row, long double boys, long double girls);
// Standards mixed by weight; nullopt when the weights add up to 0.
std::optional<NutrientStandard> MixByWeights(const std::vector<std::pair<long double, NutrientStandard>>& parts);
