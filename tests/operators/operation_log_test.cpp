/*
 * Tests the operation log. Each change and login attempt writes a line under the current operator,
 * and administrators read, filter and export those lines in the 操作记录 window. Older databases are
 * covered as well: clear-text passwords are turned into hashes at first login or at start-up, and
 * a missing log table is created when the data module starts. LoggedChange must run a change and
 * its log line in one transaction, so a line that cannot be written undoes the change.
 * CurrentOperator and the test clock are globals, so each test sets them before acting.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include "widgets/date_box.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "app/main_window.h"
#include "children/child_store.h"
#include "children/leave_form.h"
#include "children/children_test_support.h"
#include "children/roster_file.h"
#include "data/operation_log.h"
#include "data/settings.h"
#include "operators/login_form.h"
#include "operators/operation_log_form.h"
#include "operators/operator_maintenance_form.h"
#include "operators/operator_store.h"
#include "data/password_hash.h"
#include "support/window_test.h"
#include "widgets/data_grid.h"

namespace {

// The log's lines, oldest first, as "account what record".
QStringList LogLines(Database& db) {
  // Lines are read in id order, oldest first.
  QStringList lines;
  for (const Row& r : db.query("select login, what, record from OperationLog order by id"))
    lines << QStringLiteral("%1 %2 %3").arg(r.text("login"), r.text("what"), r.text("record")).trimmed();
  return lines;
}

// ---- Passwords an older database kept in clear ----

class ClearPasswordLogin : public WindowTestFor<LoginForm> {
 protected:
  ClearPasswordLogin() {
    // Written directly in clear with two trailing spaces, as an older database would hold it.
    home.db().exec("insert into Operator (OperatorName, Login, PWD, Status, type) values ('老会计','002','abc  ',1,0)");
    CurrentOperator = {};
  }
  bool enter(const QString& account, const QString& password) {
    auto* accounts = window->findChild<QComboBox*>(QStringLiteral("accountBox"));
    accounts->setCurrentIndex(accounts->findData(account));
    window->findChild<QLineEdit*>(QStringLiteral("passwordEdit"))->setText(password);
    click(window.get(), QStringLiteral("确 定"));
    // Success means accepted and closed; a refused login leaves the dialog open.
    return window->result() == QDialog::Accepted && !window->isVisible();
  }
  QString stored() { return home.db().scalar("select PWD from Operator where Login='002'").toString(); }
};

TEST_F(ClearPasswordLogin, TheFirstLoginAcceptsItOnceAndStoresItsHash) {
  EXPECT_FALSE(enter("002", "abd"));
  EXPECT_EQ(stored(), "abc  ") << "a refused login changes nothing";
  // The right password matches the trimmed clear value and the column is rewritten as a hash. The
  // log shows the refusal, then the conversion, then the login.
  ASSERT_TRUE(enter("002", "abc"));
  EXPECT_TRUE(IsPasswordHash(stored()));
  EXPECT_FALSE(stored().contains("abc"));
  EXPECT_TRUE(VerifyPassword("abc", stored()));
  EXPECT_EQ(LogLines(home.db()),
            QStringList({"002 登录被拒绝 口令不正确", "002 口令改为散列保存 002", "002 登录"}));
  // The next login verifies against the hash.
  window->show();
  QApplication::processEvents();
  EXPECT_TRUE(enter("002", "abc"));
  window->show();
  QApplication::processEvents();
  EXPECT_FALSE(enter("002", "abc  ")) << "the password is what was typed, as before";
}

TEST_F(ClearPasswordLogin, AnUnknownAccountIsLoggedAsTyped) {
  // A disabled account is refused as unknown. The refusal is logged under the typed account and
  // the clear value is not converted.
  home.db().exec("update Operator set Status=0 where Login='002'");
  EXPECT_FALSE(enter("002", "abc"));
  EXPECT_EQ(LogLines(home.db()), QStringList({"002 登录被拒绝 此操作员不存在"}));
  EXPECT_EQ(stored(), "abc  ");
}

// The start-up upgrade hashes every clear password still there; the status bar tells an
// administrator that the database still has the built-in key.
class ClearPasswordUpgrade : public MainWindowTest {
 protected:
  // Inserted before the main window starts, so the start-up upgrade finds both clear values,
  // including the empty one of a disabled account.
  ClearPasswordUpgrade() {
    home.db().exec("insert into Operator (OperatorName, Login, PWD, Status, type) values ('甲','002','one',1,0)");
    home.db().exec("insert into Operator (OperatorName, Login, PWD, Status, type) values ('乙','003','',0,0)");
  }
};

TEST_F(ClearPasswordUpgrade, HashesEveryClearPasswordAndNamesTheDefaultKey) {
  for (const Row& r : home.db().query("select Login, PWD from Operator"))
    EXPECT_TRUE(IsPasswordHash(r.text("PWD"))) << r.text("Login").toStdString();
  const auto one = FindOperator(home.db(), "002");
  EXPECT_TRUE(VerifyPassword("one", one->PWD));
  EXPECT_TRUE(VerifyPassword("", FindOperator(home.db(), "003")->PWD));
  // The conversions are logged under 001.
  EXPECT_EQ(LogLines(home.db()), QStringList({"001 口令改为散列保存 002", "001 口令改为散列保存 003"}));

  ASSERT_NE(window->defaultKeyNote(), nullptr);
  EXPECT_TRUE(window->defaultKeyNote()->isVisible());
  EXPECT_EQ(window->defaultKeyNote()->text(), QStringLiteral("数据库使用默认密码"));
  // Recomputed for a non-administrator, the note is hidden.
  CurrentOperator = *FindOperator(home.db(), "002");
  window->refreshDefaultKeyNote();
  EXPECT_FALSE(window->defaultKeyNote()->isVisible()) << "only administrators are told";
  CurrentOperator = *FindOperator(home.db(), "001");
  // A key from NUTRITION_DB_PASSWORD that differs from the default hides the note even for an
  // administrator. The variable is removed right after so later tests see none.
  qputenv("NUTRITION_DB_PASSWORD", "不是默认的密码123");
  window->refreshDefaultKeyNote();
  qunsetenv("NUTRITION_DB_PASSWORD");
  EXPECT_FALSE(window->defaultKeyNote()->isVisible());
}

// ---- A change and its line: one transaction ----

TEST(OperationLogTransaction, AChangeWhoseLineCannotBeWrittenIsUndone) {
  TempHome home;
  CurrentOperator = {"001", "", "管理员", 1, 1};
  AddChild(home.db(), "0001", "小明", "大1");
  AddChild(home.db(), "0002", "小红", "中1");
  // A normal change writes its line with the operator's account, the action and the record.
  LoggedChange(home.db(), "删除幼儿", "0001 小明", [&] { home.db().exec("delete from StudentInfo where 编号='0001'"); });
  EXPECT_EQ(LogLines(home.db()), QStringList({"001 删除幼儿 0001 小明"}));

  // The log refuses every line from here on: the change must not stay without it,
  // also when the store runs a transaction of its own inside.
  home.db().exec("create trigger refuse before insert on OperationLog begin select raise(abort, 'refused'); end");
  // The promotion runs a transaction of its own inside, yet the refused line rolls it back: 0002
  // stays in 中1.
  EXPECT_THROW(LoggedChange(home.db(), "升班", "全园", [&] { PromoteWholeKindergarten(home.db()); }), DbError);
  EXPECT_EQ(ClassOf(home.db(), "0002"), "中1");
  // The deletion is undone the same way, so 0002 remains as the only child, 0001 having gone in
  // the first change.
  EXPECT_THROW(LoggedChange(home.db(), "删除幼儿", "0002", [&] { DeleteChildByKey(home.db(), 2); }), DbError);
  EXPECT_EQ(home.db().scalar("select count(*) from StudentInfo").toInt(), 1);
  // A change that fails leaves no line either.
  home.db().exec("drop trigger refuse");
  // The failing update throws, and the log keeps its single line.
  EXPECT_THROW(LoggedChange(home.db(), "修改", "x", [&] { home.db().exec("update NoSuchTable set a=1"); }), DbError);
  EXPECT_EQ(LogLines(home.db()).size(), 1);
  // Resets the global operator so later tests start without one.
  CurrentOperator = {};
}

TEST(OperationLogTransaction, AnOlderDatabaseGetsTheTableAtStart) {
  TempHome home;
  home.db().exec("drop table OperationLog");
  // Running the data-module start again over a database without the table creates it.
  home.dm().DataModuleCreate(home.databasePath(), DatabasePassword());
  EXPECT_TRUE(home.db().tableExists("OperationLog"));
}

// ---- A day of use, then the window "操作记录" ----

class DayOfUse : public MainWindowTest {
 protected:
  // A second operator with a hashed password, and one child for the next day's deletion.
  DayOfUse() {
    home.db().exec("insert into Operator (OperatorName, Login, PWD, Status, type) values ('王老师','002',?,1,0)",
                   {HashPassword("wang")});
    AddChild(home.db(), "0001", "小明", "托班");
  }
};

TEST_F(DayOfUse, EveryChangeIsLoggedAndAdministratorsReadItByDayAndOperator) {
  // Morning: the administrator adds an operator and promotes the kindergarten.
  {
    OperatorMaintenanceForm operators;
    operators.show();
    ASSERT_TRUE(click(&operators, QStringLiteral("添加(&A)")));
    operators.findChild<QLineEdit*>("nameEdit")->setText(QStringLiteral("赵老师"));
    operators.findChild<QLineEdit*>("passwordEdit")->setText("zhao");
    operators.findChild<QLineEdit*>("confirmEdit")->setText("zhao");
    ASSERT_TRUE(click(&operators, QStringLiteral(" 保存(&S)")));
  }
  // The clock is moved before each part, so the timestamps put the lines in a known order.
  setNow(QDateTime(FixedTestNow().date(), QTime(10, 30)));
  sink.clear();
  {
    LeaveForm leave;
    leave.show();
    for (QRadioButton* r : leave.findChildren<QRadioButton*>())
      if (r->text() == QStringLiteral("全部升班")) r->setChecked(true);
    // Both confirmations of the promotion are answered yes; the first box must default to No.
    sink.answers.enqueue(true);
    sink.answers.enqueue(true);
    ASSERT_TRUE(click(&leave, QStringLiteral("确定(&O)")));
    EXPECT_EQ(sink.boxes.first().defaultNo, true) << "a promotion defaults to 否";
  }
  // Afternoon: 王老师 logs in (after a mistyped password) and the next day deletes a child.
  setNow(QDateTime(FixedTestNow().date(), QTime(15, 0)));
  {
    LoginForm login;
    login.show();
    QApplication::processEvents();
    auto* password = login.findChild<QLineEdit*>(QStringLiteral("passwordEdit"));
    auto* accounts = login.findChild<QComboBox*>(QStringLiteral("accountBox"));
    accounts->setCurrentIndex(accounts->findData(QStringLiteral("002")));
    password->setText("wrong");
    ASSERT_TRUE(click(&login, QStringLiteral("确 定")));
    password->setText("wang");
    ASSERT_TRUE(click(&login, QStringLiteral("确 定")));
    // The test sets the current operator itself, so the next day's deletion is logged under 002.
    CurrentOperator = *FindOperator(home.db(), "002");
  }
  setNow(QDateTime(FixedTestNow().date().addDays(1), QTime(8, 0)));
  LoggedChange(home.db(), QString::fromUtf8(LoggedAction::kChildDeleted), "0001 小明",
               [&] { DeleteChildByKey(home.db(), 1); });
  // Only an administrator may open the log, so 001 is current again.
  CurrentOperator = *FindOperator(home.db(), "001");

  OperationLogForm log;
  log.show();
  QApplication::processEvents();
  DataGrid* grid = log.grid();
  EXPECT_EQ(log.fromEdit()->date(), FixedTestNow().date().addDays(-5));
  EXPECT_EQ(log.toEdit()->date(), FixedTestNow().date().addDays(1));
  // Newest first: the next-day deletion, the afternoon login and its refusal, the promotion, then
  // the added operator. That last record starts with the new account 003 and its name.
  EXPECT_EQ(gridValues(grid, "what"), QStringList({"删除幼儿", "登录", "登录被拒绝", "升班", "增加操作员"}));
  EXPECT_EQ(gridValues(grid, "login"), QStringList({"002", "002", "002", "001", "001"}));
  const QStringList records = gridValues(grid, "record");
  EXPECT_EQ(records.mid(0, 4), QStringList({"0001 小明", "", "口令不正确", "全园"}));
  EXPECT_TRUE(records.value(4).startsWith(QStringLiteral("003 赵老师 "))) << records.value(4).toStdString();
  // Times show as year-month-day and hour:minute:second.
  EXPECT_EQ(grid->cellText(0, 0), QStringLiteral("2024-03-06 08:00:00"));
  // The operator box offers 全部 and the accounts that have lines; 003 has none of its own.
  EXPECT_EQ(items(log.operatorBox()), QStringList({"全部", "001", "002"}));

  // One day, one operator; a day without lines; quotes and wildcards are only text.
  log.toEdit()->setDate(FixedTestNow().date());
  // The fixed day with 002 gives the two login lines. A range without lines gives an empty grid,
  // and a start after the end is refused with a message.
  ASSERT_TRUE(choose(log.operatorBox(), "002"));
  ASSERT_TRUE(click(&log, QStringLiteral("查询")));
  EXPECT_EQ(gridValues(grid, "what"), QStringList({"登录", "登录被拒绝"}));
  log.fromEdit()->setDate(QDate(2024, 1, 1));
  log.toEdit()->setDate(QDate(2024, 1, 2));
  ASSERT_TRUE(click(&log, QStringLiteral("查询")));
  EXPECT_EQ(grid->rowCount(), 0);
  log.fromEdit()->setDate(QDate(2024, 1, 3));
  ASSERT_TRUE(click(&log, QStringLiteral("查询")));
  EXPECT_EQ(sink.last(), QStringLiteral("开始日期不能晚于结束日期"));

  // Printed and exported through the grid's own pieces.
  log.fromEdit()->setDate(FixedTestNow().date());
  log.toEdit()->setDate(FixedTestNow().date());
  ASSERT_TRUE(choose(log.operatorBox(), QStringLiteral("全部")));
  ASSERT_TRUE(click(&log, QStringLiteral("查询")));
  // One day for every operator: a title row, a header row and that day's four lines, since the
  // deletion falls on the next day.
  ASSERT_TRUE(click(&log, QStringLiteral("导出")));
  ASSERT_EQ(opened.size(), 1);
  QString problem;
  const auto sheet = ReadXlsxFirstSheet(opened.first(), &problem);
  ASSERT_TRUE(sheet) << problem.toStdString();
  EXPECT_EQ(sheet->rows[0].value(0), QStringLiteral("操作记录"));
  EXPECT_EQ(sheet->rows[1], QStringList({"时间", "帐号", "操作员", "操作", "记录"}));
  EXPECT_EQ(sheet->rows.size(), 2 + 4);
}

TEST_F(DayOfUse, OnlyAdministratorsOpenTheLogAndTheDatabaseKey) {
  CurrentOperator = *FindOperator(home.db(), "002");
  // Each menu caption keeps its accelerator marker. A non-administrator is refused with a message
  // for both.
  for (const char* caption : {"操作记录&", "数据库密码&"}) {
    ASSERT_TRUE(triggerMenu(QString::fromUtf8(caption))) << caption;
    EXPECT_TRUE(sink.last().startsWith(QStringLiteral("只有管理员才能"))) << caption;
  }
}

}  // namespace
