#pragma once
#include <QString>

#include "data/database.h"

// The model diet of one age step (exact name), positive amounts only, with the daily
// amount in grams as foodgross_cal (rounded to 6 decimals: 0.0151 kg gives 15.1 g, not
// 15.100000000000001).
Rows ListMenuTemplate(Database& db, const QString& ageStep);
