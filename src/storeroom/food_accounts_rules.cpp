/*
 * Holds the arithmetic of a month's food accounts, with no database access. ComputeMonthAccounts
 * folds an AccountsInput into a MonthAccounts. The text functions turn that result into the
 * balance line, the cost per child-day and the statement lines. FeeOn picks the fee rate for each
 * day, StatementFoodGroup groups spending by the first two characters of the food number, and
 * ReadMonth parses a typed month.
 */
#include "storeroom/food_accounts_rules.h"

#include <QRegularExpression>
#include <algorithm>
#include <cstdlib>

#include "storeroom/store_room_rules.h"

// Takes the rate with the latest from-day not after day, whatever order the rates come in. With
// rates from day 1 (300 fen) and day 10 (350 fen), day 9 gives 300 and day 10 gives 350. Two rates
// with the same from-day keep the first one seen, since only a strictly later from-day replaces
// it.
std::optional<qint64> FeeOn(const std::vector<FeeRate>& rates, const QDate& day) {
  std::optional<qint64> fee;
  QDate latest;
  for (const FeeRate& r : rates)
    if (r.from <= day && (!latest.isValid() || r.from > latest)) {
      latest = r.from;
      fee = r.feeFen;
    }
  return fee;
}

QStringList StatementFoodGroups() {
  return {QStringLiteral("粮食薯类"), QStringLiteral("豆类及制品"), QStringLiteral("蔬菜菌藻"), QStringLiteral("水果"),
          QStringLiteral("肉禽鱼虾"), QStringLiteral("蛋类"),       QStringLiteral("奶类"),     QStringLiteral("油脂"),
          QStringLiteral("其他")};
}

QString StatementFoodGroup(const QString& foodid) {
  // Only the first two characters after trimming count: "0312" falls in the second group. Shorter
  // ids and any other prefix fall in the last group.
  const QString two = foodid.trimmed().left(2);
  const QStringList groups = StatementFoodGroups();
  if (two == QLatin1String("01") || two == QLatin1String("02")) return groups[0];
  if (two == QLatin1String("03")) return groups[1];
  if (two == QLatin1String("04") || two == QLatin1String("05")) return groups[2];
  if (two == QLatin1String("06")) return groups[3];
  if (two == QLatin1String("08") || two == QLatin1String("09") || two == QLatin1String("12")) return groups[4];
  if (two == QLatin1String("11")) return groups[5];
  if (two == QLatin1String("10")) return groups[6];
  if (two == QLatin1String("19")) return groups[7];
  return groups[8];
}

MonthAccounts ComputeMonthAccounts(const AccountsInput& in) {
  MonthAccounts a;
  // first and last span the calendar month of in.month, whatever day it is. last is the day before
  // the next month's first, so February gets 28 or 29 days.
  a.first = QDate(in.month.year(), in.month.month(), 1);
  a.last = a.first.addMonths(1).addDays(-1);
  for (auto it = in.childDaysByDay.begin(); it != in.childDaysByDay.end(); ++it) {
    // Days outside the month are skipped and do not set hasAttendance. A day inside the month with
    // 0 children still sets it.
    if (it.key() < a.first || it.key() > a.last) continue;
    a.hasAttendance = true;
    a.childDays += it.value();
    const std::optional<qint64> fee = FeeOn(in.rates, it.key());
    // A day with 20 children under a 300-fen rate adds 6000 fen. A day with no rate in force adds
    // nothing, and is counted in daysWithoutFee only when children were present.
    if (fee)
      a.feeIncomeFen += *fee * it.value();
    else if (it.value() > 0)
      ++a.daysWithoutFee;
  }
  a.incomeFen = a.feeIncomeFen;
  for (const IncomeLine& l : in.otherIncome)
    if (l.day >= a.first && l.day <= a.last) {
      a.otherIncome.push_back(l);
      a.incomeFen += l.amountFen;
    }
  const QStringList groups = StatementFoodGroups();
  // Sums are kept per group in unrounded yuan, indexed as in StatementFoodGroups.
  // StatementFoodGroup returns only names from that list, so indexOf always finds one.
  std::vector<double> byGroup(static_cast<size_t>(groups.size()), 0.0);
  for (const MealIssueValue& v : in.mealIssues) {
    byGroup[static_cast<size_t>(groups.indexOf(StatementFoodGroup(v.foodid)))] += v.value;
    a.spending += v.value;
  }
  for (int i = 0; i < groups.size(); ++i)
    if (byGroup[static_cast<size_t>(i)] != 0) a.spendingByGroup.emplace_back(groups[i], byGroup[static_cast<size_t>(i)]);
  // Spending is rounded to fen once, after summing, so rounding of single issues cannot add up.
  a.spendingFen = ToFen(a.spending);
  a.balanceFen = a.incomeFen - a.spendingFen;
  if (a.incomeFen > 0) {
    a.balancePercent = static_cast<double>(a.balanceFen) * 100.0 / static_cast<double>(a.incomeFen);
    // In whole fen: |balance| × 100 > 2 × income.
    a.beyondLimit = std::llabs(a.balanceFen) * 100 > 2 * a.incomeFen;
  } else {
    // With no positive income, balancePercent stays empty and any non-zero balance counts as
    // beyond the limit.
    a.beyondLimit = a.balanceFen != 0;
  }
  // costPerChildDay stays empty when no child-days were counted.
  if (a.childDays > 0) a.costPerChildDay = a.spending / static_cast<double>(a.childDays);
  return a;
}

QString AccountsTitle(const QDate& month) {
  return QStringLiteral("%1年%2月伙食费收支公示").arg(month.year()).arg(month.month());
}

QString BalanceText(const MonthAccounts& a) {
  QString text = QStringLiteral("结余 %1 元").arg(YuanText(a.balanceFen));
  // balancePercent is set only for a positive income, hence the no-income wording otherwise.
  if (a.balancePercent)
    text += QStringLiteral("，占收入 %1%").arg(*a.balancePercent, 0, 'f', 2);
  else
    text += QStringLiteral("，无收入");
  if (a.beyondLimit) text += QStringLiteral("（超出±2%）");
  return text;
}

QString CostPerChildDayText(const MonthAccounts& a) {
  // Missing attendance is tested first. A month with recorded days but 0 children therefore gets
  // the zero-child-days text instead.
  if (!a.hasAttendance) return QString::fromUtf8(kNoAttendanceText);
  if (!a.costPerChildDay) return QStringLiteral("—（人日数为0）");
  return QStringLiteral("%1 元").arg(*a.costPerChildDay, 0, 'f', 2);
}

std::vector<StatementLine> StatementLines(const MonthAccounts& a) {
  std::vector<StatementLine> out;
  if (a.hasAttendance) {
    QString note = QStringLiteral("人日数 %1").arg(a.childDays);
    if (a.daysWithoutFee > 0) note += QStringLiteral("；%1天未设伙食费标准，未计收入").arg(a.daysWithoutFee);
    out.push_back({QStringLiteral("伙食费收入"), YuanText(a.feeIncomeFen), note});
  } else {
    // Without attendance, the fee income line shows 0 and the no-attendance text in place of the
    // child-day note.
    out.push_back({QStringLiteral("伙食费收入"), YuanText(0), QString::fromUtf8(kNoAttendanceText)});
  }
  for (const IncomeLine& l : a.otherIncome)
    out.push_back({QStringLiteral("其他收入：") + l.item, YuanText(l.amountFen), l.day.toString(Qt::ISODate), l.id});
  out.push_back({QStringLiteral("收入合计"), YuanText(a.incomeFen), QString()});
  for (const auto& [group, value] : a.spendingByGroup)
    out.push_back({QStringLiteral("支出：") + group, QString::number(value, 'f', 2), QString()});
  out.push_back({QStringLiteral("支出合计"), YuanText(a.spendingFen), QStringLiteral("膳食出库按移动平均价计")});
  out.push_back({QStringLiteral("结余"), YuanText(a.balanceFen),
                 a.balancePercent ? QStringLiteral("占收入 %1%%2")
                                        .arg(*a.balancePercent, 0, 'f', 2)
                                        .arg(a.beyondLimit ? QStringLiteral("，超出±2%") : QString())
                                  : QStringLiteral("无收入")});
  out.push_back({QStringLiteral("每人日伙食费支出"),
                 a.costPerChildDay ? QString::number(*a.costPerChildDay, 'f', 2) : QStringLiteral("—"),
                 a.hasAttendance ? QString() : QString::fromUtf8(kNoAttendanceText)});
  return out;
}

std::optional<QDate> ReadMonth(const QString& text) {
  // After trimming, only "yyyy-M" or "yyyy-MM" matches. The year must lie in 1900..2099 and the
  // month must be valid, so month 13 gives nullopt.
  static const QRegularExpression re(QStringLiteral("^(\\d{4})-(\\d{1,2})$"));
  const QRegularExpressionMatch m = re.match(text.trimmed());
  if (!m.hasMatch()) return std::nullopt;
  const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), 1);
  if (!d.isValid() || d.year() < 1900 || d.year() > 2099) return std::nullopt;
  return d;
}
