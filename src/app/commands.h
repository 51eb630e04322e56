#pragma once
#include <QStringList>

#include "data/command_line.h"

// Every command without a window: its syntax (word and usage line), its runner and one
// sentence saying what it does (shown by --help and in the manual page).
struct CommandEntry {
  const CommandSyntax* syntax;
  int (*run)(const QStringList& args);
  QString summary;
};
const QList<CommandEntry>& Commands();

// The command the arguments ask for, or nullptr for the ordinary start with windows.
const CommandEntry* CommandOf(int argc, char** argv);

// "nutrition --help": every command's usage line and summary on standard output.
bool AsksForHelp(int argc, char** argv);
int PrintCommandHelp();

// The manual page nutrition.1 (roff, Chinese), made at build time from the same table as
// --help so the two cannot drift.
QString CommandManualPage();
