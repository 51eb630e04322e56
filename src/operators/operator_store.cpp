/*
 * Keeps the logged-in operator in the global CurrentOperator and reads and writes table Operator
 * with parameterised statements through Database. A static initializer connects the operation log
 * to CurrentOperator at program start, so each entry names whoever is logged in when it is
 * written. The Find functions build OperatorRecord values with password and name trimmed. The
 * forms call these functions under their own error guards.
 */
#include "operators/operator_store.h"

#include "data/database.h"
#include "data/messages.h"
#include "data/operation_log.h"
#include "data/password_hash.h"

OperatorRecord CurrentOperator;

namespace {
// The operation log names the logged-in operator.
const bool kLogNamesCurrentOperator = [] {
  SetLoggedOperatorSource([] { return LoggedOperator{CurrentOperator.Login.trimmed(), CurrentOperator.OperatorName}; });
  return true;
}();
}  // namespace

QStringList ListOperatorLogins(Database& db) {
  QStringList logins;
  for (const Row& r : db.query(QStringLiteral("select * from operator"))) logins << r.text("login");
  return logins;
}

std::optional<OperatorRecord> FindEnabledOperator(Database& db, const QString& login) {
  const auto r = db.queryOne(QStringLiteral("select * from Operator where Status=1 and login=?"), {login});
  if (!r) return std::nullopt;
  OperatorRecord op;
  // The record keeps the login as passed, while FindOperator takes the column's text.
  op.Login = login;
  op.PWD = r->text("pwd").trimmed();
  op.OperatorName = r->text("OperatorName").trimmed();
  op.Status = static_cast<int>(r->integer("status"));
  op.type = static_cast<int>(r->integer("type"));
  return op;
}

Rows ListOperators(Database& db) {
  return db.query(QStringLiteral("select OperatorName, Login, Status, type from Operator"));
}

std::optional<OperatorRecord> FindOperator(Database& db, const QString& login) {
  const auto r = db.queryOne(QStringLiteral("select * from Operator where Login=?"), {login});
  if (!r) return std::nullopt;
  OperatorRecord op;
  op.Login = r->text("login");
  op.PWD = r->text("pwd").trimmed();
  op.OperatorName = r->text("OperatorName").trimmed();
  op.Status = static_cast<int>(r->integer("status"));
  op.type = static_cast<int>(r->integer("type"));
  return op;
}

bool OperatorExists(Database& db, const QString& login) {
  return db.queryOne(QStringLiteral("select OperatorName, Login from Operator where Login=?"), {login}).has_value();
}

void InsertOperator(Database& db, const OperatorEdit& op) {
  db.exec(QStringLiteral("insert into Operator (OperatorName, Login, PWD, Status, type) values (?,?,?,?,?)"),
          {op.OperatorName, op.Login, op.passwordHash, op.Status, op.type});
}

void UpdateOperator(Database& db, const OperatorEdit& op) {
  // An empty hash leaves PWD untouched, which is how a save with empty password boxes keeps the
  // password.
  if (op.passwordHash.isEmpty())
    db.exec(QStringLiteral("update Operator set OperatorName=?, Status=?, type=? where Login=?"),
            {op.OperatorName, op.Status, op.type, op.Login});
  else
    db.exec(QStringLiteral("update Operator set OperatorName=?, PWD=?, Status=?, type=? where Login=?"),
            {op.OperatorName, op.passwordHash, op.Status, op.type, op.Login});
}

void DeleteOperator(Database& db, const QString& login) {
  db.exec(QStringLiteral("delete from Operator where Login=?"), {login});
}

void SetOperatorPassword(Database& db, const QString& login, const QString& passwordHash) {
  db.exec(QStringLiteral("update Operator set PWD=? where Login=?"), {passwordHash, login});
}

int CountEnabledAdministrators(Database& db) {
  return db.scalar(QStringLiteral("select count(*) from Operator where Status=1 and type=1")).toInt();
}

bool CurrentOperatorIsAdministrator(Database& db) {
  // A disabled or missing account reads as not an administrator.
  const std::optional<OperatorRecord> now = FindEnabledOperator(db, CurrentOperator.Login);
  return now && now->type == 1;
}

QStringList HashPlainPasswords(Database& db) {
  QStringList changed;
  Transaction tx(db);
  for (const Row& r : db.query(QStringLiteral("select Login, PWD from Operator"))) {
    // Rows already holding a hash are skipped, so a second run changes and logs nothing.
    if (IsPasswordHash(r.text(QStringLiteral("PWD")))) continue;
    const QString login = r.text(QStringLiteral("Login"));
    // A clear password is compared trimmed (VerifyPassword); its hash keeps that.
    SetOperatorPassword(db, login, HashPassword(r.text(QStringLiteral("PWD")).trimmed()));
    LogOperation(db, QString::fromUtf8(LoggedAction::kPasswordHashed), login);
    changed << login;
  }
  // The commit comes only after every row has been rewritten and logged.
  tx.commit();
  return changed;
}
