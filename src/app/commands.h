#pragma once
#include <QStringList>

#include "data/command_line.h"

// Every command without a window: its syntax (word and usage line) and its runner.
struct CommandEntry {
  const CommandSyntax* syntax;
  int (*run)(const QStringList& args);
};
const QList<CommandEntry>& Commands();

// The command the arguments ask for, or nullptr for the ordinary start with windows.
const CommandEntry* CommandOf(int argc, char** argv);

// "nutrition --help": every command's usage line on standard output.
bool AsksForHelp(int argc, char** argv);
int PrintCommandHelp();
