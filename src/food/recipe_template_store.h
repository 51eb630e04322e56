#pragma once
#include <QString>

#include "data/database.h"

// The model diet of one age step (exact name), positive amounts only, with the daily
// amount in grams as foodgross_cal.
Rows ListMenuTemplate(Database& db, const QString& ageStep);
