/*
 * Tests operator-account maintenance at two levels: the pure refusal rules that decide who may
 * add, change or delete an operator, and the maintenance and password-change forms that apply them
 * to a temporary database. Each fixture seeds ordinary operators next to the existing 001 account.
 * It sets CurrentOperator before the form is used, so every test runs as a known login. Message
 * boxes go to sink, which is cleared between steps so each check sees only the replies to one
 * click. Queued answers in sink decide confirmation prompts.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "operators/operator_maintenance_form.h"
#include "operators/operator_rules.h"
#include "operators/operator_store.h"
#include "operators/password_change_form.h"
#include "data/password_hash.h"
#include "support/window_test.h"
#include "widgets/data_grid.h"
#include "widgets/password_box.h"

namespace {

// Captions with their mnemonic markers; click and findButton use these texts to reach the form's
// buttons, so they must match the form's labels exactly.
const QString kAdd = QStringLiteral("添加(&A)");
const QString kModify = QStringLiteral("修改(&M)");
const QString kDelete = QStringLiteral("删除(&D)");
const QString kSave = QStringLiteral(" 保存(&S)");
const QString kCancel = QStringLiteral("取消(&C)");

// Builds a stored operator with only the fields the refusal rules read. Type 1 is administrator
// and 0 ordinary, as OperatorTypeText maps them; status defaults to 1, enabled.
OperatorRecord op(const QString& login, int type, int status = 1) {
  OperatorRecord r;
  r.Login = login;
  r.type = type;
  r.Status = status;
  return r;
}

// Builds a submitted edit; the name is fixed because the cases vary only login, rights and status.
OperatorEdit edit(const QString& login, int type, int status = 1) {
  OperatorEdit e;
  e.Login = login;
  e.OperatorName = "某人";
  e.type = type;
  e.Status = status;
  return e;
}

// ---- Rules ----

TEST(OperatorRules, GridTextsOfStatusAndRights) {
  // Status text accepts an int or a numeric string, so "0" maps like 0. Values outside 0 and 1,
  // and a null QVariant, give an empty cell.
  EXPECT_EQ(OperatorStatusText(1), QString("启用"));
  EXPECT_EQ(OperatorStatusText("0"), QString("禁用"));
  EXPECT_EQ(OperatorStatusText(2), QString());
  EXPECT_EQ(OperatorStatusText(QVariant()), QString());
  EXPECT_EQ(OperatorTypeText(1), QString("管理员"));
  EXPECT_EQ(OperatorTypeText(0), QString("普通账户"));
  EXPECT_EQ(OperatorTypeText(7), QString());
}

// Each case maps actor, stored row, submitted edit and the enabled-admin count to the expected
// refusal; an empty refusal means allowed. The count is passed in rather than queried. The
// last-admin guard fires only when the count is 1 and the edit would end the stored row's standing
// as an enabled admin. A row that was already a disabled admin does not trigger it.
TEST(OperatorRules, WhoMayChangeWhat) {
  const OperatorRecord admin = op("001", 1), user = op("002", 0);
  const QString notAdmin = "你不是管理员，只能修改自己的姓名和密码";
  const QString last = "至少要保留一个启用的管理员";
  struct Case {
    const char* what;
    OperatorRecord actor, stored;
    OperatorEdit change;
    int admins;
    QString refusal;
  } cases[] = {
      {"user renames himself", user, op("002", 0), edit("002", 0), 1, ""},
      {"user makes himself admin", user, op("002", 0), edit("002", 1), 1, "你不是管理员，不能修改帐态和权限"},
      {"user disables himself", user, op("002", 0), edit("002", 0, 0), 1, "你不是管理员，不能修改帐态和权限"},
      {"user changes another", user, op("003", 0), edit("003", 0), 1, notAdmin},
      {"admin changes another's rights", admin, op("003", 0), edit("003", 1), 1, ""},
      {"last admin demotes himself", admin, op("001", 1), edit("001", 0), 1, last},
      {"last admin disabled", admin, op("001", 1), edit("001", 1, 0), 1, last},
      {"one of two admins demoted", admin, op("004", 1), edit("004", 0), 2, ""},
      {"a disabled admin stays disabled", admin, op("004", 1, 0), edit("004", 1, 0), 1, ""},
  };
  // The << c.what label names the failing case in the output.
  for (const Case& c : cases) EXPECT_EQ(UpdateRefusal(c.actor, c.stored, c.change, c.admins), c.refusal) << c.what;

  EXPECT_EQ(AddRefusal(user), QString("你不是管理员，不能增加操作员"));
  EXPECT_EQ(AddRefusal(admin), QString());
  EXPECT_EQ(DeleteRefusal(user, op("003", 0), 1), QString("你不是管理员，不能进行删除"));
  // Deleting oneself is refused even with two admins, so this check comes before the admin count.
  EXPECT_EQ(DeleteRefusal(admin, op("001", 1), 2), QString("您不能删除当前操作员"));
  // 004 is the only enabled admin here, so deleting it would leave none.
  EXPECT_EQ(DeleteRefusal(admin, op("004", 1), 1), last);
  EXPECT_EQ(DeleteRefusal(admin, op("004", 1), 2), QString());
}

// ---- Operator maintenance ----

struct MaintenanceFixture : WindowTestFor<OperatorMaintenanceForm> {
  // Adds 002 (enabled, ordinary, password "wang") and 003 (disabled, ordinary), giving three grid
  // rows with 001, then logs in as 001.
  MaintenanceFixture() {
    home.db().exec("insert into Operator (OperatorName, Login, PWD, Status, type) values ('王老师','002',?,1,0)",
                   {HashPassword("wang")});
    home.db().exec("insert into Operator (OperatorName, Login, PWD, Status, type) values ('李老师','003',?,0,0)",
                   {HashPassword("li")});
    logIn("001");
  }
  // Hiding and re-showing after setting CurrentOperator lets a test switch login mid-test.
  // Clearing sink drops anything shown while the form reopened. The dereference requires the login
  // to exist.
  void logIn(const QString& login) {
    CurrentOperator = *FindOperator(home.db(), login);
    form.hide();
    form.show();
    sink.clear();
  }
  QLineEdit* box(const char* name) { return form.findChild<QLineEdit*>(name); }
  QComboBox* list(const char* name) { return form.findChild<QComboBox*>(name); }
  DataGrid* grid() { return form.findChild<DataGrid*>("operatorGrid"); }
  // Moves to the row whose Login matches; if no row matches, the current row is left unchanged.
  void selectAccount(const QString& login) {
    for (int r = 0; r < grid()->rowCount(); ++r)
      if (grid()->value(r, "Login").toString() == login) grid()->setCurrentRow(r);
  }
  void fill(const QString& account, const QString& name, const QString& password, const QString& confirm) {
    box("accountEdit")->setText(account);
    box("nameEdit")->setText(name);
    box("passwordEdit")->setText(password);
    box("confirmEdit")->setText(confirm);
  }
  // where is spliced into the SQL as text; the default 1=1 counts every row.
  int count(const QString& where = "1=1") { return home.db().scalar("select count(*) from Operator where " + where).toInt(); }

  // Bound to the fixture's window, so form stays valid for the fixture's lifetime.
  OperatorMaintenanceForm& form = *window;
};

// Row 2 is 003, disabled and ordinary. The grid writes an ordinary account as 普通账户, while the
// rights list's entry reads 普通用户.
TEST_F(MaintenanceFixture, ListShowsTheDisplayTextsAndNeverAPassword) {
  EXPECT_EQ(form.windowTitle(), QString("操作员信息维护"));
  ASSERT_EQ(grid()->rowCount(), 3);
  EXPECT_EQ(grid()->cellText(0, 0), QString("管理员"));
  EXPECT_EQ(grid()->cellText(0, 2), QString("启用"));
  EXPECT_EQ(grid()->cellText(0, 3), QString("管理员"));
  EXPECT_EQ(grid()->cellText(2, 2), QString("禁用"));
  EXPECT_EQ(grid()->cellText(2, 3), QString("普通账户"));
  EXPECT_FALSE(form.findChild<QWidget*>("accountEdit")->isEnabled());
  EXPECT_FALSE(findButton(&form, kSave)->isEnabled());
  selectAccount("003");
  EXPECT_EQ(box("nameEdit")->text(), QString("李老师"));
  EXPECT_EQ(list("statusList")->currentText(), QString("禁用"));
  EXPECT_EQ(list("rightsList")->currentText(), QString("普通用户"));
  EXPECT_TRUE(box("passwordEdit")->text().isEmpty());
  EXPECT_EQ(box("passwordEdit")->echoMode(), QLineEdit::Password);
}

// Adding proposes the account after the highest one (003 gives 004), and resets the rights list to
// ordinary.
TEST_F(MaintenanceFixture, AdminAddsAnOperatorWhoCanLogIn) {
  ASSERT_TRUE(click(&form, kAdd));
  EXPECT_EQ(box("accountEdit")->text(), QString("004"));
  // The list stood on the administrator; a new account still starts as an ordinary one.
  EXPECT_EQ(list("rightsList")->currentText(), QString("普通用户"));
  EXPECT_EQ(form.mode(), RecordEditor::State::Adding);
  EXPECT_FALSE(findButton(&form, kAdd)->isEnabled());
  // Surrounding spaces in the name are trimmed. The quote and semicolon in name and password are
  // stored literally.
  fill("004", " O'Neil 周 ", "it's;", "it's;");
  // Index 1 is the ordinary entry and index 0 is administrator (see the own-row test), so the
  // stored type stays 0.
  list("rightsList")->setCurrentIndex(1);
  ASSERT_TRUE(click(&form, kSave));
  // On failure the message that appeared is printed.
  EXPECT_TRUE(sink.boxes.isEmpty()) << sink.last().toStdString();
  EXPECT_EQ(form.mode(), RecordEditor::State::Browse);
  EXPECT_EQ(grid()->rowCount(), 4);
  const auto added = FindEnabledOperator(home.db(), "004");
  ASSERT_TRUE(added);
  EXPECT_EQ(added->OperatorName, QString("O'Neil 周"));
  EXPECT_EQ(added->type, 0);
  EXPECT_TRUE(IsPasswordHash(added->PWD));
  // The password is stored as a hash that verifies, not as the typed text.
  EXPECT_TRUE(VerifyPassword("it's;", added->PWD));
}

// A refused save keeps Adding mode and the typed account, so all cases run inside the same open
// add.
TEST_F(MaintenanceFixture, SaveRefusesBadInputAndLeavesTheModeAndBoxes) {
  click(&form, kAdd);
  struct Case {
    const char *account, *name, *password, *confirm, *message;
  } cases[] = {
      {"12", "甲", "", "", "账号不能为空或小于三位"},
      {"   ", "甲", "", "", "账号不能为空或小于三位"},
      {"005", "  ", "", "", "姓名不能不能为空！"},
      {"005", "甲", "ab", "abc", "前后密码不一致！"},
      {"002", "甲", "", "", "帐号重复,请重新输入帐号！"},
  };
  for (const Case& c : cases) {
    sink.clear();
    fill(c.account, c.name, c.password, c.confirm);
    click(&form, kSave);
    EXPECT_EQ(sink.texts(), QStringList{c.message}) << c.account << c.name;
    EXPECT_EQ(form.mode(), RecordEditor::State::Adding);
    EXPECT_EQ(box("accountEdit")->text(), QString(c.account));
  }
  // None of the refused saves inserted a row, and 002 still appears once.
  EXPECT_EQ(count(), 3);
  EXPECT_EQ(count("Login='002'"), 1);
}

// Empty password and confirm boxes leave the stored hash as it was. Status index 1 stores 0,
// disabled.
TEST_F(MaintenanceFixture, ModifyingWithEmptyPasswordBoxesKeepsThePassword) {
  selectAccount("002");
  click(&form, kModify);
  EXPECT_EQ(form.mode(), RecordEditor::State::Changing);
  box("nameEdit")->setText("王 老师");
  list("statusList")->setCurrentIndex(1);
  click(&form, kSave);
  EXPECT_TRUE(sink.boxes.isEmpty()) << sink.last().toStdString();
  const auto changed = FindOperator(home.db(), "002");
  EXPECT_EQ(changed->OperatorName, QString("王 老师"));
  EXPECT_EQ(changed->Status, 0);
  EXPECT_TRUE(VerifyPassword("wang", changed->PWD));

  // An edited account that names no operator.
  click(&form, kModify);
  // A login absent from the table is refused rather than creating a row.
  box("accountEdit")->setText("999");
  click(&form, kSave);
  EXPECT_EQ(sink.last(), QString(" 此帐号不存在,请重新输入帐号！"));
}

// Index 1 demotes 001, the only enabled admin, so the save is refused and the row keeps type 1 and
// status 1. Cancel then restores Browse and the button states.
TEST_F(MaintenanceFixture, TheLastEnabledAdministratorStays) {
  selectAccount("001");
  click(&form, kModify);
  list("rightsList")->setCurrentIndex(1);
  click(&form, kSave);
  EXPECT_EQ(sink.texts(), QStringList{"至少要保留一个启用的管理员"});
  EXPECT_EQ(count("Login='001' and type=1 and Status=1"), 1);
  click(&form, kCancel);
  EXPECT_EQ(form.mode(), RecordEditor::State::Browse);
  EXPECT_TRUE(findButton(&form, kAdd)->isEnabled());
  EXPECT_FALSE(findButton(&form, kSave)->isEnabled());
}

// Cancel after Add closes the boxes and clears the account. Save after Modify closes the lists and
// returns to Browse.
TEST_F(MaintenanceFixture, TheBoxesAreOpenOnlyWhileAddingOrModifying) {
  EXPECT_FALSE(box("nameEdit")->isEnabled());
  click(&form, kAdd);
  EXPECT_TRUE(box("nameEdit")->isEnabled());
  click(&form, kCancel);
  EXPECT_FALSE(box("nameEdit")->isEnabled()) << "nothing typed after 取消 could be saved";
  EXPECT_TRUE(box("accountEdit")->text().isEmpty());
  selectAccount("002");
  click(&form, kModify);
  EXPECT_TRUE(list("statusList")->isEnabled());
  click(&form, kSave);
  EXPECT_FALSE(list("statusList")->isEnabled());
  EXPECT_EQ(form.mode(), RecordEditor::State::Browse);
}

// Deleting the logged-in operator is refused without a confirmation prompt.
TEST_F(MaintenanceFixture, DeleteAsksAndRefusesTheLoggedInOperator) {
  selectAccount("001");
  click(&form, kDelete);
  EXPECT_EQ(sink.texts(), QStringList{"您不能删除当前操作员"});
  sink.clear();
  selectAccount("003");
  // The queued false declines the confirmation, so 003 stays; the next delete, with nothing
  // queued, removes it.
  sink.answers.enqueue(false);
  click(&form, kDelete);
  EXPECT_EQ(sink.texts(), QStringList{"您真的要删除操作员003吗？"});
  EXPECT_EQ(count(), 3);
  selectAccount("003");
  click(&form, kDelete);
  EXPECT_EQ(count(), 2);
  EXPECT_EQ(grid()->rowCount(), 2);
}

// As ordinary 002, add, delete and modify on another's row are each refused and leave the form in
// Browse.
TEST_F(MaintenanceFixture, AnOrdinaryUserChangesOnlyHisOwnNameAndPassword) {
  logIn("002");
  click(&form, kAdd);
  EXPECT_EQ(sink.texts(), QStringList{"你不是管理员，不能增加操作员"});
  EXPECT_EQ(form.mode(), RecordEditor::State::Browse);
  sink.clear();
  selectAccount("003");
  click(&form, kDelete);
  EXPECT_EQ(sink.texts(), QStringList{"你不是管理员，不能进行删除"});
  sink.clear();
  click(&form, kModify);
  EXPECT_EQ(sink.texts(), QStringList{"你不是管理员，只能修改自己的姓名和密码"});
  EXPECT_EQ(form.mode(), RecordEditor::State::Browse);

  // His own row: rights and status stay, name and password change.
  selectAccount("002");
  sink.clear();
  click(&form, kModify);
  // Index 0 is administrator, so the user's attempt to raise his own rights is refused.
  list("rightsList")->setCurrentIndex(0);
  click(&form, kSave);
  EXPECT_EQ(sink.texts(), QStringList{"你不是管理员，不能修改帐态和权限"});
  list("rightsList")->setCurrentIndex(1);
  // Typing another account into the box does not reach another operator.
  box("accountEdit")->setText("003");
  click(&form, kSave);
  EXPECT_EQ(sink.last(), QString("你不是管理员，只能修改自己的姓名和密码"));
  // Quotes in name and password are saved literally. Type stays 0 and 003 is untouched.
  fill("002", "王'老师", "new'pw", "new'pw");
  sink.clear();
  click(&form, kSave);
  EXPECT_TRUE(sink.boxes.isEmpty()) << sink.last().toStdString();
  const auto own = FindOperator(home.db(), "002");
  EXPECT_EQ(own->OperatorName, QString("王'老师"));
  EXPECT_EQ(own->type, 0);
  EXPECT_TRUE(VerifyPassword("new'pw", own->PWD));
  EXPECT_EQ(FindOperator(home.db(), "003")->OperatorName, QString("李老师"));
}

TEST_F(MaintenanceFixture, TypingFiltersOfAccountAndName) {
  click(&form, kAdd);
  box("accountEdit")->clear();
  // Typing 1a.2x3 leaves 1.2: the letters are dropped and the final 3 is not accepted either.
  QTest::keyClicks(box("accountEdit"), "1a.2x3");
  EXPECT_EQ(box("accountEdit")->text(), QString("1.2"));
  box("nameEdit")->clear();
  // Spaces, both quote kinds, parentheses, comma, colon, semicolon and backtick are all filtered
  // from the name.
  QTest::keyClicks(box("nameEdit"), "a b\"c'd(e)f,g:h;i`j");
  EXPECT_EQ(box("nameEdit")->text(), QString("abcdefghij"));
  // Escape cancels the open add and returns to Browse without closing the form.
  QTest::keyClick(&form, Qt::Key_Escape);
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(form.mode(), RecordEditor::State::Browse);
}

// ---- Password change ----

struct PasswordChangeFixture : WindowTestFor<PasswordChangeForm> {
  // Seeds 002 with password old'pw and makes it the current operator before the form is used.
  PasswordChangeFixture() {
    home.db().exec("insert into Operator (OperatorName, Login, PWD, Status, type) values ('王老师','002',?,1,0)",
                   {HashPassword("old'pw")});
    CurrentOperator = *FindOperator(home.db(), "002");
  }
  // Clearing sink right before the click leaves sink.texts holding only this click's replies.
  void change(const QString& old, const QString& fresh, const QString& again) {
    form.findChild<QLineEdit*>("oldPasswordEdit")->setText(old);
    form.findChild<QLineEdit*>("newPasswordEdit")->setText(fresh);
    form.findChild<QLineEdit*>("confirmEdit")->setText(again);
    sink.clear();
    click(&form, "确定(&O)");
  }
  QString stored() { return FindOperator(home.db(), "002")->PWD; }
  PasswordChangeForm& form = *window;
};

TEST_F(PasswordChangeFixture, ChecksTheOldPasswordAgainstTheStoredHash) {
  EXPECT_EQ(form.windowTitle(), QString("修改密码"));
  // A trailing space on the old password fails, so the old password is compared untrimmed.
  change("old'pw ", "n1", "n1");
  EXPECT_EQ(sink.texts(), QStringList{"原密码输入错误!"});
  // Mismatched new passwords are refused and the stored hash is left unchanged.
  change("old'pw", "n1", "n2");
  EXPECT_EQ(sink.texts(), QStringList{"新密码输入错误,请重新输入!"});
  EXPECT_TRUE(VerifyPassword("old'pw", stored()));
  // The new password n1 with a trailing space is stored as n1, so the new password is trimmed.
  change("old'pw", "n1 ", "n1 ");
  EXPECT_EQ(sink.texts(), QStringList{"修改密码成功！"});
  EXPECT_TRUE(VerifyPassword("n1", stored()));
  // A second change in the same run takes the password set just now.
  change("n1", "n2", "n2");
  EXPECT_EQ(sink.texts(), QStringList{"修改密码成功！"});
  EXPECT_TRUE(VerifyPassword("n2", stored()));
  for (const char* box : {"oldPasswordEdit", "newPasswordEdit", "confirmEdit"})
    EXPECT_EQ(form.findChild<QLineEdit*>(box)->maxLength(), kPasswordMaxLength) << box;
}

TEST_F(PasswordChangeFixture, APasswordOfTwentyCharactersGivenByMaintenanceCanBeChanged) {
  const QString longest = QStringLiteral("abcdefghij0123456789");
  home.db().exec("update Operator set PWD = ? where Login = '002'", {HashPassword(longest)});
  // The 20-character password must fit the boxes' maximum length; the last character is replaced
  // to form the new one.
  change(longest, longest.left(19) + "x", longest.left(19) + "x");
  EXPECT_EQ(sink.texts(), QStringList{"修改密码成功！"});
  EXPECT_TRUE(VerifyPassword(longest.left(19) + "x", stored()));
}

}  // namespace
