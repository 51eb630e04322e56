#pragma once
#include <QStringList>

#include "data/command_line.h"

// nutrition --menu-sheet AGEGROUP --pdf OUT.pdf [--png OUT.png] [--week YYYY-MM-DD] [--operator ACCOUNT]
// The parents' "每周食谱公示" of an age group without a window, for the week holding
// the given date (default: this week, from Saturday on the next one).
int RunMenuSheetCommand(const QStringList& args);
extern const CommandSyntax kMenuSheetCommand;
