#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QProcess>

#include "data/desktop.h"
#include "export/print_preview.h"
#include "export/report_template.h"
#include "menu/menu_form.h"
#include "menu/menu_sheet_cli.h"
#include "menu/menu_sheet_rules.h"
#include "menu/menu_store.h"
#include "menu/purchase_form.h"
#include "menu/purchase_report.h"
#include "menu/purchase_store.h"
#include "support/command_capture.h"
#include "support/pdf_text.h"
#include "support/temp_home.h"
#include "support/window_test.h"
#include "widgets/data_grid.h"

namespace {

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
    EXPECT_DOUBLE_EQ(s.share, c.share) << c.facts.foodish;
    EXPECT_EQ(s.known, c.known) << c.facts.foodish;
  }
  EXPECT_DOUBLE_EQ(HeadCountScale(20, 25), 1.25);
  EXPECT_DOUBLE_EQ(HeadCountScale(20, std::nullopt), 1);
  EXPECT_DOUBLE_EQ(HeadCountScale(0, 25), 1);  // nobody registered: grams as stored
  EXPECT_DOUBLE_EQ(RoundKg(0.625), 0.63);
  EXPECT_DOUBLE_EQ(RoundYuan(2.005), 2.01);
}

// Two days, two age groups, worked out by hand:
//   food 990001 (edible share 80 %, 10 元/公斤), food 990002 (not in the food table, no price).
//   3岁: 20 registered, 25 expected (× 1.25); 4岁: 10 registered, none expected.
//   星期一 990001: (800 g × 1.25 + 400 g) = 1.40 kg edible ÷ 0.8 = 1.75 kg, 17.50 元
//   星期一 990002: 500 g × 1.25 = 0.625 kg, bought as eaten → 0.63 kg, no price
//   星期二 990001: 160 g × 1.25 = 0.20 kg ÷ 0.8 = 0.25 kg, 2.50 元        total 20.00 元
//   cost per child: 3岁 星期一 800 g ÷ 0.8 × 10 元 ÷ 20 = 0.50, 星期二 0.10, average 0.30;
//   4岁 星期一 400 g ÷ 0.8 × 10 元 ÷ 10 = 0.50.
class PurchaseFixture {
 public:
  PurchaseFixture(Database& db) {
    db.exec("insert into FoodNutrition (foodid, foodname, foodish, energy, protein) values ('990001','试验青菜',80,20,2)");
    db.exec("delete from renshu where nl in ('3','4')");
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
  TempHome home;
  PurchaseFixture fixture{home.db()};
};

TEST_F(PurchaseListTest, SumsPerDayAndFoodScaledToTheExpectedHeads) {
  const PurchaseList list = MakePurchaseList(home.db(), MenuWeekdays(), {{"3", 25}});
  ASSERT_EQ(list.rows.size(), 3u);
  struct Expected {
    const char* day;
    const char* foodid;
    double edible, kg, amount;
    bool priced, foodishKnown;
  } expected[] = {
      {"星期一", "990001", 1.40, 1.75, 17.50, true, true},
      {"星期一", "990002", 0.63, 0.63, 0, false, false},
      {"星期二", "990001", 0.20, 0.25, 2.50, true, true},
  };
  for (size_t i = 0; i < 3; ++i) {
    const PurchaseRow& r = list.rows[i];
    EXPECT_EQ(r.weekday, QString::fromUtf8(expected[i].day)) << i;
    EXPECT_EQ(r.foodid, QString::fromUtf8(expected[i].foodid)) << i;
    EXPECT_NEAR(RoundKg(r.edibleKg), expected[i].edible, 1e-9) << i;
    EXPECT_NEAR(r.purchasedKg, expected[i].kg, 1e-9) << i;
    EXPECT_NEAR(r.amount, expected[i].amount, 1e-9) << i;
    EXPECT_EQ(r.price.has_value(), expected[i].priced) << i;
    EXPECT_EQ(r.foodishKnown, expected[i].foodishKnown) << i;
  }
  EXPECT_EQ(PurchaseNote(list.rows[1]), QString("无食部,按100%；未定价"));
  EXPECT_NEAR(list.total, 20.00, 1e-9);
  EXPECT_TRUE(list.headsText.contains("3岁 预计25人/登记20人")) << list.headsText.toStdString();
  EXPECT_TRUE(list.costText.contains("3岁（登记20人）：星期一 0.50元，星期二 0.10元；平均 0.30元（1 行配料未定价，未计入）"))
      << list.costText.toStdString();
  EXPECT_TRUE(list.costText.contains("4岁（登记10人）：星期一 0.50元")) << list.costText.toStdString();

  // One day only; without expectations the grams are taken as stored.
  const PurchaseList monday = MakePurchaseList(home.db(), {"星期一"}, {});
  ASSERT_EQ(monday.rows.size(), 2u);
  EXPECT_NEAR(monday.rows[0].purchasedKg, 1.50, 1e-9);  // (800 + 400) g ÷ 0.8
  EXPECT_NEAR(monday.total, 15.00, 1e-9);
}

TEST_F(PurchaseListTest, CostPerChildOfAWeekAndAGroupWithoutChildren) {
  const WeekCosts three = ReadWeekCostsPerChild(home.db(), "3");
  ASSERT_TRUE(three.perDay[0] && three.perDay[1]);
  EXPECT_NEAR(*three.perDay[0], 0.50, 1e-9);
  EXPECT_NEAR(*three.perDay[1], 0.10, 1e-9);
  EXPECT_FALSE(three.perDay[2]);
  EXPECT_NEAR(*three.average, 0.30, 1e-9);
  EXPECT_EQ(CostSummaryText(three, 1), QString("本日每人伙食费 0.10 元，本周平均 0.30 元（1 行配料未定价，未计入）"));

  home.db().exec("update renshu set nan=0, nv=0 where nl='4'");
  const WeekCosts four = ReadWeekCostsPerChild(home.db(), "4");
  EXPECT_FALSE(four.average);
  EXPECT_EQ(CostSummaryText(four, 0), QString("本日每人伙食费 —，本周平均 —"));
}

TEST_F(PurchaseListTest, PricesAreKeptPerFoodAndCanBeRemoved) {
  SaveFoodPrice(home.db(), "990001", 12.5);
  EXPECT_EQ(ReadFoodPrice(home.db(), "990001"), 12.5);
  SaveFoodPrice(home.db(), "990001", std::nullopt);
  EXPECT_FALSE(ReadFoodPrice(home.db(), "990001"));
}

TEST_F(PurchaseListTest, PrintedListReadsBack) {
  ReportTemplate report;
  FillPurchaseReport(report, MakePurchaseList(home.db(), MenuWeekdays(), {{"3", 25}}));
  const QString pdf = home.home() + "purchase.pdf";
  ASSERT_TRUE(report.writePdf(pdf));
  const QString text = PdfText(pdf);
  for (const char* s : {"采购单（星期一至星期日）", "试验青菜", "1.75", "17.50", "0.63", "20.00", "未定价", "每人每日伙食费",
                        "青禾幼儿园"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
}

class PurchaseFormTest : public WindowTest {
 protected:
  PurchaseFormTest() {
    SetPreviewHookForTests([this](std::shared_ptr<PagedDocument> d, const QString& caption) {
      previews.append({caption, std::dynamic_pointer_cast<ReportTemplate>(d)});
    });
    SetDesktopOpenerForTests([this](const QString& f) {
      opened << f;
      return true;
    });
  }
  PurchaseFixture fixture{home.db()};
  QList<QPair<QString, std::shared_ptr<ReportTemplate>>> previews;
  QStringList opened;
};

TEST_F(PurchaseFormTest, MakesPricesPrintsAndExports) {
  PurchaseListForm form;
  form.show();
  EXPECT_EQ(gridValues(form.grid(), "kg"), (QStringList{"1.5", "0.5", "0.2"}));
  type(form.expectedEdit("3"), "25");
  click(&form, "生成采购单");
  EXPECT_EQ(gridValues(form.grid(), "kg"), (QStringList{"1.75", "0.63", "0.25"}));
  EXPECT_TRUE(form.totalText().contains("合计 20.00 元")) << form.totalText().toStdString();

  // A head count that is no whole number changes nothing.
  type(form.expectedEdit("4"), "十");
  click(&form, "生成采购单");
  EXPECT_EQ(sink.last(), QString("4岁的预计人数必须是不小于0的整数"));
  EXPECT_EQ(gridValues(form.grid(), "kg"), (QStringList{"1.75", "0.63", "0.25"}));
  type(form.expectedEdit("4"), "");

  // The price of the unpriced food, set on its row.
  form.grid()->setCurrentRow(1);
  type(form.priceEdit(), "-3");
  click(&form, "保存单价");
  EXPECT_EQ(sink.last(), QString("单价必须是0到100000之间的数字（元/公斤）"));
  EXPECT_FALSE(ReadFoodPrice(home.db(), "990002"));
  type(form.priceEdit(), "4");
  click(&form, "保存单价");
  EXPECT_EQ(ReadFoodPrice(home.db(), "990002"), 4.0);
  EXPECT_EQ(gridValues(form.grid(), "amount"), (QStringList{"17.5", "2.52", "2.5"}));  // 0.63 kg × 4 元

  click(&form, "打印");
  ASSERT_EQ(previews.size(), 1);
  EXPECT_TRUE(previews[0].second->plainText().contains("22.52"));

  click(&form, "保存为Excel");
  ASSERT_EQ(opened.size(), 1);
  QProcess p;
  p.start("python3", {"-c",
                      "import sys,zipfile,re; z=zipfile.ZipFile(sys.argv[1]); "
                      "s=z.read('xl/sharedStrings.xml').decode(); w=z.read('xl/worksheets/sheet1.xml').decode(); "
                      "print('|'.join(re.findall(r'<t[^>]*>([^<]*)</t>', s))); print('|'.join(re.findall(r'<v>([^<]*)</v>', w)))",
                      opened[0]});
  ASSERT_TRUE(p.waitForFinished(60000));
  const QString out = QString::fromUtf8(p.readAllStandardOutput());
  for (const char* s : {"采购重量(公斤)", "试验青菜", "合计", "22.52", "1.75"})
    EXPECT_TRUE(out.contains(QString::fromUtf8(s))) << s << "\n" << out.toStdString();
}

class MenuSheetCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    qunsetenv("NUTRITION_OPERATOR_PASSWORD");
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
  for (const QStringList& args : {QStringList{"--menu-sheet", "9", "--pdf", "x.pdf"},
                                  QStringList{"--menu-sheet", "4", "--pdf", "x.pdf", "--week", "下周"}}) {
    const CapturedRun r = RunCapturing([&] { return RunMenuSheetCommand(QStringList{"nutrition"} + args); });
    EXPECT_EQ(r.status, 2) << args.join(' ').toStdString();
    EXPECT_TRUE(r.errors.contains("--menu-sheet")) << r.errors.toStdString();
  }
}

TEST(MenuSheetRules, WeekDates) {
  EXPECT_EQ(WeekMonday(QDate(2026, 12, 17)), QDate(2026, 12, 14));
  EXPECT_EQ(DefaultSheetMonday(QDate(2026, 12, 18)), QDate(2026, 12, 14));  // Friday: this week
  EXPECT_EQ(DefaultSheetMonday(QDate(2026, 12, 19)), QDate(2026, 12, 21));  // Saturday: the next
  EXPECT_EQ(SheetWeekText(QDate(2026, 12, 28)), QString("2026年12月28日—2027年1月1日"));
}

}  // namespace
