/*
 * Writes and searches the operation log table. The operator's account and name come from a
 * function that another module registers through SetLoggedOperatorSource. LogOperation calls that
 * function for each line and passes the pair to LogOperationBy, which stamps the current time.
 * TryLogOperation and LogOperationInFile turn a DbError into false instead of letting it reach the
 * caller.
 */
#include "data/operation_log.h"

#include "data/clock.h"

namespace {
std::function<LoggedOperator()>& operatorSource() {
  static std::function<LoggedOperator()> source;
  return source;
}
}  // namespace

void EnsureOperationLog(Database& db) {
  db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS OperationLog (%1)").arg(QString::fromUtf8(kOperationLogColumns)));
  db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS OperationLog_at ON OperationLog(at)"));
}

void SetLoggedOperatorSource(std::function<LoggedOperator()> source) { operatorSource() = std::move(source); }

void LogOperationBy(Database& db, const QString& login, const QString& name, const QString& what,
                    const QString& record) {
  // The time is stored as zero-padded text, so the date bounds in SearchOperations compare
  // correctly as strings.
  db.exec(QStringLiteral("INSERT INTO OperationLog (at, login, OperatorName, what, record) VALUES (?,?,?,?,?)"),
          {Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), login, name, what, record});
}

void LogOperation(Database& db, const QString& what, const QString& record) {
  // With no source registered, the line is written with an empty login and name.
  const LoggedOperator who = operatorSource() ? operatorSource()() : LoggedOperator{};
  LogOperationBy(db, who.login, who.name, what, record);
}

bool TryLogOperation(Database& db, const QString& what, const QString& record) {
  try {
    LogOperation(db, what, record);
    return true;
  } catch (const DbError&) {
    return false;
  }
}

bool LogOperationInFile(const QString& path, const QString& password, const QString& what, const QString& record) {
  try {
    Database db(path, password);
    // Creating the table and writing the line share one transaction, so an older file gets both or
    // neither.
    Transaction tx(db);
    EnsureOperationLog(db);
    LogOperation(db, what, record);
    tx.commit();
    return true;
  } catch (const DbError&) {
    return false;
  }
}

Rows SearchOperations(Database& db, const OperationSearch& search) {
  // Open ends are bound as the widest dates, so the statement never changes.
  const QString from = search.from.isValid() ? search.from.toString(Qt::ISODate) : QStringLiteral("0000-01-01");
  // The " 99" suffix keeps the whole last day inside the bound: "D 23:59:59" sorts below "D 99"
  // because every hour starts with a digit below 9, while the next day sorts above it.
  const QString to = search.to.isValid() ? search.to.toString(Qt::ISODate) + QStringLiteral(" 99")
                                         : QStringLiteral("9999-12-31 99");
  return db.query(QStringLiteral("SELECT at, login, OperatorName, what, record FROM OperationLog "
                                 "WHERE at >= ? AND at <= ? AND (? = '' OR login = ?) ORDER BY at DESC, id DESC"),
                  {from, to, search.login, search.login});
}

QStringList LoggedAccounts(Database& db) {
  QStringList accounts;
  // Lines written without a login are left out of the list.
  for (const Row& r : db.query(QStringLiteral("SELECT DISTINCT login FROM OperationLog WHERE login <> '' ORDER BY login")))
    accounts << r.text(QStringLiteral("login"));
  return accounts;
}
