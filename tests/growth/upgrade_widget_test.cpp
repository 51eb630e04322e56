/*
 * Drives StartupUpgradeWidget over a plain QWidget that serves as the main window's picture.
 * runStartupChecks adds the tjdw, id and HAZ columns to TGFY when they are missing, and shows the
 * upgrade button while the marker in cood is unset. Clicking the button rerates the examinations
 * and writes the marker together, then hides the button and the progress display. The tests cover
 * a full upgrade, a marker write that fails, an empty examination table and a table that cannot be
 * altered. The upgrade member is declared after picture, so picture already exists when its
 * address is handed over.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include "data/database.h"
#include "growth/growth_store.h"
#include "growth/upgrade_widget.h"
#include "growth_test_support.h"
#include "support/window_test.h"

namespace {

// The widget over a stand-in for the main window's picture.
class StartupUpgradeTest : public WindowTest {
 protected:
  // The small seed is the default; StartupUpgradeFullSeedTest passes the full seed for tests that
  // need its reference data.
  explicit StartupUpgradeTest(const QString& seedDir = TempHome::SmallSeedDir()) : WindowTest(seedDir) {}

  QWidget picture;
  // Members are built in declaration order, so picture must stay above upgrade.
  StartupUpgradeWidget upgrade{&picture};
};

class StartupUpgradeFullSeedTest : public StartupUpgradeTest {
 protected:
  StartupUpgradeFullSeedTest() : StartupUpgradeTest(TempHome::FullSeedDir()) {}
};

TEST_F(StartupUpgradeFullSeedTest, ButtonWhileTheMarkerIsUnsetThenReratesAndHides) {
  Database& db = home.db();
  // The rebuilt TGFY lacks the tjdw, id and z-score columns, and the marker in cood is cleared, so
  // both the column additions and the button are due.
  db.execScript("ALTER TABLE TGFY RENAME TO TGFY_old; CREATE TABLE TGFY (编号 VARCHAR(50), TJRQ DATETIME, TZ REAL, "
                "SG REAL, XSS SMALLINT, SGPJ VARCHAR(50), TZPJ VARCHAR(50), NLSG VARCHAR(50), NLTZ VARCHAR(50), "
                "SGTZ VARCHAR(50), XSZPJ VARCHAR(50), age VARCHAR(50)); DROP TABLE TGFY_old; UPDATE cood SET b = '';");
  AddChild(db, "0001", "王小明", "男", {2020, 1, 1});
  // The row is inserted with no NLSG rating, so a value after the click can only come from the
  // rerate.
  db.exec("INSERT INTO TGFY (编号, TJRQ, TZ, SG, XSS, age) VALUES ('0001', '2023-01-01', 12, 90, 120, '0300')");
  picture.show();
  ASSERT_TRUE(upgrade.runStartupChecks());
  EXPECT_TRUE(upgrade.buttonShown());
  EXPECT_TRUE(db.tableHasColumn("TGFY", "tjdw") && db.tableHasColumn("TGFY", "id") && db.tableHasColumn("TGFY", "HAZ"));
  ASSERT_TRUE(click(&picture, "请点此优化升级"));
  EXPECT_EQ(sink.last(), "升级优化完毕");
  EXPECT_FALSE(upgrade.buttonShown());
  EXPECT_FALSE(upgrade.progressShown());
  EXPECT_TRUE(UpgradeMarkerSet(db));
  const Row r = db.queryOne("SELECT * FROM TGFY").value();
  EXPECT_EQ(r.text("NLSG"), "低");
  // The id column added at startup numbers the existing row 1.
  EXPECT_EQ(r.integer("id"), 1);
  // next start: nothing to do, no button
  ASSERT_TRUE(upgrade.runStartupChecks());
  EXPECT_FALSE(upgrade.buttonShown());
}

TEST_F(StartupUpgradeFullSeedTest, AFailedMarkerKeepsTheOldRatingsAndTheButton) {
  Database& db = home.db();
  AddChild(db, "0001", "王小明", "男", {2020, 1, 1});
  db.exec("INSERT INTO TGFY (编号, TJRQ, TZ, SG, XSS, age) VALUES ('0001', '2023-01-01', 12, 90, 120, '0300')");
  db.exec("UPDATE cood SET b = ''");
  ASSERT_TRUE(upgrade.runStartupChecks());
  // Dropping cood after the checks have passed makes only the final marker write fail, after the
  // ratings have been computed.
  db.exec("DROP TABLE cood");
  EXPECT_FALSE(act([&] { upgrade.onUpgradeClicked(); }));
  EXPECT_EQ(sink.last(), "更新数据库出错！");
  // Ratings and marker go together: neither is written.
  EXPECT_TRUE(db.queryOne("SELECT NLSG FROM TGFY").value().isNull("NLSG"));
  EXPECT_TRUE(upgrade.buttonShown());
  EXPECT_FALSE(upgrade.progressShown());
}

TEST_F(StartupUpgradeTest, EmptyExaminationTableOnlySetsTheMarker) {
  // With the small seed's empty TGFY, only the marker remains to be written.
  home.db().exec("UPDATE cood SET b = ''");
  ASSERT_TRUE(upgrade.runStartupChecks());
  EXPECT_TRUE(upgrade.buttonShown());
  EXPECT_TRUE(act([&] { upgrade.onUpgradeClicked(); }));
  EXPECT_EQ(sink.last(), "升级优化完毕");
  EXPECT_TRUE(UpgradeMarkerSet(home.db()));
}

TEST_F(StartupUpgradeTest, AFailedAdditionStopsTheShowSteps) {
  // Without TGFY the column additions fail, and runStartupChecks returns false before any button
  // is shown.
  home.db().exec("DROP TABLE TGFY");
  EXPECT_FALSE(upgrade.runStartupChecks());
  EXPECT_EQ(sink.last(), "处理表失败");
}

}  // namespace
