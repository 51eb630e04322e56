#pragma once
#include <QString>

// The database's own key, set by an administrator in place of the built-in one.

// Why a new key cannot be taken, or empty text when it can: empty, shorter than eight
// characters, blanks at either end, the built-in key, or the two entries differ.
QString DatabaseKeyRefusal(const QString& key, const QString& confirmation);

// Changes the key of the program's database (frmDM) in one step: a backup archive
// (Nutrition-YYYYMMDD-HHMMSS.zip in backupFolder, under the old key) first, then every
// page rewritten under the new key, read back through a new connection, and the key kept
// in data1/settings.ini. Refused, nothing changed, while another connection holds the
// file. Any failure ends with FailWith and the old key still in force. Returns the
// backup's path.
QString ChangeDatabaseKey(const QString& newKey, const QString& confirmation, const QString& backupFolder);

// The sentence after a change: where the backup is, and what a key given in the
// environment means for the next start.
QString DatabaseKeyChangedText(const QString& backupArchive);
