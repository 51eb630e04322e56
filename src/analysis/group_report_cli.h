#pragma once
#include <QStringList>

#include "data/command_line.h"

// nutrition --group-report FILE --pdf OUT.pdf [--operator ACCOUNT]
// Opens a saved group analysis, forms the standards and the evaluation as "打开" does
// and writes the "分析报告打印" report to OUT.pdf without a window. The operator is
// checked like the login (password from NUTRITION_OPERATOR_PASSWORD, empty when unset).
// Messages go to standard error; 0 on success.
int RunGroupReportCommand(const QStringList& args);
extern const CommandSyntax kGroupReportCommand;

// nutrition --single-report FILE --pdf OUT.pdf [--operator ACCOUNT]
// Writes the report of a saved individual analysis with the child, days and standard
// the file names ("选择的个体食谱有错" for any other file); the same checks and statuses.
int RunSingleReportCommand(const QStringList& args);
extern const CommandSyntax kSingleReportCommand;
