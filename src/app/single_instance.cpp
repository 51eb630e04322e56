#include "app/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>

SingleInstance::SingleInstance(const QString& dataFolder, QObject* parent) : QObject(parent), lock_(dataFolder) {
  // The canonical path, so that a symlinked or relative route to the same folder gives
  // the same name; a folder that does not exist yet keeps its absolute path.
  QString folder = QDir(dataFolder).canonicalPath();
  if (folder.isEmpty()) folder = QDir(dataFolder).absolutePath();
  const QByteArray key = folder.toUtf8();
  name_ = QStringLiteral("nutrition-") +
          QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(16));
}

SingleInstance::~SingleInstance() {
  // The socket goes first; the lock goes with the object, after it.
  delete server_;
  server_ = nullptr;
}

bool SingleInstance::listen() {
  if (!lock_.tryLock()) return false;
  startServer();
  return true;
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

void SingleInstance::startServer() {
  // The lock is ours: a socket under the name was left by a copy that ended.
  QLocalServer::removeServer(name_);
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  // Without the socket the copy still runs alone; a later one just cannot raise it.
  if (!server_->listen(name_)) return;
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
}
