#include "data/paths.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString& overrideHome() {
  static QString home;
  return home;
}
QString withSlash(QString p) {
  p = QDir::cleanPath(p);
  if (!p.endsWith('/')) p += '/';
  return p;
}
}  // namespace

void SetAppHomeForTests(const QString& folder) { overrideHome() = folder; }

QString AppHome() {
  if (!overrideHome().isEmpty()) return withSlash(overrideHome());
  const QByteArray env = qgetenv("NUTRITION_HOME");
  if (!env.isEmpty()) return withSlash(QString::fromLocal8Bit(env));
  if (QCoreApplication::instance()) return withSlash(QCoreApplication::applicationDirPath());
  return withSlash(QDir::currentPath());
}

QString DataDir() { return AppHome() + "data1/"; }
QString DatabasePath() { return DataDir() + "Nutrition.mdb"; }
QString TemplateDir() { return AppHome() + QStringLiteral("打印模板/"); }
QString PicturesDir() { return AppHome() + "PICTURES/"; }
QString HelpDir() { return AppHome() + "help/"; }
QString SavedAnalysisDir() { return withSlash(QDir::homePath() + "/ysfx/food"); }
QString ExportDir() { return withSlash(QDir::homePath() + "/ysfx/export"); }
