#pragma once
#include <QString>
#include <vector>

#include "analysis/intake_evaluation_rules.h"
#include "analysis/nutrient_rules.h"
#include "data/database.h"

// The YYbz row of an age ("select * from YYbz where nl=?"); not found reads as 0.
// DbError on a failure.
StandardRow ReadStandardRow(Database& db, int age);

// Composition of one food from FoodNutrition; found is false when it is not there.
FoodComposition CompositionFromRow(const Row& row);
// The compositions of a list, one per row (each food read once).
// One food's composition; all 0 (found false) when it is no longer in the table.
FoodComposition ReadComposition(Database& db, const QString& foodid);
std::vector<FoodComposition> ReadCompositions(Database& db, const std::vector<IntakeRow>& rows);
