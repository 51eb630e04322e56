#include "data/data_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

DataFolderLock::DataFolderLock(const QString& dataFolder)
    : path_(QDir(dataFolder).filePath(QStringLiteral("nutrition.lock"))) {}

DataFolderLock::~DataFolderLock() { unlock(); }

bool DataFolderLock::tryLock() {
  if (fd_ >= 0) return true;
  const QByteArray name = QFile::encodeName(path_);
  // The file stays when the copy ends: removing it would let a waiting copy lock a name
  // that no longer leads to it.
  int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

void DataFolderLock::unlock() {
  if (fd_ < 0) return;
  ::flock(fd_, LOCK_UN);
  ::close(fd_);
  fd_ = -1;
}
