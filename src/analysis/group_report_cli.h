#pragma once
#include <QStringList>

// The report commands, with one parser, one operator check and one set of exit statuses:
//   nutrition --group-report FILE --pdf OUT.pdf [--operator ACCOUNT]
//     opens a saved group analysis, forms the standards and the evaluation as "打开"
//     does and writes the "分析报告打印" report;
//   nutrition --single-report FILE --pdf OUT.pdf [--operator ACCOUNT]
//     writes the report of a saved individual analysis with the child, days and
//     standard the file names ("选择的个体食谱有错" for any other file).
// The operator is checked like the login (password from NUTRITION_OPERATOR_PASSWORD,
// empty when unset). Messages go to standard error; 0 on success, 1 on a refusal,
// 2 with the usage line.
int RunReportCommand(const QStringList& args);

// True when the command line asks for a report; main() then runs without a display
// (QT_QPA_PLATFORM=offscreen unless set) and without the single-instance check.
bool IsReportCommand(int argc, char** argv);
