#pragma once
#include <QStringList>

#include "data/command_line.h"

// nutrition --accounts YYYY-MM --pdf OUT.pdf [--xlsx OUT.xlsx] [--operator ACCOUNT]
// The month's statement "伙食费收支公示" without a window: the window's accounts.
int RunAccountsCommand(const QStringList& args);
extern const CommandSyntax kAccountsCommand;
