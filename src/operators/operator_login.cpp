#include "operators/operator_login.h"

#include "data/database.h"
#include "data/messages.h"
#include "data/operation_log.h"
#include "data/password_hash.h"

namespace {
// A refusal is logged where it can be; a log that cannot be written never hides the
// refusal's own sentence.
void LogRefusal(Database& db, const QString& account, const QString& name, const QString& why) {
  try {
    LogOperationBy(db, account.left(50), name, QString::fromUtf8(LoggedAction::kRefusedLogin), why);
  } catch (const DbError&) {
  }
}

// The checks alone; a refusal is logged when asked to.
OperatorRecord VerifyOperator(Database& db, const QString& account, const QString& password, bool logRefusal) {
  std::optional<OperatorRecord> op;
  try {
    op = FindEnabledOperator(db, account.trimmed());
  } catch (const DbError&) {
    FailWith(QStringLiteral("数据库连接出错"));
  }
  if (!op) {
    if (logRefusal) LogRefusal(db, account.trimmed(), QString(), QStringLiteral("此操作员不存在"));
    FailWith(QStringLiteral("此操作员不存在!"));
  }
  if (!VerifyPassword(password, op->PWD)) {
    if (logRefusal) LogRefusal(db, op->Login, op->OperatorName, QStringLiteral("口令不正确"));
    FailWith(QStringLiteral("口令不正确,请重新输入!"));
  }
  return *op;
}
}  // namespace

OperatorRecord CheckOperatorLogin(Database& db, const QString& account, const QString& password) {
  OperatorRecord op = VerifyOperator(db, account, password, true);
  // A password an older database kept in clear is accepted this once and stored as its
  // hash from now on, together with the login's line.
  try {
    Transaction tx(db);
    if (!IsPasswordHash(op.PWD)) {
      const QString hash = HashPassword(password);
      SetOperatorPassword(db, op.Login, hash);
      LogOperationBy(db, op.Login, op.OperatorName, QString::fromUtf8(LoggedAction::kPasswordHashed), op.Login);
      op.PWD = hash;
    }
    LogOperationBy(db, op.Login, op.OperatorName, QString::fromUtf8(LoggedAction::kLogin), QString());
    tx.commit();
  } catch (const DbError&) {
  }
  return op;
}

OperatorRecord CheckCommandOperator(Database& db, const QString& account) {
  const QString login = account.isEmpty() ? QStringLiteral("001") : account;
  // The command's operator is its logged-in operator: the log names him beside what the
  // command does. The check itself writes nothing, so a refused command leaves the file as it was.
  CurrentOperator = VerifyOperator(db, login, qEnvironmentVariable("NUTRITION_OPERATOR_PASSWORD"), false);
  return CurrentOperator;
}
