#pragma once
#include <QStringList>

#include "data/command_line.h"

// nutrition --rerate [--operator ACCOUNT]
// Re-rates every stored examination (age code, rating words, z-scores) in one
// transaction without a window and prints how many it rated. The operator is checked
// like the login (password from NUTRITION_OPERATOR_PASSWORD). 0 on success, 1 with the
// login's sentence on standard error, 2 with the usage line.
int RunRerateCommand(const QStringList& args);
extern const CommandSyntax kRerateCommand;
