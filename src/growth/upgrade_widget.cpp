#include "growth/upgrade_widget.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/data_module.h"
#include "data/messages.h"
#include "data/operation_log.h"
#include "data/user_action.h"
#include "growth/growth_store.h"
#include "operators/operator_store.h"

StartupUpgradeWidget::StartupUpgradeWidget(QWidget* picture) : QWidget(picture) {
  upgradeButton_ = new QPushButton(QStringLiteral("请点此优化升级"), picture);
  upgradeButton_->setFixedSize(113, 40);
  upgradeButton_->move(20, 20);
  progressPanel_ = new QLabel(QStringLiteral("正在优化升级 请稍等"), picture);
  progressPanel_->setFixedSize(257, 73);
  progressPanel_->setAlignment(Qt::AlignCenter);
  progressPanel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  progressPanel_->setStyleSheet(
      QStringLiteral("background:#f0f0f0; color:red; font-weight:bold; font-size:16px;"));
  progressPanel_->move(150, 20);
  progressPanel_->hide();
  hide();  // only a holder of the two controls
  connectAction(upgradeButton_, &QPushButton::clicked, this, &StartupUpgradeWidget::onUpgradeClicked);
}

bool StartupUpgradeWidget::buttonShown() const { return !upgradeButton_->isHidden(); }
bool StartupUpgradeWidget::progressShown() const { return !progressPanel_->isHidden(); }

bool StartupUpgradeWidget::runStartupChecks() {
  return runUserAction([&] {
    const bool marked = FailOnDbError(QStringLiteral("更新数据库出错！"), [] { return UpgradeMarkerSet(Db()); });
    upgradeButton_->setVisible(!marked);
    FailOnDbError(QStringLiteral("处理表失败"), [] { AddMissingColumns(Db()); });
    // Passwords an older database kept in clear: hashed by the upgrade, not left for a login.
    FailOnDbError(QStringLiteral("处理表失败"), [] { HashPlainPasswords(Db()); });
  });
}

void StartupUpgradeWidget::onUpgradeClicked() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  progressPanel_->show();
  progressPanel_->raise();
  progressPanel_->repaint();
  QApplication::processEvents();
  const QString caption = progressPanel_->text();
  struct Restore {
    QLabel* panel;
    QString caption;
    ~Restore() {
      panel->hide();  // also after a failure
      panel->setText(caption);
      QApplication::restoreOverrideCursor();
    }
  } restore{progressPanel_, caption};
  // The ratings and the marker are written together: an interrupted upgrade is offered again.
  bool ratingsWritten = false;
  try {
    // One pass over the screen now and then; no user input is handled meanwhile.
    Transaction tx(Db());
    const int rated = UpgradeExaminations(
        Db(),
        [&](int done, int total) {
          progressPanel_->setText(QStringLiteral("%1\n%2 / %3").arg(caption).arg(done).arg(total));
          progressPanel_->repaint();
        },
        &ratingsWritten);
    LogOperation(Db(), QString::fromUtf8(LoggedAction::kRerate), QStringLiteral("%1 条体检记录").arg(rated));
    tx.commit();
  } catch (const DbError&) {
    FailWith(ratingsWritten ? QStringLiteral("更新数据库出错！") : QStringLiteral("打开幼儿体检信息时数据库出错！"));
  }
  progressPanel_->hide();
  ShowInfo(QStringLiteral("升级优化完毕"));
  upgradeButton_->hide();
}
