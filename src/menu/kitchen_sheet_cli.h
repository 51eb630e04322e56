#pragma once
#include <QStringList>

#include "data/command_line.h"

// nutrition --kitchen-sheet DATE --pdf OUT.pdf [--xlsx OUT.xlsx] [--operator ACCOUNT]
// The kitchen's "厨房备餐单" of a day without a window: the window's sheet.
int RunKitchenSheetCommand(const QStringList& args);
extern const CommandSyntax kKitchenSheetCommand;
