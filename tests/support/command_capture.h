/*
 * Runs a callable in-process with the process's standard output and standard error descriptors
 * pointed at two temporary files. Afterwards it restores both descriptors from duplicates and
 * returns the status together with the text of each stream.
 */
#pragma once
#include <QFile>
#include <QString>
#include <QTemporaryFile>
#include <cstdio>
#include <functional>
#include <unistd.h>

// Runs a command's entry function with standard output and standard error captured.
struct CapturedRun {
  int status = -1;
  QString output;
  QString errors;
};

inline CapturedRun RunCapturing(const std::function<int()>& command) {
  QTemporaryFile out, err;
  out.open();
  err.open();
  // Flushing before the redirect keeps text already buffered by the C streams out of the capture
  // files.
  std::fflush(stdout);
  std::fflush(stderr);
  const int savedOut = dup(fileno(stdout));
  const int savedErr = dup(fileno(stderr));
  dup2(out.handle(), fileno(stdout));
  dup2(err.handle(), fileno(stderr));
  CapturedRun r;
  r.status = command();
  std::fflush(stdout);
  std::fflush(stderr);
  dup2(savedOut, fileno(stdout));
  dup2(savedErr, fileno(stderr));
  close(savedOut);
  close(savedErr);
  QFile o(out.fileName()), e(err.fileName());
  o.open(QIODevice::ReadOnly);
  e.open(QIODevice::ReadOnly);
  r.output = QString::fromLocal8Bit(o.readAll());
  r.errors = QString::fromLocal8Bit(e.readAll());
  return r;
}
