#pragma once
#include <QString>
#include <memory>

class QWidget;

// A small window with one line ("正在整理数据库…") shown, painted at once, for as long as
// the object lives: for work that keeps the event loop busy for seconds.
class BusyNote {
 public:
  explicit BusyNote(const QString& text, QWidget* over = nullptr);
  ~BusyNote();
  BusyNote(const BusyNote&) = delete;
  BusyNote& operator=(const BusyNote&) = delete;

 private:
  std::unique_ptr<QWidget> window_;
};
