#pragma once
#include <QChar>
#include <QString>
#include <QVariant>
#include <optional>

#include "data/database.h"

// An operator as stored (table Operator).
struct OperatorRecord {
  QString Login;
  QString PWD;  // the stored hash, trimmed
  QString OperatorName;
  int Status = 0;
  int type = 0;
};

// What operator maintenance writes. An empty password hash keeps the stored one.
struct OperatorEdit {
  QString Login;
  QString OperatorName;
  QString passwordHash;
  int Status = 1;
  int type = 0;
};

// Grid texts of Status and type; any other value shows as empty text.
QString OperatorStatusText(const QVariant& status);  // 1 "启用", 0 "禁用"
QString OperatorTypeText(const QVariant& type);      // 1 "管理员", 0 "普通账户"
// The stored list with the display columns "StatusText" and "typeText" added.
Rows OperatorListRows(const Rows& stored);
// Edit-area list values: "启用" is 1, anything else 0; "管理员" is 1, anything else 0.
int StatusOfChoice(const QString& choice);
int TypeOfChoice(const QString& choice);
bool IsEnabledText(const QVariant& status);   // the trimmed text is "1"
bool IsAdministratorText(const QVariant& type);

// Typing filters of the edit area: the account takes digits and "."; the name refuses
// the blank and the characters that once broke the SQL text.
bool IsAccountCharAllowed(QChar c);
bool IsNameCharAllowed(QChar c);

inline const char* const kLastAdministratorRefusal = "至少要保留一个启用的管理员";

// Who may change what. The actor is the logged-in operator as now stored. Returns the
// refusal sentence, or empty text when the change is allowed.
QString AddRefusal(const OperatorRecord& actor);
QString ModifyRefusal(const OperatorRecord& actor, const QString& targetLogin);
// A save of mode 2: "stored" is the row before the change.
QString UpdateRefusal(const OperatorRecord& actor, const OperatorRecord& stored, const OperatorEdit& edit,
                      int enabledAdministrators);
// How the operation log names an operator's entry: account, name, rights, status.
QString OperatorLogRecord(const OperatorEdit& edit);
QString DeleteRefusal(const OperatorRecord& actor, const OperatorRecord& target, int enabledAdministrators);
