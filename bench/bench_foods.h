#pragma once
// The large food table of the benchmarks: foods with varied compositions and numbers
// in the category ranges, and the four-year-olds' standard row.
#include <QString>

#include "data/database.h"

inline QString BenchFoodId(int i) {
  return QStringLiteral("%1%2").arg(1 + i % 19, 2, 10, QChar('0')).arg(i, 4, 10, QChar('0'));
}

inline void InsertBenchFood(Database& db, int i) {
  db.exec(
      "insert into FoodNutrition(foodid,foodname,foodish,energy,protein,fat,carbohydra,fiber,vita,carotene,"
      "Retinol,Thiamin,Riboflavin,Niacin,VitC,vite,ca,fe,zn,se) values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
      {BenchFoodId(i), QStringLiteral("食物%1").arg(i), 80 + i % 21, 100 + i % 300, 1 + i % 20, i % 15, i % 70, 0.5,
       i % 300, i % 900, i % 50, 0.1, 0.05, 1.2, i % 40, 0.8, 20 + i % 200, 1.5, 0.9, 3.3});
}

inline void InsertBenchStandard(Database& db) {
  db.exec("insert into YYbz(nl,nlkn,dbzn,zfn,ca,fe,zn,ve,vc,tshhwn,va,vb1,vb2,vpp,se) "
          "values(4,1300,30,43,800,10,5.5,7,50,197,360,0.8,0.7,8,30)");
}
