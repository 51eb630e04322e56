/*
 * Checks the store-room rules without a database. Line and its short forms build lines for a
 * single food with the meal purpose. The tests cover how ReplayLedger orders and values lines at a
 * moving average price, and what fault, stock left and sentence it gives for lines it refuses.
 * They also cover how typed weights and prices become grams and fen, how an amount is rounded to
 * the fen, and how kilograms and yuan are shown as text.
 */
#include <gtest/gtest.h>

#include "storeroom/store_room_rules.h"

namespace {

// Every line is for food 011101 and carries the meal purpose, whatever its kind; the day is read
// as an ISO date.
StoreLine Line(StoreLineKind kind, const char* day, qint64 grams, qint64 amountFen = 0, qint64 id = 0) {
  StoreLine l;
  l.kind = kind;
  l.day = QDate::fromString(QString::fromLatin1(day), Qt::ISODate);
  l.foodid = QStringLiteral("011101");
  l.grams = grams;
  l.amountFen = amountFen;
  l.purpose = QString::fromUtf8(kIssueForMeals);
  l.id = id;
  return l;
}
StoreLine In(const char* day, qint64 grams, qint64 fen, qint64 id = 0) {
  return Line(StoreLineKind::Receipt, day, grams, fen, id);
}
StoreLine Out(const char* day, qint64 grams, qint64 id = 0) { return Line(StoreLineKind::Issue, day, grams, 0, id); }
StoreLine Counted(const char* day, qint64 grams, qint64 id = 0) { return Line(StoreLineKind::Count, day, grams, 0, id); }

// Worked by hand: 10 kg at 4.00 元 (40 元), 5 kg at 7.00 元 (35 元) → 15 kg worth 75 元,
// 5.00 元/公斤; 6 kg issued = 30 元, 9 kg worth 45 元 left; counted 8.5 kg → −0.5 kg,
// −2.50 元; 8.5 kg issued takes the last 42.50 元.
TEST(StoreLedger, MovingAveragePriceValuesIssuesAndCounts) {
  // Lines are given out of day order; the expected steps show the replay sorts them: 03-01 in,
  // 03-02 in, 03-03 out, 03-04 count, 03-05 out.
  const FoodLedger l = ReplayLedger({Out("2026-03-03", 6000, 3), In("2026-03-02", 5000, 3500, 2),
                                     In("2026-03-01", 10000, 4000, 1), Counted("2026-03-04", 8500, 4),
                                     Out("2026-03-05", 8500, 5)});
  ASSERT_TRUE(l.ok());
  ASSERT_EQ(l.steps.size(), 5u);
  // (4000 + 3500) fen over 15 kg = 5.00 元 per kg after the second receipt.
  EXPECT_DOUBLE_EQ(l.steps[1].averagePrice, 5.0);
  EXPECT_DOUBLE_EQ(l.steps[2].value, 30.0);
  EXPECT_EQ(l.steps[2].stockGrams, 9000);
  EXPECT_EQ(l.steps[3].changeGrams, -500);
  EXPECT_DOUBLE_EQ(l.steps[3].value, -2.5);
  EXPECT_DOUBLE_EQ(l.steps[3].stockValue, 42.5);
  EXPECT_DOUBLE_EQ(l.steps[4].value, 42.5);
  EXPECT_EQ(l.steps[4].stockGrams, 0);
  EXPECT_DOUBLE_EQ(l.steps[4].stockValue, 0);
}

// Within a day receipts come first, then issues, then the count.
TEST(StoreLedger, SameDayOrderReceiptsIssuesCount) {
  // All three share day and id; the order seen in the steps comes from their kinds alone. The
  // count of 1 kg meets 4 kg − 2 kg = 2 kg on the books, hence −1000 g.
  const FoodLedger l = ReplayLedger({Counted("2026-03-01", 1000, 1), Out("2026-03-01", 2000, 1),
                                     In("2026-03-01", 4000, 1200, 1)});
  ASSERT_TRUE(l.ok());
  EXPECT_EQ(l.steps[0].line.kind, StoreLineKind::Receipt);
  EXPECT_EQ(l.steps[1].line.kind, StoreLineKind::Issue);
  EXPECT_EQ(l.steps[2].changeGrams, -1000);
  EXPECT_EQ(l.steps[2].stockGrams, 1000);
}

// One refused replay: the fault kind, the grams in stock when the replay stopped, and a piece of
// the sentence that must appear.
struct RefusalCase {
  const char* name;
  std::vector<StoreLine> lines;
  LedgerFault fault;
  qint64 stockLeft;
  const char* sentencePart;
};
class StoreLedgerRefusal : public ::testing::TestWithParam<RefusalCase> {};
TEST_P(StoreLedgerRefusal, NamesFoodAndStock) {
  const RefusalCase& c = GetParam();
  const FoodLedger l = ReplayLedger(c.lines);
  EXPECT_EQ(l.fault, c.fault);
  EXPECT_EQ(l.stockLeftGrams, c.stockLeft);
  // The food's name is passed in, so the sentence can name the food without a food table.
  const QString text = LedgerFaultText(l, QStringLiteral("大米"));
  EXPECT_TRUE(text.contains(QStringLiteral("大米"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QString::fromUtf8(c.sentencePart))) << text.toStdString();
}
// In the back-dated case the 03-02 issue leaves 1000 g, so the 03-05 issue of 1500 g is the one
// named, with 1000 g left.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoreLedgerRefusal,
    ::testing::Values(
        RefusalCase{"IssueBeyondStock", {In("2026-03-01", 2000, 800), Out("2026-03-02", 2001)},
                    LedgerFault::NegativeStock, 2000, "库存只剩2.000公斤"},
        // A back-dated issue leaves a later one without stock.
        RefusalCase{"EarlierIssueStarvesLaterOne",
                    {In("2026-03-01", 2000, 800), Out("2026-03-05", 1500, 1), Out("2026-03-02", 1000, 2)},
                    LedgerFault::NegativeStock, 1000, "2026-03-05出库1.500公斤"},
        RefusalCase{"IssueBeforeFirstReceipt", {In("2026-03-02", 2000, 800), Out("2026-03-01", 100)},
                    LedgerFault::BeforeFirstReceipt, 0, "第一次入库（2026-03-02）"},
        RefusalCase{"IssueWithoutAnyReceipt", {Out("2026-03-01", 100)}, LedgerFault::BeforeFirstReceipt, 0,
                    "还没有入库记录"},
        RefusalCase{"CountBeforeFirstReceipt", {Counted("2026-03-01", 100), In("2026-03-02", 2000, 800)},
                    LedgerFault::BeforeFirstReceipt, 0, "盘点早于"}),
    [](const auto& info) { return std::string(info.param.name); });

struct EntryCase {
  const char* name;
  const char* text;
  bool weight;
  qint64 value;
  const char* refusal;  // "" when it reads
};
class StoreEntry : public ::testing::TestWithParam<EntryCase> {};
TEST_P(StoreEntry, ReadsOrRefuses) {
  const EntryCase& c = GetParam();
  // Weights come back in grams and prices in fen; a non-empty refusal means the value is not
  // checked.
  const ParsedAmount p = c.weight ? ParseKilograms(QString::fromUtf8(c.text), false)
                                  : ParseYuan(QString::fromUtf8(c.text), QStringLiteral("单价"));
  EXPECT_EQ(p.refusal, QString::fromUtf8(c.refusal));
  if (p.refusal.isEmpty()) EXPECT_EQ(p.value, c.value);
}
// 12.3456 kg rounds to 12346 g and 4.505 元 to 451 fen; "1e3" is refused, so exponent notation does
// not read as a number.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoreEntry,
    ::testing::Values(EntryCase{"WeightToTheGram", "12.3456", true, 12346, ""},
                      EntryCase{"NegativeWeight", "-1", true, 0, "重量不能为负数"},
                      EntryCase{"ZeroWeight", "0", true, 0, "重量必须大于0"},
                      EntryCase{"WeightNotANumber", "1e3", true, 0, "重量“1e3”不是数字"},
                      EntryCase{"EmptyWeight", " ", true, 0, "请输入重量（公斤）"},
                      EntryCase{"PriceToTheFen", "4.505", false, 451, ""},
                      EntryCase{"NegativePrice", "-0.01", false, 0, "单价不能为负数"},
                      EntryCase{"PriceNotANumber", "四元", false, 0, "单价“四元”不是数字"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StoreAmounts, RoundedOnceToTheFen) {
  // Grams × fen per kg ÷ 1000, rounded once: 1234 × 450 / 1000 = 555.3 → 555; 1 × 500 / 1000 = 0.5
  // → 1.
  EXPECT_EQ(AmountFen(1234, 450), 555);   // 1.234 kg × 4.50 = 5.553 元
  EXPECT_EQ(AmountFen(1000, 333), 333);
  EXPECT_EQ(AmountFen(1, 500), 1);        // 0.5 fen rounds away from zero
  EXPECT_EQ(KilogramText(-500), QStringLiteral("-0.500"));
  EXPECT_EQ(YuanText(120005), QStringLiteral("1200.05"));
}

}  // namespace
