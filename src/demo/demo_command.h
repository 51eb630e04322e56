#pragma once
#include <QStringList>

#include "data/command_line.h"

// nutrition --create-demo DIR
//   Makes DIR an example data folder (see demo_kindergarten.h) for trying the program:
//   NUTRITION_DATA=DIR nutrition. Refuses a folder that already holds a database.
// 0 on success (the summary on standard output), 1 with the reason, 2 with a usage line.
int RunCreateDemoCommand(const QStringList& args);
extern const CommandSyntax kCreateDemoCommand;
