#include "app/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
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
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(name_)) {
    // The name is taken. Only a socket that nobody answers on (left by a copy that
    // crashed) may go; a copy that has just started must keep its own.
    if (connectsToRunningCopy()) return false;
    QLocalServer::removeServer(name_);
    if (!server_->listen(name_)) return false;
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
