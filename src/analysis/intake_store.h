#pragma once
#include <QString>
#include <QStringList>
#include <vector>

#include "analysis/intake_analysis.h"
#include "data/database.h"

// The working table `food`: the intake list of the analysis windows. Every function
// throws DbError on a failure.
std::vector<IntakeRow> ReadIntakeRows(Database& db);    // "select * from food", in list order
void ClearIntakeRows(Database& db);                      // empties the list
// Appends a row with the next row key (NextNumber over id, width 4); returns the key.
QString AppendIntakeRow(Database& db, const IntakeRow& row);
// Appends a row keeping its key (opening a saved file).
void InsertIntakeRow(Database& db, const IntakeRow& row);
void UpdateIntakeRow(Database& db, const QString& id, const IntakeRow& row);  // keeps id
void DeleteIntakeRow(Database& db, const QString& id);

// The list as the grid shows it (raw rows, in list order), and one row's values.
Rows ReadIntakeList(Database& db);
IntakeRow IntakeRowFrom(const Row& r);

// Gives the analysis these rows with their foods' compositions from FoodNutrition.
void LoadIntakeRows(Database& db, IntakeAnalysis& analysis, std::vector<IntakeRow> rows);
// Gives the analysis the working list `food` with its compositions.
void LoadWorkingList(Database& db, IntakeAnalysis& analysis);
