#pragma once
#include <QDate>
#include <QImage>
#include <QString>

#include "children/child_store.h"
#include "data/database.h"

// Adds a child with status 1 (then sets the status given) and returns its row key.
inline qint64 AddChild(Database& db, const QString& number, const QString& name, const QString& category,
                       int status = ChildStatus::Present, const QString& sex = QStringLiteral("男"),
                       const QDate& born = QDate(2021, 3, 5)) {
  ChildRecord c;
  c.number = number;
  c.name = name;
  c.classCategory = category;
  c.sex = sex;
  c.born = born;
  c.entered = QDate(2024, 9, 1);
  const qint64 key = InsertChild(db, c);
  if (status != ChildStatus::Present) db.exec("update StudentInfo set 状态=? where iuk=?", {status, key});
  return key;
}

// 班级类别 and 状态 of the child with this number.
inline QString ClassOf(Database& db, const QString& number) {
  return db.scalar("select 班级类别 from StudentInfo where 编号=?", {number}).toString();
}
inline int StatusOf(Database& db, const QString& number) {
  return db.scalar("select 状态 from StudentInfo where 编号=?", {number}).toInt();
}

// A small JPEG file of a single colour.
inline bool WriteJpeg(const QString& path, int w = 120, int h = 140, QColor colour = Qt::darkCyan) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(colour);
  return image.save(path, "JPEG");
}
