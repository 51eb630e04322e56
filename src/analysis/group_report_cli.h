#pragma once
#include <QStringList>

// nutrition --group-report FILE --pdf OUT.pdf [--operator ACCOUNT]
// Opens a saved group analysis, forms the standards and the evaluation as "打开" does
// and writes the "分析报告打印" report to OUT.pdf without a window. The operator is
// checked like the login (password from NUTRITION_OPERATOR_PASSWORD, empty when unset).
// Messages go to standard error; 0 on success.
int RunGroupReportCommand(const QStringList& args);

// The report commands share one parser, operator check and exit statuses:
// --group-report as above, or --single-report FILE --pdf OUT.pdf for a saved individual
// analysis (its child, days and the child's standard; "选择的个体食谱有错" for any
// other file).
int RunReportCommand(const QStringList& args);
bool IsReportCommand(int argc, char** argv);

// True when the command line asks for the report; main() then runs without a display
// (QT_QPA_PLATFORM=offscreen unless set) and without the single-instance check.
bool IsGroupReportCommand(int argc, char** argv);
