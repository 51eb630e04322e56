/*
 * Checks the unique index on food numbers. A fresh database has it and rejects a repeated number.
 * Opening an older database that lacks it adds the index only when no two rows share a number, and
 * every row stays as it was.
 */
#include <gtest/gtest.h>

#include "data/data_module.h"
#include "data/database.h"
#include "data/schema.h"
#include "data/settings.h"
#include "support/temp_home.h"

namespace {

// True when sqlite_master lists exactly one index under the name in kFoodNumberIndex.
bool uniqueIndexPresent(Database& db) {
  return db.scalar("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ?",
                   {QString::fromUtf8(kFoodNumberIndex)})
             .toInt() == 1;
}

void insertFood(Database& db, const QString& id, const QString& name) {
  db.exec("INSERT INTO FoodNutrition (foodid, foodname) VALUES (?, ?)", {id, name});
}

}  // namespace

TEST(SchemaTest, FoodNumbersAreUnique) {
  TempHome home;
  EXPECT_TRUE(uniqueIndexPresent(home.db()));
  insertFood(home.db(), "999001", "甲");
  // The repeated number throws DbError and the first row is the only one stored.
  EXPECT_THROW(insertFood(home.db(), "999001", "乙"), DbError);
  EXPECT_EQ(home.db().scalar("SELECT count(*) FROM FoodNutrition WHERE foodid = '999001'").toInt(), 1);
}

TEST(SchemaTest, StartAddsTheUniqueIndexToAnOlderDatabaseWhenItsNumbersAllowIt) {
  // Each case pairs whether the old database holds a repeated number with whether the index should
  // exist after the module starts.
  struct Case {
    bool duplicates;
    bool indexAfterStart;
  } cases[] = {{false, true}, {true, false}};
  for (const Case& c : cases) {
    TempHome home;
    // A database from before the numbers were unique.
    home.db().exec(QStringLiteral("DROP INDEX %1").arg(QString::fromUtf8(kFoodNumberIndex)));
    insertFood(home.db(), "999001", "甲");
    if (c.duplicates) insertFood(home.db(), "999001", "乙");
    // The fixture's connection is closed before a second module opens the same database file.
    home.dm().closeConnection();

    TfrmDM dm;
    // Opening must not throw even when the index cannot be made because duplicates remain.
    ASSERT_NO_THROW(dm.DataModuleCreate(home.databasePath(), DatabasePassword())) << c.duplicates;
    ASSERT_TRUE(dm.connected());  // the program starts either way
    EXPECT_EQ(uniqueIndexPresent(dm.db()), c.indexAfterStart) << c.duplicates;
    EXPECT_EQ(dm.db().scalar("SELECT count(*) FROM FoodNutrition WHERE foodid = '999001'").toInt(),
              c.duplicates ? 2 : 1)
        << "no row is touched";
    if (c.indexAfterStart) EXPECT_THROW(insertFood(dm.db(), "999001", "丙"), DbError);
    if (c.duplicates) {
      // Once the user has removed the second row, the next start adds the index.
      dm.db().exec("DELETE FROM FoodNutrition WHERE foodname = '乙'");
      dm.closeConnection();
      TfrmDM again;
      again.DataModuleCreate(home.databasePath(), DatabasePassword());
      EXPECT_TRUE(uniqueIndexPresent(again.db()));
    }
  }
}
