#include <QApplication>
#include <QThread>

#include "app/application.h"
#include "widgets/window_placement.h"
#include "app/commands.h"
#include "app/main_window.h"
#include "app/single_instance.h"
#include "app/splash.h"
#include "app/startup_modules.h"
#include "data/backup_archive.h"
#include "data/data_module.h"
#include "data/database.h"
#include "data/file_modes.h"
#include "data/messages.h"
#include "data/paths.h"
#include "data/seed.h"
#include "operators/login_form.h"
#include "widgets/message_box_sink.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>
#include <cstdio>

namespace {
// Writes the caption of every top-level window as it appears (start-up checks).
class WindowTrace : public QObject {
 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Show) {
      auto* w = qobject_cast<QWidget*>(o);
      if (w && w->isWindow()) {
        std::fprintf(stderr, "window shown: %s\n", w->windowTitle().toUtf8().constData());
        std::fflush(stderr);
      }
    }
    return false;
  }
};
}  // namespace

int main(int argc, char* argv[]) {
  // Commands without a window (--group-report, --rerate, …) run headless, before the
  // single-instance check and the login.
  const CommandEntry* command = CommandOf(argc, argv);
  const bool help = AsksForHelp(argc, argv);
  if ((command || help) && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  PrepareApplication();
  QApplication app(argc, argv);
  SetUpApplication(app);
  InstallWindowPlacement();
  if (help) return PrintCommandHelp();
  if (command) return command->run(app.arguments());
  // Scripted and headless runs read the messages on standard error instead of boxes.
  MessageBoxSink boxes;
  if (!qEnvironmentVariableIsSet("NUTRITION_MESSAGES_TO_STDERR")) SetMessageSink(&boxes);
  WindowTrace trace;
  if (qEnvironmentVariableIsSet("NUTRITION_TRACE_WINDOWS")) app.installEventFilter(&trace);

  if (!RunStartupModules()) return 1;
  // The data folder first (0700): the lock of the running copy lies in it.
  if (!MakeOwnerOnlyFolder(DataDir())) {
    ShowErrorBox(QStringLiteral("无法在%1建立数据库：无法建立数据文件夹").arg(DataDir()));
    return 1;
  }
  // A second copy asks the first to come forward and ends before the database is touched.
  SingleInstance instance(DataDir());
  if (!instance.listen()) {
    if (!instance.askRunningCopy()) std::fprintf(stderr, "%s\n", "程序已经在运行。");
    return 0;
  }
  try {
    CreateUserDatabaseIfMissing();
  } catch (const std::exception& e) {
    ShowErrorBox(QStringLiteral("无法在%1建立数据库：%2").arg(DataDir(), ExceptionText(e)));
    return 1;
  }
  // Copies left by an interrupted compaction or restore: no other copy is at work.
  RemoveStaleCompactionCopies(DataDir());
  RemoveStaleRestoreCopies(DataDir());

  TfrmDM dm;
  frmDM = &dm;
  QElapsedTimer opening;
  opening.start();
  try {
    dm.DataModuleCreate();
    if (qEnvironmentVariableIsSet("NUTRITION_TRACE_WINDOWS"))
      std::fprintf(stderr, "database opened in %lld ms\n", static_cast<long long>(opening.elapsed()));
  } catch (const DbError& e) {
    // A damaged first page shows here; the advice names the backup to restore from.
    const int code = e.code() & 0xff;
    const bool damaged = code == 11 /* SQLITE_CORRUPT */ || code == 26 /* SQLITE_NOTADB */;
    ShowErrorBox(damaged ? ExceptionText(e) + QLatin1Char('\n') + DamagedDatabaseStartText() : ExceptionText(e));
  } catch (const std::exception& e) {
    ShowErrorBox(ExceptionText(e));
  }
  // A damaged page elsewhere would show only as the failure of some later window. The
  // check reads every page: it runs while the splash shows, within its pause.
  auto checkWhole = [&] {
    bool whole = true;
    try {
      whole = PassesQuickCheck(dm.db());
    } catch (const DbError&) {
    }
    if (qEnvironmentVariableIsSet("NUTRITION_TRACE_WINDOWS"))
      std::fprintf(stderr, "database checked in %lld ms\n", static_cast<long long>(opening.elapsed()));
    return whole;
  };
  int exitCode = 0;
  bool whole = true;
  {
    SplashWindow splash;
    const int pause = qEnvironmentVariableIsSet("NUTRITION_SPLASH_MS") ? qEnvironmentVariableIntValue("NUTRITION_SPLASH_MS") : 3000;
    if (dm.connected() && pause > 0) {
      splash.show();
      splash.repaint();
      QApplication::processEvents();
      QElapsedTimer shown;
      shown.start();
      whole = checkWhole();
      if (shown.elapsed() < pause) QThread::msleep(static_cast<unsigned long>(pause - shown.elapsed()));
    } else if (dm.connected()) {
      whole = checkWhole();
    }
  }
  if (!whole) ShowWarning(DamagedDatabaseStartText());
  if (!dm.connected()) {
    frmDM = nullptr;
    return 2;
  }

  {
    LoginForm login;
    instance.setWindow(&login);
    login.exec();
    if (login.result() != QDialog::Accepted) {
      frmDM = nullptr;
      return 0;
    }
  }

  MainWindow mainWindow;
  instance.setWindow(&mainWindow);
  mainWindow.show();
  exitCode = app.exec();
  frmDM = nullptr;
  return exitCode;
}
