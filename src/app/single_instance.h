#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

class QLocalServer;
class QLockFile;
class QWidget;

// One running copy per data folder. The first copy listens; a later one asks it to
// bring its window forward and ends before touching the database.
class SingleInstance : public QObject {
  Q_OBJECT
 public:
  explicit SingleInstance(const QString& dataFolder, QObject* parent = nullptr);
  ~SingleInstance() override;
  // True when another copy answered (it was asked to come forward).
  bool askRunningCopy();
  // Starts listening for later copies. False when another copy already listens
  // (its socket is left alone) or the socket cannot be made.
  bool listen();
  // The window to raise when a later copy asks.
  void setWindow(QWidget* w) { window_ = w; }
  QString serverName() const { return name_; }

 Q_SIGNALS:
  void raiseRequested();

 private:
  bool connectsToRunningCopy() const;
  QString name_;
  QLocalServer* server_ = nullptr;
  std::unique_ptr<QLockFile> lock_;
  QPointer<QWidget> window_;
};
