#pragma once
#include <QObject>
#include <QPointer>
#include <QString>

#include "data/data_folder_lock.h"

class QLocalServer;
class QWidget;

// One running copy per data folder. The first copy holds the data folder's lock
// (DataFolderLock) for the whole run; a later one finds it held, asks the first over
// the socket to bring its window forward and ends before touching the database. The
// socket serves only that request: a copy that cannot reach it (another TMPDIR, a bind
// mount of the folder, another user) still meets the lock.
class SingleInstance : public QObject {
  Q_OBJECT
 public:
  explicit SingleInstance(const QString& dataFolder, QObject* parent = nullptr);
  ~SingleInstance() override;
  // Takes the lock; true for the only copy, which then listens for later copies.
  bool listen();
  // True when a running copy answered (it was asked to come forward).
  bool askRunningCopy();
  // The window to raise when a later copy asks.
  void setWindow(QWidget* w) { window_ = w; }
  QString serverName() const { return name_; }

 Q_SIGNALS:
  void raiseRequested();

 private:
  void startServer();
  QString name_;
  DataFolderLock lock_;
  QLocalServer* server_ = nullptr;
  QPointer<QWidget> window_;
};
