/*
 * Computes growth z-scores from LMS reference rows. LmsTables keeps one table per indicator and
 * sex, keyed by x in thousandths, and interpolates L, M and S linearly between neighbouring rows.
 * ComputeZScores uses the day-keyed tables under five years and the month-keyed tables above, and
 * rounds each score to two decimals. LmsAt serves chart curves with the same age split.
 */
#include "growth/zscore_rules.h"

#include <cmath>

namespace {
// Keys are rounded to thousandths: 12.3456 and 12.3458 both become 12346. Adding the same key
// again overwrites the row.
qint64 keyOf(double key) { return std::llround(key * 1000.0); }

double round2(double z) {
  const double r = std::round(z * 100.0) / 100.0;
  return r == 0 ? 0.0 : r;  // no "-0.00"
}

std::optional<double> finite2(std::optional<double> z) {
  if (!z || !std::isfinite(*z)) return std::nullopt;
  return round2(*z);
}
}  // namespace

double ExactMonths(qint64 days) { return double(days) / kDaysPerMonth; }

bool UnderFiveYears(qint64 days) { return ExactMonths(days) < 60; }

QString LmsIndicatorCode(LmsIndicator indicator) {
  static const char* const names[] = {"LHFA06", "WFA06", "BMI06", "WFL06", "WFH06", "HFA07", "WFA07", "BMI07"};
  // The enum value indexes this array directly, so the order here must match the enum order.
  return QString::fromLatin1(names[static_cast<int>(indicator)]);
}

std::optional<LmsIndicator> LmsIndicatorOf(const QString& code) {
  // The match is case-insensitive after trimming; the loop assumes BMI07 is the last enumerator.
  for (int i = 0; i <= static_cast<int>(LmsIndicator::BMI07); ++i)
    if (LmsIndicatorCode(static_cast<LmsIndicator>(i)).compare(code.trimmed(), Qt::CaseInsensitive) == 0)
      return static_cast<LmsIndicator>(i);
  return std::nullopt;
}

void LmsTables::add(LmsIndicator indicator, int sex, double key, const Lms& lms) {
  tables_[slot(indicator, sex)][keyOf(key)] = lms;
}

std::optional<Lms> LmsTables::at(LmsIndicator indicator, int sex, double key) const {
  if (!std::isfinite(key)) return std::nullopt;
  auto t = tables_.find(slot(indicator, sex));
  if (t == tables_.end() || t->second.empty()) return std::nullopt;
  const auto& rows = t->second;
  const qint64 k = keyOf(key);
  // There is no extrapolation: a key above the last row or below the first gives nullopt, and an
  // exact key returns its row as stored.
  auto upper = rows.lower_bound(k);
  if (upper == rows.end()) return std::nullopt;
  if (upper->first == k) return upper->second;
  if (upper == rows.begin()) return std::nullopt;
  auto lower = std::prev(upper);
  // f is the key's fraction of the gap between rows. With rows at 1000 and 2000 and a key of 1250,
  // f is 0.25, so L, M and S each move a quarter of the way.
  const double f = double(k - lower->first) / double(upper->first - lower->first);
  const Lms& a = lower->second;
  const Lms& b = upper->second;
  return Lms{a.L + (b.L - a.L) * f, a.M + (b.M - a.M) * f, a.S + (b.S - a.S) * f};
}

std::optional<double> ZScore(double y, const Lms& lms) {
  // The negated comparisons also reject NaN for y, M and S. L near zero uses the logarithmic limit
  // of the Box-Cox form.
  if (!(y > 0) || !(lms.M > 0) || !(lms.S > 0) || !std::isfinite(y)) return std::nullopt;
  double z;
  if (std::abs(lms.L) < 1e-12)
    z = std::log(y / lms.M) / lms.S;
  else
    z = (std::pow(y / lms.M, lms.L) - 1.0) / (lms.L * lms.S);
  if (!std::isfinite(z)) return std::nullopt;
  return z;
}

double LmsValue(const Lms& lms, double z) {
  if (std::abs(lms.L) < 1e-12) return lms.M * std::exp(lms.S * z);
  return lms.M * std::pow(1.0 + lms.L * lms.S * z, 1.0 / lms.L);
}

std::optional<double> RestrictedZScore(double y, const Lms& lms) {
  auto z = ZScore(y, lms);
  if (!z) return z;
  // Beyond ±3 the score counts in units of the gap between the 2 SD and 3 SD values. For example,
  // SD3 = 20, SD2 = 18 and y = 21 give z = 3 + 1/2 = 3.5.
  if (*z > 3) {
    const double sd3 = LmsValue(lms, 3), sd2 = LmsValue(lms, 2);
    z = 3 + (y - sd3) / (sd3 - sd2);
  } else if (*z < -3) {
    const double sd3 = LmsValue(lms, -3), sd2 = LmsValue(lms, -2);
    z = -3 + (y - sd3) / (sd2 - sd3);
  }
  if (!std::isfinite(*z)) return std::nullopt;
  return z;
}

ZScores ComputeZScores(const LmsTables& tables, const QString& sex, const QDate& birth, const QDate& exam,
                       double heightCm, double weightKg) {
  ZScores out;
  if (!birth.isValid() || !exam.isValid()) return out;
  const qint64 days = birth.daysTo(exam);
  if (days < 0) return out;
  // Only 男 is sex 1; any other text, including an empty one, is treated as sex 2.
  const int s = sex == QStringLiteral("男") ? 1 : 2;
  const double months = ExactMonths(days);
  const bool height = std::isfinite(heightCm) && heightCm > 0;
  const bool weight = std::isfinite(weightKg) && weightKg > 0;
  // BMI is kg divided by metres squared, so 15 kg at 100 cm gives 15. It stays 0 without both
  // measurements, and BAZ is then never computed.
  const double bmi = height && weight ? weightKg / ((heightCm / 100.0) * (heightCm / 100.0)) : 0;

  auto plain = [&](LmsIndicator ind, double key, double y) -> std::optional<double> {
    auto lms = tables.at(ind, s, key);
    return lms ? ZScore(y, *lms) : std::nullopt;
  };
  auto restricted = [&](LmsIndicator ind, double key, double y) -> std::optional<double> {
    auto lms = tables.at(ind, s, key);
    return lms ? RestrictedZScore(y, *lms) : std::nullopt;
  };

  if (UnderFiveYears(days)) {
    if (height) out.HAZ = plain(LmsIndicator::LHFA06, double(days), heightCm);
    if (weight) out.WAZ = restricted(LmsIndicator::WFA06, double(days), weightKg);
    if (height && weight) {
      // Under 731 days the length table covers 45–110 cm; from then on the height table covers
      // 65–120 cm. Outside that range WHZ stays empty.
      const bool lying = days < 731;
      const double lo = lying ? 45.0 : 65.0, hi = lying ? 110.0 : 120.0;
      if (heightCm >= lo && heightCm <= hi)
        out.WHZ = restricted(lying ? LmsIndicator::WFL06 : LmsIndicator::WFH06, heightCm, weightKg);
      out.BAZ = restricted(LmsIndicator::BMI06, double(days), bmi);
    }
  } else if (months < 229) {  // the last row (229) only closes the interpolation at 228
    if (height) out.HAZ = plain(LmsIndicator::HFA07, months, heightCm);
    if (weight && months <= kLastWeightForAgeMonth) out.WAZ = restricted(LmsIndicator::WFA07, months, weightKg);
    if (height && weight) out.BAZ = restricted(LmsIndicator::BMI07, months, bmi);
  }
  out.HAZ = finite2(out.HAZ);
  out.WAZ = finite2(out.WAZ);
  out.WHZ = finite2(out.WHZ);
  out.BAZ = finite2(out.BAZ);
  return out;
}

std::optional<ImplausibleZ> FirstImplausible(const ZScores& z) {
  // The checks run in a fixed order and only the first out-of-range score is reported. The
  // weight-for-age bounds are asymmetric, -6 to 5.
  if (z.HAZ && (*z.HAZ < -6 || *z.HAZ > 6)) return ImplausibleZ{QStringLiteral("年龄别身高"), *z.HAZ};
  if (z.WAZ && (*z.WAZ < -6 || *z.WAZ > 5)) return ImplausibleZ{QStringLiteral("年龄别体重"), *z.WAZ};
  if (z.WHZ && (*z.WHZ < -5 || *z.WHZ > 5)) return ImplausibleZ{QStringLiteral("身高别体重"), *z.WHZ};
  if (z.BAZ && (*z.BAZ < -5 || *z.BAZ > 5)) return ImplausibleZ{QStringLiteral("年龄别BMI"), *z.BAZ};
  return std::nullopt;
}

QString ImplausibleQuestion(const ImplausibleZ& z) {
  return QStringLiteral("%1Z评分为%2，身高或体重与年龄不符，请核对后再保存。仍要保存吗？")
      .arg(z.indicator, QString::number(z.z, 'f', 2));
}

QString ZText(const std::optional<double>& z) { return z ? QString::number(*z, 'f', 2) : QString(); }

std::optional<Lms> LmsAt(const LmsTables& tables, GrowthMeasure measure, int sex, double x) {
  if (!std::isfinite(x) || x < 0) return std::nullopt;
  switch (measure) {
    case GrowthMeasure::HeightForAge:
      // Chart x is in months. Below 60 it is rounded to the nearest whole day to match the
      // day-keyed tables.
      if (x < 60) return tables.at(LmsIndicator::LHFA06, sex, std::round(x * kDaysPerMonth));
      return x < 229 ? tables.at(LmsIndicator::HFA07, sex, x) : std::nullopt;
    case GrowthMeasure::WeightForAge:
      if (x < 60) return tables.at(LmsIndicator::WFA06, sex, std::round(x * kDaysPerMonth));
      return x <= kLastWeightForAgeMonth ? tables.at(LmsIndicator::WFA07, sex, x) : std::nullopt;
    case GrowthMeasure::WeightForHeight:
      // Here x is a height: below 65 cm the length table is used, and from 65 cm the height table.
      return tables.at(x < 65 ? LmsIndicator::WFL06 : LmsIndicator::WFH06, sex, x);
  }
  return std::nullopt;
}
