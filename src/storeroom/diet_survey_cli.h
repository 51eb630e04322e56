#pragma once
#include <QStringList>

#include "data/command_line.h"

// nutrition --survey FROM TO --pdf OUT.pdf [--operator ACCOUNT]
// The dietary survey by the bookkeeping method of the days FROM to TO without a window:
// the group analysis report of the food issued for the meals and the child-days fed.
int RunSurveyCommand(const QStringList& args);
extern const CommandSyntax kSurveyCommand;
