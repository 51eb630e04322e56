#include "data/schema.h"

#include "data/database.h"
#include "data/operation_log.h"

namespace {

struct TableDef {
  const char* name;
  const char* columns;
  // Older databases may lack the table: the start-up check makes it.
  bool madeAtStart = false;
  // Words after the column list (" WITHOUT ROWID": rows kept in the order of their key).
  const char* options = "";
};

// Text widths of the original tables are kept as documentation in the types;
// SQLite does not enforce them.
const TableDef kTables[] = {
    {"Operator",
     "OperatorName VARCHAR(12), Login VARCHAR(6), PWD TEXT, Status INTEGER DEFAULT 1, type INTEGER DEFAULT 0"},
    {"StudentInfo",
     "iuk INTEGER PRIMARY KEY AUTOINCREMENT, 编号 VARCHAR(4), 幼儿姓名 VARCHAR(16), 班级类别 VARCHAR(10), "
     "性别 VARCHAR(2), 出生年月 DATETIME, 入园日期 DATETIME, 离园日期 DATETIME, 父亲姓名 VARCHAR(10), "
     "母亲姓名 VARCHAR(10), 父亲工作单位 VARCHAR(50), 母亲工作单位 VARCHAR(50), 家庭住址 VARCHAR(50), "
     "籍贯 VARCHAR(40), 联系电话 VARCHAR(30), 状态 SMALLINT, 备注 TEXT, photo BLOB"},
    {"WHONLSGN2", "NL VARCHAR(4), B10 REAL, B97 REAL, XS REAL, XSF1 REAL"},
    {"WHONLSGV2", "NL VARCHAR(4), B10 REAL, B97 REAL, XS REAL, XSF1 REAL"},
    {"WHONLTZN2", "NL VARCHAR(4), B10 REAL, B97 REAL, XS REAL, XSF1 REAL"},
    // Girls' weight for age: rating girls against the boys' table would be wrong.
    {"WHONLTZV2", "NL VARCHAR(4), B10 REAL, B97 REAL, XS REAL, XSF1 REAL"},
    {"WHOSGTZN1", "sg REAL, B10 REAL, B97 REAL"},
    {"WHOSGTZN2", "sg REAL, B10 REAL, B97 REAL"},
    {"WHOSGTZV1", "sg REAL, B10 REAL, B97 REAL"},
    {"WHOSGTZV2", "sg REAL, B10 REAL, B97 REAL"},
    // WHO L, M, S parameters for the z-scores of an examination.
    {"WHOLMS", "zb VARCHAR(8), xb SMALLINT, jz REAL, L REAL, M REAL, S REAL", true},
    {"TGFY",
     "id INTEGER PRIMARY KEY AUTOINCREMENT, 编号 VARCHAR(50), TJRQ DATETIME, TZ REAL, SG REAL, ZG REAL, "
     "XW REAL, TW REAL, QZ REAL, XSS SMALLINT, YS INTEGER, QC INTEGER, ZYSL REAL, YYSL REAL, "
     "MS VARCHAR(12), PF VARCHAR(12), MF VARCHAR(12), YY VARCHAR(12), SY VARCHAR(12), SM VARCHAR(12), "
     "TL VARCHAR(12), QX VARCHAR(12), EYE VARCHAR(12), ER VARCHAR(12), BI VARCHAR(12), YAN VARCHAR(12), "
     "XIN VARCHAR(12), FEI VARCHAR(12), GAN VARCHAR(12), PI VARCHAR(12), LBJ VARCHAR(12), WSZQ VARCHAR(12), "
     "GLB VARCHAR(12), JKXJ VARCHAR(12), SGPJ VARCHAR(50), TZPJ VARCHAR(50), NLSG VARCHAR(50), "
     "NLTZ VARCHAR(50), SGTZ VARCHAR(50), XSZPJ VARCHAR(50), age VARCHAR(50), bz TEXT, tjdw TEXT, "
     "HAZ REAL, WAZ REAL, WHZ REAL, BAZ REAL"},
    // Follow-up notes of children at risk.
    {"TWRSF", "id INTEGER PRIMARY KEY AUTOINCREMENT, 编号 VARCHAR(50), SFRQ DATETIME, SFJL TEXT, CZY VARCHAR(50)", true},
    {"zpj", "a1 INTEGER, a2 INTEGER, a3 INTEGER, a4 INTEGER, a5 INTEGER, a6 INTEGER, a7 INTEGER"},
    {"FoodNutrition",
     "foodid VARCHAR(8), foodname VARCHAR(60), foodish REAL, water REAL, energy REAL, Energy_kJ REAL, "
     "protein REAL, fat REAL, carbohydra REAL, fiber REAL, Cholesterol REAL, Ash REAL, vita REAL, "
     "carotene REAL, Retinol REAL, Thiamin REAL, Riboflavin REAL, Niacin REAL, VitC REAL, vite REAL, "
     "a_Vit_E REAL, ca REAL, p REAL, k REAL, na REAL, mg REAL, fe REAL, zn REAL, se REAL, cu REAL, "
     "mn REAL, Remark VARCHAR(255), Spell VARCHAR(30)"},
    {"MenuTemplate", "foodid VARCHAR(8), foodName VARCHAR(60), Name VARCHAR(10), foodgross REAL"},
    {"zaocan", "nl VARCHAR(50), riqi VARCHAR(50), caiming VARCHAR(50), pei VARCHAR(50), zhi REAL, id VARCHAR(50)"},
    {"zaodian", "nl VARCHAR(50), riqi VARCHAR(50), caiming VARCHAR(50), pei VARCHAR(50), zhi REAL, id VARCHAR(50)"},
    {"wucan", "nl VARCHAR(50), riqi VARCHAR(50), caiming VARCHAR(50), pei VARCHAR(50), zhi REAL, id VARCHAR(50)"},
    {"wudian", "nl VARCHAR(50), riqi VARCHAR(50), caiming VARCHAR(50), pei VARCHAR(50), zhi REAL, id VARCHAR(50)"},
    {"wancan", "nl VARCHAR(50), riqi VARCHAR(50), caiming VARCHAR(50), pei VARCHAR(50), zhi REAL, id VARCHAR(50)"},
    {"wandian", "nl VARCHAR(50), riqi VARCHAR(50), caiming VARCHAR(50), pei VARCHAR(50), zhi REAL, id VARCHAR(50)"},
    {"caipu", "nl VARCHAR(50), riqi VARCHAR(50), caiming VARCHAR(50), pei VARCHAR(50), zhi REAL, id VARCHAR(50)"},
    {"renshu", "nl VARCHAR(50), nan INTEGER, nv INTEGER"},
    {"YYbz",
     "nl REAL, tzn REAL, tzv REAL, nlkn REAL, nlkv REAL, dbzn REAL, dbzv REAL, zfn REAL, zfv REAL, ca REAL, "
     "fe REAL, zn REAL, si REAL, i REAL, shcdl REAL, vd REAL, ve REAL, vc REAL, tshhwn REAL, tshhwv REAL, "
     "va INTEGER, vb1 REAL, vb2 REAL, vpp REAL, se INTEGER"},
    {"food",
     "foodid VARCHAR(8), foodname VARCHAR(60), price VARCHAR(50), sheru REAL, Zprice REAL, id VARCHAR(50)"},
    // The kitchen's price per food: yuan per 公斤 of purchased weight.
    {"FoodPrice", "foodid VARCHAR(8) PRIMARY KEY, price REAL", true},
    // Allergens and diet note of a child (by 编号); allergens of a food when the kitchen set them.
    {"ChildDiet", "编号 VARCHAR(50) PRIMARY KEY, allergens TEXT, other TEXT, note TEXT", true},
    {"FoodAllergen", "foodid VARCHAR(8) PRIMARY KEY, allergens TEXT", true},
    {"foodre", "gu REAL, shu REAL, dou REAL, tizhi REAL, dongwu REAL, reneng REAL"},
    {"fooddbz", "dbz REAL, zf REAL, tsh REAL"},
    {"foodyou", "you REAL, fei REAL"},
    {"cood", "b VARCHAR(50)"},
    // Limits of the diet norm check in percent (sx empty: no upper limit); a region sets its own.
    {"DietNorm", "xh INTEGER, xm VARCHAR(30), mc VARCHAR(60), xx REAL, sx REAL", true},
    // The dish library: a dish, its foods with grams per child of each age 2 … 6, and the
    // dish a child allergic to an allergen eats instead.
    {"Dish", "id INTEGER PRIMARY KEY AUTOINCREMENT, name VARCHAR(50), kind VARCHAR(10), spell VARCHAR(30), notes TEXT",
     true},
    {"DishIngredient",
     "dish INTEGER, position INTEGER, foodid VARCHAR(8), foodname VARCHAR(60), grams2 REAL, grams3 REAL, "
     "grams4 REAL, grams5 REAL, grams6 REAL",
     true},
    {"DishSubstitute", "dish INTEGER, allergen VARCHAR(30), substitute INTEGER", true},
    // Attendance: one row per child (编号) and day; temperatures of the morning check in tenths of a degree,
    // meals eaten as bits in the order of the meal list.
    {"Attendance",
     "day TEXT NOT NULL, number VARCHAR(50) NOT NULL, class VARCHAR(10), present INTEGER NOT NULL DEFAULT 1, "
     "meals INTEGER NOT NULL DEFAULT 0, absence VARCHAR(4), symptom VARCHAR(4), temperatureTenths INTEGER, "
     "finding VARCHAR(6), PRIMARY KEY (day, number)",
     true, " WITHOUT ROWID"},
    // Who did what, and when (see operation_log.h).
    {kOperationLogTable, kOperationLogColumns, true},
    // The store room: weights in whole grams, money in whole fen (see store_room_rules.h).
    {"StoreReceipt",
     "id INTEGER PRIMARY KEY AUTOINCREMENT, day DATE, foodid VARCHAR(8), grams INTEGER, amountFen INTEGER, "
     "supplier VARCHAR(60), note VARCHAR(100)",
     true},
    {"StoreIssue",
     "id INTEGER PRIMARY KEY AUTOINCREMENT, day DATE, foodid VARCHAR(8), grams INTEGER, purpose VARCHAR(4), "
     "note VARCHAR(100)",
     true},
    {"StockCount", "id INTEGER PRIMARY KEY AUTOINCREMENT, day DATE, foodid VARCHAR(8), grams INTEGER, note VARCHAR(100)",
     true},
    // The food accounts: the daily fee per child from a day on, and income besides the fees.
    {"FoodFeeRate", "fromDay DATE PRIMARY KEY, feeFen INTEGER", true},
    {"FoodIncome", "id INTEGER PRIMARY KEY AUTOINCREMENT, day DATE, item VARCHAR(60), amountFen INTEGER", true},
};

}  // namespace

namespace {
// Makes the named unique index on table(column) unless it is there or the column holds a
// value twice; false in that case. Table and column are the program's own names.
bool EnsureUniqueColumn(Database& db, const char* indexName, const QString& table, const QString& column) {
  const QString index = QString::fromUtf8(indexName);
  if (db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ?"), {index})
          .toInt() > 0)
    return true;
  if (!db.tableExists(table)) return false;
  if (db.queryOne(QStringLiteral("SELECT %2 FROM %1 WHERE %2 IS NOT NULL GROUP BY %2 HAVING count(*) > 1 LIMIT 1")
                      .arg(table, column)))
    return false;
  db.exec(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS %1 ON %2(%3)").arg(index, table, column));
  return true;
}
}  // namespace

bool EnsureUniqueFoodNumbers(Database& db) {
  return EnsureUniqueColumn(db, kFoodNumberIndex, QStringLiteral("FoodNutrition"), QStringLiteral("foodid"));
}

bool EnsureUniqueChildNumbers(Database& db) {
  return EnsureUniqueColumn(db, kChildNumberIndex, QStringLiteral("StudentInfo"), QStringLiteral("编号"));
}

void EnsureAttendanceIndex(Database& db) {
  if (db.tableExists(QStringLiteral("Attendance")))
    db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS Attendance_class_day ON Attendance(class, day)"));
}

QStringList TablesMadeAtStart() {
  QStringList names;
  for (const TableDef& t : kTables)
    if (t.madeAtStart) names << QString::fromUtf8(t.name);
  return names;
}

QStringList ColumnsAddedAtStart() {
  return {QStringLiteral("TGFY.bz"),         QStringLiteral("TGFY.tjdw"), QStringLiteral("TGFY.id"),
          QStringLiteral("StudentInfo.iuk"), QStringLiteral("StudentInfo.photo"), QStringLiteral("TGFY.HAZ"),
          QStringLiteral("TGFY.WAZ"),        QStringLiteral("TGFY.WHZ"),  QStringLiteral("TGFY.BAZ")};
}

bool CreateSchemaTableIfMissing(Database& db, const QString& table) {
  for (const TableDef& t : kTables) {
    if (table != QString::fromUtf8(t.name)) continue;
    if (db.tableExists(table)) return false;
    db.exec(QStringLiteral("CREATE TABLE \"%1\" (%2)%3")
                .arg(table, QString::fromUtf8(t.columns), QString::fromUtf8(t.options)));
    return true;
  }
  return false;
}

QStringList FormerIndexStatements() {
  return {QStringLiteral("CREATE INDEX FoodNutrition_foodid ON FoodNutrition(foodid)")};
}

QStringList SchemaTables() {
  QStringList names;
  for (const TableDef& t : kTables) names << QString::fromUtf8(t.name);
  return names;
}

void CreateSchema(Database& db) {
  Transaction tx(db);
  for (const TableDef& t : kTables) {
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS \"%1\" (%2)%3")
                .arg(QString::fromUtf8(t.name), QString::fromUtf8(t.columns), QString::fromUtf8(t.options)));
  }
  EnsureUniqueFoodNumbers(db);
  EnsureUniqueChildNumbers(db);
  db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS StudentInfo_no ON StudentInfo(编号)"));
  db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS TGFY_no ON TGFY(编号)"));
  EnsureAttendanceIndex(db);
  EnsureOperationLog(db);
  tx.commit();
}
