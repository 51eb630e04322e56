#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

// Rating rules of an examination: age code, bands, haemoglobin, reference table choice.

// Calendar-month steps between birth and examination; the day of the month plays no part.
int MonthCount(const QDate& birth, const QDate& exam);
// Whole months lived on a day (the day of the month counts: born on the 13th, a month
// is complete on the 13th); completed years are these / 12. -1 before the birth.
int CompletedMonths(const QDate& birth, const QDate& on);
// The age shown beside a birth date: "3岁5月" on that day; a birth after it says so.
QString ChildAgeText(const QDate& birth, const QDate& on);
// "0305" for 41 months; empty outside 12 ... 107 months.
QString AgeCode(int months);
// Months of an age code ("0305" -> 41); -1 when it is not four digits.
int MonthsOfAgeCode(const QString& code);
// The age as the growth charts label it: "3岁5个月" (monthWord "个月") or "3岁5月".
QString AgeLabel(const QString& code, const QString& monthWord);

// A reference row of the rating tables (sg tables have no XS, XSF1).
struct ReferenceRow {
  double B10 = 0, B97 = 0, XS = 0, XSF1 = 0;
};

// Measurements and limits are compared in the decimals they are stored in: whole tenths
// of a cm, whole hundredths of a kg. In binary floating point a value exactly on a limit
// (99.8 = 96.1 + 3.7) would fall on either side by chance.
inline constexpr int kHeightDecimals = 1;
inline constexpr int kWeightDecimals = 2;
// value in whole units of its last decimal (99.8 cm -> 998 with 1 decimal).
qint64 InDecimals(double value, int decimals);

// "低", "中" (both limits included) or "高".
QString ThreeBand(double x, double b10, double b97, int decimals);
// The seven words below; s is XS - XSF1.
QString SevenBand(double v, double median, double s, int decimals);
const QStringList& SevenBandWords();
// "正常" for 110 ... 150 g/L, else "不正常"; below the range is anaemia.
inline constexpr int kHaemoglobinNormalFrom = 110;
inline constexpr int kHaemoglobinNormalTo = 150;
QString HaemoglobinRating(int gPerL);

// Rounding of the display formats "0.0" and "0.00" (16.555 -> 16.56 as typed).
double RoundTo(double value, int decimals);

bool IsBoy(const QString& sex);  // exactly "男"
QString HeightForAgeTable(const QString& sex);  // WHONLSGN2 / WHONLSGV2
QString WeightForAgeTable(const QString& sex);  // WHONLTZN2 / WHONLTZV2
// WHOSGTZ{N,V}{1,2}: the tables ending in 1 below 55 cm.
QString WeightForHeightTable(const QString& sex, double heightCm);

// The six rating words and the age code of one examination.
struct GrowthRatings {
  QString age, XSZPJ, NLSG, SGPJ, NLTZ, TZPJ, SGTZ;
};
// Rates height and weight against the rows found (a missing row leaves its words empty).
void RateHeightForAge(GrowthRatings& r, double height, const std::optional<ReferenceRow>& row);
void RateWeightForAge(GrowthRatings& r, double weight, const std::optional<ReferenceRow>& row);
void RateWeightForHeight(GrowthRatings& r, double weight, const std::optional<ReferenceRow>& row);
