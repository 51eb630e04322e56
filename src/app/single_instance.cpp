#include "app/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QWidget>

SingleInstance::SingleInstance(const QString& dataFolder, QObject* parent) : QObject(parent) {
  // The canonical path, so that a symlinked or relative route to the same folder gives
  // the same name; a folder that does not exist yet keeps its absolute path.
  QString folder = QDir(dataFolder).canonicalPath();
  if (folder.isEmpty()) folder = QDir(dataFolder).absolutePath();
  const QByteArray key = folder.toUtf8();
  name_ = QStringLiteral("nutrition-") +
          QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(16));
}

SingleInstance::~SingleInstance() {
  // The socket goes first, then the name is free for the next copy.
  delete server_;
  server_ = nullptr;
}

bool SingleInstance::connectsToRunningCopy() const {
  QLocalSocket socket;
  socket.connectToServer(name_);
  const bool answered = socket.waitForConnected(500);
  if (answered) socket.disconnectFromServer();
  return answered;
}

bool SingleInstance::askRunningCopy() {
  QLocalSocket socket;
  socket.connectToServer(name_);
  if (!socket.waitForConnected(500)) return false;
  socket.write("raise\n");
  socket.waitForBytesWritten(500);
  socket.disconnectFromServer();
  return true;
}

bool SingleInstance::listen() {
  // The lock file decides which copy owns the name; it is released when a copy ends,
  // even by a crash (its process is gone). Qt's listen() with access options renames its
  // socket over an existing one, so it must never run while another copy holds the name.
  lock_ = std::make_unique<QLockFile>(QDir::tempPath() + QLatin1Char('/') + name_ + QStringLiteral(".lock"));
  lock_->setStaleLockTime(0);
  if (!lock_->tryLock(0)) {
    lock_.reset();
    return false;
  }
  // A socket that still answers belongs to a live copy; only one that refuses a
  // connection was left by a copy that crashed and may go.
  if (connectsToRunningCopy()) {
    lock_.reset();
    return false;
  }
  QLocalServer::removeServer(name_);
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(name_)) {
    lock_.reset();
    return false;
  }
  connect(server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* s = server_->nextPendingConnection()) {
      connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
      if (window_) {
        window_->showNormal();
        window_->raise();
        window_->activateWindow();
      }
      Q_EMIT raiseRequested();
    }
  });
  return true;
}
