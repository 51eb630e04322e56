#pragma once
#include <QStringList>

#include "data/command_line.h"

// nutrition --statistics FROM TO [--class CLASS] --pdf OUT.pdf [--operator ACCOUNT]
// Writes "体格检查统计分析表" of the period (dates YYYY-MM-DD, both included) for a class
// (a class category, a grade "托班" … "大班" or "全部"; the whole kindergarten when not
// given) as a PDF without a window. 0 on success, 1 with the reason on standard error,
// 2 with the usage line.
int RunStatisticsCommand(const QStringList& args);
extern const CommandSyntax kStatisticsCommand;
