#pragma once
#include <QString>
#include <stdexcept>

class Database;

// A backup that could not be written; what() names the cause (for logs and commands).
class BackupError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The destination folder of a backup: an existing folder, or one new level under an
// existing parent. False when neither works.
bool PrepareBackupFolder(const QString& folder);

// A consistent copy of the live database with SQLite's online backup API, under the
// same key. Throws BackupError.
void CopyLiveDatabase(Database& live, const QString& copy, const QString& password);

// Writes the live database as the archive's single entry "Nutrition.mdb", deflated at
// level 6. A write in progress is never half read: the file is read under the
// connection's shared lock between transactions (no writer can touch it meanwhile), or,
// inside a transaction, with a write-ahead log or beyond 1 GiB, copied with SQLite's
// online backup API first. An archive already at the path is replaced only when the new
// one is complete. Throws BackupError.
void WriteBackupArchive(Database& live, const QString& archivePath, const QString& password);

// data1/backuppath.dat: the path of the last backup archive.
QString BackupPathFile();
QString ReadLastBackupPath();  // empty when there is none
bool WriteLastBackupPath(const QString& archivePath);

enum class RestoreCheck {
  Ready,       // the database was extracted and checked
  NotOpened,   // no readable archive
  NotABackup,  // an archive, but not a backup of this system's database
  Failed,      // reading or writing failed
};

struct PreparedRestore {
  RestoreCheck status = RestoreCheck::Failed;
  QString tempPath;  // the extracted database, beside the live one (Ready only)
};

// Reads only the entry "Nutrition.mdb" (exact name) into a temporary file in the
// folder and checks that it opens with the password, passes SQLite's quick check and
// holds the system's tables. Nothing else is written; a refused file is removed.
PreparedRestore PrepareRestore(const QString& archivePath, const QString& password, const QString& folder);

// Deletes the extracted files ("~RS…", see RemoveStaleWorkCopies) that an interrupted
// restore left in the folder. Returns how many were removed.
int RemoveStaleRestoreCopies(const QString& folder);

// Keeps the database file as "<file>.before-restore" and puts the prepared file in its
// place by rename. The database's connection must be closed. False, with the database
// file untouched and the prepared file removed, on failure.
bool ReplaceDatabaseWith(const QString& preparedPath, const QString& databasePath);

// The whole restore over the program's connection (frmDM, DatabasePath, the password
// setting): prepare, close the connection, replace. Anything but Ready leaves the
// database file as it was and the connection open; Ready leaves it closed.
RestoreCheck RestoreBackupArchive(const QString& archivePath);
