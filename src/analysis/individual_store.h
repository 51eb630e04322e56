#pragma once
#include <QDate>
#include <QString>
#include <optional>

#include "data/database.h"

// A child of the register as one child's analysis reads it.
struct ChildRow {
  QString number;
  QString name;
  QString sex;
  QDate birth;  // invalid when the register has none
};

// "select * from StudentInfo where 编号=?": the child of exactly this number, or
// nothing. DbError on a failure.
std::optional<ChildRow> ReadChild(Database& db, const QString& number);
