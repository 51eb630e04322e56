#pragma once
#include <QList>
#include <QStringList>
#include <QVariant>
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
