/*
 * One dialog serves both backup and restore; the window title decides which, and each show from
 * code resets the fields and shows only the matching panel. Start sends a backup through checks of
 * the path and file name, a refusal check, folder preparation, remembering the path, a
 * confirmation and the archive write, then logs it and reports. A restore requires an enabled
 * administrator and an existing archive, asks first, and replaces the database. It then logs into
 * the restored file, hides the dialog and emits restoreCompleted, so the program can end. Failures
 * go through FailWith with a fixed sentence.
 */
#include "app/backup_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStorageInfo>
#include <QTreeView>
#include <QVBoxLayout>

#include "data/backup_archive.h"
#include "data/backup_rules.h"
#include "data/clock.h"
#include "data/data_module.h"
#include "data/file_written.h"
#include "data/messages.h"
#include "data/operation_log.h"
#include "data/paths.h"
#include "data/settings.h"
#include "data/user_action.h"
#include "operators/operator_store.h"

namespace {
// This caption is also the mode key: backupMode compares the window title with it.
const char* const kBackupCaption = "数据备份";

// The hourglass for as long as the work runs, whatever way it ends.
struct WaitCursor {
  // The cursor is restored in the destructor, so it also comes back when an exception leaves the
  // scope.
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};
}  // namespace

BackupDialog::BackupDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("BackupDialog"));
  setWindowTitle(QString::fromUtf8(kBackupCaption));
  // Only a title bar and a close button, with no minimize or maximize.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  QFont f(QStringLiteral("宋体"));
  f.setPixelSize(12);
  setFont(f);
  setFixedSize(442, 388);

  backupPanel_ = buildBackupPanel();
  restorePanel_ = buildRestorePanel();
  startButton_ = new QPushButton(QStringLiteral("开始(&S)"), this);
  startButton_->setObjectName(QStringLiteral("startButton"));
  // Start is the default button, so Enter starts; Close and Browse are kept from taking Enter.
  startButton_->setDefault(true);
  closeButton_ = new QPushButton(QStringLiteral("关闭(&C)"), this);
  closeButton_->setObjectName(QStringLiteral("closeButton"));
  closeButton_->setAutoDefault(false);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(startButton_);
  buttons->addSpacing(40);
  buttons->addWidget(closeButton_);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  // Both panels take the same stretch; after FormShow only one is visible.
  layout->addWidget(backupPanel_, 1);
  layout->addWidget(restorePanel_, 1);
  layout->addLayout(buttons);

  connectAction(startButton_, &QPushButton::clicked, this, &BackupDialog::onStartClicked);
  connect(closeButton_, &QPushButton::clicked, this, &QDialog::close);
}

QWidget* BackupDialog::buildBackupPanel() {
  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("backupPanel"));
  driveList_ = new QComboBox(panel);
  driveList_->setObjectName(QStringLiteral("driveList"));
  // The Linux counterpart of the drive list: the home folder and every mounted volume.
  QStringList roots{QDir::homePath(), QDir::rootPath()};
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
    if (volume.isValid() && volume.isReady() && !roots.contains(volume.rootPath())) roots << volume.rootPath();
  driveList_->addItems(roots);

  folders_ = new QFileSystemModel(this);
  // Shows directories only, without "." and "..".
  folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
  folders_->setRootPath(QDir::rootPath());
  folderTree_ = new QTreeView(panel);
  folderTree_->setObjectName(QStringLiteral("folderTree"));
  folderTree_->setModel(folders_);
  // Hides every column after the name.
  for (int c = 1; c < folders_->columnCount(); ++c) folderTree_->hideColumn(c);
  folderTree_->header()->hide();
  // The tree starts at the first entry of the list, the home folder.
  folderTree_->setRootIndex(folders_->index(roots.first()));

  destinationEdit_ = new QLineEdit(panel);
  destinationEdit_->setObjectName(QStringLiteral("destinationEdit"));
  fileNameEdit_ = new QLineEdit(panel);
  fileNameEdit_->setObjectName(QStringLiteral("fileNameEdit"));

  auto* note = new QLabel(QStringLiteral("注意：备份前关闭除主界面外所有窗口！"), panel);
  note->setStyleSheet(QStringLiteral("color: red;"));
  lastBackupLabel_ = new QLabel(panel);
  lastBackupLabel_->setObjectName(QStringLiteral("lastBackupLabel"));
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(note);
  layout->addWidget(lastBackupLabel_);
  layout->addWidget(new QLabel(QStringLiteral("选择目的路径："), panel));
  layout->addWidget(driveList_);
  layout->addWidget(folderTree_, 1);
  layout->addWidget(new QLabel(QStringLiteral("你选择目的路径："), panel));
  layout->addWidget(destinationEdit_);
  layout->addWidget(new QLabel(QStringLiteral("文件名输入完毕，按[开始]键开始备份。"), panel));
  layout->addWidget(fileNameEdit_);

  connectAction(driveList_, &QComboBox::currentIndexChanged, this, &BackupDialog::onDriveChanged);
  connectAction(folderTree_, &QTreeView::clicked, this, &BackupDialog::onFolderPicked);
  return panel;
}

QWidget* BackupDialog::buildRestorePanel() {
  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("restorePanel"));
  archiveEdit_ = new QLineEdit(panel);
  archiveEdit_->setObjectName(QStringLiteral("archiveEdit"));
  browseButton_ = new QPushButton(QStringLiteral("浏 览"), panel);
  browseButton_->setObjectName(QStringLiteral("browseButton"));
  browseButton_->setAutoDefault(false);

  auto* note = new QLabel(QStringLiteral("注意：恢复前前关闭除主界面外所有窗口！"), panel);
  note->setStyleSheet(QStringLiteral("color: red;"));
  auto* archiveRow = new QHBoxLayout;
  archiveRow->addWidget(archiveEdit_, 1);
  archiveRow->addWidget(browseButton_);
  auto* warning = new QGroupBox(panel);
  auto* warningLines = new QVBoxLayout(warning);
  warningLines->addWidget(new QLabel(QStringLiteral("请注意：恢复备份将会覆盖现有数据库，为了保险"), warning));
  warningLines->addWidget(new QLabel(QStringLiteral("请将现有数据备份到别处，在执行备份操作！"), warning));

  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(note);
  layout->addSpacing(20);
  layout->addWidget(new QLabel(QStringLiteral("选择上次备份的路径和文件名："), panel));
  layout->addLayout(archiveRow);
  layout->addSpacing(20);
  layout->addWidget(warning);
  layout->addStretch();

  connectAction(browseButton_, &QPushButton::clicked, this, &BackupDialog::onBrowseClicked);
  return panel;
}

// startRestore sets the title to the archive path, so once a restore is tried the dialog stays in
// restore mode.
bool BackupDialog::backupMode() const { return windowTitle() == QString::fromUtf8(kBackupCaption); }

void BackupDialog::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Shows that come from the window system (a restore from minimized, for example) leave the
  // fields as the user left them; only shows from code reset them.
  if (!e->spontaneous()) runUserAction([&] { FormShow(); });
}

void BackupDialog::FormShow() {
  destinationEdit_->clear();
  fileNameEdit_->clear();
  archiveEdit_->clear();
  const bool backup = backupMode();
  // A name that sorts by time, so that one backup never replaces another by chance.
  if (backup) fileNameEdit_->setText(TimestampedBackupName(Now()));
  // The folder of the last backup is proposed again, with the day it was made.
  const RememberedBackup last = LastWrittenBackup();
  lastBackupLabel_->setText(LastBackupText(last.when));
  // The proposed destination is the folder that held the last archive, and only when one is
  // remembered.
  if (backup && !last.path.isEmpty())
    destinationEdit_->setText(QDir::toNativeSeparators(QFileInfo(last.path).absolutePath()));
  // A restore proposes the archive of the last backup.
  if (!backup) archiveEdit_->setText(ReadLastBackupPath());
  backupPanel_->setVisible(backup);
  restorePanel_->setVisible(!backup);
}

void BackupDialog::onDriveChanged(int index) {
  // The item text is a root path, and the model gives its index directly.
  folderTree_->setRootIndex(folders_->index(driveList_->itemText(index)));
}

void BackupDialog::onFolderPicked() {
  const QModelIndex current = folderTree_->currentIndex();
  // The picked folder is shown with the platform's native separators.
  if (current.isValid()) destinationEdit_->setText(QDir::toNativeSeparators(folders_->filePath(current)));
}

void BackupDialog::onBrowseClicked() {
  // The file dialog opens in the folder of the path already entered.
  const QString chosen = QFileDialog::getOpenFileName(this, QStringLiteral("打开"), QFileInfo(archiveEdit_->text().trimmed()).absolutePath());
  if (!chosen.isEmpty()) archiveEdit_->setText(QFileInfo(chosen).absoluteFilePath());
}

void BackupDialog::onStartClicked() {
  if (backupMode())
    startBackup();
  else
    startRestore();
}

void BackupDialog::startBackup() {
  const QString destination = destinationEdit_->text().trimmed();
  const QString fileName = fileNameEdit_->text().trimmed();
  if (destination.isEmpty()) FailWith(QStringLiteral("备份目的路径不能为空！"));
  if (fileName.isEmpty()) FailWith(QStringLiteral("备份文件名不能为空！"));
  const QString archive = BackupArchivePath(destination, fileName);
  // Before anything is made or remembered there.
  const QString refusal = FailOnDbError(QStringLiteral("备份失败！"), [&] { return BackupDestinationRefusal(archive, Db().path()); });
  if (!refusal.isEmpty()) FailWith(refusal);
  if (!PrepareBackupFolder(destination)) FailWith(QStringLiteral("你输入的路径有误!"));

  // The path is remembered before the question, so it is proposed again even when the user answers
  // No.
  WriteLastBackupPath(archive);
  if (!AskYesNoFmt(QStringLiteral("备份数据到 %s?"), {archive})) return;
  try {
    // The cursor object lives inside the try, so it is gone before a failure message appears.
    WaitCursor busy;
    BackUpDatabase(Db(), archive, DatabasePassword());
  } catch (const BackupRefused& e) {
    FailWith(e.sentence());
  } catch (const std::exception&) {
    FailWith(QStringLiteral("备份失败！"));
  }
  TryLogOperation(Db(), QString::fromUtf8(LoggedAction::kBackup), archive);
  QApplication::beep();
  // Beeps, then reports the written archive.
  TellFileWritten(QStringLiteral("备份文件"), archive, false, QStringLiteral("已经备份成功，请妥善保存"));
}

void BackupDialog::startRestore() {
  // The backup's operators and passwords come back with it: administrators only, as
  // the operator is stored now.
  const bool administrator = FailOnDbError(QStringLiteral("恢复备份失败！"), [] {
    // Checks the operator as stored now, not as it was at login.
    const std::optional<OperatorRecord> op = FindEnabledOperator(Db(), CurrentOperator.Login);
    return op && op->type == 1;
  });
  if (!administrator) FailWith(QString::fromUtf8(kRestoreNeedsAdministrator));
  const QString archive = archiveEdit_->text().trimmed();
  if (archive.isEmpty()) FailWith(QStringLiteral("请选择原来备份的数据库！"));
  if (!QFileInfo(archive).isFile()) FailWith(QStringLiteral("此备份文件不存在！"));
  // The question defaults to No.
  if (!AskYesNoDefaultNo(QString::fromUtf8(kRestoreQuestion))) return;
  // Shows the archive in the caption; this also switches backupMode to false.
  setWindowTitle(archive);

  RestoreCheck outcome = RestoreCheck::Failed;
  QString why;
  {
    WaitCursor busy;
    outcome = RestoreBackupArchive(archive, &why);
  }
  if (outcome == RestoreCheck::NotABackup) ShowInfo(NotABackupText(why));
  if (outcome != RestoreCheck::Ready) FailWith(QStringLiteral("恢复备份失败！"));

  // The log goes into the restored file, found by path and password.
  LogOperationInFile(DatabasePath(), DatabasePassword(), QString::fromUtf8(LoggedAction::kRestore), archive);
  // Hidden before the message, then restoreCompleted is emitted for the program to end.
  hide();
  ShowInfo(QStringLiteral("恢复备份正确完成,程序将自动退出,请重新登陆！"));
  Q_EMIT restoreCompleted();
}
