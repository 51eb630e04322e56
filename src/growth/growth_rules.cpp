/*
 * Holds the rules every rating uses. These cover age from birth and examination dates, the
 * four-digit age code and its label, exact decimal comparison of measurements against limits, the
 * three- and seven-band words, haemoglobin, and the choice of reference table by sex and height.
 * The Rate functions clear their words first and fill them only when a reference row is given.
 */
#include "growth/growth_rules.h"

#include <cmath>

int MonthCount(const QDate& birth, const QDate& exam) {
  // Born 2020-01-31 and examined 2020-02-01 gives 1, though only a day has passed.
  return (exam.year() - birth.year()) * 12 + (exam.month() - birth.month());
}

int CompletedMonths(const QDate& birth, const QDate& on) {
  if (!birth.isValid() || !on.isValid() || on < birth) return -1;
  int months = MonthCount(birth, on);
  // addMonths keeps the day or takes the month's last one (born 01-31: complete on 02-28).
  if (birth.addMonths(months) > on) --months;
  return months;
}

QString ChildAgeText(const QDate& birth, const QDate& on) {
  if (!birth.isValid() || !on.isValid()) return {};
  const int months = CompletedMonths(birth, on);
  // With both dates valid, -1 can only mean a birth after the day.
  if (months < 0) return QStringLiteral("出生日期晚于今天");
  return QStringLiteral("%1岁%2月").arg(months / 12).arg(months % 12);
}

QString AgeCode(int months) {
  if (months < 12 || months > 107) return {};
  // 41 months gives years 3 and months 5 padded to 05, so 0305; 107 gives 0811. The leading 0 is
  // literal, so 120 months would make five characters, which is why the range ends at 107.
  return QStringLiteral("0%1%2").arg(months / 12).arg(months % 12, 2, 10, QChar('0'));
}

int MonthsOfAgeCode(const QString& code) {
  if (code.size() != 4) return -1;
  bool okYears = false, okMonths = false;
  // Any four characters whose two halves parse as numbers are accepted, with no range check.
  const int years = code.left(2).toInt(&okYears);
  const int months = code.right(2).toInt(&okMonths);
  if (!okYears || !okMonths) return -1;
  return years * 12 + months;
}

QString AgeLabel(const QString& code, const QString& monthWord) {
  if (MonthsOfAgeCode(code) < 0) return {};
  const int years = code.left(2).toInt();
  const int months = code.right(2).toInt();
  QString text;
  // A zero part is left out: 0300 gives 3岁, and 0005 gives 5 followed by the month word.
  if (years > 0) text += QStringLiteral("%1岁").arg(years);
  if (months > 0) text += QStringLiteral("%1%2").arg(months).arg(monthWord);
  return text;
}

qint64 InDecimals(double value, int decimals) {
  // Non-finite values count as 0.
  if (!std::isfinite(value)) return 0;
  return std::llround(value * std::pow(10.0, decimals));
}

QString ThreeBand(double x, double b10, double b97, int decimals) {
  const qint64 v = InDecimals(x, decimals);
  // Both limits count as inside. With 1 decimal, x = 99.8 against b97 = 99.8 compares 998 with 998
  // and gives 中.
  if (v < InDecimals(b10, decimals)) return QStringLiteral("低");
  if (v > InDecimals(b97, decimals)) return QStringLiteral("高");
  return QStringLiteral("中");
}

const QStringList& SevenBandWords() {
  static const QStringList words{QStringLiteral("下等"),     QStringLiteral("中下等"), QStringLiteral("中等偏下"),
                                 QStringLiteral("标准"),     QStringLiteral("中等偏上"), QStringLiteral("中上等"),
                                 QStringLiteral("上等")};
  return words;
}

QString SevenBand(double value, double median, double sd, int decimals) {
  const QStringList& w = SevenBandWords();
  // m ± k·s in whole units: exact, as the tables print them.
  const qint64 v = InDecimals(value, decimals), m = InDecimals(median, decimals), s = InDecimals(sd, decimals);
  // With 1 decimal, a median of 100.0 and s of 4.0 give m = 1000 and s = 40. Then 995 is 中等偏下,
  // 1000 is 标准, 1040 is still 中等偏上, 1041 is 中上等, and anything below 920 is 下等. Tests below m are
  // strict; those above m are inclusive.
  if (v < m - 2 * s) return w[0];
  if (v < m - s) return w[1];
  if (v < m) return w[2];
  if (v == m) return w[3];
  if (v <= m + s) return w[4];
  if (v <= m + 2 * s) return w[5];
  return w[6];
}

QString HaemoglobinRating(int gPerL) {
  return gPerL >= kHaemoglobinNormalFrom && gPerL <= kHaemoglobinNormalTo ? QStringLiteral("正常") : QStringLiteral("不正常");
}

double RoundTo(double value, int decimals) {
  if (!std::isfinite(value)) return value;
  const double scale = std::pow(10.0, decimals);
  // The small nudge rounds a typed 16.555 up as its decimal text reads.
  const double scaled = value * scale;
  // 16.555 is stored a little below itself, so scaled it is 1655.4999… and would round down. The
  // 1e-7 nudge, away from zero for either sign, carries it to 1656, which gives 16.56.
  return std::round(scaled + (scaled >= 0 ? 1e-7 : -1e-7)) / scale;
}

bool IsBoy(const QString& sex) { return sex == QStringLiteral("男"); }

// The names are made once: the re-rating asks for them for every examination.
QString HeightForAgeTable(const QString& sex) {
  static const QString boys = QStringLiteral("WHONLSGN2"), girls = QStringLiteral("WHONLSGV2");
  return IsBoy(sex) ? boys : girls;
}

QString WeightForAgeTable(const QString& sex) {
  static const QString boys = QStringLiteral("WHONLTZN2"), girls = QStringLiteral("WHONLTZV2");
  return IsBoy(sex) ? boys : girls;
}

QString WeightForHeightTable(const QString& sex, double heightCm) {
  static const QString names[4] = {QStringLiteral("WHOSGTZN1"), QStringLiteral("WHOSGTZN2"), QStringLiteral("WHOSGTZV1"),
                                   QStringLiteral("WHOSGTZV2")};
  // The index is 0 or 2 by sex, plus 1 from 550 tenths: a girl at 54.9 cm gets the third name, and
  // at 55.0 the fourth.
  return names[(IsBoy(sex) ? 0 : 2) + (InDecimals(heightCm, kHeightDecimals) >= 550 ? 1 : 0)];
}

void RateHeightForAge(GrowthRatings& r, double height, const std::optional<ReferenceRow>& row) {
  r.NLSG.clear();
  r.SGPJ.clear();
  if (!row) return;
  r.NLSG = ThreeBand(height, row->B10, row->B97, kHeightDecimals);
  // The seven-band spread passed in is XS − XSF1.
  r.SGPJ = SevenBand(height, row->XS, row->XS - row->XSF1, kHeightDecimals);
}

void RateWeightForAge(GrowthRatings& r, double weight, const std::optional<ReferenceRow>& row) {
  r.NLTZ.clear();
  r.TZPJ.clear();
  if (!row) return;
  r.NLTZ = ThreeBand(weight, row->B10, row->B97, kWeightDecimals);
  r.TZPJ = SevenBand(weight, row->XS, row->XS - row->XSF1, kWeightDecimals);
}

void RateWeightForHeight(GrowthRatings& r, double weight, const std::optional<ReferenceRow>& row) {
  r.SGTZ.clear();
  if (row) r.SGTZ = ThreeBand(weight, row->B10, row->B97, kWeightDecimals);
}
