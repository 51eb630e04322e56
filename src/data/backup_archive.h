#pragma once
#include <QDateTime>
#include <QString>
#include <stdexcept>

class Database;

// A backup that could not be written; what() names the cause (for logs and commands).
class BackupError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A backup refused before anything was written (an archive path in the data folder, a
// damaged database); sentence() is what the user reads.
class BackupRefused : public BackupError {
 public:
  explicit BackupRefused(const QString& sentence) : BackupError(sentence.toStdString()), sentence_(sentence) {}
  QString sentence() const { return sentence_; }

 private:
  QString sentence_;
};

// Why an archive may not be written at this path: it is the database file, one of its
// journals, or lies inside the data folder (links and bind mounts seen through). Empty
// when the path is fine.
QString BackupDestinationRefusal(const QString& archivePath, const QString& databasePath);

// SQLite's quick check of the open database; false when it reports damage.
bool PassesQuickCheck(Database& db);

// The sentence for a damaged database found by the backup, and at start.
QString DamagedDatabaseBackupText();
QString DamagedDatabaseStartText();

// The destination folder of a backup: an existing folder, or one new level under an
// existing parent. False when neither works.
bool PrepareBackupFolder(const QString& folder);

// A consistent copy of the live database with SQLite's online backup API, under the
// same key. Throws BackupError.
void CopyLiveDatabase(Database& live, const QString& copy, const QString& password);

// Writes the live database as the archive's single entry "Nutrition.mdb", stored as it
// is (its pages are encrypted and do not compress), mode 0600. Refuses (BackupRefused)
// a path BackupDestinationRefusal names and a database that fails the quick check. A
// write in progress is never half read: the file is checked and read under the
// connection's shared lock between transactions (no writer can touch it meanwhile), or,
// inside a transaction, with a write-ahead log or beyond 1 GiB, copied with SQLite's
// online backup API first. An archive already at the path is replaced only when the new
// one is complete. Throws BackupError.
void WriteBackupArchive(Database& live, const QString& archivePath, const QString& password);

// The backup of the window and of "nutrition --backup": WriteBackupArchive, then
// BackupCompleted. Throws as WriteBackupArchive does.
void BackUpDatabase(Database& live, const QString& archivePath, const QString& password);

// Where every backup of the window and the command ends successfully: the archive is
// remembered for the advice on a damaged database.
void BackupCompleted(Database& live, const QString& archivePath);

// data1/backuppath.dat: the path of the last backup archive.
QString BackupPathFile();
QString ReadLastBackupPath();  // empty when there is none
bool WriteLastBackupPath(const QString& archivePath);

// data1/backups.txt: the archives that were written successfully, newest last
// ("yyyy-MM-dd HH:mm:ss<TAB>path" per line, the last 50 kept).
QString BackupHistoryFile();
struct RememberedBackup {
  QString path;  // empty when none is known
  QDateTime when;
};
// The newest remembered archive that still exists.
RememberedBackup LastWrittenBackup();

enum class RestoreCheck {
  Ready,       // the database was extracted and checked
  NotOpened,   // no readable archive
  NotABackup,  // an archive, but not a backup of this system's database
  Failed,      // reading or writing failed
};

struct PreparedRestore {
  RestoreCheck status = RestoreCheck::Failed;
  QString tempPath;  // the extracted database, beside the live one (Ready only)
  QString reason;    // why it is not a backup (NotABackup only)
};

// Reads only the entry "Nutrition.mdb" (exact name) into a temporary file (0600) in the
// folder and checks that it opens with the password, that its schema is the program's
// own (SchemaDifference), that it passes SQLite's integrity check and that an
// administrator can log in. Nothing else is written; a refused file is removed.
PreparedRestore PrepareRestore(const QString& archivePath, const QString& password, const QString& folder);

// Deletes the extracted files ("~RS…", see RemoveStaleWorkCopies) that an interrupted
// restore left in the folder. Returns how many were removed.
int RemoveStaleRestoreCopies(const QString& folder);

// Keeps the database file as "<file>.before-restore" and puts the prepared file in its
// place by rename, with the mode and owner of the file it replaces; a linked database
// is replaced at the link's target. The database's connection must be closed. False,
// with the database file untouched and the prepared file removed, on failure.
bool ReplaceDatabaseWith(const QString& preparedPath, const QString& databasePath);

// The whole restore over the program's connection (frmDM, DatabasePath, the password
// setting): prepare, close the connection, replace. Anything but Ready leaves the
// database file as it was and the connection open; Ready leaves it closed. Its Ready
// branch is the one place where every restore (window, command) completes. Callers
// check first that an administrator asks for it. The reason of NotABackup goes to *why.
RestoreCheck RestoreBackupArchive(const QString& archivePath, QString* why = nullptr);
