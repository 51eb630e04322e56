/*
 * Checks the reference data seeded into a fresh database from the full seed files: table row
 * counts, WHO growth tables by age and by height, food nutrition rows and their spell codes, daily
 * standards for ages 0 to 6, and menu templates with pictures. One TempHome is built in
 * SetUpTestSuite and dropped in TearDownTestSuite, so every test reads the same database. Lookup
 * helpers report a missing row through EXPECT and return an empty Row, so a test can go on to its
 * remaining checks.
 */
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>
#include <cmath>
#include <memory>

#include "data/database.h"
#include "food/spell_rules.h"
#include "support/temp_home.h"

// Facts about the reference data delivered with the database, read from a database
// seeded with the real seed files.
namespace {

class ReferenceData : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { home_ = std::make_unique<TempHome>(TempHome::FullSeedDir()); }
  static void TearDownTestSuite() { home_.reset(); }
  static Database& db() { return home_->db(); }
  // The table name is formatted into the SQL because identifiers cannot be bound as parameters.
  static qint64 count(const QString& table) {
    return db().scalar(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table)).toLongLong();
  }
  // NL is two digits of years then two of months: 0300 is 36 months, 0106 is 18 and 0811 is 107.
  static Row ageRow(const QString& table, const QString& nl) {
    auto r = db().queryOne(QStringLiteral("SELECT * FROM \"%1\" WHERE NL=?").arg(table), {nl});
    EXPECT_TRUE(r.has_value()) << table.toStdString() << " " << nl.toStdString();
    return r.value_or(Row());
  }
  static Row food(const QString& name) {
    auto r = db().queryOne(QStringLiteral("SELECT * FROM FoodNutrition WHERE foodname=?"), {name});
    EXPECT_TRUE(r.has_value()) << name.toStdString();
    return r.value_or(Row());
  }
  static std::unique_ptr<TempHome> home_;
};
// The static member's definition, shared by all tests in the suite.
std::unique_ptr<TempHome> ReferenceData::home_;

// Names ending N are boys' tables and V girls', as the cases below label them. Height tables
// ending 1 cover 45.0 to 54.9, and those ending 2 cover 55.0 to 120.0.
const char* const kAgeTables[] = {"WHONLSGN2", "WHONLSGV2", "WHONLTZN2", "WHONLTZV2"};
const char* const kHeightTables[] = {"WHOSGTZN1", "WHOSGTZN2", "WHOSGTZV1", "WHOSGTZV2"};

TEST_F(ReferenceData, EveryReferenceTableIsFilled) {
  for (const char* t : {"FoodNutrition", "YYbz", "MenuTemplate", "renshu", "Operator"})
    EXPECT_GT(count(t), 0) << t;
  // 96 rows run from 0100 to 0811. 100 rows are 45.0 to 54.9 in 0.1 steps, and 651 is (120.0 −
  // 55.0) / 0.1 + 1.
  for (const char* t : kAgeTables) EXPECT_EQ(count(t), 96) << t;  // months 12 ... 107
  EXPECT_EQ(count("WHOSGTZN1"), 100);                              // 45.0 ... 54.9
  EXPECT_EQ(count("WHOSGTZV1"), 100);
  EXPECT_EQ(count("WHOSGTZN2"), 651);                              // 55.0 ... 120.0
  EXPECT_EQ(count("WHOSGTZV2"), 651);
}

// Values against the SD columns printed in the WHO monthly tables (rounded to 0.1).
TEST_F(ReferenceData, AgeTablesMatchThePrintedWhoValues) {
  struct Case {
    const char* table;
    const char* nl;
    double median, minusOneSd;
  } cases[] = {
      {"WHONLSGN2", "0300", 96.1, 92.4},   // boys height 36 months
      {"WHONLSGV2", "0300", 95.1, 91.2},   // girls height 36 months
      {"WHONLSGV2", "0100", 74.0, 71.4},   // girls length 12 months
      {"WHONLSGV2", "0106", 80.7, 77.8},   // girls length 18 months
      {"WHONLSGV2", "0500", 109.4, 104.7}, // girls height 60 months
      {"WHONLTZN2", "0300", 14.3, 12.7},   // boys weight 36 months
      {"WHONLTZV2", "0300", 13.9, 12.2},   // girls weight 36 months
      {"WHONLTZV2", "0500", 18.2, 15.8},   // girls weight 60 months
  };
  for (const Case& c : cases) {
    const Row r = ageRow(c.table, c.nl);
    // A 0.05 tolerance accepts stored values with more decimals that round to the printed figure,
    // for example 14.34 against 14.3. The 1e-9 keeps exact half-steps from failing on floating
    // error.
    EXPECT_NEAR(r.number("XS"), c.median, 0.05 + 1e-9) << c.table << " " << c.nl;
    EXPECT_NEAR(r.number("XSF1"), c.minusOneSd, 0.05 + 1e-9) << c.table << " " << c.nl;
  }
  // WHO 2007 reference from 61 months: medians 110.2647 cm (boys), 109.6016 cm (girls)
  EXPECT_DOUBLE_EQ(ageRow("WHONLSGN2", "0501").number("XS"), 110.3);
  EXPECT_DOUBLE_EQ(ageRow("WHONLSGV2", "0501").number("XS"), 109.6);
  // boys 120 months is past the table; 107 months is its last row
  EXPECT_FALSE(db().queryOne("SELECT * FROM WHONLSGN2 WHERE NL='0900'").has_value());
}

// Every row must satisfy B10 < XSF1 < XS < B97, and B10, XSF1 and XS must rise strictly from month
// to month.
TEST_F(ReferenceData, PercentilesAreOrderedAndRiseWithAge) {
  for (const char* t : kAgeTables) {
    const Rows rows = db().query(QStringLiteral("SELECT * FROM \"%1\" ORDER BY NL").arg(t));
    ASSERT_EQ(rows.size(), 96u);
    EXPECT_EQ(rows.front().text("NL"), "0100");
    EXPECT_EQ(rows.back().text("NL"), "0811");
    for (size_t i = 0; i < rows.size(); ++i) {
      const Row& r = rows[i];
      EXPECT_LT(r.number("B10"), r.number("XSF1")) << t << r.text("NL").toStdString();
      EXPECT_LT(r.number("XSF1"), r.number("XS")) << t << r.text("NL").toStdString();
      EXPECT_LT(r.number("XS"), r.number("B97")) << t << r.text("NL").toStdString();
      if (i == 0) continue;
      const Row& p = rows[i - 1];
      for (const char* col : {"B10", "XSF1", "XS"})
        EXPECT_GT(r.number(col), p.number(col)) << t << " " << col << " " << r.text("NL").toStdString();
      // The 97th percentile may step down once where the 2006 standard meets the 2007
      // reference (girls' weight, 60 to 61 months); nowhere else.
      if (r.text("NL") != "0501") EXPECT_GT(r.number("B97"), p.number("B97")) << t << r.text("NL").toStdString();
      else EXPECT_GT(r.number("B97"), p.number("B97") - 0.2) << t;
    }
  }
}

TEST_F(ReferenceData, WeightForHeightSplitsAt55AndCoversEveryTenth) {
  for (const char* t : kHeightTables) {
    const Rows rows = db().query(QStringLiteral("SELECT * FROM \"%1\" ORDER BY sg").arg(t));
    // The table suffix picks which range bounds apply.
    const bool low = QString::fromLatin1(t).endsWith('1');
    ASSERT_FALSE(rows.empty());
    EXPECT_DOUBLE_EQ(rows.front().number("sg"), low ? 45.0 : 55.0) << t;
    EXPECT_DOUBLE_EQ(rows.back().number("sg"), low ? 54.9 : 120.0) << t;
    for (size_t i = 0; i < rows.size(); ++i) {
      EXPECT_LT(rows[i].number("B10"), rows[i].number("B97")) << t;
      // Adjacent heights differ by 0.1, so no tenth is missing.
      if (i > 0) EXPECT_NEAR(rows[i].number("sg") - rows[i - 1].number("sg"), 0.1, 1e-9) << t;
    }
  }
  // A rounded height finds its row by exact equality, as the rating looks it up.
  for (double h : {55.0, 54.9, 64.9, 65.0, 99.7, 120.0}) {
    const char* t = h < 55.0 ? "WHOSGTZN1" : "WHOSGTZN2";
    EXPECT_TRUE(db().queryOne(QStringLiteral("SELECT * FROM %1 WHERE sg=?").arg(t), {h}).has_value()) << h;
  }
  // 55.0 exists only in the upper table, so the two ranges do not overlap.
  EXPECT_FALSE(db().queryOne("SELECT * FROM WHOSGTZN1 WHERE sg=?", {55.0}).has_value());
  // Printed z-scores: boys 100 cm weight-for-height -1 SD 14.2, -2 SD 13.1, +1 SD 16.7, +2 SD 18.2;
  // the 10th percentile lies between -2 and -1 SD, the 97th between +1 and +2 SD.
  const Row r = *db().queryOne("SELECT * FROM WHOSGTZN2 WHERE sg=?", {100.0});
  EXPECT_GT(r.number("B10"), 13.1);
  EXPECT_LT(r.number("B10"), 14.2);
  EXPECT_GT(r.number("B97"), 16.7);
  EXPECT_LT(r.number("B97"), 18.2);
}

TEST_F(ReferenceData, GirlsHaveTheirOwnWeightForAge) {
  const Rows boys = db().query("SELECT * FROM WHONLTZN2 ORDER BY NL");
  const Rows girls = db().query("SELECT * FROM WHONLTZV2 ORDER BY NL");
  ASSERT_EQ(boys.size(), girls.size());
  int differing = 0;
  // The bool comparison adds 0 or 1 per month.
  for (size_t i = 0; i < boys.size(); ++i) differing += boys[i].number("XS") != girls[i].number("XS");
  // More than 80 of 96 medians differ, so the girls' table is not a copy of the boys'.
  EXPECT_GT(differing, 80);
  EXPECT_DOUBLE_EQ(ageRow("WHONLTZN2", "0300").number("XS"), 14.34);
  EXPECT_DOUBLE_EQ(ageRow("WHONLTZV2", "0300").number("XS"), 13.85);
}

TEST_F(ReferenceData, SpotFoodsAndMendedValues) {
  EXPECT_EQ(food("稻米（代表值）").number("energy"), 346);
  EXPECT_EQ(food("稻米（代表值）").text("foodid"), "012001x");
  EXPECT_DOUBLE_EQ(food("鸡蛋（代表值）").number("protein"), 13.1);
  EXPECT_EQ(food("纯牛奶（代表值，全脂）").number("ca"), 107);
  const Row sugar = food("白砂糖");
  EXPECT_EQ(sugar.text("foodid"), "181001");
  EXPECT_EQ(sugar.number("energy"), 400);
  EXPECT_EQ(food("精盐").number("na"), 39311);
  EXPECT_EQ(food("精盐").text("foodid").left(3), "207");
  EXPECT_EQ(food("酱油(均值)").number("na"), 5757);
  EXPECT_EQ(food("酱油(均值)").text("foodid"), "201001");
  // "—" is empty, "Tr" is 0, a trailing "*" is gone
  const Row wheat = food("五谷香");
  EXPECT_TRUE(wheat.isNull("Niacin"));
  EXPECT_EQ(wheat.number("carotene"), 0);
  // In category 19, only the named food may lack energy.
  EXPECT_FALSE(db().queryOne("SELECT * FROM FoodNutrition WHERE foodid LIKE '19%' AND energy IS NULL "
                             "AND foodname<>'麻子籽'").has_value());
  // infant foods keep energy and macronutrients only; processed foods are eaten whole
  const Row infant = *db().queryOne("SELECT * FROM FoodNutrition WHERE foodid LIKE '13%' LIMIT 1");
  EXPECT_GT(infant.number("energy"), 0);
  EXPECT_TRUE(infant.isNull("ca"));
  EXPECT_TRUE(infant.isNull("vita"));
  // foodid is compared as text, so '14' <= id < '19' takes categories 14 to 18. Each of those
  // foods needs a positive foodish.
  EXPECT_EQ(db().scalar("SELECT count(*) FROM FoodNutrition WHERE foodid >= '14' AND foodid < '19' "
                        "AND (foodish IS NULL OR foodish <= 0)").toInt(), 0);
}

TEST_F(ReferenceData, EveryCategoryHasFoodsAndNumbersAreUnique) {
  for (int cat = 1; cat <= 21; ++cat) {
    // The category is zero-padded to two digits, so 3 becomes the pattern 03%.
    const QString prefix = QStringLiteral("%1%").arg(cat, 2, 10, QLatin1Char('0'));
    EXPECT_GT(db().scalar("SELECT count(*) FROM FoodNutrition WHERE foodid LIKE ?", {prefix}).toInt(), 0) << cat;
  }
  // Equal total and distinct counts mean no foodid repeats.
  EXPECT_EQ(count("FoodNutrition"), db().scalar("SELECT count(DISTINCT foodid) FROM FoodNutrition").toLongLong());
  // 7 is the length of ids with a letter suffix, such as 012001x.
  EXPECT_EQ(db().scalar("SELECT max(length(foodid)) FROM FoodNutrition").toInt(), 7);
}

TEST_F(ReferenceData, SpellColumnIsTheSpellCodeOfEveryName) {
  int checked = 0;
  for (const Row& r : db().query("SELECT foodname, Spell FROM FoodNutrition")) {
    // Spell must equal MakeSpellCode of the name with limit 30, so changing the code rules
    // requires regenerating the column.
    EXPECT_EQ(r.text("Spell"), MakeSpellCode(r.text("foodname"), 30)) << r.text("foodname").toStdString();
    ++checked;
  }
  EXPECT_GT(checked, 2000);
  // Here the full-width parentheses and their contents carry into the code around the initials.
  EXPECT_EQ(food("大白菜（代表值）").text("Spell"), QStringLiteral("dbc（dbz）"));
}

// Seven rows, nl 0 to 6. Every column except si and nl must be present and positive.
TEST_F(ReferenceData, StandardsForAgesZeroToSixAreCompleteAndEnergyConsistent) {
  const Rows rows = db().query("SELECT * FROM YYbz ORDER BY nl");
  ASSERT_EQ(rows.size(), 7u);
  for (int age = 0; age <= 6; ++age) {
    const Row& r = rows[static_cast<size_t>(age)];
    EXPECT_EQ(r.integer("nl"), age);
    for (const QString& col : r.columnNames()) {
      if (col.compare("si", Qt::CaseInsensitive) == 0 || col.compare("nl", Qt::CaseInsensitive) == 0) continue;
      EXPECT_FALSE(r.isNull(col)) << age << " " << col.toStdString();
      EXPECT_GT(r.number(col), 0) << age << " " << col.toStdString();
    }
    for (const char* sex : {"n", "v"}) {
      const double e = r.number(QStringLiteral("nlk") + sex);
      // Per sex suffix, 4·dbz + 9·zf + 4·tshhw must match nlk within 0.5. The 9·zf share of nlk
      // must be 0.35 up to age 3 and 0.30 after.
      const double sum = 4 * r.number(QStringLiteral("dbz") + sex) + 9 * r.number(QStringLiteral("zf") + sex) +
                         4 * r.number(QStringLiteral("tshhw") + sex);
      EXPECT_NEAR(sum, e, 0.5) << age << sex;
      const double fatShare = 9 * r.number(QStringLiteral("zf") + sex) / e;
      EXPECT_NEAR(fatShare, age <= 3 ? 0.35 : 0.30, 0.001) << age << sex;
    }
    // shcdl must equal va in every age row.
    EXPECT_EQ(r.number("shcdl"), r.number("va"));
  }
  // 2013 DRIs: 6 years, moderate activity
  EXPECT_EQ(rows[6].number("nlkn"), 1600);
  EXPECT_EQ(rows[6].number("nlkv"), 1450);
  EXPECT_EQ(rows[4].number("ca"), 800);
  EXPECT_EQ(rows[2].number("dbzn"), 25);
}

// Each of the ten age steps needs at least ten rows with positive foodgross. Each foodid must
// resolve to a food of the same name, and foodgross stays under 1.0.
TEST_F(ReferenceData, TemplatesNameRealFoodsForEveryAgeStepWithAPicture) {
  const struct {
    const char* step;
    const char* picture;
  } steps[] = {{"1-2岁", "age1-2_menu.jpg"}, {"2岁", "age2_menu.jpg"},        {"2岁半", "age2half_menu.jpg"},
               {"3岁", "age3_menu.jpg"},     {"3岁半", "age3half_menu.jpg"}, {"4岁", "age4_menu.jpg"},
               {"4岁半", "age4half_menu.jpg"}, {"5岁", "age5_menu.jpg"},      {"5岁半", "age5half_menu.jpg"},
               {"6岁", "age6_menu.jpg"}};
  for (const auto& s : steps) {
    const Rows rows = db().query("SELECT * FROM MenuTemplate WHERE Name=? AND foodgross>0", {QString::fromUtf8(s.step)});
    EXPECT_GE(rows.size(), 10u) << s.step;
    for (const Row& r : rows) {
      const auto f = db().queryOne("SELECT foodname FROM FoodNutrition WHERE foodid=?", {r.text("foodid")});
      ASSERT_TRUE(f.has_value()) << r.text("foodid").toStdString();
      EXPECT_EQ(f->text("foodname"), r.text("foodName"));
      EXPECT_LT(r.number("foodgross"), 1.0) << "kilograms per day";
    }
    // Each step's picture must load from PICTURES and be at least 800 pixels wide.
    const QImage picture(home_->home() + "PICTURES/" + s.picture);
    EXPECT_FALSE(picture.isNull()) << s.picture;
    EXPECT_GE(picture.width(), 800) << s.picture;
  }
  // Exactly ten distinct names, so MenuTemplate holds no step outside this list.
  EXPECT_EQ(db().scalar("SELECT count(DISTINCT Name) FROM MenuTemplate").toInt(), 10);
}

}  // namespace
