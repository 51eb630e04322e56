#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <type_traits>
#include <utility>

#include "data/database.h"

// The operation log: who did what to which record, and when. A line is written in the
// same transaction as the change it records, so a change without its line (or the other
// way round) never reaches the file. Values are bound as parameters, never put into SQL.
inline const char* const kOperationLogTable = "OperationLog";
inline const char* const kOperationLogColumns =
    "id INTEGER PRIMARY KEY AUTOINCREMENT, at DATETIME, login VARCHAR(6), OperatorName VARCHAR(12), what VARCHAR(30), "
    "record TEXT";

// Creates the table for an older database; nothing when it is there.
void EnsureOperationLog(Database& db);

// Who acts: account and name of the logged-in operator. The operators' module tells the
// log where to find them (the data layer knows no operator).
struct LoggedOperator {
  QString login;
  QString name;
};
void SetLoggedOperatorSource(std::function<LoggedOperator()> source);

// Writes one line for the logged operator (inside the caller's transaction, if any).
void LogOperation(Database& db, const QString& what, const QString& record);
// The same for a named account (a refused login has no logged operator).
void LogOperationBy(Database& db, const QString& login, const QString& name, const QString& what,
                    const QString& record);

// Runs the change and writes its line in one transaction; returns what the change returns.
template <class F>
auto LoggedChange(Database& db, const QString& what, const QString& record, F&& change) {
  Transaction tx(db);
  if constexpr (std::is_void_v<decltype(change())>) {
    std::forward<F>(change)();
    LogOperation(db, what, record);
    tx.commit();
  } else {
    auto result = std::forward<F>(change)();
    LogOperation(db, what, record);
    tx.commit();
    return result;
  }
}

// A line for something that changed no table (a backup written): false, nothing else
// done, when it cannot be written, so the operation's own outcome stands.
bool TryLogOperation(Database& db, const QString& what, const QString& record);

// A line for a file that is not the open connection's (a database just put in place by a
// restore). False when the file cannot be written; the caller has nothing to undo.
bool LogOperationInFile(const QString& path, const QString& password, const QString& what, const QString& record);

// The lines between two days (both included; a null date leaves that end open) of one
// account (any when empty), newest first.
struct OperationSearch {
  QDate from;
  QDate to;
  QString login;
};
Rows SearchOperations(Database& db, const OperationSearch& search);
// Every account that has a line, for the search's choice.
QStringList LoggedAccounts(Database& db);

// What the lines say (the "what" column).
namespace LoggedAction {
inline const char* const kLogin = "登录";
inline const char* const kRefusedLogin = "登录被拒绝";
inline const char* const kPasswordHashed = "口令改为散列保存";
inline const char* const kOperatorAdded = "增加操作员";
inline const char* const kOperatorChanged = "修改操作员";
inline const char* const kOperatorDeleted = "删除操作员";
inline const char* const kPasswordChanged = "修改密码";
inline const char* const kBackup = "数据备份";
inline const char* const kRestore = "数据恢复";
inline const char* const kRekey = "修改数据库密码";
inline const char* const kRerate = "重新评价体检";
inline const char* const kPromotion = "升班";
inline const char* const kLeave = "离园";
inline const char* const kTransfer = "转园";
inline const char* const kChildAdded = "增加幼儿";
inline const char* const kChildChanged = "修改幼儿信息";
inline const char* const kChildDeleted = "删除幼儿";
inline const char* const kExaminationAdded = "增加体检";
inline const char* const kExaminationChanged = "修改体检";
inline const char* const kExaminationDeleted = "删除体检";
inline const char* const kFoodAdded = "增加食物";
inline const char* const kFoodChanged = "修改食物";
inline const char* const kFoodDeleted = "删除食物";
inline const char* const kMenuChanged = "修改食谱";
inline const char* const kMenuDeleted = "删除食谱配料";
inline const char* const kDishSaved = "保存菜品";
inline const char* const kDishDeleted = "删除菜品";
}  // namespace LoggedAction
