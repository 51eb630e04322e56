/*
 * Reads one child from StudentInfo by its exact number and trims its text fields, taking the birth
 * date either as a date value or as ISO text.
 */
#include "analysis/individual_store.h"

#include <QDateTime>

std::optional<ChildRow> ReadChild(Database& db, const QString& number) {
  const std::optional<Row> r =
      db.queryOne(QStringLiteral("select * from StudentInfo where 编号 = ? limit 1"), {number});
  if (!r) return std::nullopt;
  ChildRow c;
  c.number = r->text(QStringLiteral("编号")).trimmed();
  c.name = r->text(QStringLiteral("幼儿姓名")).trimmed();
  c.sex = r->text(QStringLiteral("性别")).trimmed();
  const QVariant birth = r->value(QStringLiteral("出生年月"));
  // A date value is used as it is; text is tried as an ISO date-time, then as an ISO date in its
  // first ten characters, and birth stays invalid if neither reads.
  if (birth.metaType().id() == QMetaType::QDate || birth.metaType().id() == QMetaType::QDateTime) {
    c.birth = birth.toDate();
  } else {
    const QString text = birth.toString().trimmed();
    c.birth = QDateTime::fromString(text, Qt::ISODate).date();
    if (!c.birth.isValid()) c.birth = QDate::fromString(text.left(10), Qt::ISODate);
  }
  return c;
}
