#include <gtest/gtest.h>

#include <QApplication>

#include "data/database.h"
#include "growth/growth_store.h"
#include "growth/upgrade_widget.h"
#include "growth_test_support.h"
#include "support/gui_helpers.h"
#include "support/recording_sink.h"
#include "support/temp_home.h"

namespace {

TEST(StartupUpgrade, ButtonWhileTheMarkerIsUnsetThenReratesAndHides) {
  TempHome home(TempHome::FullSeedDir());
  RecordingSink sink;
  Database& db = home.db();
  db.execScript("ALTER TABLE TGFY RENAME TO TGFY_old; CREATE TABLE TGFY (编号 VARCHAR(50), TJRQ DATETIME, TZ REAL, "
                "SG REAL, XSS SMALLINT, SGPJ VARCHAR(50), TZPJ VARCHAR(50), NLSG VARCHAR(50), NLTZ VARCHAR(50), "
                "SGTZ VARCHAR(50), XSZPJ VARCHAR(50), age VARCHAR(50)); DROP TABLE TGFY_old; UPDATE cood SET b = '';");
  AddChild(db, "0001", "王小明", "男", {2020, 1, 1});
  db.exec("INSERT INTO TGFY (编号, TJRQ, TZ, SG, XSS, age) VALUES ('0001', '2023-01-01', 12, 90, 120, '0300')");
  QWidget picture;
  StartupUpgradeWidget upgrade(&picture);
  picture.show();
  ASSERT_TRUE(upgrade.runStartupChecks());
  EXPECT_TRUE(upgrade.buttonShown());
  EXPECT_TRUE(db.tableHasColumn("TGFY", "tjdw") && db.tableHasColumn("TGFY", "id") && db.tableHasColumn("TGFY", "HAZ"));
  ASSERT_TRUE(clickButton(&picture, "请点此优化升级"));
  EXPECT_EQ(sink.last(), "升级优化完毕");
  EXPECT_FALSE(upgrade.buttonShown());
  EXPECT_FALSE(upgrade.progressShown());
  EXPECT_TRUE(UpgradeMarkerSet(db));
  const Row r = db.queryOne("SELECT * FROM TGFY").value();
  EXPECT_EQ(r.text("NLSG"), "低");
  EXPECT_EQ(r.integer("id"), 1);
  // next start: nothing to do, no button
  ASSERT_TRUE(upgrade.runStartupChecks());
  EXPECT_FALSE(upgrade.buttonShown());
}

TEST(StartupUpgrade, EmptyExaminationTableOnlySetsTheMarker) {
  TempHome home;
  RecordingSink sink;
  home.db().exec("UPDATE cood SET b = ''");
  QWidget picture;
  StartupUpgradeWidget upgrade(&picture);
  ASSERT_TRUE(upgrade.runStartupChecks());
  EXPECT_TRUE(upgrade.buttonShown());
  upgrade.onUpgradeClicked();
  EXPECT_EQ(sink.last(), "升级优化完毕");
  EXPECT_TRUE(UpgradeMarkerSet(home.db()));
}

}  // namespace

namespace {

TEST(StartupUpgrade, AFailedAdditionStopsTheShowSteps) {
  TempHome home;
  RecordingSink sink;
  home.db().exec("DROP TABLE TGFY");
  QWidget picture;
  StartupUpgradeWidget upgrade(&picture);
  EXPECT_FALSE(upgrade.runStartupChecks());
  EXPECT_EQ(sink.last(), "处理表失败");
}

}  // namespace
