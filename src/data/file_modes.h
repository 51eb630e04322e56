#pragma once
#include <QFileDevice>
#include <QString>

// What the program keeps of its users' data (the data folder and everything in it,
// backups, saved analyses, documents in its own folders) is readable by its owner
// alone. Files written into a folder the user chose keep the umask's choice.
constexpr QFileDevice::Permissions kOwnerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Creates the folder (and missing parents) with mode 0700; an existing folder that the
// process owns is narrowed to 0700. False when it is not a folder afterwards.
bool MakeOwnerOnlyFolder(const QString& path);

// Creates an empty file of mode 0600 where none is, so that a writer opening it later
// (the database engine) keeps that mode. False when the file exists or cannot be made.
bool CreateOwnerOnlyFile(const QString& path);

// The file a path names once every link is followed; the path itself when it names
// nothing yet.
QString ResolvedFilePath(const QString& path);

// Gives `path` the permission bits and the owner of `model` (the owner as far as the
// process may change it). False when the mode could not be set.
bool CopyModeAndOwner(const QString& model, const QString& path);

// True when `path` (a file or folder, which need not exist yet) lies inside `folder` or
// is the folder itself. Folders are compared as the file system sees them (device and
// inode), so a link, a bind mount or a relative route to the same folder is seen through.
bool LiesInsideFolder(const QString& path, const QString& folder);
