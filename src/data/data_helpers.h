#pragma once
#include <QString>

#include "data/database.h"

// Next free number of a text key column, zero-padded to width ("001", "1000").
// A maximum that is not a whole number throws (it reaches the error box).
QString NextNumber(const QString& column, const QString& table, int width);
QString NextNumber(Database& db, const QString& column, const QString& table, int width);
// The numbering rule on its own: the trimmed maximum, or empty.
QString NextNumberAfter(const QString& maximum, int width);
