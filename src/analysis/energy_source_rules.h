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

// Energy by food group (shares 0..1): gu, shu, dou, tizhi, dongwu, reneng.
struct EnergyByFood {
  double gu = 0, shu = 0, dou = 0, tizhi = 0, dongwu = 0, reneng = 0;
  bool defined() const { return gu + shu + dou + tizhi + dongwu + reneng > 0; }
};
// Percentages of energy from protein, fat and carbohydrate (the remainder).
struct EnergyByNutrient {
  double dbz = 0, zf = 0, tsh = 0;
  bool defined() const { return dbz != 0 || zf != 0 || tsh != 0; }
};
// Shares of protein from high-quality and other sources.
struct ProteinSources {
  double you = 0, fei = 0;
  bool defined() const { return you + fei > 0; }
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
