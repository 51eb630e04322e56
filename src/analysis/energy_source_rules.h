#pragma once
#include <QString>
#include <QStringList>
#include <vector>

#include "analysis/intake_evaluation_rules.h"

// Energy group of a food by the first two characters of its foodid:
// 0 cereals, 1 tubers, 2 legumes, 3 other plant foods, 4 animal foods,
// 5 pure-energy foods, -1 none.
int EnergyGroupOf(const QString& foodid);
// Protein from animal foods and legumes counts as high-quality.
bool IsHighQualityProtein(const QString& foodid);

// Energy by food group (shares 0..1), stored as gu, shu, dou, tizhi, dongwu, reneng.
struct EnergyByFood {
  double cereals = 0, tubers = 0, legumes = 0, otherPlants = 0, animal = 0, pureEnergy = 0;
  bool defined() const { return cereals + tubers + legumes + otherPlants + animal + pureEnergy > 0; }
};
// Percentages of energy from protein, fat and carbohydrate (the remainder); stored as dbz, zf, tsh.
struct EnergyByNutrient {
  double protein = 0, fat = 0, carbohydrate = 0;
  bool defined() const { return protein != 0 || fat != 0 || carbohydrate != 0; }
};
// Shares of protein from high-quality and other sources; stored as you, fei.
struct ProteinSources {
  double highQuality = 0, other = 0;
  bool defined() const { return highQuality + other > 0; }
};

struct SourceDistributions {
  EnergyByFood energy;
  EnergyByNutrient nutrients;
  ProteinSources protein;
};

// Rounding to two decimals, as the values are stored.
double RoundTo2(long double v);

// The three distributions of a food list, each value rounded to two decimals.
// A total of 0 (no energy, or no protein) leaves that distribution all 0.
SourceDistributions ComputeSources(const std::vector<IntakeRow>& rows, const std::vector<FoodComposition>& compositions);

// The verdict lines of each distribution; {"—"} when it is all 0.
QStringList EnergyByFoodVerdict(const EnergyByFood& e);
QStringList EnergyByNutrientVerdict(const EnergyByNutrient& e);
QStringList ProteinSourceVerdict(const ProteinSources& p);
