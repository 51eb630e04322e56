#pragma once
#include <QDate>
#include <QString>

#include "data/database.h"

// A child in the register, as the register window would store it.
inline void AddChild(Database& db, const QString& number, const QString& name, const QString& sex, const QDate& birth,
                     const QString& classCategory = QStringLiteral("中1"), int status = 1) {
  db.exec(QStringLiteral("INSERT INTO StudentInfo (编号, 幼儿姓名, 班级类别, 性别, 出生年月, 状态, 父亲姓名, 家庭住址) "
                         "VALUES (?,?,?,?,?,?,?,?)"),
          {number, name, classCategory, sex, birth.toString(Qt::ISODate), status, QStringLiteral("父") + name,
           QStringLiteral("青禾路1号")});
}

// An examination row with only date and measures (ratings left to the code under test).
inline qint64 AddExamination(Database& db, const QString& number, const QDate& date, double height, double weight,
                             int haemoglobin = 120) {
  db.exec(QStringLiteral("INSERT INTO TGFY (编号, TJRQ, SG, TZ, XSS, SGPJ, TZPJ, NLSG) VALUES (?,?,?,?,?,'旧','旧','旧')"),
          {number, date.toString(Qt::ISODate), height, weight, haemoglobin});
  return db.lastInsertRowId();
}
