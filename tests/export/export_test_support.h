#pragma once
#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>

#include "data/database.h"

// Rows with the given column names, as a query would return them.
inline Rows MakeRows(const QStringList& names, const QList<QVariantList>& values) {
  auto header = std::make_shared<Row::Header>();
  header->names = names;
  for (int i = 0; i < names.size(); ++i) header->index.insert(names[i].toLower(), i);
  Rows rows;
  for (const QVariantList& v : values) rows.emplace_back(header, QVector<QVariant>(v.begin(), v.end()));
  return rows;
}

// Text of a PDF through pdftotext (layout kept).
inline QString PdfText(const QString& path) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

// Runs python3 with a script and arguments; standard output.
inline QString RunPython(const QString& script, const QStringList& args) {
  QProcess p;
  p.start(QStringLiteral("python3"), QStringList{QStringLiteral("-c"), script} + args);
  p.waitForFinished(60000);
  return QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError());
}
