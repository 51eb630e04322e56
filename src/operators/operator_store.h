#pragma once
#include <QString>
#include <QStringList>
#include <optional>

#include "data/database.h"
#include "operators/operator_rules.h"

// The logged-in operator, filled once by the login.
extern OperatorRecord CurrentOperator;

// Every account in table order, disabled ones included.
QStringList ListOperatorLogins(Database& db);
// The enabled operator with this account, if any.
std::optional<OperatorRecord> FindEnabledOperator(Database& db, const QString& login);

// The list of operator maintenance, without the passwords.
Rows ListOperators(Database& db);
// Any operator by account, disabled ones included.
std::optional<OperatorRecord> FindOperator(Database& db, const QString& login);
bool OperatorExists(Database& db, const QString& login);
void InsertOperator(Database& db, const OperatorEdit& op);
void UpdateOperator(Database& db, const OperatorEdit& op);
void DeleteOperator(Database& db, const QString& login);
void SetOperatorPassword(Database& db, const QString& login, const QString& passwordHash);
int CountEnabledAdministrators(Database& db);
// The logged-in operator is, as now stored, an enabled administrator.
bool CurrentOperatorIsAdministrator(Database& db);
// Replaces every password still stored in clear (an older database) by its hash, with a
// line in the operation log each, in one transaction. Returns the accounts changed.
QStringList HashPlainPasswords(Database& db);

