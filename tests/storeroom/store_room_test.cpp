/*
 * Exercises the store room end to end against a month worked by hand. HandMonth seeds receipts and
 * issues of rice and cabbage, attendance, fee rates and one other income. StoreRoomStore checks
 * the month accounts, refused batches and deletions, and stock valuation against that month.
 * AccountsCommand checks the statement command's output, its PDF and its usage errors.
 * StoreRoomWindow drives the form through pick and enter for these paths: receipts, issues and
 * counts; the stock and ledger tabs; refusals; closing with a typed line; the accounts tab; and
 * issues drawn from the day's menus.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>

#include "analysis/nutrient_evaluation_dialog.h"
#include "export/print_preview.h"
#include "export/report_template.h"
#include "food/food_picker.h"
#include "storeroom/food_accounts_cli.h"
#include "storeroom/food_accounts_store.h"
#include "storeroom/store_lines_dialog.h"
#include "storeroom/store_room_form.h"
#include "storeroom/store_room_store.h"
#include "support/command_capture.h"
#include "support/pdf_text.h"
#include "support/temp_home.h"
#include "support/window_test.h"
#include "widgets/data_grid.h"
#include "widgets/date_box.h"

namespace {

const QString kRice = QStringLiteral("011101");     // 稻米, 粮食薯类
const QString kCabbage = QStringLiteral("045101");  // 大白菜, 蔬菜菌藻

StoreLine Receipt(const QString& food, const char* day, qint64 grams, qint64 fen) {
  StoreLine l;
  l.kind = StoreLineKind::Receipt;
  l.day = QDate::fromString(QString::fromLatin1(day), Qt::ISODate);
  l.foodid = food;
  l.grams = grams;
  l.amountFen = fen;
  return l;
}
// Issues default to the meal purpose; only a meal issue enters spending, as the loss line below
// shows.
StoreLine Issue(const QString& food, const char* day, qint64 grams, const char* purpose = kIssueForMeals) {
  StoreLine l;
  l.kind = StoreLineKind::Issue;
  l.day = QDate::fromString(QString::fromLatin1(day), Qt::ISODate);
  l.foodid = food;
  l.grams = grams;
  l.purpose = QString::fromUtf8(purpose);
  return l;
}

// Numbers restart at "0001" on each call, so the same children appear on each day. The first
// present rows are marked present with meal bits 0b10101, the rest absent with "事假" and no meals.
void Attend(Database& db, const char* day, int present, int absent) {
  for (int i = 0; i < present + absent; ++i)
    db.exec(QStringLiteral("insert into Attendance (day, number, class, present, meals, absence) values (?, ?, ?, ?, ?, ?)"),
            {QString::fromLatin1(day), QStringLiteral("%1").arg(i + 1, 4, 10, QLatin1Char('0')), QStringLiteral("中1"),
             i < present ? 1 : 0, i < present ? 0b10101 : 0, i < present ? QString() : QStringLiteral("事假")});
}

// A month worked by hand (2024-03):
//   稻米  03-02 in 10 kg, 40.00 元 → 4.00 元/公斤; 03-05 out 6 kg (膳食) = 24.00;
//         03-09 in 10 kg, 50.00 → 14 kg worth 66.00; 03-10 out 7 kg (膳食) = 33.00; 03-11 out 1 kg (损耗) = 4.71
//   大白菜 02-26 in 1 kg 3.00, 02-27 out 1 kg (膳食, February); 03-02 in 3 kg 7.50; 03-03 out 2 kg (膳食) = 5.00
//   spending 24 + 33 + 5 = 62.00 (粮食薯类 57.00, 蔬菜菌藻 5.00)
//   attendance 03-02: 3 of 4 present, 03-03: 2 present → 5 child-days
//   fee 12.00 from 03-01, 12.50 from 03-03 → 3 × 12.00 + 2 × 12.50 = 61.00; other income 0.80 → 61.80
//   balance −0.20 = −0.32 % of the income; 62.00 ÷ 5 = 12.40 per child-day.
class HandMonth {
 public:
  explicit HandMonth(Database& db) {
    // The February cabbage receipt and issue cancel out, so March starts with no cabbage. The rice
    // loss on 03-11 (1 kg at 66.00 / 14 ≈ 4.71) stays out of the 62.00 spending.
    EXPECT_EQ(AddStoreLines(db, {Receipt(kCabbage, "2024-02-26", 1000, 300), Issue(kCabbage, "2024-02-27", 1000),
                                 Receipt(kRice, "2024-03-02", 10000, 4000), Issue(kRice, "2024-03-05", 6000),
                                 Receipt(kRice, "2024-03-09", 10000, 5000), Issue(kRice, "2024-03-10", 7000),
                                 Issue(kRice, "2024-03-11", 1000, "损耗"), Receipt(kCabbage, "2024-03-02", 3000, 750),
                                 Issue(kCabbage, "2024-03-03", 2000)}),
              QString());
    Attend(db, "2024-03-02", 3, 1);
    Attend(db, "2024-03-03", 2, 0);
    // Rates in fen per child-day, each from its day on: 03-02 takes 1200 for 3 children, 03-03
    // takes 1250 for 2.
    SaveFeeRate(db, {QDate(2024, 3, 1), 1200});
    SaveFeeRate(db, {QDate(2024, 3, 3), 1250});
    AddOtherIncome(db, {0, QDate(2024, 3, 15), QStringLiteral("捐赠"), 80});
  }
};

class StoreRoomStore : public ::testing::Test {
 protected:
  TempHome home;
};

TEST_F(StoreRoomStore, MonthAccountsMatchTheHandFigures) {
  HandMonth month(home.db());
  // Any day of the month selects the month; 03-20 and 03-01 below both read March.
  const MonthAccounts a = ReadMonthAccounts(home.db(), QDate(2024, 3, 20));
  EXPECT_TRUE(a.hasAttendance);
  EXPECT_EQ(a.childDays, 5);
  EXPECT_EQ(a.feeIncomeFen, 6100);
  EXPECT_EQ(a.incomeFen, 6180);
  EXPECT_EQ(a.spendingFen, 6200);
  ASSERT_EQ(a.spendingByGroup.size(), 2u);
  EXPECT_EQ(a.spendingByGroup[0].first, QStringLiteral("粮食薯类"));
  EXPECT_NEAR(a.spendingByGroup[0].second, 57.0, 1e-9);
  EXPECT_EQ(a.balanceFen, -20);
  // −20 fen of 6180 fen income is −0.32 %.
  EXPECT_EQ(BalanceText(a), QStringLiteral("结余 -0.20 元，占收入 -0.32%"));
  EXPECT_FALSE(a.beyondLimit);
  // 6200 fen over 5 child-days = 1240 fen.
  EXPECT_EQ(CostPerChildDayText(a), QStringLiteral("12.40 元"));
}

TEST_F(StoreRoomStore, MonthWithoutAttendanceSaysSo) {
  HandMonth month(home.db());
  // Without attendance the fee income is zero, leaving only the 80 fen donation.
  home.db().exec("delete from Attendance");
  const MonthAccounts a = ReadMonthAccounts(home.db(), QDate(2024, 3, 1));
  EXPECT_FALSE(a.hasAttendance);
  EXPECT_EQ(a.incomeFen, 80);
  EXPECT_EQ(CostPerChildDayText(a), QStringLiteral("无出勤记录"));
  EXPECT_EQ(StatementLines(a).front().note, QStringLiteral("无出勤记录"));
}

TEST_F(StoreRoomStore, RefusedLinesLeaveEverythingAsItWas) {
  HandMonth month(home.db());
  const qint64 issues = home.db().scalar("select count(*) from StoreIssue").toLongLong();
  // Rice has 6 kg left after 03-11; the second line of the batch asks for more.
  const QString refusal = AddStoreLines(home.db(), {Issue(kCabbage, "2024-03-12", 500), Issue(kRice, "2024-03-12", 6500)});
  EXPECT_EQ(refusal, QStringLiteral("“稻米”库存不足：2024-03-12出库6.500公斤，库存只剩6.000公斤"));
  EXPECT_EQ(home.db().scalar("select count(*) from StoreIssue").toLongLong(), issues);
  // Deleting the receipt that later issues live on is refused too.
  const qint64 id = home.db().scalar("select id from StoreReceipt where day = '2024-03-09'").toLongLong();
  EXPECT_TRUE(DeleteStoreLine(home.db(), StoreLineKind::Receipt, id).contains(QStringLiteral("库存不足")));
  EXPECT_EQ(home.db().scalar("select count(*) from StoreReceipt").toLongLong(), 4);
}

TEST_F(StoreRoomStore, StockListValuesTheRestAtTheAveragePrice) {
  HandMonth month(home.db());
  // Rice lists first; its 6 kg keep the average of 66.00 元 over 14 kg. Cabbage starts again from
  // zero stock, so its average is 750 fen / 3 kg = 2.50.
  std::vector<StockRow> stock = ReadStock(home.db());
  ASSERT_EQ(stock.size(), 2u);
  EXPECT_EQ(stock[0].foodid, kRice);
  EXPECT_EQ(stock[0].stockGrams, 6000);
  EXPECT_NEAR(stock[0].stockValue, 66.0 * 6 / 14, 1e-9);
  EXPECT_EQ(stock[1].stockGrams, 1000);
  EXPECT_NEAR(stock[1].averagePrice, 2.5, 1e-9);
  // As of 03-05: 10 kg in, 6 kg out.
  stock = ReadStock(home.db(), QDate(2024, 3, 5));
  EXPECT_EQ(stock[0].stockGrams, 4000);
}

class AccountsCommand : public StoreRoomStore {};

TEST_F(AccountsCommand, WritesTheStatementAndReadsItBack) {
  HandMonth month(home.db());
  const QString pdf = home.home() + "accounts.pdf";
  const QString xlsx = home.home() + "accounts.xlsx";
  const CapturedRun r = RunCapturing(
      [&] { return RunAccountsCommand({"nutrition", "--accounts", "2024-03", "--pdf", pdf, "--xlsx", xlsx}); });
  ASSERT_EQ(r.status, 0) << r.errors.toStdString();
  EXPECT_TRUE(r.output.contains(QStringLiteral("收入 61.80 元，支出 62.00 元"))) << r.output.toStdString();
  const QString text = PdfText(pdf);
  for (const char* s : {"2024年3月伙食费收支公示", "伙食费收入", "61.00", "人日数 5", "捐赠", "粮食薯类", "57.00", "蔬菜菌藻",
                        "62.00", "结余 -0.20 元，占收入 -0.32%", "12.40"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
  EXPECT_TRUE(QFile::exists(xlsx));
}

TEST_F(AccountsCommand, UsageAndAMonthWithoutAttendance) {
  // A month of 13, a missing --pdf and a month that is not digits all end with status 2 and a
  // usage text naming --accounts.
  for (const QStringList& args : {QStringList{"--accounts", "2024-13", "--pdf", "x.pdf"}, QStringList{"--accounts", "2024-03"},
                                  QStringList{"--accounts", "März", "--pdf", "x.pdf"}}) {
    const CapturedRun r = RunCapturing([&] { return RunAccountsCommand(QStringList{"nutrition"} + args); });
    EXPECT_EQ(r.status, 2) << args.join(' ').toStdString();
    EXPECT_TRUE(r.errors.contains("--accounts")) << r.errors.toStdString();
  }
  // January has no lines at all, yet the statement is still written, and says there is no
  // attendance.
  const QString pdf = home.home() + "empty.pdf";
  const CapturedRun r = RunCapturing([&] { return RunAccountsCommand({"nutrition", "--accounts", "2024-01", "--pdf", pdf}); });
  ASSERT_EQ(r.status, 0) << r.errors.toStdString();
  EXPECT_TRUE(r.output.contains(QStringLiteral("无出勤记录")));
  EXPECT_TRUE(PdfText(pdf).contains(QStringLiteral("无出勤记录")));
}

class StoreRoomWindow : public WindowTestFor<StoreRoomForm> {
 protected:
  // The picker hook returns the given food, so the window's pick button fills it without a dialog.
  void pick(const QString& foodid, const QString& name) {
    SetFoodPicker([=](QWidget*) { return PickedFood{foodid, name}; });
    act([&] { window->onPickFoodClicked(); });
  }
  // The order matters: the tab is raised first, so the day, food and weight land in that tab's
  // boxes.
  void enter(int tab, const char* day, const QString& foodid, const QString& name, const char* kg) {
    window->tabs()->setCurrentIndex(tab);
    window->dayBox(tab)->setDate(QDate::fromString(QString::fromLatin1(day), Qt::ISODate));
    pick(foodid, name);
    type(window->weightEdit(tab), QString::fromLatin1(kg));
  }
};

TEST_F(StoreRoomWindow, ReceiptIssueAndCountReachTheStockAndTheLedger) {
  // 10 kg at 4.50 元 = 45.00 元; the 4 kg issue at the same average = 18.00 元.
  enter(StoreRoomForm::ReceiptTab, "2024-03-01", kRice, "稻米", "10");
  type(window->priceEdit(), "4.5");
  type(window->supplierEdit(), "粮油店");
  act([&] { window->onSaveClicked(); });
  ASSERT_EQ(sink.texts(), QStringList());
  EXPECT_EQ(gridValues(window->linesGrid(StoreRoomForm::ReceiptTab), "amount"), QStringList{"45"});

  enter(StoreRoomForm::IssueTab, "2024-03-02", kRice, "稻米", "4");
  act([&] { window->onSaveClicked(); });
  EXPECT_EQ(gridValues(window->linesGrid(StoreRoomForm::IssueTab), "value"), QStringList{"18"});

  enter(StoreRoomForm::CountTab, "2024-03-04", kRice, "稻米", "5.5");
  // 10 kg − 4 kg = 6 kg on the books, against 5.5 kg counted → −0.5 kg.
  EXPECT_TRUE(window->foodLabel(StoreRoomForm::CountTab)->text().contains(QStringLiteral("账面6.000公斤")));
  act([&] { window->onSaveClicked(); });
  EXPECT_EQ(gridValues(window->linesGrid(StoreRoomForm::CountTab), "kg"), QStringList{"-0.5"});

  window->tabs()->setCurrentIndex(StoreRoomForm::StockTab);
  EXPECT_EQ(gridValues(window->stockGrid(), "kg"), QStringList{"5.5"});
  // 5.5 kg × 4.50 元 = 24.75 元.
  EXPECT_EQ(gridValues(window->stockGrid(), "value"), QStringList{"24.75"});
  window->stockGrid()->setCurrentRow(0);
  act([&] { window->onLedgerClicked(); });
  EXPECT_EQ(window->tabs()->currentIndex(), StoreRoomForm::LedgerTab);
  EXPECT_EQ(gridValues(window->ledgerGrid(), "kind"), (QStringList{"入库", "出库", "盘点"}));
  EXPECT_EQ(gridValues(window->ledgerGrid(), "stock"), (QStringList{"10", "6", "5.5"}));
  // Low stock: below 6 kg lists rice, below 5 kg does not.
  window->tabs()->setCurrentIndex(StoreRoomForm::StockTab);
  // 5.5 kg is not below 5, so ticking the box lists nothing. After the threshold is raised to 6
  // the list is filled again only once the stock button is clicked.
  type(window->lowStockEdit(), "5");
  window->lowStockOnly()->setChecked(true);
  EXPECT_EQ(window->stockGrid()->rowCount(), 0);
  type(window->lowStockEdit(), "6");
  act([&] { window->onStockClicked(); });
  EXPECT_EQ(window->stockGrid()->rowCount(), 1);
}

struct WindowRefusalCase {
  const char* name;
  int tab;
  const char* day;
  const char* kg;
  const char* price;
  const char* message;
};
class StoreRoomWindowRefusal : public StoreRoomWindow, public ::testing::WithParamInterface<WindowRefusalCase> {};
TEST_P(StoreRoomWindowRefusal, ChangesNothing) {
  const WindowRefusalCase& c = GetParam();
  // Each case starts from 2 kg of rice received 03-02 for 9.00 元, so the stock and first-receipt
  // refusals have something to compare with.
  ASSERT_EQ(AddStoreLines(home.db(), {Receipt(kRice, "2024-03-02", 2000, 900)}), QString());
  enter(c.tab, c.day, kRice, "稻米", c.kg);
  if (c.tab == StoreRoomForm::ReceiptTab) type(window->priceEdit(), QString::fromUtf8(c.price));
  act([&] { window->onSaveClicked(); });
  EXPECT_EQ(sink.last(), QString::fromUtf8(c.message));
  EXPECT_EQ(home.db().scalar("select count(*) from StoreReceipt").toInt(), 1);
  EXPECT_EQ(home.db().scalar("select count(*) from StoreIssue").toInt(), 0);
  // The log check proves a refused save writes no "库房…" entry either.
  EXPECT_EQ(home.db().scalar("select count(*) from OperationLog where what like '库房%'").toInt(), 0);
  // The typed line stays for the user to mend.
  EXPECT_EQ(window->weightEdit(c.tab)->text(), QString::fromLatin1(c.kg));
}
INSTANTIATE_TEST_SUITE_P(
    Cases, StoreRoomWindowRefusal,
    ::testing::Values(
        WindowRefusalCase{"IssueBeyondStock", StoreRoomForm::IssueTab, "2024-03-03", "2.5", "",
                          "“稻米”库存不足：2024-03-03出库2.500公斤，库存只剩2.000公斤"},
        WindowRefusalCase{"IssueBeforeFirstReceipt", StoreRoomForm::IssueTab, "2024-03-01", "1", "",
                          "2024-03-01的出库早于“稻米”的第一次入库（2024-03-02），不能记录"},
        WindowRefusalCase{"NegativeWeight", StoreRoomForm::ReceiptTab, "2024-03-03", "-1", "4", "重量不能为负数"},
        WindowRefusalCase{"NegativePrice", StoreRoomForm::ReceiptTab, "2024-03-03", "1", "-4", "单价不能为负数"},
        WindowRefusalCase{"FutureDay", StoreRoomForm::ReceiptTab, "2024-03-06", "1", "4", "日期不能晚于今天"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreRoomWindow, ClosingOverATypedLineAsks) {
  enter(StoreRoomForm::ReceiptTab, "2024-03-01", kRice, "稻米", "3");
  // Each queued answer serves one closing question: Cancel keeps the window and the typed line;
  // Discard closes it and saves nothing.
  sink.saveAnswers.enqueue(SaveAnswer::Cancel);
  window->reject();
  EXPECT_TRUE(window->isVisible());
  sink.saveAnswers.enqueue(SaveAnswer::Discard);
  window->reject();
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(home.db().scalar("select count(*) from StoreReceipt").toInt(), 0);
}

TEST_F(StoreRoomWindow, AccountsTabShowsTheMonthAndPrintsTheStatement) {
  HandMonth month(home.db());
  window->tabs()->setCurrentIndex(StoreRoomForm::AccountsTab);
  window->monthBox()->setDate(QDate(2024, 3, 1));
  act([&] { window->onAccountsClicked(); });
  EXPECT_TRUE(window->balanceLabel()->text().contains(QStringLiteral("结余 -0.20 元，占收入 -0.32%")));
  EXPECT_TRUE(window->feeRatesLabel()->text().contains(QStringLiteral("2024-03-03起 12.50元")));
  // A fee typed negative is refused; a new fee from a day on changes the income.
  type(window->feeEdit(), "-1");
  act([&] { window->onSaveFeeClicked(); });
  EXPECT_EQ(sink.last(), QStringLiteral("伙食费不能为负数"));
  // 14.00 from 03-03 replaces 12.50 for that day: 3 × 12.00 + 2 × 14.00 + 0.80 = 64.80 元 of
  // income.
  type(window->feeEdit(), "14");
  window->feeFromBox()->setDate(QDate(2024, 3, 3));
  act([&] { window->onSaveFeeClicked(); });
  EXPECT_EQ(window->accounts().incomeFen, 3 * 1200 + 2 * 1400 + 80);
  EXPECT_TRUE(window->accounts().beyondLimit);  // 4.40 of 64.80 is beyond 2 %
  QString printed;
  // The hook keeps the statement's plain text instead of opening a preview.
  SetPreviewHookForTests([&](std::shared_ptr<PagedDocument> d, const QString&) {
    printed = static_cast<ReportTemplate*>(d.get())->plainText();
  });
  act([&] { window->onPrintStatementClicked(); });
  EXPECT_TRUE(printed.contains(QStringLiteral("超出±2%"))) << printed.toStdString();
  // The other income line goes after a question whose default is No.
  window->accountsGrid()->setCurrentRow(rowOf(window->accountsGrid(), "item", QStringLiteral("其他收入：捐赠")));
  // The question's default is No; the delete still goes ahead, dropping the 80 fen and logging one
  // entry.
  act([&] { window->onDeleteIncomeClicked(); });
  ASSERT_TRUE(sink.boxes.last().defaultNo);
  EXPECT_EQ(window->accounts().incomeFen, 3 * 1200 + 2 * 1400);
  EXPECT_EQ(home.db().scalar("select count(*) from OperationLog where what = '删除伙食费其他收入'").toInt(), 1);
}

TEST_F(StoreRoomWindow, IssuesFromTheDaysMenusAfterEditing) {
  // 5 kg of each food is in stock, enough for every menu amount below.
  ASSERT_EQ(AddStoreLines(home.db(), {Receipt(kRice, "2024-03-01", 5000, 2000), Receipt(kCabbage, "2024-03-01", 5000, 1000)}),
            QString());
  // 2024-03-04 is a Monday: 300 g + 200 g of rice in two groups' menus, 400 g of cabbage.
  for (const auto& [nl, food, name, grams] :
       {std::tuple{"3", kRice, "稻米", 300}, std::tuple{"4", kRice, "稻米", 200}, std::tuple{"4", kCabbage, "大白菜", 400}})
    home.db().exec("insert into wucan (nl, riqi, caiming, pei, zhi, id) values (?, '星期一', '午饭', ?, ?, ?)",
                   {QString::fromLatin1(nl), QString::fromUtf8(name), grams, food});
  window->tabs()->setCurrentIndex(StoreRoomForm::IssueTab);
  window->dayBox(StoreRoomForm::IssueTab)->setDate(QDate(2024, 3, 4));
  // Only the store-lines dialog is driven; any other dialog is rejected. The second line, cabbage,
  // is edited from 0.400 to 0.45 kg before saving.
  SetAnalysisDialogRunnerForTests([](QDialog* d) {
    auto* dialog = qobject_cast<StoreLinesDialog*>(d);
    if (!dialog) return static_cast<int>(QDialog::Rejected);
    QTableWidget* t = dialog->table();
    EXPECT_EQ(t->rowCount(), 2);
    EXPECT_EQ(t->item(0, 3)->text(), QStringLiteral("0.500"));
    t->item(1, 3)->setText(QStringLiteral("0.45"));
    dialog->onSaveClicked();
    return dialog->result();
  });
  act([&] { window->onFromMenusClicked(); });
  EXPECT_EQ(sink.texts(), QStringList());
  // Ordered by food id, rice (500 g) comes before the edited cabbage (450 g).
  EXPECT_EQ(home.db().scalar("select group_concat(grams) from (select grams from StoreIssue order by foodid)").toString(),
            QStringLiteral("500,450"));
}

}  // namespace
