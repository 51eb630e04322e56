#pragma once
#include <optional>
#include <vector>

#include "analysis/diet_norm_rules.h"
#include "data/database.h"

// Makes `DietNorm` when an older database lacks it and fills it with the delivered
// limits when it is empty. DbError on a failure.
void EnsureDietNormTable(Database& db);

// The limits in table order (xh), the table made first when missing.
std::vector<DietNormLimit> ReadDietNorms(Database& db);

// Writes the lower and upper limits of every item (by `xm`) in one transaction.
void WriteDietNorms(Database& db, const std::vector<DietNormLimit>& limits);
// Puts the delivered limits back in place of the table's rows (one transaction).
void RestoreDeliveredDietNorms(Database& db);

// The check of an analysis against the database's limits.
std::vector<DietNormRow> DietNormsOf(Database& db, const IntakeAnalysis& analysis,
                                     const std::optional<MealGroupShares>& meals = std::nullopt);
