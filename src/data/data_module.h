#pragma once
#include <QString>
#include <memory>

#include "data/database.h"

// The data module: owns the program's one database connection.
class TfrmDM {
 public:
  TfrmDM() = default;
  ~TfrmDM();  // DataModuleDestroy

  // Opens DatabasePath with the password setting. Errors are not caught here: the
  // engine's DbError reaches the caller and the connection stays closed.
  void DataModuleCreate();
  void DataModuleCreate(const QString& path, const QString& password);
  void DataModuleDestroy();

  bool connected() const { return db_ && db_->isOpen(); }
  // The open connection; DbError "数据库未打开" when there is none.
  Database& db();
  void closeConnection();
  const QString& path() const { return path_; }

 private:
  std::unique_ptr<Database> db_;
  QString path_;
};

extern TfrmDM* frmDM;

// The open connection of frmDM.
Database& Db();
