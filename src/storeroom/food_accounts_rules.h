#pragma once
#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

// The children's food money of one month (伙食费): income from the daily fee per child
// times the child-days fed, and other income; spending is the value of what the store
// room issued for the meals, at its moving-average prices. Money is kept in whole fen;
// the spending is summed unrounded and rounded once. The balance may not stray beyond
// ±2 % of the income.

// The daily fee per child from a day on (until the next rate).
struct FeeRate {
  QDate from;
  qint64 feeFen = 0;
};
// The rate in force on a day; nullopt before the first.
std::optional<qint64> FeeOn(const std::vector<FeeRate>& rates, const QDate& day);

struct IncomeLine {
  qint64 id = 0;
  QDate day;
  QString item;
  qint64 amountFen = 0;
};

// The value of one issue for the meals.
struct MealIssueValue {
  QString foodid;
  double value = 0;  // yuan, unrounded
};

// The groups the statement spends by, in its order, and the group of a food number.
QStringList StatementFoodGroups();
QString StatementFoodGroup(const QString& foodid);

struct AccountsInput {
  QDate month;  // any day of it
  std::vector<FeeRate> rates;
  QMap<QDate, qint64> childDaysByDay;  // empty: no attendance records
  std::vector<IncomeLine> otherIncome;
  std::vector<MealIssueValue> mealIssues;
};

struct MonthAccounts {
  QDate first, last;
  bool hasAttendance = false;
  qint64 childDays = 0;
  qint64 feeIncomeFen = 0;
  int daysWithoutFee = 0;  // days with children fed but no fee set
  std::vector<IncomeLine> otherIncome;
  qint64 incomeFen = 0;
  std::vector<std::pair<QString, double>> spendingByGroup;  // yuan, unrounded; groups with spending
  double spending = 0;  // yuan, unrounded
  qint64 spendingFen = 0;
  qint64 balanceFen = 0;
  std::optional<double> balancePercent;   // of the income
  bool beyondLimit = false;               // |balance| > 2 % of the income
  std::optional<double> costPerChildDay;  // yuan, unrounded
};
MonthAccounts ComputeMonthAccounts(const AccountsInput& in);

inline const char* const kNoAttendanceText = "无出勤记录";
// "2026年3月伙食费收支公示".
QString AccountsTitle(const QDate& month);
// "结余 -12.30 元，占收入 -0.52%" with "（超出±2%）" when beyond the limit; "无出勤记录" texts.
QString BalanceText(const MonthAccounts& a);
QString CostPerChildDayText(const MonthAccounts& a);
// The statement's lines: item, amount text, note.
struct StatementLine {
  QString item;
  QString amount;
  QString note;
  qint64 incomeId = 0;  // the other-income line it shows, if any
};
std::vector<StatementLine> StatementLines(const MonthAccounts& a);
// "2026-03" read as the month's first day; nullopt otherwise.
std::optional<QDate> ReadMonth(const QString& text);
