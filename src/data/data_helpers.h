#pragma once
#include <QString>

#include "data/database.h"

// The foodid last found by LookupFoodByName; empty at start.
extern QString FoundFoodId;

// Next free number of a text key column, zero-padded to width ("001", "1000").
// A maximum that is not a whole number throws (it reaches the error box).
QString NextNumber(const QString& column, const QString& table, int width);
QString NextNumber(Database& db, const QString& column, const QString& table, int width);
// The numbering rule on its own: the trimmed maximum, or empty.
QString NextNumberAfter(const QString& maximum, int width);

// Children whose 编号 and 班级类别 match the two LIKE patterns; the rows are kept
// in frmDM->SearchResult. "数据库连接出错,请检查网络" on a database failure.
bool FindChildren(const QString& numberPattern, const QString& classPattern);

// Exact name lookup; on success FoundFoodId takes the row's foodid.
bool LookupFoodByName(const QString& name);

// True when the food's carotene is greater than 850.
bool IsRichInCarotene(const QString& foodId);
