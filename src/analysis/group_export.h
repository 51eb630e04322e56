#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <vector>

#include "analysis/intake_evaluation_rules.h"
#include "data/database.h"
#include "export/excel_object.h"

// The group analysis as one spreadsheet: the equivalent head count, the intake list
// (the group's grams over the period and their cost), then each nutrient's intake per
// child and day against the standard. Values unrounded; the fields' formats round them.
QList<DatasetField> GroupExportFields();
Rows GroupExportRows(long double W, const std::vector<IntakeRow>& rows, const IntakeEvaluation& evaluation);
// "儿童群体营养分析 2025-03-10至2025-03-14"
QString GroupExportTitle(const QDate& start, const QDate& end);
