/*
 * Shared helpers for the export tests. RunPython passes a script to python3 with -c and returns
 * what it printed.
 */
#pragma once
#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>

#include "data/database.h"
#include "support/pdf_text.h"
#include "support/rows.h"

// Runs python3 with a script and arguments; standard output.
inline QString RunPython(const QString& script, const QStringList& args) {
  QProcess p;
  p.start(QStringLiteral("python3"), QStringList{QStringLiteral("-c"), script} + args);
  p.waitForFinished(60000);
  // Standard error follows standard output in the returned text, so a failing script's messages
  // come back too.
  return QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError());
}
