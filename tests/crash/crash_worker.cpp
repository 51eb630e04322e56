// The child process of the crash tests: runs one operation on a program folder
// (NUTRITION_HOME) the way the program does, so that the parent can kill it anywhere.
//
//   crash_worker <operation> [archive]
//
// Writes "S\n" to standard output just before the operation and "D\n" when it has
// finished; exit 0 on success, 1 (the reason on standard error) otherwise.
#include <unistd.h>

#include <QApplication>
#include <QWidget>
#include <cstdio>
#include <cstring>
#include <exception>

#include "app/application.h"
#include "children/child_store.h"
#include "data/backup_archive.h"
#include "data/data_module.h"
#include "data/database.h"
#include "data/paths.h"
#include "data/settings.h"
#include "data/user_action.h"
#include "growth/rerate_cli.h"
#include "growth/upgrade_widget.h"

namespace {

// Unbuffered, so that the parent sees the mark at once.
void mark(const char* text) {
  const size_t n = std::strlen(text);
  if (::write(STDOUT_FILENO, text, n) != static_cast<ssize_t>(n)) std::_Exit(3);
}

int fail(const QString& why) {
  std::fprintf(stderr, "%s\n", why.toUtf8().constData());
  return 1;
}

// What the program does on every start before the main window's checks: remove what an
// interrupted compaction or restore left, open the data module.
void openLikeTheProgram(TfrmDM& dm) {
  RemoveStaleCompactionCopies(DataDir());
  RemoveStaleRestoreCopies(DataDir());
  dm.DataModuleCreate();
}

int run(const QString& operation, const QString& archive) {
  TfrmDM dm;
  frmDM = &dm;
  if (operation == QLatin1String("compact")) {
    mark("S\n");
    if (!CompactDatabaseFile(DatabasePath(), DatabasePassword())) return fail(QStringLiteral("compaction failed"));
  } else if (operation == QLatin1String("backup")) {
    dm.DataModuleCreate();
    mark("S\n");
    WriteBackupArchive(dm.db(), archive, DatabasePassword());
  } else if (operation == QLatin1String("restore")) {
    dm.DataModuleCreate();
    mark("S\n");
    if (RestoreBackupArchive(archive) != RestoreCheck::Ready) return fail(QStringLiteral("restore failed"));
  } else if (operation == QLatin1String("promote")) {
    dm.DataModuleCreate();
    mark("S\n");
    PromoteWholeKindergarten(dm.db());
  } else if (operation == QLatin1String("rerate")) {
    // The command "nutrition --rerate" as the default administrator.
    qunsetenv("NUTRITION_OPERATOR_PASSWORD");
    mark("S\n");
    if (RunRerateCommand({QStringLiteral("nutrition"), QStringLiteral("--rerate")}) != 0)
      return fail(QStringLiteral("re-rating failed"));
  } else if (operation == QLatin1String("upgrade") || operation == QLatin1String("start")) {
    // The start-up path: open, the main window's checks, and for "upgrade" the click on
    // the upgrade button that the checks offer.
    if (operation == QLatin1String("upgrade")) mark("S\n");
    openLikeTheProgram(dm);
    QWidget picture;
    StartupUpgradeWidget upgrade(&picture);
    if (!upgrade.runStartupChecks()) return fail(QStringLiteral("start-up checks failed"));
    if (operation == QLatin1String("upgrade")) {
      if (!upgrade.buttonShown()) return fail(QStringLiteral("no upgrade offered"));
      runUserAction([&] { upgrade.onUpgradeClicked(); });
      if (upgrade.buttonShown()) return fail(QStringLiteral("upgrade failed"));
    }
  } else {
    return fail(QStringLiteral("unknown operation ") + operation);
  }
  mark("D\n");
  frmDM = nullptr;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  SetUpApplication(app);
  const QStringList args = app.arguments();
  if (args.size() < 2) return fail(QStringLiteral("usage: crash_worker <operation> [archive]"));
  try {
    return run(args.at(1), args.value(2));
  } catch (const std::exception& e) {
    return fail(QString::fromUtf8(e.what()));
  }
}
