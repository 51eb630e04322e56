/*
 * The stderr-only form of the capture: the error descriptor is pointed at a temporary file around
 * the call and restored from a saved duplicate. The file is then read back as local 8-bit text.
 */
#pragma once
#include <QFile>
#include <QString>
#include <QTemporaryFile>
#include <cstdio>
#include <functional>
#include <unistd.h>

// A command run in-process with its standard error captured.
struct CommandRun {
  int status = -1;
  QString errors;
};

inline CommandRun RunCapturingStderr(const std::function<int()>& command) {
  QTemporaryFile capture;
  capture.open();
  std::fflush(stderr);
  const int saved = dup(fileno(stderr));
  dup2(capture.handle(), fileno(stderr));
  CommandRun r;
  r.status = command();
  std::fflush(stderr);
  dup2(saved, fileno(stderr));
  close(saved);
  QFile back(capture.fileName());
  back.open(QIODevice::ReadOnly);
  r.errors = QString::fromLocal8Bit(back.readAll());
  return r;
}
