/*
 * Checks the login dialog against a temporary database that already holds the 001 administrator,
 * plus two operators added here. It covers the account list, the empty-password note, star
 * masking, password matching, disabled accounts and the limit on failed tries. Operators are
 * inserted in the fixture's constructor, before SetUp shows the form, so the list it fills
 * contains them. The last test checks the hashing and verification helpers on their own.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "operators/login_form.h"
#include "operators/operator_store.h"
#include "data/password_hash.h"
#include "support/window_test.h"

namespace {

// Stores the hash of password, never the clear text; type is 0 for every operator added this way.
void addOperator(Database& db, const QString& login, const QString& name, const QString& password, int status) {
  db.exec("insert into Operator (OperatorName, Login, PWD, Status, type) values (?,?,?,?,0)",
          {name, login, HashPassword(password), status});
}

class LoginWindow : public WindowTestFor<LoginForm> {
 protected:
  QComboBox* AccountBox(LoginForm& f) { return f.findChild<QComboBox*>(QStringLiteral("accountBox")); }
  QLineEdit* PasswordEdit(LoginForm& f) { return f.findChild<QLineEdit*>(QStringLiteral("passwordEdit")); }
  QAbstractButton* OkButton(LoginForm& f) { return findButton(&f, QStringLiteral("确 定")); }
  QAbstractButton* ExitButton(LoginForm& f) { return findButton(&f, QStringLiteral("退 出")); }
};

class LoginFixture : public LoginWindow {
 protected:
  LoginFixture() {
    // The stored password has two trailing spaces. 003 is disabled (status 0) and has an empty
    // password.
    addOperator(home.db(), "002", "王老师", "Secret  ", 1);
    addOperator(home.db(), "003", "停用者", "", 0);
    CurrentOperator = {};
    // Showing (SetUp) fills the list, which fills the list.
  }
  bool enter(const QString& account, const QString& password) {
    // Accounts are found by their item data, the login code, not by the shown text.
    AccountBox(form)->setCurrentIndex(AccountBox(form)->findData(account));
    PasswordEdit(form)->setText(password);
    click(OkButton(form));
    // Success means the dialog was accepted and closed; a refusal leaves it open.
    return form.result() == QDialog::Accepted && !form.isVisible();
  }
  LoginForm& form = *window;
};

TEST_F(LoginFixture, ListsEveryAccountInTableOrderAndShowsTheTexts) {
  EXPECT_EQ(form.windowTitle(), QString("登录"));
  EXPECT_EQ(items(AccountBox(form)), (QStringList{"001 管理员", "002 王老师", "003 停用者"}));
  EXPECT_EQ(AccountBox(form)->currentIndex(), 0);
  EXPECT_FALSE(AccountBox(form)->isEditable());
  EXPECT_EQ(PasswordEdit(form)->echoMode(), QLineEdit::Password);
  EXPECT_EQ(OkButton(form)->text(), QString("确 定"));
  EXPECT_EQ(ExitButton(form)->text(), QString("退 出"));
}

TEST_F(LoginFixture, EmptyPasswordNoteOnlyWhileTheChosenAccountHasNone) {
  auto* note = form.findChild<QLabel*>(QStringLiteral("emptyPasswordNote"));
  ASSERT_NE(note, nullptr);
  struct Case {
    const char* account;
    bool shown;
  } cases[] = {{"001", true}, {"002", false}, {"003", true}, {"001", true}};
  for (const Case& c : cases) {
    AccountBox(form)->setCurrentIndex(AccountBox(form)->findData(QString::fromLatin1(c.account)));
    // The note is updated after the selection changes, so the test waits for it before checking.
    form.waitForPasswordNote();
    EXPECT_EQ(note->isVisible(), c.shown) << c.account;
  }
  EXPECT_EQ(note->text(), QStringLiteral("注:初始密码为空"));
}

TEST_F(LoginFixture, PasswordBoxesMaskEveryCharacterWithAStar) {
  PasswordEdit(form)->setText("ab 1");
  EXPECT_EQ(PasswordEdit(form)->displayText(), QString("****"));
  // Any password box of the program, not only the login's.
  QLineEdit other;
  other.setEchoMode(QLineEdit::Password);
  other.setText("汉字");
  EXPECT_EQ(other.displayText(), QString("**"));
}

TEST_F(LoginFixture, NewAccountWithEmptyPasswordLogsInAndFillsTheCurrentOperator) {
  EXPECT_TRUE(enter("001", ""));
  EXPECT_TRUE(sink.boxes.isEmpty());
  EXPECT_EQ(CurrentOperator.Login, QString("001"));
  EXPECT_EQ(CurrentOperator.OperatorName, QString("管理员"));
  EXPECT_EQ(CurrentOperator.type, 1);
  EXPECT_EQ(CurrentOperator.Status, 1);
  EXPECT_FALSE(form.programEndRequested());
}

struct PasswordCase {
  const char* name;
  const char* typed;
  bool accepted;
};
class PasswordMatch : public LoginFixture, public ::testing::WithParamInterface<PasswordCase> {};

TEST_P(PasswordMatch, ComparesTheTypedTextExactlyWithTheTrimmedStoredPassword) {
  // Only the exact text without trailing spaces matches the stored "Secret  ". The comparison is
  // case-sensitive and the typed text is not trimmed.
  EXPECT_EQ(enter("002", GetParam().typed), GetParam().accepted);
  if (!GetParam().accepted) {
    EXPECT_EQ(sink.last(), QString("口令不正确,请重新输入!"));
    EXPECT_EQ(sink.boxes.last().caption, QString("提示"));
    EXPECT_TRUE(CurrentOperator.Login.isEmpty());
  }
}
INSTANTIATE_TEST_SUITE_P(Cases, PasswordMatch,
                         ::testing::Values(PasswordCase{"Exact", "Secret", true},
                                           PasswordCase{"TrailingSpace", "Secret ", false},
                                           PasswordCase{"LowerCase", "secret", false},
                                           PasswordCase{"UpperCase", "SECRET", false},
                                           PasswordCase{"Empty", "", false}),
                         [](const ::testing::TestParamInfo<PasswordCase>& info) { return std::string(info.param.name); });

TEST_F(LoginFixture, DisabledAccountIsAnsweredAsIfItDidNotExist) {
  EXPECT_FALSE(enter("003", ""));
  EXPECT_EQ(sink.last(), QString("此操作员不存在!"));
}

TEST_F(LoginFixture, FourthPressEndsTheProgramWhateverWasEntered) {
  EXPECT_FALSE(enter("002", "x"));
  EXPECT_FALSE(enter("002", "y"));
  // A disabled account counts as a failure too, making three.
  EXPECT_FALSE(enter("003", ""));
  sink.clear();
  // The fourth press is refused even with the right password. It raises one warning, asks for the
  // program to end and sets no operator.
  EXPECT_FALSE(enter("002", "Secret"));
  ASSERT_EQ(sink.boxes.size(), 1);
  EXPECT_EQ(sink.boxes[0].caption, QString("警告"));
  EXPECT_EQ(sink.boxes[0].text, QString("你已经错误登录三次"));
  EXPECT_TRUE(form.programEndRequested());
  EXPECT_TRUE(CurrentOperator.Login.isEmpty());
}

TEST_F(LoginFixture, LeavingEndsTheProgram) {
  click(ExitButton(form));
  EXPECT_TRUE(form.programEndRequested());
  EXPECT_EQ(form.result(), QDialog::Rejected);
}

class EmptyOperatorTable : public LoginWindow {
 protected:
  // Emptying the table in the constructor, before SetUp shows the form, gives an empty account
  // list.
  EmptyOperatorTable() { home.db().exec("delete from Operator"); }
  LoginForm& form = *window;
};

TEST_F(EmptyOperatorTable, GivesAnEmptyListAndNoSuchOperator) {
  EXPECT_EQ(AccountBox(form)->count(), 0);
  click(OkButton(form));
  EXPECT_EQ(sink.last(), QString("此操作员不存在!"));
  EXPECT_TRUE(form.isVisible());
}

TEST(PasswordRules, HashesAreSaltedAndClearTextOfOldDatabasesStillWorks) {
  const QString a = HashPassword("abc");
  // Two hashes of the same text differ, and neither contains the text.
  EXPECT_NE(a, HashPassword("abc"));
  EXPECT_FALSE(a.contains("abc"));
  EXPECT_TRUE(VerifyPassword("abc", a));
  EXPECT_FALSE(VerifyPassword("abd", a));
  // A clear stored value is compared after its trailing spaces are trimmed, while the typed text
  // is used as is.
  EXPECT_TRUE(VerifyPassword("old", "old   "));
  EXPECT_FALSE(VerifyPassword("old ", "old"));
}

}  // namespace
