#pragma once
#include <QDialog>
#include <QMainWindow>
#include <QTreeWidget>
#include <functional>

class QLabel;
class QTimer;
class QToolBar;
class StartupUpgradeWidget;

// The navigation tree: acts only on a click on a node's icon or label.
class NavigationTree : public QTreeWidget {
  Q_OBJECT
 public:
  explicit NavigationTree(QWidget* parent = nullptr);
  // True when the point (viewport coordinates) lies on the item's icon or label.
  bool onIconOrLabel(QTreeWidgetItem* item, const QPoint& pos) const;
  QTreeWidgetItem* findNode(const QString& text) const;

 Q_SIGNALS:
  void nodeClicked(int code);

 protected:
  void mousePressEvent(QMouseEvent* e) override;
};

// The main window: a launcher with a toolbar of drop-down menus, a navigation tree,
// a picture and a status bar with the operator and a clock.
class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit MainWindow(QWidget* parent = nullptr);

  // Menu entry by its exact caption (for example "数据备份&").
  QAction* menuAction(const QString& caption) const;
  QToolBar* toolBar() const { return toolBar_; }
  NavigationTree* navigationTree() const { return navigationTree_; }
  QLabel* statusPanel(int i) const { return panels_.value(i); }
  // "数据库使用默认密码" in the status bar, shown to administrators while the built-in key is in use.
  QLabel* defaultKeyNote() const { return defaultKeyNote_; }
  void refreshDefaultKeyNote();
  // The status bar's reminder to administrators when the last backup is over 7 days old.
  void refreshBackupReminder();
  // Whether closing compacts the database (tests switch it off).
  void setCompactOnClose(bool on) { compactOnClose_ = on; }
  // What compacts the closed database file (path, password); CompactDatabaseFile unless
  // a test puts another.
  void setCompaction(std::function<bool(const QString&, const QString&)> compact) { compact_ = std::move(compact); }

 public Q_SLOTS:
  void openByCode(int code);

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void buildMenu();
  void buildTree();
  void buildStatusBar();
  QAction* addEntry(QMenu* menu, const QString& caption, int code);
  void refreshEnabled();
  void onOpened();
  void showClock();
  void switchOperator();  // "切换操作员": the login again, without restarting

  NavigationTree* navigationTree_ = nullptr;
  QToolBar* toolBar_ = nullptr;
  QList<QLabel*> panels_;
  QLabel* defaultKeyNote_ = nullptr;
  QLabel* backupReminder_ = nullptr;
  QTimer* timer_ = nullptr;
  QList<QPair<QAction*, int>> actions_;
  bool compactOnClose_ = true;
  std::function<bool(const QString&, const QString&)> compact_;
  StartupUpgradeWidget* upgrade_ = nullptr;
};

// The about box, created anew each time it is asked for.
class AboutDialog : public QDialog {
  Q_OBJECT
 public:
  explicit AboutDialog(QWidget* parent = nullptr);
};

// Shows the help pages shipped beside the program.
void ShowHelp(QWidget* owner);
