// Writes the manual page nutrition.1 from the program's own command table, so the page
// and `nutrition --help` always list the same commands.
#include <QFile>
#include <QTextStream>
#include <cstdio>

#include "app/commands.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_manpage OUT.1\n");
    return 2;
  }
  QFile out(QString::fromLocal8Bit(argv[1]));
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    std::fprintf(stderr, "make_manpage: cannot write %s\n", argv[1]);
    return 1;
  }
  out.write(CommandManualPage().toUtf8());
  return out.error() == QFileDevice::NoError ? 0 : 1;
}
