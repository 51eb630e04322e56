#pragma once
#include <QStringList>

#include "data/command_line.h"

// nutrition --backup DIR
//   Writes the backup archive of the window into DIR under a name with the date and
//   time (a daily scheduled run keeps a history) and prints its path.
// nutrition --restore ARCHIVE [--operator ACCOUNT]
//   The window's safe restore, for an enabled administrator (password from
//   NUTRITION_OPERATOR_PASSWORD), refused while a copy of the program is running.
// nutrition --rekey DIR [--operator ACCOUNT]
//   The window's "数据库密码" for an enabled administrator: a backup into DIR, then the
//   database under the key in NUTRITION_NEW_DB_PASSWORD; refused while a copy of the
//   program is running.
// 0 on success, 1 with the window's sentence on standard error, 2 with a usage line.
int RunBackupCommand(const QStringList& args);
int RunRestoreCommand(const QStringList& args);
extern const CommandSyntax kBackupCommand;
extern const CommandSyntax kRestoreCommand;
int RunRekeyCommand(const QStringList& args);
extern const CommandSyntax kRekeyCommand;
