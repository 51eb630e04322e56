// Builds the seeded database: schema, default operator and every resources/seed CSV.
// Usage: make_seed_db [--if-missing] OUT.mdb SEED_DIR
#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

#include "data/database.h"
#include "data/seed.h"
#include "data/settings.h"

// Parses the command line, never overwrites an existing output, and builds the database from
// SEED_DIR with DatabasePassword(). Exit status is 2 for bad usage, 1 for an existing file or a
// thrown std::exception, and 0 on success.
int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  // removeAll strips every copy of the flag, so it may appear anywhere among the arguments.
  const bool ifMissing = args.removeAll(QStringLiteral("--if-missing")) > 0;
  if (args.size() != 2) {
    std::fprintf(stderr, "usage: make_seed_db [--if-missing] OUT.mdb SEED_DIR\n");
    return 2;
  }
  const QString out = args[0];
  if (QFileInfo::exists(out)) {
    if (ifMissing) return 0;
    std::fprintf(stderr, "%s exists; it is never overwritten\n", out.toUtf8().constData());
    return 1;
  }
  try {
    BuildSeedDatabase(out, DatabasePassword(), args[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  std::printf("seeded database written to %s\n", out.toUtf8().constData());
  return 0;
}
