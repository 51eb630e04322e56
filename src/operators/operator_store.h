#pragma once
#include <QString>
#include <QStringList>
#include <optional>

class Database;

struct OperatorRecord {
  QString Login;
  QString PWD;  // the stored hash, trimmed
  QString OperatorName;
  int Status = 0;
  int type = 0;
};

// The logged-in operator, filled once by the login.
extern OperatorRecord CurrentOperator;

// Every account in table order, disabled ones included.
QStringList ListOperatorLogins(Database& db);
// The enabled operator with this account, if any.
std::optional<OperatorRecord> FindEnabledOperator(Database& db, const QString& login);
