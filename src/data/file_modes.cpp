/*
 * Provides POSIX helpers that create owner-only folders and files, copy one file's mode and owner
 * onto another, resolve links, and test whether a path lies inside a folder by device and inode.
 * Each works from stat on locally encoded path names and keeps no state between calls.
 */
#include "data/file_modes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

bool StatOf(const QString& path, struct stat* st) { return ::stat(QFile::encodeName(path).constData(), st) == 0; }

}  // namespace

bool MakeOwnerOnlyFolder(const QString& path) {
  const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  struct stat st {};
  if (!StatOf(clean, &st)) {
    const QString parent = QFileInfo(clean).absolutePath();
    // Missing parents are made first by recursion; only at the root does parent equal clean, which
    // ends the recursion.
    if (parent != clean && !QFileInfo(parent).isDir() && !MakeOwnerOnlyFolder(parent)) return false;
    // A failed mkdir is still accepted when the folder exists anyway, for example because another
    // process made it at the same moment.
    if (::mkdir(QFile::encodeName(clean).constData(), 0700) != 0 && !QFileInfo(clean).isDir()) return false;
    return QFileInfo(clean).isDir();
  }
  if (!S_ISDIR(st.st_mode)) return false;
  // The chmod result is ignored, so true is returned even if narrowing fails.
  if (st.st_uid == ::geteuid() && (st.st_mode & 077) != 0) ::chmod(QFile::encodeName(clean).constData(), 0700);
  return true;
}

bool CreateOwnerOnlyFile(const QString& path) {
  // O_EXCL makes this fail when anything already exists at the path, a link included, so no
  // existing file is reused.
  const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

QString ResolvedFilePath(const QString& path) {
  const QFileInfo info(path);
  const QString target = info.canonicalFilePath();
  return target.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : target;
}

bool CopyModeAndOwner(const QString& model, const QString& path) {
  struct stat st {};
  if (!StatOf(model, &st)) return false;
  const QByteArray name = QFile::encodeName(path);
  // The owner first: changing it may clear set-id bits that the mode then restores.
  if (::chown(name.constData(), st.st_uid, st.st_gid) != 0) {
    // When changing the owner is refused, only the group is tried; its result does not affect the
    // return value.
    [[maybe_unused]] const int groupOnly = ::chown(name.constData(), static_cast<uid_t>(-1), st.st_gid);
  }
  return ::chmod(name.constData(), st.st_mode & 07777) == 0;
}

bool LiesInsideFolder(const QString& path, const QString& folder) {
  struct stat target {};
  if (!StatOf(folder, &target)) return false;
  // The nearest existing ancestor with every link resolved; from there up, the text of
  // a path without links is the file system's own route.
  QString at = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  while (!QFileInfo::exists(at)) {
    const QString up = QFileInfo(at).absolutePath();
    if (up == at) return false;
    at = up;
  }
  at = QFileInfo(at).canonicalFilePath();
  // An empty canonical path, which means resolving failed, skips the walk and gives false.
  while (!at.isEmpty()) {
    struct stat st {};
    if (StatOf(at, &st) && S_ISDIR(st.st_mode) && st.st_dev == target.st_dev && st.st_ino == target.st_ino)
      return true;
    const QString up = QFileInfo(at).absolutePath();
    if (up == at) return false;
    at = up;
  }
  return false;
}
