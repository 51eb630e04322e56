#pragma once
#include <QDate>
#include <QHash>
#include <QString>
#include <map>
#include <optional>

// WHO z-scores of one examination, computed as WHO's own software does: the 2006
// standards by day (and by 0.1 cm) under 60 months, the 2007 reference by month from
// 60 to 228 months, the restricted application beyond ±3 SD for weight-based indicators.

struct Lms {
  double L = 1, M = 0, S = 0;
};

// The indicators of the WHOLMS table (column zb).
enum class LmsIndicator { LHFA06, WFA06, BMI06, WFL06, WFH06, HFA07, WFA07, BMI07 };
QString LmsIndicatorCode(LmsIndicator indicator);
std::optional<LmsIndicator> LmsIndicatorOf(const QString& code);

// Every L, M, S row by indicator, sex (1 boy, 2 girl) and key (days, months or cm).
class LmsTables {
 public:
  void add(LmsIndicator indicator, int sex, double key, const Lms& lms);
  bool empty() const { return tables_.empty(); }
  // The row at the key, or L, M, S interpolated linearly between the rows around it;
  // nothing outside the table.
  std::optional<Lms> at(LmsIndicator indicator, int sex, double key) const;

 private:
  static int slot(LmsIndicator indicator, int sex) { return static_cast<int>(indicator) * 2 + (sex == 1 ? 0 : 1); }
  // key scaled to thousandths so that 0.1 cm steps compare exactly
  std::map<int, std::map<qint64, Lms>> tables_;
};

// z = ((y/M)^L − 1)/(L·S) (ln(y/M)/S when L = 0); nothing for y ≤ 0 or an
// unusable row.
std::optional<double> ZScore(double y, const Lms& lms);
// The same with WHO's restricted application beyond ±3 SD.
std::optional<double> RestrictedZScore(double y, const Lms& lms);
// Value at z (SDk = M(1 + L·S·k)^(1/L)).
double LmsValue(const Lms& lms, double z);

// WHO's exact months: days ÷ 30.4375. Under 60 of them the 2006 standards apply (weight
// for height, the under-five cut-offs); weight for age of the 2007 reference ends at 120.
inline constexpr double kDaysPerMonth = 30.4375;
double ExactMonths(qint64 days);
bool UnderFiveYears(qint64 days);
inline constexpr double kLastWeightForAgeMonth = 120.0;

struct ZScores {
  std::optional<double> HAZ, WAZ, WHZ, BAZ;  // two decimals; empty where not applicable
};

// sex "男" is a boy, anything else a girl (as the ratings do). Height in cm, weight in kg;
// zero or negative measures, a birth after the examination or an age beyond the
// references leave the indicator empty.
ZScores ComputeZScores(const LmsTables& tables, const QString& sex, const QDate& birth, const QDate& exam,
                       double heightCm, double weightKg);

// A z-score that is surely a measuring or typing error.
struct ImplausibleZ {
  QString indicator;  // "年龄别身高" …
  double z = 0;
};
std::optional<ImplausibleZ> FirstImplausible(const ZScores& z);
// The question asked before saving such an examination.
QString ImplausibleQuestion(const ImplausibleZ& z);
// Two decimals or "" (the detail page and the sheet).
QString ZText(const std::optional<double>& z);

// The growth charts' WHO lines.
enum class GrowthMeasure { HeightForAge, WeightForAge, WeightForHeight };
// L, M, S at an age in months (the 2006 standard by day below 60 months, the 2007
// reference from 60) or at a height in cm (weight for length below 65 cm, for height
// from 65 cm). Nothing outside the references.
std::optional<Lms> LmsAt(const LmsTables& tables, GrowthMeasure measure, int sex, double x);
