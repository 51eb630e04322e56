#pragma once
#include <QDialog>

class QComboBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;
class QWidget;

// "数据备份" / "数据恢复": one dialog for both; the caption set before showing decides
// the mode (exactly "数据备份" is a backup, anything else a restore).
class BackupDialog : public QDialog {
  Q_OBJECT
 public:
  explicit BackupDialog(QWidget* parent = nullptr);

  bool backupMode() const;

 Q_SIGNALS:
  // A restore replaced the database: the program must end now.
  void restoreCompleted();

 public Q_SLOTS:
  void FormShow();
  void onStartClicked();   // BitBtn1Click
  void onBrowseClicked();  // the archive's "浏 览"
  void onDriveChanged(int index);
  void onFolderPicked();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  QWidget* buildBackupPanel();
  QWidget* buildRestorePanel();
  void startBackup();
  void startRestore();

  QWidget* backupPanel_ = nullptr;
  QWidget* restorePanel_ = nullptr;
  QComboBox* driveList_ = nullptr;
  QTreeView* folderTree_ = nullptr;
  QFileSystemModel* folders_ = nullptr;
  QLineEdit* destinationEdit_ = nullptr;
  QLineEdit* fileNameEdit_ = nullptr;
  QLabel* lastBackupLabel_ = nullptr;  // the date of the last backup
  QLineEdit* archiveEdit_ = nullptr;
  QPushButton* browseButton_ = nullptr;
  QPushButton* startButton_ = nullptr;
  QPushButton* closeButton_ = nullptr;
};
