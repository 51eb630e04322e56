/*
 * Checks how the path functions resolve folders from two environment variables. With only
 * NUTRITION_HOME set, the data and program folders are the same. Adding NUTRITION_DATA moves the
 * database and the user's templates, while help, seed and the program's templates stay in the
 * program folder.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "data/paths.h"

namespace {

// Sets an environment variable for the test's lifetime.
class EnvValue {
 public:
  // Records whether the variable existed and its old bytes before overwriting it, so the
  // destructor can restore the variable or unset it. Only the name pointer is kept, so the name
  // must outlive the object; string literals do.
  EnvValue(const char* name, const QString& value) : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
    qputenv(name, value.toLocal8Bit());
  }
  ~EnvValue() { had_ ? qputenv(name_, old_) : qunsetenv(name_); }

 private:
  const char* name_;
  bool had_;
  QByteArray old_;
};

void Touch(const QString& path) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  // An ASSERT in a helper returns only from the helper, so a failed open does not stop the calling
  // test.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

TEST(Paths, NutritionHomeIsBothFoldersAndNutritionDataMovesOnlyTheData) {
  QTemporaryDir program, data;
  EnvValue home("NUTRITION_HOME", program.path());
  EXPECT_FALSE(RunsInstalled());
  EXPECT_EQ(DataHome(), AppHome());
  EXPECT_EQ(DatabasePath(), program.path() + "/data1/Nutrition.mdb");
  // Set after the first checks so one test sees the paths both before and after the data folder
  // moves.
  EnvValue demo("NUTRITION_DATA", data.path());
  EXPECT_EQ(AppHome(), program.path() + '/');
  EXPECT_EQ(DatabasePath(), data.path() + "/data1/Nutrition.mdb");
  EXPECT_EQ(HelpDir(), program.path() + "/help/");
  EXPECT_EQ(SeedDir(), program.path() + "/seed/");
}

TEST(Paths, AUsersOwnTemplateTakesPrecedenceOverTheProgramsOne) {
  QTemporaryDir program, data;
  EnvValue home("NUTRITION_HOME", program.path());
  EnvValue demo("NUTRITION_DATA", data.path());
  Touch(program.path() + "/打印模板/统计.html");
  Touch(program.path() + "/打印模板/食谱11.html");
  Touch(data.path() + "/打印模板/统计.html");
  EXPECT_EQ(TemplateFile("统计.html"), data.path() + "/打印模板/统计.html");
  EXPECT_EQ(TemplateFile("食谱11.html"), program.path() + "/打印模板/食谱11.html");
  // Documents made from a template are written where the user may write.
  EXPECT_EQ(UserTemplateDir(), data.path() + "/打印模板/");
}

}  // namespace
