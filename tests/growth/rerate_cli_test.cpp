/*
 * Runs the command-line rerate entry point and checks what it prints, what it stores and how it
 * exits. RunRerate puts the program name and "--rerate" ahead of the given arguments, then
 * captures the exit status, standard output and error text. Each test builds a temporary home,
 * seeds children and examinations, then checks the printed count, the stored ratings and the
 * upgrade marker. Failed authentication and database errors exit with 1, and bad usage exits with
 * 2. The fixture clears the password environment variables around each test, so a password one
 * test sets is gone before the next one starts.
 */
#include <gtest/gtest.h>

#include "data/data_module.h"
#include "growth/growth_store.h"
#include "growth/rerate_cli.h"
#include "growth_test_support.h"
#include "support/command_capture.h"
#include "support/temp_home.h"

namespace {

// Extra arguments such as "--operator" go after "--rerate", in the order given.
CapturedRun RunRerate(const QStringList& args) {
  return RunCapturing([&] { return RunRerateCommand(QStringList{"nutrition", "--rerate"} + args); });
}

class RerateCommand : public ::testing::Test {
 protected:
  // Only the operator password is cleared here, so each test starts with no operator password and
  // sets one itself when needed.
  void SetUp() override { qunsetenv("NUTRITION_OPERATOR_PASSWORD"); }
  void TearDown() override {
    qunsetenv("NUTRITION_OPERATOR_PASSWORD");
    qunsetenv("NUTRITION_DB_PASSWORD");
  }
};

// This uses the same child and measurements as the z-score test of a three-year-old boy (born
// 2020-01-01, 90 cm, 12 kg), so HAZ comes out at the same rounded -1.64.
TEST_F(RerateCommand, RatesEveryExaminationAndSaysHowMany) {
  TempHome home(TempHome::FullSeedDir());
  AddChild(home.db(), "0001", "王小明", "男", {2020, 1, 1});
  const qint64 id = AddExamination(home.db(), "0001", {2023, 1, 1}, 90.0, 12.0);
  AddExamination(home.db(), "0001", {2024, 1, 1}, 97.0, 14.0);
  const CapturedRun r = RunRerate({});
  EXPECT_EQ(r.status, 0) << r.errors.toStdString();
  EXPECT_EQ(r.output.trimmed(), "已重新评价 2 条体检记录");
  const Row row = ExaminationById(home.db(), id).value();
  // Exactly three years between birth and examination is stored as the age text "0300".
  EXPECT_EQ(row.text("age"), "0300");
  EXPECT_EQ(row.text("NLSG"), "低");
  EXPECT_DOUBLE_EQ(row.number("HAZ"), -1.64);
}

TEST_F(RerateCommand, SetsTheUpgradeMarkerSoTheNextStartOffersNoUpgrade) {
  TempHome home(TempHome::FullSeedDir());
  // Setting cood.b to '100' leaves the marker unset, as the assertion below requires, so the
  // rerate itself must be what sets it.
  home.db().exec("UPDATE cood SET b = '100'");
  AddChild(home.db(), "0001", "王小明", "男", {2020, 1, 1});
  AddExamination(home.db(), "0001", {2023, 1, 1}, 90.0, 12.0);
  ASSERT_FALSE(UpgradeMarkerSet(home.db()));
  const CapturedRun r = RunRerate({});
  ASSERT_EQ(r.status, 0) << r.errors.toStdString();
  EXPECT_TRUE(UpgradeMarkerSet(home.db()));
}

TEST_F(RerateCommand, WrongOperatorPasswordAndUsage) {
  TempHome home;
  qputenv("NUTRITION_OPERATOR_PASSWORD", "wrong");
  CapturedRun r = RunRerate({});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.errors.trimmed(), "口令不正确,请重新输入!");
  // The environment still holds the wrong password, yet the message is about the unknown operator,
  // so the operator lookup reports before the password check.
  r = RunRerate({"--operator", "999"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.errors.trimmed(), "此操作员不存在!");
  // An unknown flag exits with 2 and the usage text, even with a wrong password set, so the
  // arguments are checked first.
  r = RunRerate({"--bogus"});
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(r.errors.startsWith("用法: nutrition --rerate"));
}

TEST_F(RerateCommand, WrongDatabasePasswordOrDamagedFile) {
  TempHome home;
  TfrmDM* open = frmDM;
  // Without the shared data module the command must open its own connection, which is where the
  // password and file checks happen.
  frmDM = nullptr;  // as at a fresh start of the program
  qputenv("NUTRITION_DB_PASSWORD", "not-the-key");
  CapturedRun r = RunRerate({});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.errors.startsWith("数据库连接出错\n")) << r.errors.toStdString();
  EXPECT_TRUE(r.errors.contains("数据库密码不正确")) << r.errors.toStdString();
  qunsetenv("NUTRITION_DB_PASSWORD");
  // The shared connection is closed before the file is overwritten, so the next run reopens the
  // damaged file.
  open->closeConnection();
  {
    QFile f(home.databasePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // 8192 bytes of 'x' are not a database this program recognises, which gives the second message
    // below.
    f.write(QByteArray(8192, 'x'));
  }
  r = RunRerate({});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.errors.startsWith("数据库连接出错\n")) << r.errors.toStdString();
  EXPECT_TRUE(r.errors.contains("不是本系统的数据库")) << r.errors.toStdString();
  // The saved module is put back so later tests see the original connection.
  frmDM = open;
}

}  // namespace
