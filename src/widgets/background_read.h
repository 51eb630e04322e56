#pragma once
#include <QCoreApplication>
#include <QObject>
#include <QThread>
#include <functional>
#include <memory>
#include <optional>

#include "data/data_module.h"
#include "data/database.h"
#include "data/settings.h"

// Reads on a database connection of its own, in a thread beside an opened window, so that
// a window whose first look needs a long computation over the whole kindergarten shows at
// once and fills a moment later. One read at a time; a later start or cancel() makes a
// pending result stale (it is dropped). Destroying the owner waits for the thread.
class BackgroundRead : public QObject {
 public:
  explicit BackgroundRead(QObject* owner) : QObject(owner) {}
  ~BackgroundRead() override { finishThread(); }

  // work runs in the thread on its own connection to the program's database (nothing when
  // it throws); done runs in the owner's thread with the result, unless it went stale.
  template <class T>
  void start(std::function<T(Database&)> work, std::function<void(const std::optional<T>&)> done) {
    const QString path = Db().path();
    const QString password = DatabasePassword();
    compute<T>(
        [=] {
          Database db(path, password);
          return work(db);
        },
        std::move(done));
  }
  // The same for a computation that needs no database (a password hash check).
  template <class T>
  void compute(std::function<T()> work, std::function<void(const std::optional<T>&)> done) {
    const int generation = ++generation_;
    next_ = [=, this] {
      thread_ = QThread::create([=, this] {
        auto result = std::make_shared<std::optional<T>>();
        try {
          *result = work();
        } catch (const std::exception&) {
          result->reset();
        }
        // Dropped by Qt when this object is gone (its destructor waits for the thread).
        QMetaObject::invokeMethod(
            this,
            [=, this] {
              finishThread();
              if (generation == generation_) done(*result);
              launchNext();
            },
            Qt::QueuedConnection);
      });
      thread_->start();
    };
    // A read still running is not waited for: this one starts when it has finished.
    if (!thread_) launchNext();
  }
  void cancel() {
    ++generation_;
    next_ = nullptr;
  }
  bool running() const { return thread_ != nullptr || next_ != nullptr; }
  // Lets the event loop turn until the running read has delivered (tests, closing).
  void wait() {
    while (running()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }

 private:
  void finishThread() {
    if (!thread_) return;
    thread_->wait();
    delete thread_;
    thread_ = nullptr;
  }
  void launchNext() {
    if (thread_ || !next_) return;
    const std::function<void()> launch = std::move(next_);
    next_ = nullptr;
    launch();
  }
  QThread* thread_ = nullptr;
  std::function<void()> next_;  // a read asked for while another was running
  int generation_ = 0;
};
