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
