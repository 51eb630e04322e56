#pragma once
#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "data/data_module.h"

// A program folder of its own for one test: data1/Nutrition.mdb seeded from a seed
// folder (the small test seed by default), frmDM open on it, paths and HOME pointing at it.
class TempHome {
 public:
  explicit TempHome(const QString& seedDir = SmallSeedDir());
  ~TempHome();

  QString home() const { return dir_.path() + '/'; }
  QString databasePath() const;
  Database& db() { return dm_.db(); }
  TfrmDM& dm() { return dm_; }

  // The seed used by most tests: a few foods and standards, made for speed.
  static QString SmallSeedDir();
  // A seed folder of its own under tests/fixtures (tests that count exact rows).
  static QString FixtureSeedDir(const QString& name);
  // The real reference data delivered with the program.
  static QString FullSeedDir();

 private:
  QTemporaryDir dir_;
  TfrmDM dm_;
  TfrmDM* previous_ = nullptr;
  QByteArray previousHome_;
};
