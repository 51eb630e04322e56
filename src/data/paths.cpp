/*
 * Resolves the program folder, the data folder and every path built from them. Each call checks
 * again, in order: a test override, then NUTRITION_DATA (data folder only), then NUTRITION_HOME,
 * then the installed layout, and finally the executable's folder. Every folder is returned cleaned
 * and with exactly one trailing slash.
 */
#include "data/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
QString& overrideHome() {
  static QString home;
  return home;
}
QString withSlash(QString p) {
  // cleanPath resolves ".." and drops any trailing slash, so the slash is added back:
  // "/p/bin/../share/nutrition" becomes "/p/share/nutrition/".
  p = QDir::cleanPath(p);
  if (!p.endsWith('/')) p += '/';
  return p;
}
QString envFolder(const char* name) {
  const QByteArray env = qgetenv(name);
  return env.isEmpty() ? QString() : withSlash(QString::fromLocal8Bit(env));
}
QString executableDir() {
  // Before a QCoreApplication exists, the current directory stands in for the executable's folder.
  return withSlash(QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath());
}
QString installedShareDir() { return withSlash(executableDir() + QStringLiteral("../share/nutrition")); }
}  // namespace

void SetAppHomeForTests(const QString& folder) { overrideHome() = folder; }

bool RunsInstalled() {
  // Any override counts as not installed, so a test or NUTRITION_HOME never uses the installed
  // layout.
  if (!overrideHome().isEmpty() || !envFolder("NUTRITION_HOME").isEmpty()) return false;
  // Installed means the executable sits in a folder named bin with share/nutrition/help one level
  // up beside it.
  return QDir(executableDir()).dirName() == QLatin1String("bin") &&
         QFileInfo::exists(installedShareDir() + QStringLiteral("help"));
}

QString AppHome() {
  if (!overrideHome().isEmpty()) return withSlash(overrideHome());
  if (const QString home = envFolder("NUTRITION_HOME"); !home.isEmpty()) return home;
  return RunsInstalled() ? installedShareDir() : executableDir();
}

QString DataHome() {
  if (!overrideHome().isEmpty()) return withSlash(overrideHome());
  if (const QString data = envFolder("NUTRITION_DATA"); !data.isEmpty()) return data;
  if (const QString home = envFolder("NUTRITION_HOME"); !home.isEmpty()) return home;
  if (RunsInstalled())
    return withSlash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/nutrition"));
  return executableDir();
}

QString DataDir() { return DataHome() + "data1/"; }
QString DatabasePath() { return DataDir() + "Nutrition.mdb"; }
QString TemplateDir() { return AppHome() + QStringLiteral("打印模板/"); }
QString UserTemplateDir() { return DataHome() + QStringLiteral("打印模板/"); }
QString TemplateFile(const QString& fileName) {
  const QString own = UserTemplateDir() + fileName;
  // The user's own copy of a template wins whenever the file exists.
  return QFileInfo::exists(own) ? own : TemplateDir() + fileName;
}
QString PicturesDir() { return AppHome() + "PICTURES/"; }
QString HelpDir() { return AppHome() + "help/"; }
QString SeedDir() { return AppHome() + "seed/"; }
QString SavedAnalysisDir() { return withSlash(QDir::homePath() + "/ysfx/food"); }
QString ExportDir() { return withSlash(QDir::homePath() + "/ysfx/export"); }
