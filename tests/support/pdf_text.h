#pragma once
#include <QProcess>
#include <QString>

// Text of a PDF through pdftotext, layout kept; pages are separated by '\f'.
inline QString PdfText(const QString& path) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput());
}
