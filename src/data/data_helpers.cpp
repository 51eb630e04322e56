#include "data/data_helpers.h"

#include <stdexcept>

#include "data/data_module.h"
#include "data/messages.h"
#include "data/user_action.h"

QString FoundFoodId;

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
  if (!IsSafeIdentifier(column) || !IsSafeIdentifier(table))
    throw std::runtime_error("NextNumber: invalid column or table name");
  const Row r = *db.queryOne(QStringLiteral("select max(\"%1\") as num2 from \"%2\"").arg(column, table));
  return NextNumberAfter(r.text("num2"), width);
}

QString NextNumber(const QString& column, const QString& table, int width) {
  return NextNumber(Db(), column, table, width);
}

bool FindChildren(const QString& numberPattern, const QString& classPattern) {
  frmDM->SearchResult = FailOnDbError(QStringLiteral("数据库连接出错,请检查网络"), [&] {
    return Db().query(QStringLiteral("select * from StudentInfo where 编号 like ? and 班级类别 like ?"),
                      {numberPattern, classPattern});
  });
  return !frmDM->SearchResult.empty();
}

bool LookupFoodByName(const QString& name) {
  const std::optional<Row> r = FailOnDbError(QStringLiteral("数据库连接出错,请检查网络"), [&] {
    return Db().queryOne(QStringLiteral("select foodid,foodname from FoodNutrition where foodname = ?"), {name});
  });
  if (!r) return false;
  FoundFoodId = r->text("foodid");
  return true;
}

bool IsRichInCarotene(const QString& foodId) {
  const std::optional<Row> r = FailOnDbError(QStringLiteral("数据连接错误，请重新操作"), [&] {
    return Db().queryOne(QStringLiteral("select carotene from FoodNutrition where foodid = ?"), {foodId});
  });
  return r && !r->isNull("carotene") && r->number("carotene") > 850.0;
}
