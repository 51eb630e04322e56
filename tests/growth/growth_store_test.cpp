#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "growth/growth_store.h"
#include "growth_test_support.h"
#include "support/temp_home.h"

// Ratings, z-scores, re-rating and the tally against the delivered reference tables.
namespace {

class GrowthStore : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    home_ = std::make_unique<TempHome>(TempHome::FullSeedDir());
    ref_ = std::make_unique<GrowthReference>(LoadGrowthReference(home_->db()));
  }
  static void TearDownTestSuite() {
    ref_.reset();
    home_.reset();
  }
  void TearDown() override { db().execScript("DELETE FROM TGFY; DELETE FROM StudentInfo; DELETE FROM zpj;"); }
  static Database& db() { return home_->db(); }
  static ZScores z(const QString& sex, QDate birth, QDate exam, double h, double w) {
    return ComputeZScores(ref_->lms, sex, birth, exam, h, w);
  }
  static std::unique_ptr<TempHome> home_;
  static std::unique_ptr<GrowthReference> ref_;
};
std::unique_ptr<TempHome> GrowthStore::home_;
std::unique_ptr<GrowthReference> GrowthStore::ref_;

// Expected values worked out from the WHO rows named in each comment.
TEST_F(GrowthStore, ZScoresFromTheDeliveredWhoTables) {
  // boy, day 1096: length/height L 1 M 96.0889 S 0.03858; weight L −0.0689 M 14.3443 S 0.12116;
  // height 90.0: L −0.3521 M 12.8864 S 0.08032; BMI L −0.31 M 15.5986 S 0.07931
  ZScores s = z("男", {2020, 1, 1}, {2023, 1, 1}, 90.0, 12.0);
  EXPECT_DOUBLE_EQ(*s.HAZ, -1.64);
  EXPECT_DOUBLE_EQ(*s.WAZ, -1.48);
  EXPECT_DOUBLE_EQ(*s.WHZ, -0.90);
  EXPECT_DOUBLE_EQ(*s.BAZ, -0.66);
  // the same boy at 25 kg: beyond +3 SD, restricted
  s = z("男", {2020, 1, 1}, {2023, 1, 1}, 96.0, 25.0);
  EXPECT_DOUBLE_EQ(*s.WAZ, 4.77);
  EXPECT_DOUBLE_EQ(*s.WHZ, 7.28);
  EXPECT_DOUBLE_EQ(*s.BAZ, 7.42);
  ASSERT_TRUE(FirstImplausible(s).has_value());
  EXPECT_EQ(FirstImplausible(s)->indicator, "身高别体重");
  // girl at 77.96 months (2007 reference between months 77 and 78)
  s = z("女", {2015, 1, 15}, {2021, 7, 15}, 118.5, 21.4);
  EXPECT_DOUBLE_EQ(*s.HAZ, 0.10);
  EXPECT_DOUBLE_EQ(*s.WAZ, 0.06);
  EXPECT_DOUBLE_EQ(*s.BAZ, -0.05);
  EXPECT_FALSE(s.WHZ.has_value());
}

TEST_F(GrowthStore, AgesAtTheBordersOfTheReferences) {
  // exactly 24 months = day 730: still lying length, weight for length
  ZScores s = z("女", {2020, 3, 1}, {2022, 3, 1}, 85.0, 11.5);
  EXPECT_TRUE(s.HAZ && s.WAZ && s.WHZ && s.BAZ);
  EXPECT_FALSE(z("女", {2020, 3, 1}, {2022, 3, 1}, 44.9, 11.5).WHZ.has_value());  // below 45 cm
  // day 731 on: standing height, weight for height 65–120 cm
  EXPECT_TRUE(z("女", {2020, 3, 1}, {2022, 3, 2}, 110.0, 18.0).WHZ.has_value());
  EXPECT_FALSE(z("女", {2020, 3, 1}, {2022, 3, 2}, 120.1, 20.0).WHZ.has_value());
  // 60 months by the calendar is day 1826 (59.99 months): still the 2006 standard
  s = z("男", {2018, 3, 1}, {2023, 3, 1}, 110.0, 18.3);
  EXPECT_TRUE(s.HAZ && s.WAZ && s.WHZ && s.BAZ);
  // 61 months: the 2007 reference, no weight for height
  s = z("男", {2018, 3, 1}, {2023, 4, 1}, 110.0, 18.3);
  EXPECT_TRUE(s.HAZ && s.WAZ && s.BAZ);
  EXPECT_FALSE(s.WHZ.has_value());
  // 19 years (228.0 months): height and BMI, weight for age ends at 120 months
  s = z("男", {2000, 6, 1}, {2019, 6, 1}, 176.0, 65.0);
  EXPECT_DOUBLE_EQ(*s.HAZ, -0.07);
  EXPECT_DOUBLE_EQ(*s.BAZ, -0.44);
  EXPECT_FALSE(s.WAZ || s.WHZ);
  // 20 years: nothing
  s = z("男", {2000, 6, 1}, {2020, 6, 1}, 176.0, 65.0);
  EXPECT_FALSE(s.HAZ || s.WAZ || s.WHZ || s.BAZ);
  // heights of 300 cm: finite values, never inf or nan
  s = z("男", {2020, 1, 1}, {2023, 1, 1}, 300.0, 14.0);
  EXPECT_TRUE(s.HAZ && std::isfinite(*s.HAZ));
  EXPECT_TRUE(s.BAZ && std::isfinite(*s.BAZ));
  EXPECT_FALSE(s.WHZ.has_value());
}

TEST_F(GrowthStore, GirlAndBoyOfTheSameAgeAndWeightUseTheirOwnTables) {
  ExaminationMeasures boy{"男", {2020, 1, 10}, {2023, 1, 10}, 96.0, 14.0, 110};
  ExaminationMeasures girl = boy;
  girl.sex = "女";
  const ExaminationRating b = RateExamination(*ref_, boy, "0300");
  const ExaminationRating g = RateExamination(*ref_, girl, "0300");
  EXPECT_EQ(b.words.TZPJ, "中等偏下");  // boys' median 14.3 kg
  EXPECT_EQ(g.words.TZPJ, "中等偏上");  // girls' median 13.9 kg
  EXPECT_NE(*b.z.WAZ, *g.z.WAZ);
  // 55.0 cm takes the tables ending in 2, which have that row
  EXPECT_TRUE(ref_->heightRow(WeightForHeightTable("女", 55.0), 55.0).has_value());
  EXPECT_TRUE(ref_->heightRow(WeightForHeightTable("女", 54.9), 54.9).has_value());
  EXPECT_FALSE(ref_->heightRow(WeightForHeightTable("女", 120.1), 120.1).has_value());
}

TEST_F(GrowthStore, RerateWritesWordsAgeCodeAndZScores) {
  AddChild(db(), "0001", "小明", "男", {2020, 1, 1});
  const qint64 a = AddExamination(db(), "0001", {2023, 1, 1}, 90.0, 12.0);
  const qint64 gone = AddExamination(db(), "0999", {2023, 1, 1}, 96.0, 14.0);  // child deleted
  db().exec("UPDATE TGFY SET age = '0300' WHERE id = ?", {gone});
  EXPECT_EQ(RerateExaminations(db(), false), 2);
  Row r = *ExaminationById(db(), a);
  EXPECT_EQ(r.text("age"), "0300");
  EXPECT_EQ(r.text("XSZPJ"), "正常");  // haemoglobin 120
  EXPECT_EQ(r.text("NLSG"), "低");
  EXPECT_FALSE(r.text("SGPJ").isEmpty());
  EXPECT_DOUBLE_EQ(r.number("HAZ"), -1.64);
  EXPECT_DOUBLE_EQ(r.number("WHZ"), -0.90);
  // no register row: girls' tables by the stored age code, no z-scores
  r = *ExaminationById(db(), gone);
  EXPECT_EQ(r.text("TZPJ"), "中等偏上");
  EXPECT_TRUE(r.isNull("HAZ") && r.isNull("WAZ") && r.isNull("WHZ") && r.isNull("BAZ"));
}

TEST_F(GrowthStore, UnratableExaminationsStayEmpty) {
  AddChild(db(), "0002", "小红", "女", {2023, 6, 1});  // born after the examination
  const qint64 id = AddExamination(db(), "0002", {2023, 1, 1}, 0.0, 0.0);
  RerateExaminations(db(), false);
  const Row r = *ExaminationById(db(), id);
  for (const char* c : {"age", "NLSG", "SGPJ", "NLTZ", "TZPJ", "SGTZ", "HAZ", "WAZ", "WHZ", "BAZ"})
    EXPECT_TRUE(r.isNull(c)) << c;
}

TEST_F(GrowthStore, TallyCountsOnlyTheSearchedClass) {
  AddChild(db(), "0011", "甲", "男", {2020, 1, 1}, "中1");
  AddChild(db(), "0012", "乙", "男", {2020, 1, 1}, "中2");
  AddExamination(db(), "0011", {2023, 1, 1}, 96.0, 14.3);
  AddExamination(db(), "0011", {2023, 1, 1}, 80.0, 14.3);
  AddExamination(db(), "0012", {2023, 1, 1}, 96.0, 14.3);
  RerateExaminations(db(), false);
  ExaminationSearch s;
  s.classPattern = ClassPattern("中1");
  const auto tally = TallyRatings(db(), s, true);
  EXPECT_EQ(tally[0], 1);  // 80 cm: 下等
  EXPECT_EQ(tally[2], 1);  // 96.0 below the median 96.1: 中等偏下
  EXPECT_EQ(tally[1] + tally[3] + tally[4] + tally[5] + tally[6], 0);
  EXPECT_EQ(db().scalar("SELECT count(*) FROM zpj").toInt(), 7);
  EXPECT_EQ(SearchExaminations(db(), s).size(), 2u);
  s.classPattern = ClassPattern("中班");
  EXPECT_EQ(TallyRatings(db(), s, true)[2], 2);
}

// A database of the older layout: no bz, tjdw, id in TGFY, no iuk, photo in the
// register, no z-scores, marker unset.
class GrowthUpgrade : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = std::make_unique<TempHome>(TempHome::FullSeedDir());
    Database& db = home_->db();
    db.execScript(
        "DROP TABLE TGFY; DROP TABLE StudentInfo; DROP TABLE WHOLMS; DROP TABLE TWRSF; UPDATE cood SET b = '';"
        "CREATE TABLE TGFY (编号 VARCHAR(50), TJRQ DATETIME, TZ REAL, SG REAL, XSS SMALLINT, MS VARCHAR(12), "
        "SGPJ VARCHAR(50), TZPJ VARCHAR(50), NLSG VARCHAR(50), NLTZ VARCHAR(50), SGTZ VARCHAR(50), "
        "XSZPJ VARCHAR(50), age VARCHAR(50));"
        "CREATE TABLE StudentInfo (编号 VARCHAR(4), 幼儿姓名 VARCHAR(16), 班级类别 VARCHAR(10), 性别 VARCHAR(2), "
        "出生年月 DATETIME, 状态 SMALLINT);");
    for (int i = 1; i <= 3; ++i)
      db.exec("INSERT INTO StudentInfo VALUES (?, ?, '大1', '女', '2019-02-01', 1)",
              {QStringLiteral("%1").arg(i, 4, 10, QChar('0')), QStringLiteral("孩%1").arg(i)});
    for (int i = 1; i <= 3; ++i)
      db.exec("INSERT INTO TGFY (编号, TJRQ, TZ, SG, XSS, MS, SGPJ, age, XSZPJ) VALUES (?, '2024-02-01', ?, 108.0, 100, "
              "'红润', '旧', '0500', '旧的')",
              {QStringLiteral("%1").arg(i, 4, 10, QChar('0')), 17.0 + i});
  }
  std::unique_ptr<TempHome> home_;
};

TEST_F(GrowthUpgrade, AddsTheMissingColumnsKeepingEveryRow) {
  Database& db = home_->db();
  EXPECT_FALSE(UpgradeMarkerSet(db));
  const QStringList added = AddMissingColumns(db);
  for (const char* c : {"TGFY.bz", "TGFY.tjdw", "TGFY.id", "StudentInfo.iuk", "StudentInfo.photo", "TGFY.HAZ", "WHOLMS", "TWRSF"})
    EXPECT_TRUE(added.contains(c)) << c;
  const Rows rows = db.query("SELECT * FROM TGFY ORDER BY id");
  ASSERT_EQ(rows.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(rows[size_t(i)].integer("id"), i + 1);
    EXPECT_DOUBLE_EQ(rows[size_t(i)].number("TZ"), 18.0 + i);
    EXPECT_EQ(rows[size_t(i)].text("MS"), "红润");
  }
  EXPECT_EQ(db.query("SELECT iuk FROM StudentInfo ORDER BY iuk").size(), 3u);
  // new rows get the next identity
  db.exec("INSERT INTO TGFY (编号) VALUES ('0001')");
  EXPECT_EQ(db.lastInsertRowId(), 4);
  EXPECT_TRUE(AddMissingColumns(db).isEmpty());  // only probed the second time

  // re-rating by the stored age code; haemoglobin word and age kept
  EXPECT_EQ(RerateExaminations(db, true), 4);
  SetUpgradeMarker(db);
  EXPECT_TRUE(UpgradeMarkerSet(db));
  const Row r = db.queryOne("SELECT * FROM TGFY WHERE id = 1").value();
  EXPECT_EQ(r.text("age"), "0500");
  EXPECT_EQ(r.text("XSZPJ"), "旧的");
  EXPECT_NE(r.text("SGPJ"), "旧");
  EXPECT_FALSE(r.isNull("HAZ"));  // the WHO parameters came with the upgrade
}

TEST_F(GrowthUpgrade, MarkerWithBlanksCountsAsSetAndAnEmptyCoodGetsARow) {
  Database& db = home_->db();
  db.exec("UPDATE cood SET b = ' 200 '");
  EXPECT_TRUE(UpgradeMarkerSet(db));
  db.exec("DELETE FROM cood");
  EXPECT_FALSE(UpgradeMarkerSet(db));
  SetUpgradeMarker(db);
  EXPECT_TRUE(UpgradeMarkerSet(db));
  EXPECT_EQ(db.scalar("SELECT count(*) FROM cood").toInt(), 1);
}

}  // namespace
