/*
 * Computes the next zero-padded key of a text column from its current maximum, read through a
 * given connection or the program's own.
 */
#include "data/data_helpers.h"

#include <stdexcept>

#include "data/data_module.h"

QString NextNumberAfter(const QString& maximum, int width) {
  const QString m = maximum.trimmed();
  qlonglong next = 1;
  if (!m.isEmpty()) {
    bool ok = false;
    const qlonglong v = m.toLongLong(&ok);
    if (!ok) throw std::runtime_error(QStringLiteral("“%1”不是有效的整数").arg(m).toStdString());
    next = v + 1;
  }
  QString s = QString::number(next);
  while (s.size() < width) s.prepend('0');
  return s;
}

QString NextNumber(Database& db, const QString& column, const QString& table, int width) {
  // Both names are pasted into the SQL text, so they are checked first.
  if (!IsSafeIdentifier(column) || !IsSafeIdentifier(table))
    throw std::runtime_error("NextNumber: invalid column or table name");
  // An aggregate without GROUP BY always yields one row, with a null maximum on an empty table.
  const Row r = *db.queryOne(QStringLiteral("select max(\"%1\") as num2 from \"%2\"").arg(column, table));
  return NextNumberAfter(r.text("num2"), width);
}

QString NextNumber(const QString& column, const QString& table, int width) {
  return NextNumber(Db(), column, table, width);
}
