#pragma once
#include "analysis/energy_source_rules.h"
#include "data/database.h"

// The one-row result tables foodre, fooddbz and foodyou. DbError on a failure.
void ClearSourceTables(Database& db);
void WriteSourceTables(Database& db, const SourceDistributions& d);  // values rounded to 0.01
EnergyByFood ReadEnergyByFood(Database& db);
EnergyByNutrient ReadEnergyByNutrient(Database& db);
ProteinSources ReadProteinSources(Database& db);
