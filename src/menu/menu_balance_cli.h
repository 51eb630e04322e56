#pragma once
#include <QStringList>

#include "data/command_line.h"

// nutrition --balance-menu WEEKDAY AGEGROUP [--week] [--apply] [--operator ACCOUNT]
// The proposal of "智能调整" for a weekday's menu (with --week, the whole week's average)
// as a table: each line's grams before and after, the norm check before and after, the
// cost, and each limit these foods cannot reach. --apply writes the new grams.
// 0 on success; 1 with the sentence on standard error (no lines); 2 with a usage line.
int RunBalanceMenuCommand(const QStringList& args);
extern const CommandSyntax kBalanceMenuCommand;
