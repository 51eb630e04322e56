#pragma once
#include <QString>

// One running copy per data folder: an exclusive flock on "nutrition.lock" inside it,
// held while the object lives (the kernel lets it go when the process ends, even by a
// crash). Every route to the folder meets the same lock: a link, a bind mount, another
// TMPDIR, another user allowed into the folder.
class DataFolderLock {
 public:
  explicit DataFolderLock(const QString& dataFolder);
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  // Takes the lock without waiting; false when another copy holds it or the lock file
  // cannot be opened.
  bool tryLock();
  bool locked() const { return fd_ >= 0; }
  void unlock();
  QString path() const { return path_; }

 private:
  QString path_;
  int fd_ = -1;
};
