/*
 * Exercises the purchase list end to end. It covers the edible-share, head-count scaling and
 * rounding rules, and lists built from a shared fixture of menus, prices and registered children.
 * It checks the per-child cost, which stays a dash until every food of a day is priced, and the
 * choice between age-group and whole-kindergarten menus, which are never added together. It also
 * covers the printed, spreadsheet and on-screen forms, and the two command-line exports with their
 * refusals. Form tests swap the print preview and the desktop opener for hooks that record what
 * would be shown or opened.
 */
#include <gtest/gtest.h>

#include <QLabel>

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QProcess>

#include "data/desktop.h"
#include "export/print_preview.h"
#include "export/report_template.h"
#include "menu/weekly_menu_form.h"
#include "menu/menu_sheet_cli.h"
#include "menu/menu_sheet_rules.h"
#include "menu/menu_store.h"
#include "menu/purchase_form.h"
#include "menu/purchase_list_cli.h"
#include "menu/purchase_report.h"
#include "menu/purchase_store.h"
#include "support/command_capture.h"
#include "support/pdf_text.h"
#include "support/temp_home.h"
#include "support/window_test.h"
#include "widgets/data_grid.h"

namespace {

// A food missing from the table, or with an edible share of zero or above 100, falls back to a
// share of 1 and is flagged unknown. Its edible weight then equals the bought weight.
TEST(PurchaseRules, EdibleShareAndScale) {
  struct Case {
    FoodBuyingFacts facts;
    double share;
    bool known;
  } cases[] = {
      {{false, 80, std::nullopt}, 1, false},  // not in the food table
      {{true, 0, std::nullopt}, 1, false},    // empty edible share
      {{true, 120, std::nullopt}, 1, false},  // impossible share
      {{true, 80, std::nullopt}, 0.8, true},
      {{true, 100, std::nullopt}, 1, true},
  };
  for (const Case& c : cases) {
    const EdibleShare s = EdibleShareOf(c.facts);
    EXPECT_DOUBLE_EQ(s.share, c.share) << c.facts.ediblePercent;
    EXPECT_EQ(s.known, c.known) << c.facts.ediblePercent;
  }
  // The scale is expected heads over registered heads (25 / 20 = 1.25); with no expectation, or
  // nobody registered, grams are used unchanged.
  EXPECT_DOUBLE_EQ(HeadCountScale(20, 25), 1.25);
  EXPECT_DOUBLE_EQ(HeadCountScale(20, std::nullopt), 1);
  EXPECT_DOUBLE_EQ(HeadCountScale(0, 25), 1);  // nobody registered: grams as stored
  // Halves round up to two places: 0.625 kg → 0.63, 2.005 元 → 2.01.
  EXPECT_DOUBLE_EQ(RoundKg(0.625), 0.63);
  EXPECT_DOUBLE_EQ(RoundYuan(2.005), 2.01);
}

// Two days, two age groups, worked out by hand. The menu's grams are what is bought
// (the analyses eat foodish % of them), so nothing is divided by the edible share:
//   food 990001 (edible share 80 %, 10 元/公斤), food 990002 (not in the food table, no price).
//   3岁: 20 registered, 25 expected (× 1.25); 4岁: 10 registered, none expected.
//   星期一 990001: 800 g × 1.25 + 400 g = 1.40 kg (edible 1.12), 14.00 元
//   星期一 990002: 500 g × 1.25 = 0.625 kg → 0.63 kg, no price
//   星期二 990001: 160 g × 1.25 = 0.20 kg (edible 0.16), 2.00 元        total 16.00 元
//   cost per child: 3岁 星期一 — (990002 unpriced), 星期二 160 g × 10 元/公斤 ÷ 20 = 0.08,
//   average — until 星期一 is priced; 4岁 星期一 400 g × 10 元/公斤 ÷ 10 = 0.40.
class PurchaseFixture {
 public:
  // Clears any head counts, then registers 20 three-year-olds and 10 four-year-olds. Only 990001
  // is priced and in the food table; 990002 appears only in menus.
  PurchaseFixture(Database& db) {
    db.exec("insert into FoodNutrition (foodid, foodname, foodish, energy, protein) values ('990001','试验青菜',80,20,2)");
    db.exec("delete from renshu");
    db.exec("insert into renshu (nl, nan, nv) values ('3', 10, 10), ('4', 5, 5)");
    SaveFoodPrice(db, "990001", 10.0);
    SaveMenuLine(db, kLunch, "星期一", "3", MenuLine{0, "炒青菜", "试验青菜", "990001", 800});
    SaveMenuLine(db, kBreakfast, "星期一", "3", MenuLine{0, "杂粮粥", "试验杂粮", "990002", 500});
    SaveMenuLine(db, kLunch, "星期一", "4", MenuLine{0, "炒青菜", "试验青菜", "990001", 400});
    SaveMenuLine(db, kLunch, "星期二", "3", MenuLine{0, "青菜汤", "试验青菜", "990001", 160});
  }
};

class PurchaseListTest : public ::testing::Test {
 protected:
  // home is declared before fixture, and members initialise in declaration order, so the database
  // exists when the fixture's constructor fills it.
  TempHome home;
  PurchaseFixture fixture{home.db()};
};

TEST_F(PurchaseListTest, BuysTheMenusGramsPerDayAndFoodScaledToTheExpectedHeads) {
  // Expects 25 three-year-olds against 20 registered, so only age 3's grams are scaled by 1.25.
  const PurchaseList list = MakePurchaseList(home.db(), MenuWeekdays(), {{"3", 25}});
  ASSERT_EQ(list.rows.size(), 3u);
  struct Expected {
    const char* day;
    const char* foodid;
    double kg, edible, amount;
    bool priced, foodishKnown;
  } expected[] = {
      {"星期一", "990001", 1.40, 1.12, 14.00, true, true},
      {"星期一", "990002", 0.63, 0.63, 0, false, false},
      {"星期二", "990001", 0.20, 0.16, 2.00, true, true},
  };
  // Rows come by day and, within Monday, 990001 before 990002. The unpriced food's edible weight
  // equals its bought weight because its share is unknown.
  for (size_t i = 0; i < 3; ++i) {
    const PurchaseRow& r = list.rows[i];
    EXPECT_EQ(r.weekday, QString::fromUtf8(expected[i].day)) << i;
    EXPECT_EQ(r.foodid, QString::fromUtf8(expected[i].foodid)) << i;
    EXPECT_NEAR(r.purchasedKg, expected[i].kg, 1e-9) << i;
    EXPECT_NEAR(r.edibleKg, expected[i].edible, 1e-9) << i;
    EXPECT_NEAR(r.amount, expected[i].amount, 1e-9) << i;
    EXPECT_EQ(r.price.has_value(), expected[i].priced) << i;
    EXPECT_EQ(r.foodishKnown, expected[i].foodishKnown) << i;
  }
  // The note for the row reports both the fallback to 100 % and the missing price.
  EXPECT_EQ(PurchaseNote(list.rows[1]), QString("无食部,按100%；未定价"));
  EXPECT_NEAR(list.total, 16.00, 1e-9);
  EXPECT_TRUE(list.headsText.contains("3岁 预计25人/登记20人")) << list.headsText.toStdString();
  // Age 3's Monday and average show a dash with the count of unpriced foods instead of a partial
  // cost. Cost per child uses stored grams over registered children, unaffected by the 25
  // expected: Tuesday's 0.16 kg × 10 ÷ 20 = 0.08.
  EXPECT_TRUE(list.costText.contains("3岁（登记20人）：星期一 —（未定价 1 种），星期二 0.08元；平均 —（未定价 1 种）"))
      << list.costText.toStdString();
  EXPECT_TRUE(list.costText.contains("4岁（登记10人）：星期一 0.40元")) << list.costText.toStdString();
  // With only age-group menus in the week, nothing is left out, so there is nothing to mention.
  EXPECT_TRUE(list.menusNote.isEmpty());

  // One day only; without expectations the grams are taken as stored.
  const PurchaseList monday = MakePurchaseList(home.db(), {"星期一"}, {});
  ASSERT_EQ(monday.rows.size(), 2u);
  // Monday's 990001 from both ages, unscaled, is 0.8 + 0.4 kg. The total is 12.00 because 990002
  // has no price.
  EXPECT_NEAR(monday.rows[0].purchasedKg, 1.20, 1e-9);  // 800 + 400 g
  EXPECT_NEAR(monday.total, 12.00, 1e-9);
}

TEST(PurchaseRules, GrassCarpIsBoughtAsTheMenuWeighsIt) {
  // 1,100 g of grass carp (edible share 58 %) was ordered as 1.90 kg.
  PurchaseSource carp;
  carp.weekday = QStringLiteral("星期三");
  carp.ageGroup = "4";
  carp.foodid = "121102";
  carp.foodname = QStringLiteral("草鱼");
  carp.grams = 1100;
  FoodFacts facts;
  facts.insert("121102", FoodBuyingFacts{true, 58, 16.0});
  // Facts are keyed by food id, and the empty third argument gives no expected heads. The 1100 g
  // is therefore bought as 1.10 kg, and only the edible column applies the 58 %.
  const std::vector<PurchaseRow> rows = BuildPurchaseList({carp}, facts, {});
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_DOUBLE_EQ(rows[0].purchasedKg, 1.10);
  EXPECT_DOUBLE_EQ(rows[0].edibleKg, 0.64);  // 1.10 × 58 % = 0.638
  // 1.10 kg × 16 元 = 17.60.
  EXPECT_DOUBLE_EQ(rows[0].amount, 17.60);
  // Cost per child of the day, 10 children: 1.1 kg × 16 元 ÷ 10.
  EXPECT_NEAR(*CostPerChild({carp}, facts, 10), 1.76, 1e-12);
}

TEST_F(PurchaseListTest, CostPerChildWaitsForEveryPriceOfTheDay) {
  // perDay is indexed from Monday; index 2 is Wednesday, which has no menu for age 3.
  WeekCosts three = ReadWeekCostsPerChild(home.db(), "3");
  EXPECT_FALSE(three.perDay[0]);  // 990002 has no price: no 0.40 that looks like a cost
  EXPECT_EQ(three.unpricedPerDay[0], 1);
  ASSERT_TRUE(three.perDay[1]);
  EXPECT_NEAR(*three.perDay[1], 0.08, 1e-9);
  EXPECT_FALSE(three.perDay[2]);
  EXPECT_FALSE(three.average);
  // The second argument selects the day whose figure precedes the weekly average.
  EXPECT_EQ(CostSummaryText(three, 0), QString("本日每人伙食费 —（未定价 1 种），本周平均 —（未定价 1 种）"));
  EXPECT_EQ(CostSummaryText(three, 1), QString("本日每人伙食费 0.08 元，本周平均 —（未定价 1 种）"));

  // Priced: 星期一 (0.8 kg × 10 + 0.5 kg × 4) ÷ 20 = 0.50, average (0.50 + 0.08) ÷ 2.
  SaveFoodPrice(home.db(), "990002", 4.0);
  three = ReadWeekCostsPerChild(home.db(), "3");
  // Wednesday has no menu and takes no part in the average.
  EXPECT_EQ(CostSummaryText(three, 0), QString("本日每人伙食费 0.50 元，本周平均 0.29 元"));

  // With no registered four-year-olds there is no one to divide by, so both figures show a bare
  // dash without an unpriced count.
  home.db().exec("update renshu set nan=0, nv=0 where nl='4'");
  const WeekCosts four = ReadWeekCostsPerChild(home.db(), "4");
  EXPECT_FALSE(four.average);
  EXPECT_EQ(CostSummaryText(four, 0), QString("本日每人伙食费 —，本周平均 —"));
}

TEST_F(PurchaseListTest, NothingPricedShowsADashNotZero) {
  // Passing nullopt removes the price of age 4's only Monday food, leaving one unpriced food.
  SaveFoodPrice(home.db(), "990001", std::nullopt);
  const WeekCosts four = ReadWeekCostsPerChild(home.db(), "4");
  EXPECT_EQ(CostSummaryText(four, 0), QString("本日每人伙食费 —（未定价 1 种），本周平均 —（未定价 1 种）"));
}

// A week with both the age groups' menus and a whole-kindergarten menu for the same children.
TEST_F(PurchaseListTest, AgeGroupsAndTheWholeKindergartenAreNeverAddedUp) {
  SaveMenuLine(home.db(), kLunch, "星期一", "全部", MenuLine{0, "炒青菜", "试验青菜", "990001", 3300});
  const PurchaseList groups = MakePurchaseList(home.db(), {"星期一"}, {});
  EXPECT_EQ(groups.menus, PurchaseMenus::AgeGroups);  // the default while age-group menus exist
  ASSERT_EQ(groups.rows.size(), 2u);
  EXPECT_NEAR(groups.rows[0].purchasedKg, 1.20, 1e-9);  // not 1.20 + 3.30
  EXPECT_EQ(groups.menusNote, QStringLiteral("本周另有全园食谱（全部），未计入。"));
  // The cost lines cover only the menus that the list counts.
  EXPECT_FALSE(groups.costText.contains(QStringLiteral("全园")));

  // Choosing the whole kindergarten counts only its 3300 g line and notes the age-group menus as
  // left out.
  const PurchaseList all = MakePurchaseList(home.db(), {"星期一"}, {}, PurchaseMenus::WholeKindergarten);
  ASSERT_EQ(all.rows.size(), 1u);
  EXPECT_NEAR(all.rows[0].purchasedKg, 3.30, 1e-9);
  EXPECT_NEAR(all.total, 33.00, 1e-9);
  EXPECT_EQ(all.menusNote, QStringLiteral("本周另有各年龄组食谱，未计入。"));
  // 30 children registered in all: 3.3 kg × 10 元 ÷ 30.
  EXPECT_TRUE(all.costText.contains(QStringLiteral("全园（登记30人）：星期一 1.10元"))) << all.costText.toStdString();
  EXPECT_FALSE(all.costText.contains(QStringLiteral("3岁")));

  // Without age-group menus the whole kindergarten's is the default.
  home.db().exec("delete from wucan where nl<>'全部'");
  home.db().exec("delete from zaocan");
  // Only with no age-group menu left does the default switch.
  EXPECT_EQ(ReadDefaultPurchaseMenus(home.db()), PurchaseMenus::WholeKindergarten);
}

TEST_F(PurchaseListTest, PricesAreKeptPerFoodAndCanBeRemoved) {
  SaveFoodPrice(home.db(), "990001", 12.5);
  // A price is stored per food id and read back unchanged; saving nullopt deletes it, so the next
  // read gives no value.
  EXPECT_EQ(ReadFoodPrice(home.db(), "990001"), 12.5);
  SaveFoodPrice(home.db(), "990001", std::nullopt);
  EXPECT_FALSE(ReadFoodPrice(home.db(), "990001"));
}

TEST_F(PurchaseListTest, PrintedListReadsBack) {
  ReportTemplate report;
  // The list is built with age 3 expected at 25 and filled into a report template; its PDF is then
  // read back as text.
  FillPurchaseReport(report, MakePurchaseList(home.db(), MenuWeekdays(), {{"3", 25}}));
  const QString pdf = home.home() + "purchase.pdf";
  ASSERT_TRUE(report.writePdf(pdf));
  const QString text = PdfText(pdf);
  for (const char* s : {"采购单（星期一至星期日）", "试验青菜", "1.40", "14.00", "0.63", "16.00", "未定价", "每人每日伙食费",
                        "青禾幼儿园", "采购重量 = 食谱克数"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
  // The printed note gives the bought weight as the menu grams, with no division by the edible
  // share.
  EXPECT_FALSE(text.contains(QStringLiteral("÷ 食部")));
}

class PurchaseFormTest : public WindowTest {
 protected:
  // The hooks record each preview and each file handed to the desktop instead of opening windows
  // or applications. The lambdas capture this and append to the members below.
  PurchaseFormTest() {
    SetPreviewHookForTests([this](std::shared_ptr<PagedDocument> d, const QString& caption) {
      previews.append({caption, std::dynamic_pointer_cast<ReportTemplate>(d)});
    });
    SetDesktopOpenerForTests([this](const QString& f) {
      opened << f;
      return true;
    });
  }
  // home comes from the WindowTest base, which is built before this member.
  PurchaseFixture fixture{home.db()};
  QList<QPair<QString, std::shared_ptr<ReportTemplate>>> previews;
  QStringList opened;
};

TEST_F(PurchaseFormTest, MakesPricesPrintsAndExports) {
  PurchaseListForm form;
  form.show();
  // The form opens with an unscaled list: Monday's 990001 at 1.2 kg, 990002 at 0.5 kg, and
  // Tuesday's 990001 at 0.16 kg.
  EXPECT_EQ(gridValues(form.grid(), "kg"), (QStringList{"1.2", "0.5", "0.16"}));
  type(form.expectedEdit("3"), "25");
  click(&form, "生成采购单");
  // After 25 three-year-olds are expected, the rows match the hand-worked list, shown without
  // trailing zeros.
  EXPECT_EQ(gridValues(form.grid(), "kg"), (QStringList{"1.4", "0.63", "0.2"}));
  EXPECT_TRUE(form.totalText().contains("合计 16.00 元")) << form.totalText().toStdString();

  // A head count that is no whole number changes nothing.
  type(form.expectedEdit("4"), "十");
  click(&form, "生成采购单");
  // The refused entry leaves the previous list on screen.
  EXPECT_EQ(sink.last(), QString("4岁的预计人数必须是不小于0的整数"));
  EXPECT_EQ(gridValues(form.grid(), "kg"), (QStringList{"1.4", "0.63", "0.2"}));
  // Clearing the field removes the expectation for age 4 before the next clicks.
  type(form.expectedEdit("4"), "");

  // The price of the unpriced food, set on its row.
  form.grid()->setCurrentRow(1);
  type(form.priceEdit(), "-3");
  click(&form, "保存单价");
  // A negative price is refused and nothing is stored.
  EXPECT_EQ(sink.last(), QString("单价必须是0到100000之间的数字（元/公斤）"));
  EXPECT_FALSE(ReadFoodPrice(home.db(), "990002"));
  type(form.priceEdit(), "4");
  click(&form, "保存单价");
  EXPECT_EQ(ReadFoodPrice(home.db(), "990002"), 4.0);
  // The total becomes 14 + 2.52 + 2 = 18.52.
  EXPECT_EQ(gridValues(form.grid(), "amount"), (QStringList{"14", "2.52", "2"}));  // 0.63 kg × 4 元

  click(&form, "打印");
  ASSERT_EQ(previews.size(), 1);
  // The preview hook holds the report, whose text must carry the new total.
  EXPECT_TRUE(previews[0].second->plainText().contains("18.52"));

  click(&form, "保存为Excel");
  ASSERT_EQ(opened.size(), 1);
  QProcess p;
  // The workbook is checked by unzipping it with Python and printing every shared string and every
  // cell value, so labels and numbers can be searched in one output. This needs python3 on the
  // path.
  p.start("python3", {"-c",
                      "import sys,zipfile,re; z=zipfile.ZipFile(sys.argv[1]); "
                      "s=z.read('xl/sharedStrings.xml').decode(); w=z.read('xl/worksheets/sheet1.xml').decode(); "
                      "print('|'.join(re.findall(r'<t[^>]*>([^<]*)</t>', s))); print('|'.join(re.findall(r'<v>([^<]*)</v>', w)))",
                      opened[0]});
  // Waits up to 60 seconds for the script to finish.
  ASSERT_TRUE(p.waitForFinished(60000));
  const QString out = QString::fromUtf8(p.readAllStandardOutput());
  for (const char* s : {"采购重量(公斤)", "试验青菜", "合计", "18.52", "1.4"})
    EXPECT_TRUE(out.contains(QString::fromUtf8(s))) << s << "\n" << out.toStdString();
}

// Every age group's cost line stays above the price row at the sizes a 1024×768 screen
// gives the window, and 保存单价 keeps its place whatever the current food's name.
TEST_F(PurchaseFormTest, SummaryLinesAndThePriceRowKeepTheirPlaces) {
  const QString longName = QStringLiteral("试验用的名称很长的食物（代表值，带有产地和做法的说明）");
  // The long name is passed as a bound parameter.
  home.db().exec("insert into FoodNutrition (foodid, foodname, foodish, energy) values ('990003', ?, 100, 50)", {longName});
  // Three more age groups with weekday lunches give five cost lines to lay out.
  home.db().exec("insert into renshu (nl, nan, nv) values ('2', 4, 4), ('5', 9, 9), ('6', 8, 8)");
  for (const QString group : {"2", "5", "6"})
    for (const QString& day : MenuWeekdays().mid(0, 5))
      SaveMenuLine(home.db(), kLunch, day, group, MenuLine{0, "汤", longName, "990003", 300});
  PurchaseListForm form;
  form.show();
  QAbstractButton* save = findButton(&form, QStringLiteral("保存单价"));
  auto* cost = form.findChild<QLabel*>(QStringLiteral("costLabel"));
  ASSERT_TRUE(save && cost);
  // At least four lines of cost text are needed to exercise wrapping above the price row.
  ASSERT_GE(form.costText().count('\n'), 3) << form.costText().toStdString();
  for (const QSize size : {QSize(980, 640), QSize(1016, 700), QSize(800, 600)}) {
    form.resize(size);
    QApplication::processEvents();
    const std::string at = std::to_string(size.width()) + "x" + std::to_string(size.height());
    // The label must be tall enough for all its wrapped lines and must end above the price edit.
    EXPECT_GE(cost->height(), cost->heightForWidth(cost->width())) << at << ": every line shown";
    EXPECT_LE(cost->mapTo(&form, QPoint(0, cost->height())).y(), form.priceEdit()->mapTo(&form, QPoint()).y()) << at;
    form.grid()->setCurrentRow(0);
    QApplication::processEvents();
    // Records the button's x with a short-named row current, then selects the long-named food; the
    // button must not move.
    const int x = save->mapTo(&form, QPoint()).x();
    form.grid()->setCurrentRow(rowOf(form.grid(), "foodid", "990003"));
    QApplication::processEvents();
    EXPECT_EQ(save->mapTo(&form, QPoint()).x(), x) << at;
  }
  auto* name = form.findChild<QLabel*>(QStringLiteral("priceFoodLabel"));
  ASSERT_NE(name, nullptr);
  // The label may be too short for the name, but the tooltip keeps all of it.
  EXPECT_EQ(name->toolTip(), longName) << "the whole name where the label is too short for it";
}

TEST_F(PurchaseFormTest, OffersWhichMenusItCoversAndSaysWhatIsLeftOut) {
  SaveMenuLine(home.db(), kLunch, "星期一", "全部", MenuLine{0, "炒青菜", "试验青菜", "990001", 3300});
  PurchaseListForm form;
  form.show();
  // Age-group menus are the default while they exist, and the note names the whole-kindergarten
  // menu left out.
  EXPECT_EQ(form.menusBox()->currentText(), QStringLiteral("各年龄组食谱"));
  EXPECT_EQ(form.menusNoteText(), QStringLiteral("本周另有全园食谱（全部），未计入。"));
  EXPECT_EQ(gridValues(form.grid(), "kg"), (QStringList{"1.2", "0.5", "0.16"}));
  // Index 1 is the whole-kindergarten choice; switching to it rebuilds the grid with only the 3300
  // g line.
  form.menusBox()->setCurrentIndex(1);
  EXPECT_EQ(gridValues(form.grid(), "kg"), (QStringList{"3.3"}));
  EXPECT_EQ(form.menusNoteText(), QStringLiteral("本周另有各年龄组食谱，未计入。"));
  EXPECT_TRUE(form.totalText().contains("合计 33.00 元")) << form.totalText().toStdString();
}

// The menu window's cost line: no "0.00" while foods of the day have no price.
TEST_F(PurchaseFormTest, MenuCostLineWaitsForEveryPriceOfTheDay) {
  SaveMenuLine(home.db(), kLunch, "星期三", "3", MenuLine{0, "米饭", "稻米", "011101", 1000});
  SaveMenuLine(home.db(), kLunch, "星期三", "3", MenuLine{0, "鸡蛋羹", "鸡蛋", "111101", 500});
  WeeklyMenuForm form;
  form.show();
  form.setAgeGroup("3");
  // Selecting another day first makes the return to Wednesday a change, so the form reads
  // Wednesday's cost afresh after each price is saved.
  auto costOfWednesday = [&] {
    form.setWeekday(QStringLiteral("星期二"));
    form.setWeekday(QStringLiteral("星期三"));
    return form.costText();
  };
  // The week's other days are not all priced either (990002 on Monday).
  EXPECT_EQ(costOfWednesday(), QStringLiteral("本日每人伙食费 —（未定价 2 种），本周平均 —（未定价 3 种）"));
  SaveFoodPrice(home.db(), "011101", 6.0);
  // Pricing the rice leaves the egg unpriced on Wednesday, and the egg plus 990002 unpriced for
  // the week.
  EXPECT_EQ(costOfWednesday(), QStringLiteral("本日每人伙食费 —（未定价 1 种），本周平均 —（未定价 2 种）"));
  SaveFoodPrice(home.db(), "111101", 12.0);
  SaveFoodPrice(home.db(), "990002", 4.0);
  // (1 kg × 6 元 + 0.5 kg × 12 元) ÷ 20 children; the week (0.50 + 0.08 + 0.60) ÷ 3.
  EXPECT_EQ(costOfWednesday(), QStringLiteral("本日每人伙食费 0.60 元，本周平均 0.39 元"));
}

class PurchaseListCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clears the operator password variable so the command does not depend on one set in the
    // environment.
    qunsetenv("NUTRITION_OPERATOR_PASSWORD");
    // SetUp runs after the members are built, so the fixture's menus already exist when the
    // whole-kindergarten line is added.
    SaveMenuLine(home.db(), kLunch, "星期一", "全部", MenuLine{0, "炒青菜", "试验青菜", "990001", 3300});
  }
  TempHome home;
  PurchaseFixture fixture{home.db()};
};

TEST_F(PurchaseListCommand, WritesTheWindowsListAsPdfAndSheet) {
  const QString pdf = home.home() + "list.pdf";
  const QString xlsx = home.home() + "list.xlsx";
  // 2026-12-14 is a Monday.
  CapturedRun r = RunCapturing([&] {
    // Covers Monday and Tuesday with age-group menus by default; the whole-kindergarten line is
    // only reported as left out.
    return RunPurchaseListCommand(
        {"nutrition", "--purchase-list", "2026-12-14", "2026-12-15", "--pdf", pdf, "--xlsx", xlsx});
  });
  ASSERT_EQ(r.status, 0) << r.errors.toStdString();
  EXPECT_TRUE(r.output.contains(QStringLiteral("本周另有全园食谱（全部），未计入。"))) << r.output.toStdString();
  QString text = PdfText(pdf);
  // Monday's 990001 is 1.20 kg at 12.00, and Tuesday's is 0.16 kg at 1.60, for a total of 13.60
  // with 990002 unpriced. No heads are expected, so nothing is scaled.
  for (const char* s : {"采购单（星期一至星期二）", "各年龄组食谱", "试验青菜", "1.20", "12.00", "0.16", "1.60", "13.60",
                        "4岁（登记10人）：星期一 0.40元"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
  EXPECT_FALSE(text.contains("3.30"));
  EXPECT_TRUE(QFileInfo(xlsx).size() > 0);

  r = RunCapturing([&] {
    // --menus all selects the whole-kindergarten menu for one day, overwriting the same PDF path.
    return RunPurchaseListCommand({"nutrition", "--purchase-list", "2026-12-14", "2026-12-14", "--menus", "all", "--pdf", pdf});
  });
  ASSERT_EQ(r.status, 0) << r.errors.toStdString();
  text = PdfText(pdf);
  for (const char* s : {"全园食谱（全部）", "3.30", "33.00", "本周另有各年龄组食谱"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
}

TEST_F(PurchaseListCommand, RefusesWhatItCannotDo) {
  // Each argument list is a usage error with exit status 2: a single date, dates backwards, a
  // range beyond a week, a date that does not parse, an unknown --menus value, and no --pdf
  // target.
  for (const QStringList& args :
       {QStringList{"--purchase-list", "2026-12-14", "--pdf", "x.pdf"},
        QStringList{"--purchase-list", "2026-12-15", "2026-12-14", "--pdf", "x.pdf"},   // backwards
        QStringList{"--purchase-list", "2026-12-14", "2026-12-21", "--pdf", "x.pdf"},   // more than a week
        QStringList{"--purchase-list", "下周一", "2026-12-15", "--pdf", "x.pdf"},
        QStringList{"--purchase-list", "2026-12-14", "2026-12-15", "--menus", "some", "--pdf", "x.pdf"},
        QStringList{"--purchase-list", "2026-12-14", "2026-12-15"}}) {
    const CapturedRun r = RunCapturing([&] { return RunPurchaseListCommand(QStringList{"nutrition"} + args); });
    EXPECT_EQ(r.status, 2) << args.join(' ').toStdString();
    EXPECT_TRUE(r.errors.contains("--purchase-list")) << r.errors.toStdString();
  }
  // A Wednesday without menus: the sentence, exit 1, no file.
  const QString pdf = home.home() + "none.pdf";
  const CapturedRun r = RunCapturing(
      [&] { return RunPurchaseListCommand({"nutrition", "--purchase-list", "2026-12-16", "2026-12-16", "--pdf", pdf}); });
  // Status 1 marks a well-formed request with nothing to list, distinct from the usage errors.
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.errors.contains(QStringLiteral("所选日期没有各年龄组食谱"))) << r.errors.toStdString();
  EXPECT_FALSE(QFileInfo::exists(pdf));
}

class MenuSheetCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    qunsetenv("NUTRITION_OPERATOR_PASSWORD");
    // Age 4 gets 20 children, and Monday's lunch has two lines of one dish. Age 5's dish must not
    // appear on age 4's sheet.
    SaveHeadCount(home.db(), "4", 10, 10);
    SaveMenuLine(home.db(), kBreakfast, "星期一", "4", MenuLine{0, "牛奶燕麦粥", "纯牛奶", "101101", 2000});
    SaveMenuLine(home.db(), kLunch, "星期一", "4", MenuLine{0, "米饭", "稻米", "011101", 900});
    SaveMenuLine(home.db(), kLunch, "星期一", "4", MenuLine{0, "米饭", "稻米", "011101", 100});
    SaveMenuLine(home.db(), kLunch, "星期三", "4", MenuLine{0, "番茄炒蛋", "稻米", "011101", 700});
    SaveMenuLine(home.db(), kLunch, "星期一", "5", MenuLine{0, "五岁班的菜", "稻米", "011101", 700});
  }
  TempHome home;
};

TEST_F(MenuSheetCommand, WritesTheSheetAsPdfAndPicture) {
  const QString pdf = home.home() + "sheet.pdf";
  const QString png = home.home() + "sheet.png";
  const CapturedRun r = RunCapturing([&] {
    // The --week date falls mid-week, and the sheet covers that week from Monday to Friday.
    return RunMenuSheetCommand({"nutrition", "--menu-sheet", "4", "--pdf", pdf, "--png", png, "--week", "2026-12-16"});
  });
  ASSERT_EQ(r.status, 0) << r.errors.toStdString();
  const QString text = PdfText(pdf);
  for (const char* s : {"青禾幼儿园", "每周食谱公示（4岁）", "2026年12月14日—12月18日", "星期五", "早餐", "牛奶燕麦粥", "午餐",
                        "番茄炒蛋", "能量", "千卡", "蛋白质"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
  EXPECT_EQ(text.count("米饭"), 1);          // a dish once, however many ingredient lines
  EXPECT_FALSE(text.contains("五岁班的菜"));  // another age group
  EXPECT_FALSE(text.contains("晚餐"));        // a meal without dishes is left out
  EXPECT_FALSE(text.contains("2000"));        // no grams
  const QImage image(png);
  ASSERT_FALSE(image.isNull());
  EXPECT_GT(image.width(), image.height());  // A4 landscape
}

TEST_F(MenuSheetCommand, RefusesAnUnknownGroupOrDate) {
  // An unknown age group and a --week value that is not a date both exit 2 and name the option.
  for (const QStringList& args : {QStringList{"--menu-sheet", "9", "--pdf", "x.pdf"},
                                  QStringList{"--menu-sheet", "4", "--pdf", "x.pdf", "--week", "下周"}}) {
    const CapturedRun r = RunCapturing([&] { return RunMenuSheetCommand(QStringList{"nutrition"} + args); });
    EXPECT_EQ(r.status, 2) << args.join(' ').toStdString();
    EXPECT_TRUE(r.errors.contains("--menu-sheet")) << r.errors.toStdString();
  }
}

TEST(MenuSheetRules, WeekDates) {
  // A Thursday maps to the Monday of its week.
  EXPECT_EQ(WeekMonday(QDate(2026, 12, 17)), QDate(2026, 12, 14));
  EXPECT_EQ(DefaultSheetMonday(QDate(2026, 12, 18)), QDate(2026, 12, 14));  // Friday: this week
  EXPECT_EQ(DefaultSheetMonday(QDate(2026, 12, 19)), QDate(2026, 12, 21));  // Saturday: the next
  // When the week crosses into a new year, both ends carry their year.
  EXPECT_EQ(SheetWeekText(QDate(2026, 12, 28)), QString("2026年12月28日—2027年1月1日"));
}

}  // namespace
