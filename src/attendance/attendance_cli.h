#pragma once
#include <QStringList>

#include "data/command_line.h"

// nutrition --attendance YYYY-MM [--class CLASS] --pdf OUT.pdf [--xlsx OUT.xlsx] [--operator ACCOUNT]
// The monthly attendance sheet of one class or of every class, as "出勤月报" prints it.
int RunAttendanceCommand(const QStringList& args);
extern const CommandSyntax kAttendanceCommand;
