#pragma once
#include <QString>

#include "operators/operator_store.h"

// The login's checks, shared by the login window and the commands without a window:
// "数据库连接出错" when the table cannot be read, "此操作员不存在!" for an unknown or
// disabled account, "口令不正确,请重新输入!" for a wrong password (each through FailWith).
// The login window's check also logs the login or its refusal and hashes a password an
// older database kept in clear.
OperatorRecord CheckOperatorLogin(Database& db, const QString& account, const QString& password);

// A command's operator: --operator ACCOUNT (001 when absent), password from
// NUTRITION_OPERATOR_PASSWORD (empty when unset), checked as the login checks it, without
// writing anything; it becomes CurrentOperator.
OperatorRecord CheckCommandOperator(Database& db, const QString& account);
