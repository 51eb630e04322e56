#pragma once
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Shared by the fuzz targets: the readers under test take files, so each input is
// written to a file in one scratch folder of the process.

inline QString FuzzScratchDir() {
  static QTemporaryDir dir;
  if (!dir.isValid()) std::abort();
  return dir.path();
}

inline QString WriteFuzzFile(const QString& name, const QByteArray& bytes) {
  const QString path = QDir(FuzzScratchDir()).filePath(name);
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) std::abort();
  return path;
}

inline QByteArray FuzzBytes(const uint8_t* data, size_t size) {
  return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// A failed property of a reader: reported as a crash so the input is kept.
#define FUZZ_CHECK(condition) \
  do {                        \
    if (!(condition)) std::abort(); \
  } while (0)
