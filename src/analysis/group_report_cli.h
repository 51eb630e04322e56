#pragma once
#include <QStringList>

// nutrition --group-report FILE --pdf OUT.pdf [--operator ACCOUNT]
// Opens a saved group analysis, forms the standards and the evaluation as "打开" does
// and writes the "分析报告打印" report to OUT.pdf without a window. The operator is
// checked like the login (password from NUTRITION_OPERATOR_PASSWORD, empty when unset).
// Messages go to standard error; 0 on success.
int RunGroupReportCommand(const QStringList& args);

// True when the command line asks for the report; main() then runs without a display
// (QT_QPA_PLATFORM=offscreen unless set) and without the single-instance check.
bool IsGroupReportCommand(int argc, char** argv);
