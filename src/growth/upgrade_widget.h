#pragma once
#include <QWidget>

class QLabel;
class QPushButton;

// The start-up upgrade over the main window's picture: probes and adds the columns of
// later versions, and while the examinations were not re-rated offers the button
// "请点此优化升级", which re-rates every examination in one transaction.
class StartupUpgradeWidget : public QWidget {
  Q_OBJECT
 public:
  explicit StartupUpgradeWidget(QWidget* picture);

  // The marker check and the column probes; false (after the message) when a step
  // failed, so that the rest of the main window's show steps are skipped.
  bool runStartupChecks();
  bool buttonShown() const;
  bool progressShown() const;

 public Q_SLOTS:
  void onUpgradeClicked();

 private:
  QPushButton* upgradeButton_;
  QLabel* progressPanel_;
};
