/*
 * Checks the main window and the program around it. The tests cover the caption, the tool bar
 * menus, the status panels and the navigation tree. They check that each menu entry and tree leaf
 * opens its window, and cover operator switching, the backup reminder and compaction at close.
 * Further tests cover the single-instance socket and folder lock, Qt's Chinese translations and
 * headless starts of the real program. MainWindowFixture builds a shown window. clickNode expands
 * a node's ancestors, scrolls the node into view and clicks it at a chosen point. captionOpenedBy
 * reports which modal window an action raised and then closes it.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QTimer>
#include <QApplication>
#include <QThread>
#include <QDeadlineTimer>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "app/app_rules.h"
#include "app/form_registry.h"
#include "app/main_window.h"
#include "app/single_instance.h"
#include "data/backup_archive.h"
#include "data/clock.h"
#include "data/data_folder_lock.h"
#include "data/desktop.h"
#include "data/settings.h"
#include "operators/login_form.h"
#include "operators/operator_store.h"
#include "data/password_hash.h"
#include "operators/operator_store.h"
#include "support/window_test.h"

namespace {

TEST(Clock, HourHasNoLeadingZeroMonthAndDayHaveOne) {
  const struct {
    QDateTime at;
    const char* text;
  } cases[] = {
      {QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3)), "2024年03月05日 9:07:03"},
      {QDateTime(QDate(2024, 12, 25), QTime(23, 59, 59)), "2024年12月25日 23:59:59"},
      {QDateTime(QDate(2025, 1, 1), QTime(0, 0, 0)), "2025年01月01日 0:00:00"},
  };
  // Month and day are padded to two digits, while the hour is not, so 9 o'clock reads 9:07:03 and
  // midnight reads 0:00:00.
  for (const auto& c : cases) EXPECT_EQ(ClockText(c.at), QString(c.text));
}

TEST(TreeRule, ActsOnlyForTheLeftButtonOnALabelOfACodeThatIsNoMultipleOfTen) {
  // A click acts only when all three hold: the left button, a click on the label, and a code that
  // is not a multiple of 10. So 11 and 29 act, while 0 and 40 do not.
  EXPECT_TRUE(TreeClickActs(true, true, 11));
  EXPECT_FALSE(TreeClickActs(false, true, 11));
  EXPECT_FALSE(TreeClickActs(true, false, 11));
  EXPECT_FALSE(TreeClickActs(true, true, 0));
  EXPECT_FALSE(TreeClickActs(true, true, 40));
  EXPECT_TRUE(TreeClickActs(true, true, 29));
}

class MainWindowFixture : public MainWindowTest {
 protected:
  MainWindowFixture() { qputenv("NUTRITION_WEB_ADDRESS", "https://kindergarten.test/"); }
  ~MainWindowFixture() override { qunsetenv("NUTRITION_WEB_ADDRESS"); }
  void clickNode(const QString& text, int xOffsetFromRowLeft = -1) {
    QTreeWidgetItem* item = window->navigationTree()->findNode(text);
    ASSERT_NE(item, nullptr) << text.toStdString();
    for (QTreeWidgetItem* p = item->parent(); p; p = p->parent()) p->setExpanded(true);
    window->navigationTree()->scrollToItem(item);
    const QRect r = window->navigationTree()->visualItemRect(item);
    // With no offset, the click lands 20 px into the row. A given offset lets a test click beside
    // the label instead.
    const QPoint at(xOffsetFromRowLeft < 0 ? r.left() + 20 : r.left() + xOffsetFromRowLeft, r.center().y());
    QTest::mouseClick(window->navigationTree()->viewport(), Qt::LeftButton, {}, at);
  }
};

// A menu's entries as "caption", "-" for a separator and "caption>" then its entries
// indented for a submenu.
void ListMenu(const QMenu* menu, const QString& indent, QStringList& out) {
  for (QAction* a : menu->actions()) {
    if (a->isSeparator()) {
      out << indent + "-";
    } else if (a->menu()) {
      out << indent + a->text() + ">";
      ListMenu(a->menu(), indent + "  ", out);
    } else {
      out << indent + a->text();
    }
  }
}

void ListTree(const QTreeWidgetItem* item, const QString& indent, QStringList& out) {
  out << indent + item->text(0);
  for (int i = 0; i < item->childCount(); ++i) ListTree(item->child(i), indent + "  ", out);
}

TEST_F(MainWindowFixture, CaptionToolbarMenuAndStatusPanels) {
  EXPECT_EQ(window->windowTitle(), QString("青禾幼儿园膳食营养分析系统 -- V10.4"));
  QStringList menus;
  for (QToolButton* b : window->toolBar()->findChildren<QToolButton*>()) {
    if (!b->menu()) continue;
    menus << b->text();
    ListMenu(b->menu(), "  ", menus);
  }
  // Every entry caption ends in &, and a submenu appears as a caption ending in >. The lists are
  // compared as whole lines, so order, separators and nesting are all pinned.
  EXPECT_EQ(menus, (QStringList{"系统",
                                "  数据备份&",
                                "  数据恢复&>",
                                "    恢复备份&",
                                "  -",
                                "  操作员信息维护&",
                                "  修改密码&",
                                "  切换操作员&",
                                "  -",
                                "  数据库密码&",
                                "  操作记录&",
                                "儿童信息管理",
                                "  基本信息维护&",
                                "  -",
                                "  升班转园管理&",
                                "  -",
                                "  出勤登记&",
                                "  出勤月报&",
                                "  因病缺勤追踪&",
                                "体检与发育",
                                "  体检与发育&",
                                "  体格检查统计分析表&",
                                "  体弱儿管理&",
                                "食物信息",
                                "  食物信息维护&",
                                "  食谱模板&",
                                "  推荐食谱&",
                                "  营养素查询&",
                                "  食谱设计&",
                                "  菜品库&",
                                "  厨房备餐单&",
                                "  库房管理&",
                                "营养分析",
                                "  群体营养分析&",
                                "  -",
                                "  个体营养分析&",
                                "  膳食评价标准&",
                                "  膳食调查（记账法）&",
                                "帮助",
                                "  帮助&",
                                "  关于软件(联系我们)&",
                                "  访问青禾软件官方网站&"}));
  // Help and about are always there.
  EXPECT_TRUE(window->menuAction("帮助&")->isEnabled());

  const int widths[] = {135, 42, 90, 40, 160, 80};
  // The panels have fixed widths, in order from panel 0 to 5. Panel 4 shows the clock in
  // ClockText's format.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(window->statusPanel(i)->width(), widths[i]) << i;
  EXPECT_EQ(window->statusPanel(0)->text(), QString("青禾幼儿园营养分析系统"));
  EXPECT_EQ(window->statusPanel(1)->text(), QString("操作员"));
  EXPECT_EQ(window->statusPanel(2)->text(), QString("管理员"));
  EXPECT_EQ(window->statusPanel(3)->text(), QString("时间"));
  EXPECT_EQ(window->statusPanel(4)->text(), QString("2024年03月05日 9:07:03"));
}

TEST_F(MainWindowFixture, TreeHasTheNodesInOrderAllCollapsed) {
  QStringList nodes;
  for (int i = 0; i < window->navigationTree()->topLevelItemCount(); ++i) {
    ListTree(window->navigationTree()->topLevelItem(i), "", nodes);
    EXPECT_FALSE(window->navigationTree()->topLevelItem(i)->isExpanded());
  }
  EXPECT_EQ(nodes, (QStringList{"儿童信息管理", "  基本信息维护", "  升班转园管理",
                                "  出勤登记",     "  出勤月报",     "  因病缺勤追踪",
                                "体检与发育",   "  体检与发育", "  体格检查统计分析表", "  体弱儿管理",
                                "食物信息",     "  食物信息维护", "  食谱模板", "  推荐食谱", "  营养素查询", "  食谱设计",
                                "  菜品库",     "  厨房备餐单",
                                "  库房管理",
                                "营养分析",     "  群体分析",     "  个体分析", "  膳食评价标准",
                                "  膳食调查（记账法）",
                                "系统",         "  数据备份",     "  数据恢复", "    恢复备份", "  操作员信息维护",
                                "  修改密码",     "  数据库密码",   "  操作记录",
                                "帮助",         "  帮助",         "  关于软件(联系我们)", "  访问我们的网站"}));
}

TEST_F(MainWindowFixture, TreeClickOpensOnlyOnTheLabelOfAnActingNode) {
  clickNode("访问我们的网站");
  // Clicking the label of the web node asks for exactly one address, the one from
  // MakerWebAddress().
  EXPECT_EQ(opened, QStringList{MakerWebAddress()});
  opened.clear();
  clickNode("访问我们的网站", window->navigationTree()->viewport()->width() - 4);  // beside the label
  clickNode("营养分析");                                                       // a folder
  // None of the three clicks may open anything or show a message. They land beside a label, on a
  // folder node and on a node with a code but no action.
  clickNode("数据恢复");                                                       // code 42, no action
  EXPECT_TRUE(opened.isEmpty());
  EXPECT_TRUE(sink.boxes.isEmpty());
}

TEST_F(MainWindowFixture, HelpOpensOurPagesAndAMissingHelpFileOnlyShowsAMessage) {
  EXPECT_TRUE(triggerMenu("帮助&"));
  EXPECT_TRUE(sink.boxes.isEmpty());
  // Once the help file is deleted, the help node shows one message instead of opening a page.
  QFile::remove(home.home() + "help/index.html");
  clickNode("帮助");
  ASSERT_EQ(sink.boxes.size(), 1);
  EXPECT_TRUE(sink.last().startsWith("找不到帮助文件"));
}

TEST_F(MainWindowFixture, ClosingClosesTheConnection) {
  window->close();
  EXPECT_FALSE(home.dm().connected());
}

TEST(SingleInstance, ASecondCopyAsksTheFirstToComeForward) {
  TempHome home;
  SingleInstance first(home.home() + "data1");
  ASSERT_TRUE(first.listen());
  // The first copy listens. A second copy on the same folder gets through to it, and the first
  // copy's raiseRequested is emitted. A copy on another folder finds no one.
  QSignalSpy raised(&first, &SingleInstance::raiseRequested);
  SingleInstance second(home.home() + "data1");
  EXPECT_TRUE(second.askRunningCopy());
  EXPECT_TRUE(raised.wait(2000));
  SingleInstance elsewhere(home.home() + "other");
  EXPECT_FALSE(elsewhere.askRunningCopy());
}

TEST(SingleInstance, ASymlinkedRouteToTheDataFolderIsTheSameInstance) {
  TempHome home;
  const QString link = home.home() + "link";
  ASSERT_TRUE(QFile::link(home.home(), link));
  SingleInstance first(home.home() + "data1");
  ASSERT_TRUE(first.listen());
  SingleInstance viaLink(link + "/data1/");
  // A symlinked route and a relative route to the folder must give the same server name as the
  // direct path.
  EXPECT_EQ(viaLink.serverName(), first.serverName());
  EXPECT_TRUE(viaLink.askRunningCopy());
  SingleInstance relative(QDir(QDir::currentPath()).relativeFilePath(home.home() + "data1"));
  EXPECT_EQ(relative.serverName(), first.serverName());
}

// The lock, not the socket, decides: a route the socket's name misses meets it too.
TEST(SingleInstance, TheDataFolderLockHoldsForEveryRouteToTheFolder) {
  TempHome home;
  const QString link = home.home() + "route";
  ASSERT_TRUE(QFile::link(home.home(), link));
  DataFolderLock first(home.home() + "data1");
  ASSERT_TRUE(first.tryLock());
  // The lock is taken on the direct path. Taking it through a symlink fails, and listening there
  // fails too. The second lock succeeds only after the first one is released.
  DataFolderLock viaLink(link + "/data1");
  EXPECT_FALSE(viaLink.tryLock());
  SingleInstance second(link + "/data1");
  EXPECT_FALSE(second.listen());
  first.unlock();
  EXPECT_TRUE(viaLink.tryLock());
}

TEST(SingleInstance, AFailedListenLeavesTheRunningCopysSocketAndAStaleOneIsReplaced) {
  TempHome home;
  {
    SingleInstance first(home.home() + "data1");
    ASSERT_TRUE(first.listen());
    QSignalSpy raised(&first, &SingleInstance::raiseRequested);
    // A copy that lost the race for the name must not take it over.
    SingleInstance late(home.home() + "data1");
    EXPECT_FALSE(late.listen());
    SingleInstance third(home.home() + "data1");
    EXPECT_TRUE(third.askRunningCopy());
    // The request may be handled before wait starts, so an emission already counted passes too.
    EXPECT_TRUE(raised.wait(2000) || raised.count() > 0);
  }
  // A socket file nobody answers on, as a crashed copy leaves it.
  SingleInstance crashed(home.home() + "data1");
  // The socket file is made under the temporary folder with the server name this folder gets.
  const QByteArray socketPath = QFile::encodeName(QDir::tempPath() + "/" + crashed.serverName());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // addr is zeroed and at most size − 1 bytes are copied, so the path always ends in a terminator.
  std::strncpy(addr.sun_path, socketPath.constData(), sizeof(addr.sun_path) - 1);
  // The socket is bound but never listened on, then closed. This leaves a socket file with no one
  // behind it.
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
  ::close(fd);
  ASSERT_TRUE(QFile::exists(QFile::decodeName(socketPath)));
  SingleInstance next(home.home() + "data1");
  // No copy answers on the stale file, and listen replaces it. A later copy then reaches the new
  // listener.
  EXPECT_FALSE(next.askRunningCopy());
  EXPECT_TRUE(next.listen());
  SingleInstance after(home.home() + "data1");
  EXPECT_TRUE(after.askRunningCopy());
}

TEST_F(MainWindowFixture, MakerAddressAndPhoneShowWhereTheyAreSet) {
  // The window is rebuilt after the phone variable is set, so the new window can pick it up while
  // it is built.
  window.reset();
  qputenv("NUTRITION_MAKER_PHONE", "010-62345678");
  window = std::make_unique<MainWindow>();
  window->setCompactOnClose(false);
  window->show();
  qunsetenv("NUTRITION_MAKER_PHONE");
  // The whole number fits the narrow panel; the tooltip has the full line.
  EXPECT_TRUE(window->statusPanel(5)->text().endsWith("010-62345678")) << window->statusPanel(5)->text().toStdString();
  // The panel must be wide enough to show the whole text. The tooltip carries the full contact
  // line.
  EXPECT_LE(window->statusPanel(5)->fontMetrics().horizontalAdvance(window->statusPanel(5)->text()),
            window->statusPanel(5)->contentsRect().width());
  EXPECT_EQ(window->statusPanel(5)->toolTip(), QString("联系电话：010-62345678"));
  QStringList texts;
  for (QLabel* l : window->findChildren<QLabel*>()) texts << l->text();
  EXPECT_TRUE(texts.join('\n').contains("https://kindergarten.test/"));
  EXPECT_TRUE(texts.join('\n').contains("联系电话：010-62345678"));
  EXPECT_TRUE(window->menuAction("访问青禾软件官方网站&")->isEnabled());
}

// No maker texts are set: no address, phone or placeholder anywhere, and the web entry rests.
class MainWindowWithoutMaker : public MainWindowTest {};

TEST_F(MainWindowWithoutMaker, ShowsNoContactTextsAndNoPlaceholders) {
  AboutDialog about(window.get());
  QStringList texts;
  for (QWidget* w : {static_cast<QWidget*>(window.get()), static_cast<QWidget*>(&about)}) {
    for (QLabel* l : w->findChildren<QLabel*>()) texts << l->text();
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) texts << b->text();
  }
  const QString all = texts.join('\n');
  // None of these strings may appear in any label or button of the window or the about dialog.
  for (const char* placeholder : {"example", "0000", "http", "电话", "上网点击在线沟通"})
    EXPECT_FALSE(all.contains(placeholder)) << placeholder << " in " << all.toStdString();
  EXPECT_EQ(window->statusPanel(5)->text(), QString());
  QAction* web = window->menuAction("访问青禾软件官方网站&");
  ASSERT_NE(web, nullptr);
  // With no address set, the web entry is disabled. Triggering it anyway opens nothing and shows
  // no message.
  EXPECT_FALSE(web->isEnabled());
  web->trigger();
  EXPECT_TRUE(opened.isEmpty());
  EXPECT_TRUE(sink.boxes.isEmpty());
}

// Qt's own dialogs (file, print, buttons) speak Chinese even when the system locale does not.
TEST(QtTranslations, StandardDialogTextsAreChinese) {
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString("取消"));
  EXPECT_NE(QCoreApplication::translate("QFileDialog", "Look in:"), QString("Look in:"));
  EXPECT_NE(QCoreApplication::translate("QPrintDialog", "Print"), QString("Print"));
  QDialogButtonBox box(QDialogButtonBox::Open | QDialogButtonBox::Cancel);
  EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QString("取消"));
}

TEST(QtTranslations, LoadWhateverTheSystemLocale) {
  // The test binary reruns itself with only the translation test selected, under the C locale and
  // an English locale. Qt's texts must still come out in Chinese.
  for (const char* locale : {"C", "en_US.UTF-8"}) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LANG", locale);
    env.insert("LC_ALL", locale);
    env.insert("LANGUAGE", "en");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=QtTranslations.StandardDialogTextsAreChinese"});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString out = QString::fromUtf8(p.readAll());
    EXPECT_EQ(p.exitCode(), 0) << locale << "\n" << out.toStdString();
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
  }
}

// The real program, headless.
struct ProgramRun {
  int exitCode = -1;
  QString err;
};

// With expectExit, this waits up to waitMs for the program to end. Otherwise it polls for the
// window trace, then waits another 100 ms to collect later output. A program that is still running
// is killed and keeps exitCode -1.
ProgramRun runProgram(const QString& home, int waitMs, bool expectExit) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("NUTRITION_HOME", home);
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("NUTRITION_SPLASH_MS", "0");
  env.insert("NUTRITION_MESSAGES_TO_STDERR", "1");
  env.insert("NUTRITION_TRACE_WINDOWS", "1");
  p.setProcessEnvironment(env);
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(QStringLiteral(NUTRITION_BINARY_DIR "/nutrition"), {});
  ProgramRun run;
  if (!p.waitForStarted(5000)) return run;
  if (expectExit) {
    p.waitForFinished(waitMs);
  } else {
    QDeadlineTimer deadline(waitMs);
    while (!deadline.hasExpired() && !QString::fromUtf8(p.peek(1 << 20)).contains("window shown")) p.waitForReadyRead(100);
    QThread::msleep(100);
  }
  run.err = QString::fromUtf8(p.readAll());
  if (p.state() != QProcess::NotRunning) {
    p.kill();
    p.waitForFinished(3000);
  } else {
    run.exitCode = p.exitCode();
  }
  return run;
}

TEST(Program, StartsHeadlessAndShowsTheLoginWindow) {
  TempHome home;
  home.dm().closeConnection();
  const ProgramRun run = runProgram(home.home(), 15000, false);
  EXPECT_TRUE(run.err.contains("window shown: 登录")) << run.err.toStdString();
  EXPECT_FALSE(run.err.contains("青禾幼儿园膳食营养分析系统 -- V10.4"));
}

TEST(Program, MissingDatabaseShowsTheErrorAndEndsWithAFailureStatus) {
  TempHome home;
  home.dm().closeConnection();
  QFile::remove(home.databasePath());
  const ProgramRun run = runProgram(home.home(), 15000, true);
  EXPECT_NE(run.exitCode, 0);
  // A missing database ends the start with status 2. No new database file is created in its place.
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_TRUE(run.err.contains("[儿童营养分析]")) << run.err.toStdString();
  EXPECT_TRUE(run.err.contains("Nutrition.mdb"));
  EXPECT_FALSE(run.err.contains("window shown: 登录"));
  EXPECT_FALSE(QFile::exists(home.databasePath()));
}

TEST(Program, StaleCompactionCopiesGoAtStart) {
  TempHome home;
  home.dm().closeConnection();
  const QString data = home.home() + "data1/";
  // The two leftover files share the ~CP prefix. Only one of them is removed, so the cleanup
  // matches more of the name than the prefix.
  for (const char* name : {"~CP0123abcd.tmp", "~CPnotmine.tmp"}) {
    QFile f(data + name);
    f.open(QIODevice::WriteOnly);
    f.write(QByteArray(1024, 'c'));
  }
  const ProgramRun run = runProgram(home.home(), 15000, false);
  EXPECT_TRUE(run.err.contains("window shown: 登录")) << run.err.toStdString();
  EXPECT_FALSE(QFile::exists(data + "~CP0123abcd.tmp"));
  EXPECT_TRUE(QFile::exists(data + "~CPnotmine.tmp"));
}

TEST(Program, EmptyDatabaseFileIsRefusedInChineseBeforeTheLogin) {
  TempHome home;
  home.dm().closeConnection();
  QFile f(home.databasePath());
  f.open(QIODevice::WriteOnly | QIODevice::Truncate);
  f.close();
  const ProgramRun run = runProgram(home.home(), 15000, true);
  EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
  EXPECT_TRUE(run.err.contains("不是本系统的数据库")) << run.err.toStdString();
  EXPECT_FALSE(run.err.contains("no such table"));
  EXPECT_FALSE(run.err.contains("window shown: 登录"));
  // The empty file is refused and left at zero bytes. It is not turned into a new database.
  EXPECT_EQ(QFileInfo(home.databasePath()).size(), 0);
}

}  // namespace

namespace {

// Opens a window through the main window and reports the caption of the modal window
// that came up (closing it again), or "" when none did.
QString captionOpenedBy(const std::function<void()>& open) {
  QString caption;
  // A modal window blocks open() in its own event loop, and the timer fires inside that loop. It
  // records the window's caption and closes the window, so that open() can return.
  QTimer::singleShot(200, [&] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      caption = modal->windowTitle();
      modal->close();
    }
  });
  open();
  QApplication::processEvents();
  return caption;
}

TEST_F(MainWindowFixture, BuiltWindowsOpenFromTheirMenuEntriesAndTreeLeaves) {
  const struct {
    const char* menu;
    const char* leaf;
    const char* caption;
  } windows[] = {
      {"基本信息维护&", "基本信息维护", "基本信息维护"},
      {"升班转园管理&", "升班转园管理", "幼儿升班和转园"},
      {"出勤登记&", "出勤登记", "出勤登记"},
      {"出勤月报&", "出勤月报", "出勤月报"},
      {"因病缺勤追踪&", "因病缺勤追踪", "因病缺勤追踪"},
      {"食物信息维护&", "食物信息维护", "食物基本信息维护"},
      {"营养素查询&", "营养素查询", "营养素查询"},
      {"群体营养分析&", "群体分析", "儿童群体营养分析"},
      {"食谱模板&", "食谱模板", "食谱模板"},
      {"推荐食谱&", "推荐食谱", "推荐食谱"},
      {"数据备份&", "数据备份", "数据备份"},
      {"操作员信息维护&", "操作员信息维护", "操作员信息维护"},
      {"修改密码&", "修改密码", "修改密码"},
      {"体检与发育&", "体检与发育", "体格检查"},
      {"体格检查统计分析表&", "体格检查统计分析表", "体格检查统计分析表"},
      {"体弱儿管理&", "体弱儿管理", "体弱儿管理"},
      {"个体营养分析&", "个体分析", "选择编号"},
      {"膳食评价标准&", "膳食评价标准", "膳食评价标准"},
      {"菜品库&", "菜品库", "菜品库"},
      {"厨房备餐单&", "厨房备餐单", "厨房备餐单"},
  };
  for (const auto& w : windows) {
    QAction* entry = window->menuAction(w.menu);
    ASSERT_NE(entry, nullptr) << w.menu;
    EXPECT_TRUE(entry->isEnabled()) << w.menu;
    // Each window must open both from its menu entry and from its tree leaf, with the same
    // caption.
    EXPECT_EQ(captionOpenedBy([&] { entry->trigger(); }), QString(w.caption)) << w.menu;
    EXPECT_EQ(captionOpenedBy([&] { clickNode(w.leaf); }), QString(w.caption)) << w.leaf;
  }
  // The restore dialog is the one window that is not modal.
  window->menuAction("恢复备份&")->trigger();
  QApplication::processEvents();
  // The restore dialog is not modal, so captionOpenedBy cannot catch it. It is looked up by its
  // object name instead, and reopening it from the tree must show it again.
  auto* restore = window->findChild<QDialog*>("BackupDialog");
  ASSERT_NE(restore, nullptr);
  EXPECT_TRUE(restore->isVisible());
  EXPECT_FALSE(restore->isModal());
  EXPECT_EQ(restore->windowTitle(), QString("数据恢复"));
  restore->close();
  clickNode("恢复备份");
  EXPECT_TRUE(restore->isVisible());
  restore->close();
  // An entry whose window is not registered stays disabled and opens nothing.
  const struct {
    const char* menu;
    const char* leaf;
    int code;
  } later[] = {{"食谱设计&", "食谱设计", TreeCode::MenuDesign},
               {"个体营养分析&", "个体分析", TreeCode::IndividualAnalysis}};
  for (const auto& l : later) {
    // An entry whose window has an opener is checked in the table above instead of here.
    if (HasFormOpener(l.code)) continue;
    EXPECT_FALSE(window->menuAction(l.menu)->isEnabled()) << l.menu;
    EXPECT_EQ(captionOpenedBy([&] { clickNode(l.leaf); }), QString()) << l.leaf;
  }
  // No message may have been shown during any of these openings.
  EXPECT_TRUE(sink.boxes.isEmpty()) << sink.last().toStdString();
}

}  // namespace

TEST_F(MainWindowFixture, SwitchingOperatorLogsTheOtherInAndLeavingKeepsThePresentOne) {
  // The extra operator's password is the hash of an empty string, so logging in as 002 needs no
  // password.
  home.db().exec("insert into Operator (OperatorName, Login, PWD, Status, type) values ('王老师','002',?,1,0)",
                 {HashPassword(QString())});
  QAction* entry = window->findChild<QAction*>(QStringLiteral("switchOperatorAction"));
  ASSERT_NE(entry, nullptr);
  const auto loginAs = [](const QString& account) {
    // The timer fires once the login window is the active modal. It selects the account and
    // confirms. An empty account presses the exit button instead, which must keep the operator
    // already logged in.
    QTimer::singleShot(0, [account] {
      auto* login = qobject_cast<LoginForm*>(QApplication::activeModalWidget());
      ASSERT_NE(login, nullptr);
      auto* accounts = login->findChild<QComboBox*>(QStringLiteral("accountBox"));
      accounts->setCurrentIndex(accounts->findData(account));
      click(login, account.isEmpty() ? QStringLiteral("退 出") : QStringLiteral("确 定"));
    });
  };
  loginAs("002");
  entry->trigger();
  EXPECT_EQ(CurrentOperator.Login, "002");
  EXPECT_EQ(window->statusPanel(2)->text(), QStringLiteral("王老师"));
  loginAs(QString());
  entry->trigger();
  EXPECT_EQ(CurrentOperator.Login, "002");
  EXPECT_EQ(window->statusPanel(2)->text(), QStringLiteral("王老师"));
}

TEST_F(MainWindowFixture, RemindsAnAdministratorOfAnOldBackup) {
  auto* reminder = window->findChild<QLabel*>(QStringLiteral("backupReminder"));
  ASSERT_NE(reminder, nullptr);
  // No backup has ever been recorded, so the reminder shows at start.
  EXPECT_TRUE(reminder->isVisible());  // none was ever made
  EXPECT_EQ(reminder->text(), QStringLiteral("尚未备份数据，请及时备份"));
  // Whole beside the key note in the window's first size, with no phone number set.
  EXPECT_TRUE(window->defaultKeyNote()->isVisible());
  QApplication::processEvents();
  // The reminder must get its whole preferred width while the key note is visible beside it.
  EXPECT_GE(reminder->width(), reminder->sizeHint().width());
  QFile history(BackupHistoryFile());
  ASSERT_TRUE(history.open(QIODevice::WriteOnly));
  const QString archive = home.home() + "weekly.zip";
  QFile(archive).open(QIODevice::WriteOnly);
  // A history line is a timestamp, a tab and the archive's path. Here the timestamp is two days
  // before the fixed test time, and the archive file exists.
  history.write((FixedTestNow().addDays(-2).toString("yyyy-MM-dd HH:mm:ss") + "\t" + archive + "\n").toUtf8());
  history.close();
  // A backup made from a window of the main window clears the reminder when it closes.
  window->openByCode(0);
  // The reminder is checked again after the window opened by code 0. A two-day-old backup hides
  // it, and it stays hidden after the window is hidden and shown again.
  EXPECT_FALSE(reminder->isVisible());  // two days old
  window->hide();
  window->show();
  EXPECT_FALSE(reminder->isVisible());
}

// Compacting at close takes seconds on a large database: a line says so while it runs
// and is gone when it is done.
TEST_F(MainWindowFixture, ClosingShowsALineWhileTheDatabaseIsCompacted) {
  auto noteShown = [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible())
        for (QLabel* l : w->findChildren<QLabel*>())
          if (l->isVisible() && l->text() == QStringLiteral("正在整理数据库…")) return true;
    return false;
  };
  bool shownWhileCompacting = false;
  bool connectedWhileCompacting = true;
  window->setCompactOnClose(true);
  // The replacement compaction runs in place of the real one. It records whether the note is
  // visible and whether the connection is still open at that moment, then reports success.
  window->setCompaction([&](const QString&, const QString&) {
    shownWhileCompacting = noteShown();
    connectedWhileCompacting = home.dm().connected();
    return true;
  });
  EXPECT_FALSE(noteShown());
  window->close();
  EXPECT_TRUE(shownWhileCompacting);
  // The connection must already be closed when compaction runs, and the note must be gone once
  // events have been processed.
  EXPECT_FALSE(connectedWhileCompacting);
  QApplication::processEvents();
  EXPECT_FALSE(noteShown());
}

// A tool bar button's drop arrow sits at its right edge and its caption in the middle:
// each side keeps room for the arrow, so that it never covers the caption's end.
TEST_F(MainWindowFixture, ToolbarDropArrowsLeaveTheCaptionsWhole) {
  const QList<QToolButton*> buttons = window->toolBar()->findChildren<QToolButton*>();
  ASSERT_FALSE(buttons.isEmpty());
  for (QToolButton* b : buttons) {
    if (!b->menu()) continue;
    const int arrow = b->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, b);
    const int spare = b->width() - b->fontMetrics().horizontalAdvance(b->text());
    // The caption is centred, so each side keeps half the spare width. For a 100 px button with a
    // 60 px caption, each side has 20 px, and the arrow must be at most 20 px wide.
    EXPECT_GE(spare / 2, arrow) << b->text().toStdString();
  }
}

// However far the splitter is dragged, every caption of the opened tree stays whole.
TEST_F(MainWindowFixture, TreeCaptionsStayWholeWithTheSplitterDraggedLeft) {
  NavigationTree* tree = window->navigationTree();
  tree->expandAll();
  auto* splitter = qobject_cast<QSplitter*>(tree->parentWidget());
  ASSERT_NE(splitter, nullptr);
  // Setting the tree's side to 0 is the narrowest drag possible.
  splitter->setSizes({0, 2000});
  QApplication::processEvents();
  for (QTreeWidgetItemIterator it(tree); *it; ++it) {
    const QRect row = tree->visualItemRect(*it);
    // The label's end is the row's left edge plus the icon width, plus 8 px between icon and text,
    // plus the caption's width.
    const int labelEnd = row.left() + tree->iconSize().width() + 8 + tree->fontMetrics().horizontalAdvance((*it)->text(0));
    EXPECT_LE(labelEnd, tree->viewport()->width()) << (*it)->text(0).toStdString();
  }
}
