#include "operators/operator_store.h"

#include "data/database.h"

OperatorRecord CurrentOperator;

QStringList ListOperatorLogins(Database& db) {
  QStringList logins;
  for (const Row& r : db.query(QStringLiteral("select * from operator"))) logins << r.text("login");
  return logins;
}

std::optional<OperatorRecord> FindEnabledOperator(Database& db, const QString& login) {
  const auto r = db.queryOne(QStringLiteral("select * from Operator where Status=1 and login=?"), {login});
  if (!r) return std::nullopt;
  OperatorRecord op;
  op.Login = login;
  op.PWD = r->text("pwd").trimmed();
  op.OperatorName = r->text("OperatorName").trimmed();
  op.Status = static_cast<int>(r->integer("status"));
  op.type = static_cast<int>(r->integer("type"));
  return op;
}
