#pragma once
#include <QStringList>

#include "data/command_line.h"

// nutrition --menu-report WEEKDAY AGEGROUP --pdf OUT.pdf [--operator ACCOUNT]
// The "分析参考报告" of one weekday's menu for an age group without a window: every meal
// that has lines is ticked, with the window's default shares; the persons and the
// standard are formed as "动态分析" forms them from the saved head counts.
// 0 on success; 1 with the window's sentence on standard error; 2 with a usage line.
int RunMenuReportCommand(const QStringList& args);
extern const CommandSyntax kMenuReportCommand;
