#include "operators/operator_login.h"

#include "data/database.h"
#include "data/messages.h"
#include "operators/password_rules.h"

OperatorRecord CheckOperatorLogin(Database& db, const QString& account, const QString& password) {
  std::optional<OperatorRecord> op;
  try {
    op = FindEnabledOperator(db, account.trimmed());
  } catch (const DbError&) {
    FailWith(QStringLiteral("数据库连接出错"));
  }
  if (!op) FailWith(QStringLiteral("此操作员不存在!"));
  if (!VerifyPassword(password, op->PWD)) FailWith(QStringLiteral("口令不正确,请重新输入!"));
  return *op;
}

OperatorRecord CheckCommandOperator(Database& db, const QString& account) {
  const QString login = account.isEmpty() ? QStringLiteral("001") : account;
  return CheckOperatorLogin(db, login, qEnvironmentVariable("NUTRITION_OPERATOR_PASSWORD"));
}
