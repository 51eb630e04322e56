/*
 * Builds the program's main window: a fixed toolbar of drop-down menus, a navigation tree beside a
 * picture, and a status bar of panels and red notes. Menu entries and tree leaves both carry a
 * navigation code and both end in openByCode. That method handles help, about and the web site
 * itself, passes every other code to the form registry, and afterwards refreshes the default-key
 * and backup notes. RegisterAllForms runs in the constructor before refreshEnabled, because
 * refreshEnabled asks the registry which codes have an opener. Closing the window closes the
 * database connection and, when asked to, compacts the file.
 */
#include "app/main_window.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QStatusBar>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/app_rules.h"
#include "app/form_registry.h"
#include "data/backup_archive.h"
#include "data/backup_rules.h"
#include "data/clock.h"
#include "data/data_module.h"
#include "data/database.h"
#include "data/desktop.h"
#include "data/messages.h"
#include "data/user_action.h"
#include "data/paths.h"
#include "data/settings.h"
#include "growth/upgrade_widget.h"
#include "operators/login_form.h"
#include "operators/operator_store.h"
#include "widgets/busy_note.h"
#include "widgets/pictures.h"

namespace {
// Item data role holding a tree node's navigation code; the top-level folders carry 0.
const int kCodeRole = Qt::UserRole + 1;
// The maker's telephone line, or "" when none is set.
QString ContactPhoneLine() {
  const QString phone = MakerPhone();
  return phone.isEmpty() ? QString() : QStringLiteral("联系电话：%1").arg(phone);
}

// A label with the maker's web address as a link that opens it, or nullptr when no
// address is set.
QLabel* MakeWebLink(QWidget* parent) {
  const QString address = MakerWebAddress();
  // With no address set, callers add neither the link nor anything tied to it.
  if (address.isEmpty()) return nullptr;
  auto* web = new QLabel(parent);
  web->setObjectName(QStringLiteral("makerWebLink"));
  // The address is HTML-escaped before it goes into the anchor, so characters such as & or <
  // cannot break the rich text; the escaped form is what linkActivated hands back.
  web->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(address.toHtmlEscaped()));
  web->setTextFormat(Qt::RichText);
  // Qt's own link opening is turned off, so every click goes through the connection below to
  // OpenWithDesktop.
  web->setOpenExternalLinks(false);
  QObject::connect(web, &QLabel::linkActivated, [](const QString& link) { OpenWithDesktop(link); });
  return web;
}

// The stretched picture with the maker's contact lines over it (those that are set).
class PictureArea : public QWidget {
 public:
  explicit PictureArea(QWidget* parent) : QWidget(parent) {
    auto* box = new QVBoxLayout(this);
    // The stretch comes first and pushes the contact lines to the bottom of the picture, with the
    // web link above the phone line.
    box->addStretch();
    if (QLabel* web = MakeWebLink(this)) box->addWidget(web, 0, Qt::AlignRight);
    const QString phone = ContactPhoneLine();
    if (!phone.isEmpty()) {
      auto* phoneLabel = new QLabel(phone, this);
      phoneLabel->setObjectName(QStringLiteral("makerPhone"));
      box->addWidget(phoneLabel, 0, Qt::AlignRight);
    }
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // The picture is requested at the widget's current size on each paint, so it is stretched to
    // fill the area wherever the splitter is dragged.
    p.drawPixmap(rect(), MainPicture(size()));
  }
};
}  // namespace

// ---- NavigationTree ----

NavigationTree::NavigationTree(QWidget* parent) : QTreeWidget(parent) {
  setHeaderHidden(true);
  // The indentation of 19 is also used when buildTree works out the tree's minimum width.
  setIndentation(19);
  setIconSize(QSize(16, 16));
  setEditTriggers(QAbstractItemView::NoEditTriggers);
}

// Only the icon, an 8-pixel gap and the label's own text width count as a hit; for example, with a
// 16-pixel icon and a 60-pixel label, points up to 84 pixels from the cell's left edge hit, and
// clicks further to the right do not.
bool NavigationTree::onIconOrLabel(QTreeWidgetItem* item, const QPoint& pos) const {
  if (!item) return false;
  const QRect cell = visualItemRect(item);
  const int labelWidth = fontMetrics().horizontalAdvance(item->text(0));
  // Icon, the gap after it and the label; the rest of the row is empty space.
  const QRect used(cell.left(), cell.top(), iconSize().width() + 8 + labelWidth, cell.height());
  return used.contains(pos);
}

QTreeWidgetItem* NavigationTree::findNode(const QString& text) const {
  const auto hits = findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
  // Leaves share captions with their folders ("体检与发育", "帮助"): prefer the leaf.
  for (QTreeWidgetItem* i : hits)
    if (i->childCount() == 0) return i;
  // value(0) yields nullptr when nothing matches; otherwise, when no match is a leaf, the first
  // folder found is returned.
  return hits.value(0);
}

void NavigationTree::mousePressEvent(QMouseEvent* e) {
  // The base class runs first so that its expanding and selecting happen before this method
  // reacts.
  QTreeWidget::mousePressEvent(e);
  QTreeWidgetItem* item = itemAt(e->position().toPoint());
  if (!item) return;
  // The pressed row is made current for any button, so its Selected icon shows even when the click
  // does not act.
  setCurrentItem(item);
  const int code = item->data(0, kCodeRole).toInt();
  // TreeClickActs decides from the button, the hit test and the code whether the press opens
  // anything; only then is nodeClicked emitted.
  if (TreeClickActs(e->button() == Qt::LeftButton, onIconOrLabel(item, e->position().toPoint()), code))
    Q_EMIT nodeClicked(code);
}

// ---- MainWindow ----

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("MainWindow"));
  setWindowTitle(QStringLiteral("青禾幼儿园膳食营养分析系统 -- V10.4"));
  QFont f(QStringLiteral("宋体"));
  f.setPixelSize(12);
  setFont(f);
  resize(800, 600);
  // Centred on the primary screen's available area; without a screen, the window keeps its default
  // position.
  if (QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());

  // Must come before refreshEnabled below, which asks HasFormOpener for each code.
  RegisterAllForms();
  buildMenu();

  auto* splitter = new QSplitter(Qt::Horizontal, this);
  navigationTree_ = new NavigationTree(splitter);
  navigationTree_->setObjectName(QStringLiteral("navigationTree"));
  auto* picture = new PictureArea(splitter);
  // The upgrade widget lives on the picture; its startup checks run from onOpened when the window
  // is first shown.
  upgrade_ = new StartupUpgradeWidget(picture);
  splitter->addWidget(navigationTree_);
  splitter->addWidget(picture);
  // 185 plus 615 fills the 800-pixel width set above; the stretch factor gives later growth to the
  // picture, and the tree cannot be collapsed away.
  splitter->setSizes({185, 615});
  splitter->setStretchFactor(1, 1);
  splitter->setCollapsible(0, false);
  setCentralWidget(splitter);
  buildTree();
  // buildStatusBar calls showClock while timer_ has not yet been created; showClock allows for
  // that.
  buildStatusBar();
  refreshEnabled();

  connectAction(navigationTree_, &NavigationTree::nodeClicked, this, &MainWindow::openByCode);
  timer_ = new QTimer(this);
  timer_->setInterval(1000);
  connect(timer_, &QTimer::timeout, this, &MainWindow::showClock);
  // The clock panel is refreshed once a second from here on.
  timer_->start();
}

QAction* MainWindow::addEntry(QMenu* menu, const QString& caption, int code) {
  QAction* a = menu->addAction(caption);
  // The caption, trailing & included, is also the object name, and menuAction looks entries up by
  // the action's text.
  a->setObjectName(caption);
  // Every entry is recorded with its code so that refreshEnabled can enable or disable it.
  actions_.append({a, code});
  connectAction(a, &QAction::triggered, this, [this, code] { openByCode(code); });
  return a;
}

void MainWindow::buildMenu() {
  toolBar_ = new QToolBar(this);
  toolBar_->setObjectName(QStringLiteral("ToolBar1"));
  toolBar_->setMovable(false);
  toolBar_->setFloatable(false);
  toolBar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  addToolBar(Qt::TopToolBarArea, toolBar_);

  auto top = [this](const QString& caption) {
    auto* menu = new QMenu(caption, this);
    auto* button = new QToolButton(toolBar_);
    button->setText(caption);
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    // The drop arrow sits at the right edge and the caption in the middle: room for the
    // arrow on both sides keeps it off the caption's last character.
    const int arrow = button->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, button);
    // For example, a caption 48 pixels wide with a 12-pixel arrow gives 48 + 24 + 12 = 84, above
    // the floor of 79; shorter captions all get 79 pixels.
    button->setMinimumSize(std::max(79, button->fontMetrics().horizontalAdvance(caption) + 2 * arrow + 12), 20);
    toolBar_->addWidget(button);
    return menu;
  };
  QMenu* sys = top(QStringLiteral("系统"));
  addEntry(sys, QStringLiteral("数据备份&"), TreeCode::Backup);
  QMenu* restore = sys->addMenu(QStringLiteral("数据恢复&"));
  addEntry(restore, QStringLiteral("恢复备份&"), TreeCode::RestoreBackup);
  sys->addSeparator();
  addEntry(sys, QStringLiteral("操作员信息维护&"), TreeCode::OperatorMaintenance);
  addEntry(sys, QStringLiteral("修改密码&"), TreeCode::ChangePassword);
  // Not made through addEntry: it has no code, is left out of actions_, so refreshEnabled never
  // disables it, and menuAction cannot find it.
  QAction* switchOperator = sys->addAction(QStringLiteral("切换操作员&"));
  switchOperator->setObjectName(QStringLiteral("switchOperatorAction"));
  connectAction(switchOperator, &QAction::triggered, this, &MainWindow::switchOperator);
  sys->addSeparator();
  addEntry(sys, QStringLiteral("数据库密码&"), TreeCode::DatabaseKey);
  addEntry(sys, QStringLiteral("操作记录&"), TreeCode::OperationLog);

  QMenu* children = top(QStringLiteral("儿童信息管理"));
  addEntry(children, QStringLiteral("基本信息维护&"), TreeCode::ChildRegister);
  children->addSeparator();
  addEntry(children, QStringLiteral("升班转园管理&"), TreeCode::Promotion);
  children->addSeparator();
  addEntry(children, QStringLiteral("出勤登记&"), TreeCode::AttendanceRegister);
  addEntry(children, QStringLiteral("出勤月报&"), TreeCode::AttendanceSheet);
  addEntry(children, QStringLiteral("因病缺勤追踪&"), TreeCode::SickLeaveFollowUp);

  QMenu* growth = top(QStringLiteral("体检与发育"));
  addEntry(growth, QStringLiteral("体检与发育&"), TreeCode::Examination);
  addEntry(growth, QStringLiteral("体格检查统计分析表&"), TreeCode::ExaminationStatistics);
  addEntry(growth, QStringLiteral("体弱儿管理&"), TreeCode::ChildrenAtRisk);

  QMenu* food = top(QStringLiteral("食物信息"));
  addEntry(food, QStringLiteral("食物信息维护&"), TreeCode::FoodMaintenance);
  addEntry(food, QStringLiteral("食谱模板&"), TreeCode::RecipeTemplates);
  addEntry(food, QStringLiteral("推荐食谱&"), TreeCode::RecommendedRecipes);
  addEntry(food, QStringLiteral("营养素查询&"), TreeCode::NutrientQuery);
  addEntry(food, QStringLiteral("食谱设计&"), TreeCode::MenuDesign);
  addEntry(food, QStringLiteral("菜品库&"), TreeCode::DishLibrary);
  addEntry(food, QStringLiteral("厨房备餐单&"), TreeCode::KitchenSheet);
  addEntry(food, QStringLiteral("库房管理&"), TreeCode::StoreRoom);

  QMenu* analysis = top(QStringLiteral("营养分析"));
  addEntry(analysis, QStringLiteral("群体营养分析&"), TreeCode::GroupAnalysis);
  analysis->addSeparator();
  addEntry(analysis, QStringLiteral("个体营养分析&"), TreeCode::IndividualAnalysis);
  addEntry(analysis, QStringLiteral("膳食评价标准&"), TreeCode::DietNormSettings);
  addEntry(analysis, QStringLiteral("膳食调查（记账法）&"), TreeCode::DietSurvey);

  QMenu* help = top(QStringLiteral("帮助"));
  // Help, about and the web site have no registered openers; openByCode handles these three codes
  // itself.
  addEntry(help, QStringLiteral("帮助&"), TreeCode::Help);
  addEntry(help, QStringLiteral("关于软件(联系我们)&"), TreeCode::About);
  addEntry(help, QStringLiteral("访问青禾软件官方网站&"), TreeCode::WebSite);
}

void MainWindow::buildTree() {
  struct Node {
    int depth;
    const char* text;
    int code;
  };
  // Nodes are listed depth-first; the codes are plain numbers, and a leaf can open and stay
  // enabled only if its number matches a code that openByCode or the registry knows.
  static const Node nodes[] = {
      {0, "儿童信息管理", 0},  {1, "基本信息维护", 11}, {1, "升班转园管理", 12},
      {1, "出勤登记", 16},     {1, "出勤月报", 17},     {1, "因病缺勤追踪", 18}, {0, "体检与发育", 0},
      {1, "体检与发育", 13},   {1, "体格检查统计分析表", 14}, {1, "体弱儿管理", 15}, {0, "食物信息", 0},      {1, "食物信息维护", 21}, {1, "食谱模板", 22},
      {1, "推荐食谱", 23},     {1, "营养素查询", 24},   {1, "食谱设计", 25},     {1, "菜品库", 26},       {1, "厨房备餐单", 27},
      {1, "库房管理", 28},     {0, "营养分析", 0},
      {1, "群体分析", 31},     {1, "个体分析", 32},     {1, "膳食评价标准", 33}, {1, "膳食调查（记账法）", 34},     {0, "系统", 0},          {1, "数据备份", 41},
      {1, "数据恢复", 42},     {2, "恢复备份", 29},     {1, "操作员信息维护", 43}, {1, "修改密码", 44},
      {1, "数据库密码", 45},   {1, "操作记录", 46},
      {0, "帮助", 0},          {1, "帮助", 51},         {1, "关于软件(联系我们)", 52}, {1, "访问我们的网站", 53},
  };
  QTreeWidgetItem* parents[3] = {nullptr, nullptr, nullptr};
  for (const Node& n : nodes) {
    // A node hangs under the last node seen one level up, so the table's order alone shapes the
    // tree; for example, "恢复备份" at depth 2 goes under "数据恢复" at depth 1. The parents array has
    // room for depths 0 to 2 only.
    QTreeWidgetItem* item = n.depth == 0 ? new QTreeWidgetItem(navigationTree_) : new QTreeWidgetItem(parents[n.depth - 1]);
    item->setText(0, QString::fromUtf8(n.text));
    item->setData(0, kCodeRole, n.code);
    parents[n.depth] = item;
  }
  // Image 1 or 2 while not selected; a leaf shows the picture of its code while selected.
  QTreeWidgetItemIterator it(navigationTree_);
  while (*it) {
    // Folders get image 1 and leaves image 2, judged by children; "数据恢复" has a child and a
    // non-zero code, so it gets the folder image plus a selected picture.
    QIcon icon = TreeImage((*it)->childCount() > 0 ? 1 : 2);
    const int code = (*it)->data(0, kCodeRole).toInt();
    if (code != 0) icon.addPixmap(TreeImage(code).pixmap(16, 16), QIcon::Selected);
    (*it)->setIcon(0, icon);
    ++it;
  }
  // Every folder starts closed.
  navigationTree_->collapseAll();
  // Never narrower than its longest caption at its depth, however the splitter is dragged.
  int widest = 0;
  for (QTreeWidgetItemIterator w(navigationTree_); *w; ++w) {
    int depth = 1;
    // Top-level nodes count as depth 1, so each node is charged one indentation per level, its own
    // included.
    for (QTreeWidgetItem* p = (*w)->parent(); p; p = p->parent()) ++depth;
    // For example, a leaf under a folder, at depth 2 with indentation 19, a 16-pixel icon and a
    // 96-pixel label, needs 38 + 16 + 8 + 96 = 158 pixels.
    widest = std::max(widest, depth * navigationTree_->indentation() + navigationTree_->iconSize().width() + 8 +
                                  navigationTree_->fontMetrics().horizontalAdvance((*w)->text(0)));
  }
  // A scroll bar comes when every folder is open on a small screen.
  navigationTree_->setMinimumWidth(widest + 2 * navigationTree_->frameWidth() + 4 +
                                   navigationTree_->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
}

void MainWindow::buildStatusBar() {
  statusBar()->setFixedHeight(30);
  statusBar()->setSizeGripEnabled(false);
  // Widths go with texts at the same index: panel 2 receives the operator's name in onOpened,
  // panel 4 the clock, and panel 5 the phone.
  const int widths[] = {135, 42, 90, 40, 160, 80};
  const QString texts[] = {QStringLiteral("青禾幼儿园营养分析系统"), QStringLiteral("操作员"), QString(),
                           QStringLiteral("时间"), QString(),
                           MakerPhone().isEmpty() ? QString() : QStringLiteral("电话 %1").arg(MakerPhone())};
  for (int i = 0; i < 6; ++i) {
    auto* label = new QLabel(texts[i], this);
    label->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    label->setFixedWidth(widths[i]);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    // Only the phone panel, the last one, keeps the default alignment.
    if (i <= 4) label->setAlignment(Qt::AlignCenter);
    statusBar()->addWidget(label);
    panels_ << label;
  }
  // Both red notes are permanent widgets, so they sit at the right of the status bar, and they
  // stay hidden until the refresh methods decide to show them.
  defaultKeyNote_ = new QLabel(QStringLiteral("数据库使用默认密码"), this);
  defaultKeyNote_->setObjectName(QStringLiteral("defaultKeyNote"));
  defaultKeyNote_->setStyleSheet(QStringLiteral("color: #b00000;"));
  defaultKeyNote_->setToolTip(QStringLiteral("请在 系统 → 数据库密码 中为数据库设置自己的密码"));
  defaultKeyNote_->hide();
  statusBar()->addPermanentWidget(defaultKeyNote_);
  backupReminder_ = new QLabel(this);
  backupReminder_->setObjectName(QStringLiteral("backupReminder"));
  backupReminder_->setStyleSheet(QStringLiteral("color: #b00000;"));
  backupReminder_->hide();
  statusBar()->addPermanentWidget(backupReminder_);
  // The phone panel is narrow: a long number drops the word "电话" rather than its digits.
  QLabel* phone = panels_.last();
  // Without a number the empty panel would only take the red notes' room.
  phone->setVisible(!phone->text().isEmpty());
  if (!phone->text().isEmpty()) {
    phone->setToolTip(ContactPhoneLine());
    // Compared with the content width less 2 pixels; when the full text would not fit, only the
    // number is shown, while the tooltip keeps the whole line.
    if (phone->fontMetrics().horizontalAdvance(phone->text()) > phone->contentsRect().width() - 2)
      phone->setText(MakerPhone());
  }
  showClock();
}

void MainWindow::refreshEnabled() {
  auto available = [](int code) {
    // The web site is offered only when an address is set; help and about are always available,
    // and any other code needs a registered opener.
    if (code == TreeCode::WebSite) return !MakerWebAddress().isEmpty();
    return code == TreeCode::Help || code == TreeCode::About || HasFormOpener(code);
  };
  // Menu entries are set both ways, but tree leaves below are only ever disabled, and this runs
  // once, from the constructor.
  for (const auto& [action, code] : std::as_const(actions_)) action->setEnabled(available(code));
  QTreeWidgetItemIterator it(navigationTree_);
  while (*it) {
    const int code = (*it)->data(0, kCodeRole).toInt();
    // A folder node ("数据恢复") acts on nothing; disabling it would disable its leaves.
    if ((*it)->childCount() == 0 && code % 10 != 0 && !available(code)) (*it)->setDisabled(true);
    ++it;
  }
}

QAction* MainWindow::menuAction(const QString& caption) const {
  // Linear search by displayed text; returns the first entry whose text matches, or nullptr when
  // none does.
  for (const auto& [action, code] : actions_)
    if (action->text() == caption) return action;
  return nullptr;
}

void MainWindow::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  // Only shows made by the program, not by the window system such as restoring from minimised, run
  // the opening steps.
  if (!e->spontaneous()) runUserAction([&] { onOpened(); });
}

void MainWindow::onOpened() {
  // If the startup checks fail, the operator panel and both notes are left as they were.
  if (!upgrade_->runStartupChecks()) return;
  panels_[2]->setText(CurrentOperator.OperatorName);
  refreshDefaultKeyNote();
  refreshBackupReminder();
}

void MainWindow::refreshBackupReminder() {
  // Administrators are reminded in the status bar, without a box to close at every start.
  bool administrator = false;
  try {
    // A database error counts as not being an administrator, so the reminder is then hidden.
    administrator = CurrentOperatorIsAdministrator(Db());
  } catch (const DbError&) {
  }
  const RememberedBackup last = LastWrittenBackup();
  // Only administrators see the reminder, and only when BackupIsDue finds the last remembered
  // backup's time overdue against now.
  const bool due = administrator && BackupIsDue(last.when, Now());
  backupReminder_->setText(due ? BackupReminderText(last.when) : QString());
  backupReminder_->setVisible(due);
}

void MainWindow::switchOperator() {
  // Another operator takes over without restarting; leaving the login keeps the present one.
  const OperatorRecord previous = CurrentOperator;
  LoginForm login(this);
  if (login.exec() != QDialog::Accepted) {
    // The login form may change CurrentOperator before it is left; restoring the saved copy undoes
    // that change.
    CurrentOperator = previous;
    return;
  }
  // Panel, notes and reminder are redone for the new operator, whose rights may differ.
  panels_[2]->setText(CurrentOperator.OperatorName);
  refreshDefaultKeyNote();
  refreshBackupReminder();
}

void MainWindow::refreshDefaultKeyNote() {
  bool administrator = false;
  try {
    administrator = CurrentOperatorIsAdministrator(Db());
  } catch (const DbError&) {
  }
  // Shown only to administrators, and only while the default database password is in use; a
  // database error hides it.
  defaultKeyNote_->setVisible(administrator && UsesDefaultDatabasePassword());
}

void MainWindow::showClock() {
  // The first call comes from building the status bar, before the timer exists.
  if (timer_) timer_->stop();
  panels_[4]->setText(ClockText(Now()));
  if (timer_) timer_->start();
}

void MainWindow::openByCode(int code) {
  switch (code) {
    case TreeCode::Help:
      ShowHelp(this);
      return;
    case TreeCode::About: {
      AboutDialog about(this);
      about.exec();
      return;
    }
    case TreeCode::WebSite:
      if (!MakerWebAddress().isEmpty()) OpenWithDesktop(MakerWebAddress());
      return;
    default:
      // An unregistered code makes this return false; the refreshes below still run.
      OpenFormByCode(code, this);
      // The window may have changed the key or made a backup.
      refreshDefaultKeyNote();
      refreshBackupReminder();
  }
}

void MainWindow::closeEvent(QCloseEvent* e) {
  // FormClose: close the connection, then compact; the result is not reported.
  if (frmDM && frmDM->connected()) {
    // The path is read before the connection is closed, and compaction works on the closed file.
    const QString path = frmDM->path();
    frmDM->closeConnection();
    if (compactOnClose_) {
      // Seconds on a large database: say what is going on rather than seem to hang.
      BusyNote note(QStringLiteral("正在整理数据库…"), this);
      // compact_, when set, replaces the built-in compaction; either one receives the path and the
      // current database password.
      if (compact_)
        compact_(path, DatabasePassword());
      else
        CompactDatabaseFile(path, DatabasePassword());
    }
  }
  // The close is accepted in every case, whatever the compaction did.
  e->accept();
}

// ---- About box ----

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
  // The dialog is built on the stack in openByCode, so it must not delete itself on close.
  setAttribute(Qt::WA_DeleteOnClose, false);
  setWindowTitle(QStringLiteral("关于营养分析系统"));
  // Title bar and close button only, with no minimise or maximise buttons.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  auto* picture = new QLabel(this);
  picture->setPixmap(AboutPicture(QSize(64, 64)));
  QString text = QStringLiteral("青禾幼儿园膳食营养分析系统 V10.4");
  if (!ContactPhoneLine().isEmpty()) text += QLatin1Char('\n') + ContactPhoneLine();
  auto* lines = new QLabel(text, this);
  auto* ok = new QPushButton(QStringLiteral("确定"), this);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* grid = new QGridLayout(this);
  // The picture spans rows 0 and 1 of column 0; the text sits in row 0, the link in row 1, and the
  // buttons in row 2.
  grid->addWidget(picture, 0, 0, 2, 1);
  grid->addWidget(lines, 0, 1, 1, 2);
  // The link and the online button only when the maker's address is set.
  if (QLabel* link = MakeWebLink(this)) {
    grid->addWidget(link, 1, 1, 1, 2);
    auto* online = new QPushButton(QStringLiteral("上网点击在线沟通"), this);
    online->setObjectName(QStringLiteral("onlineButton"));
    connect(online, &QPushButton::clicked, this, [] { OpenWithDesktop(MakerWebAddress()); });
    grid->addWidget(online, 2, 1);
  }
  grid->addWidget(ok, 2, 2);
  setMinimumSize(339, 108);
}

// ---- Help ----

void ShowHelp(QWidget* owner) {
  // HelpDir is joined directly with the file name, so it has to end in a separator.
  const QString index = HelpDir() + QStringLiteral("index.html");
  if (!QFile::exists(index)) {
    ShowInfo(QStringLiteral("找不到帮助文件：%1").arg(index));
    return;
  }
  // Modeless, owned by the owner and deleted on close; every call opens another window.
  auto* window = new QDialog(owner);
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setWindowTitle(QStringLiteral("帮助"));
  auto* browser = new QTextBrowser(window);
  // The search path lets relative links inside the help pages resolve within the help folder.
  browser->setSearchPaths({HelpDir()});
  browser->setSource(QUrl::fromLocalFile(index));
  auto* box = new QVBoxLayout(window);
  box->addWidget(browser);
  window->resize(640, 480);
  window->show();
}
