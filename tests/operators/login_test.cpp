#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "operators/login_form.h"
#include "operators/operator_store.h"
#include "data/password_hash.h"
#include "support/window_test.h"

namespace {

void addOperator(Database& db, const QString& login, const QString& name, const QString& password, int status) {
  db.exec("insert into Operator (OperatorName, Login, PWD, Status, type) values (?,?,?,?,0)",
          {name, login, HashPassword(password), status});
}

class LoginFixture : public WindowTestFor<LoginForm> {
 protected:
  LoginFixture() {
    addOperator(home.db(), "002", "王老师", "Secret  ", 1);
    addOperator(home.db(), "003", "停用者", "", 0);
    CurrentOperator = {};
    // Showing (SetUp) runs FormShow, which fills the list.
  }
  bool enter(const QString& account, const QString& password) {
    form.usercombo->setCurrentText(account);
    form.oppass->setText(password);
    click(form.Button1);
    return form.result() == QDialog::Accepted && !form.isVisible();
  }
  LoginForm& form = *window;
};

TEST_F(LoginFixture, ListsEveryAccountInTableOrderAndShowsTheTexts) {
  EXPECT_EQ(form.windowTitle(), QString("登录"));
  EXPECT_EQ(items(form.usercombo), (QStringList{"001", "002", "003"}));
  EXPECT_EQ(form.usercombo->currentIndex(), 0);
  EXPECT_FALSE(form.usercombo->isEditable());
  EXPECT_EQ(form.oppass->echoMode(), QLineEdit::Password);
  EXPECT_EQ(form.Button1->text(), QString("确 定"));
  EXPECT_EQ(form.Button2->text(), QString("退 出"));
}

TEST_F(LoginFixture, PasswordBoxesMaskEveryCharacterWithAStar) {
  form.oppass->setText("ab 1");
  EXPECT_EQ(form.oppass->displayText(), QString("****"));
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
  EXPECT_FALSE(enter("003", ""));
  sink.clear();
  EXPECT_FALSE(enter("002", "Secret"));
  ASSERT_EQ(sink.boxes.size(), 1);
  EXPECT_EQ(sink.boxes[0].caption, QString("警告"));
  EXPECT_EQ(sink.boxes[0].text, QString("你已经错误登录三次"));
  EXPECT_TRUE(form.programEndRequested());
  EXPECT_TRUE(CurrentOperator.Login.isEmpty());
}

TEST_F(LoginFixture, LeavingEndsTheProgram) {
  click(form.Button2);
  EXPECT_TRUE(form.programEndRequested());
  EXPECT_EQ(form.result(), QDialog::Rejected);
}

class EmptyOperatorTable : public WindowTestFor<LoginForm> {
 protected:
  EmptyOperatorTable() { home.db().exec("delete from Operator"); }
  LoginForm& form = *window;
};

TEST_F(EmptyOperatorTable, GivesAnEmptyListAndNoSuchOperator) {
  EXPECT_EQ(form.usercombo->count(), 0);
  click(form.Button1);
  EXPECT_EQ(sink.last(), QString("此操作员不存在!"));
  EXPECT_TRUE(form.isVisible());
}

TEST(PasswordRules, HashesAreSaltedAndClearTextOfOldDatabasesStillWorks) {
  const QString a = HashPassword("abc");
  EXPECT_NE(a, HashPassword("abc"));
  EXPECT_FALSE(a.contains("abc"));
  EXPECT_TRUE(VerifyPassword("abc", a));
  EXPECT_FALSE(VerifyPassword("abd", a));
  EXPECT_TRUE(VerifyPassword("old", "old   "));
  EXPECT_FALSE(VerifyPassword("old ", "old"));
}

}  // namespace
