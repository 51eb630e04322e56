/*
 * Gives each test a fresh temporary folder that serves as the program's home and HOME. The folder
 * gets a copy of a seeded database and the build's templates, help and pictures, and its own data
 * module is opened on that copy and installed as frmDM. The destructor puts frmDM, the home path
 * and HOME back. Seeded databases are cached per seed folder for the whole run, so only the first
 * home from a seed pays for hashing and loading.
 */
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

#include "data/paths.h"
#include "data/seed.h"
#include "data/settings.h"

namespace {
// Seeding hashes a password and loads the CSVs; do it once per seed folder and copy.
QString cachedSeed(const QString& seedDir) {
  // The static folder lasts until the process exits, so later homes copy the cached file instead
  // of seeding again. The cache key is the hash of the seed folder's path.
  static QTemporaryDir cache;
  const QString key = QString::number(qHash(seedDir));
  const QString path = cache.path() + "/" + key + ".mdb";
  if (!QFile::exists(path)) BuildSeedDatabase(path, DatabasePassword(), seedDir);
  return path;
}
void copyDir(const QString& from, const QString& to) {
  QDir src(from);
  if (!src.exists()) return;
  QDir().mkpath(to);
  for (const QFileInfo& fi : src.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
    if (fi.isDir())
      copyDir(fi.filePath(), to + "/" + fi.fileName());
    else
      QFile::copy(fi.filePath(), to + "/" + fi.fileName());
  }
}
}  // namespace

QString TempHome::SmallSeedDir() { return QStringLiteral(NUTRITION_TEST_FIXTURES "/seed"); }
QString TempHome::FixtureSeedDir(const QString& name) { return QStringLiteral(NUTRITION_TEST_FIXTURES "/") + name; }
QString TempHome::FullSeedDir() { return QStringLiteral(NUTRITION_SOURCE_DIR "/resources/seed"); }

TempHome::TempHome(const QString& seedDir) {
  if (!dir_.isValid()) throw std::runtime_error("no temporary folder");
  SetAppHomeForTests(dir_.path());
  previousHome_ = qgetenv("HOME");
  qputenv("HOME", QFile::encodeName(dir_.path()));
  QDir().mkpath(home() + "data1");
  if (!QFile::copy(cachedSeed(seedDir), databasePath())) throw std::runtime_error("cannot copy the seeded database");
  // The templates, help pages and pictures the build put beside the program.
  copyDir(QStringLiteral(NUTRITION_BINARY_DIR "/打印模板"), home() + QStringLiteral("打印模板"));
  copyDir(QStringLiteral(NUTRITION_BINARY_DIR "/help"), home() + "help");
  copyDir(QStringLiteral(NUTRITION_BINARY_DIR "/PICTURES"), home() + "PICTURES");
  dm_.DataModuleCreate(databasePath(), DatabasePassword());
  // The previous frmDM is kept so that the destructor can put it back; the destructor restores it
  // before closing this connection.
  previous_ = frmDM;
  frmDM = &dm_;
}

TempHome::~TempHome() {
  frmDM = previous_;
  dm_.closeConnection();
  SetAppHomeForTests(QString());
  qputenv("HOME", previousHome_);
}

QString TempHome::databasePath() const { return home() + "data1/Nutrition.mdb"; }
