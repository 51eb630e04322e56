#include "data/data_module.h"

#include "data/messages.h"
#include "data/operation_log.h"
#include "data/paths.h"
#include "data/schema.h"
#include "data/settings.h"

TfrmDM* frmDM = nullptr;

TfrmDM::~TfrmDM() {
  try {
    DataModuleDestroy();
  } catch (...) {
  }
}

void TfrmDM::DataModuleCreate() { DataModuleCreate(DatabasePath(), DatabasePassword()); }

void TfrmDM::DataModuleCreate(const QString& path, const QString& password) {
  closeConnection();
  path_ = path;
  auto db = std::make_unique<Database>(path, password);
  // A database of the right key without the program's tables is not ours.
  if (!db->tableExists(QStringLiteral("Operator"))) throw DbError(26, OpenFailureText(path, 26, QString()));
  db_ = std::move(db);
  // An older database gets its unique food and child numbers and the operation log (the
  // login writes into it) here; one it cannot get them for (shared numbers, a locked file)
  // still opens.
  const auto tolerated = [this](auto ensure) {
    try {
      ensure(*db_);
    } catch (const DbError&) {
    }
  };
  tolerated(EnsureUniqueFoodNumbers);
  tolerated(EnsureUniqueChildNumbers);
  tolerated(EnsureOperationLog);
}

void TfrmDM::closeConnection() {
  if (db_) db_->close();
  db_.reset();
}

void TfrmDM::DataModuleDestroy() {
  try {
    closeConnection();
  } catch (const std::exception&) {
    FailWith(QStringLiteral("与数据库的连接不能正常关闭!"));
  }
}

Database& TfrmDM::db() {
  if (!connected()) throw DbError(21, QStringLiteral("数据库未打开"));
  return *db_;
}

Database& Db() {
  if (!frmDM) throw DbError(21, QStringLiteral("数据库未打开"));
  return frmDM->db();
}
