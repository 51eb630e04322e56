/*
 * Turns the group's food rows into the figures of the group analysis report, then into named
 * template texts. ReportTallies::add classifies each row by its food code, and partly by its name,
 * into food groups and a nutrient source. It accumulates raw grams, source nutrient amounts and
 * energy in kcal; TallyGroupReport does this for a whole list. GroupReportObjects reads those
 * tallies together with the evaluation's per-nutrient arrays from a GroupReportInput and emits one
 * ReportObjectText per template object, dividing group totals by W. The period-note helpers
 * rewrite only the heading and period of that input before it becomes texts.
 */
#include "analysis/group_report_rules.h"

#include <cmath>
#include <limits>

#include "analysis/number_text.h"

namespace {

// n must be a valid index into NutrientSet(); the letter names that nutrient's template objects.
QString ReportLetter(int n) { return QString::fromLatin1(NutrientSet()[n].reportLetter); }

// Converts kcal to kJ for the second energy row and for rl6 and rl8.
constexpr long double kKjPerKcal = 4.184L;

// A plain prefix test, so a shorter prefix also takes in every longer code that starts with it:
// "031" matches "0312".
bool Code(const QString& id, const char* prefix) { return id.startsWith(QLatin1String(prefix)); }

bool AnyCode(const QString& id, std::initializer_list<const char*> prefixes) {
  for (const char* p : prefixes)
    if (Code(id, p)) return true;
  return false;
}

bool NameHas(const QString& name, const QString& part) { return name.contains(part); }

// Yields NaN instead of inf on a zero divisor or a non-finite operand, and a NaN carries through
// nested Div calls. A W of 0 therefore turns every per-head figure into NaN, which is left to
// FormatFixed2 to print.
long double Div(long double a, long double b) {
  if (b == 0 || !std::isfinite(a) || !std::isfinite(b)) return std::numeric_limits<long double>::quiet_NaN();
  return a / b;
}

// The value as "0.00" shows it, so that later figures use what is printed.
long double Rounded2(long double v) { return std::isfinite(v) ? std::round(v * 100.0L) / 100.0L : v; }

}  // namespace

// Only the first two characters after trimming decide: "0812" gives 0, "0305" gives 1, "0410"
// gives 2. Codes shorter than two characters give -1. The last test is a string comparison, so
// "13" or "A1" give 3, while "00" gives -1.
int NutrientSourceOf(const QString& rawId) {
  const QString id = rawId.trimmed();
  const QString two = id.left(2);
  if (two.size() < 2) return -1;
  if (AnyCode(two, {"08", "09", "10", "11", "12"})) return 0;
  if (two == QLatin1String("03")) return 1;
  if (AnyCode(two, {"01", "02", "04", "05", "06", "07"})) return 2;
  if (two > QLatin1String("12")) return 3;
  return -1;
}

// A row can count in several groups at once. "032105" sets g[1] (a 03 code outside 031) and g[4].
// "032101" sets g[1] and g[3]. "0312" sets only g[4], because it starts with "031".
std::array<bool, kReportFoodGroups> FoodGroupsOf(const QString& rawId, const QString& name, long double carotene) {
  const QString id = rawId.trimmed();
  std::array<bool, kReportFoodGroups> g{};
  // The bran name moves a row out of g[0] into g[1], whatever its code.
  const bool bran = NameHas(name, QStringLiteral("麸皮"));
  const bool code03 = Code(id, "03");
  // Soy products kept apart from the other legumes, except two codes of their own.
  const bool soyProduct = AnyCode(id, {"0312", "0313", "0314", "0315", "0321", "0331", "0332"});
  const bool soyException = AnyCode(id, {"032101", "033101"});

  g[0] = AnyCode(id, {"011", "012"}) && !bran;
  g[1] = bran || AnyCode(id, {"014", "015", "019"}) || (code03 && !Code(id, "031"));
  g[2] = Code(id, "142");
  g[3] = (code03 && !soyProduct) || soyException;
  g[4] = soyProduct && !soyException;
  g[5] = Code(id, "04");
  // g[6] is tested only for 04 codes; every other row keeps the false of the value-initialised
  // array.
  if (g[5]) {
    static const char* const kGreens[] = {"豌豆", "油菜", "小白菜", "菠菜", "青椒", "胡萝卜", "西红柿", "番瓜", "莴苣"};
    bool green = false;
    for (const char* k : kGreens) green = green || NameHas(name, QString::fromUtf8(k));
    g[6] = green || carotene > 850;  // rich in carotene
  }
  g[7] = Code(id, "06");
  g[8] = Code(id, "10");
  g[9] = Code(id, "11");
  g[10] = AnyCode(id, {"08", "09", "12"});
  // Decided by name alone, whatever the code.
  g[11] = NameHas(name, QStringLiteral("肝")) && !NameHas(name, QStringLiteral("豆肝"));
  g[12] = Code(id, "121");
  g[13] = AnyCode(id, {"181", "182"});
  g[14] = Code(id, "19");
  return g;
}

void ReportTallies::add(const ReportFoodRow& row, const ReportComposition& food, LegumeSource legumes) {
  const std::array<bool, kReportFoodGroups> groups = FoodGroupsOf(row.foodid, row.foodname, food.carotene);
  for (int i = 0; i < kReportFoodGroups; ++i)
    if (groups[i]) groupGrams[i] += row.grams;

  const long double edible = (row.grams / 100.0L) * (food.ediblePercent / 100.0L);
  const int source = NutrientSourceOf(row.foodid);
  // A row of source -1 adds to no source but still adds energy.
  if (source >= 0) {
    const long double contents[kSourceNutrientCount] = {food.protein, food.ca, food.fe, food.zn, food.fat, food.vita};
    for (int n = 0; n < kSourceNutrientCount; ++n) sources[n][source] += contents[n] * edible;
    // With AlsoWithAnimal a legume row is added both to source 1 and to source 0.
    if (source == 1 && legumes == LegumeSource::AlsoWithAnimal)
      for (int n = 0; n < kSourceNutrientCount; ++n) sources[n][0] += contents[n] * edible;
  }
  // Uses 4, 9 and 4 kcal per gram, and carbohydrate counts without fiber; the 20 g of protein
  // above add 80 kcal.
  energyFromProtein += food.protein * edible * 4;
  energyFromFat += food.fat * edible * 9;
  energyFromCarbohydrate += (food.carbohydra - food.fiber) * edible * 4;
}

// Uses the default OwnGroupOnly, so legumes count only in source 1.
ReportTallies TallyGroupReport(const std::vector<std::pair<ReportFoodRow, ReportComposition>>& rows) {
  ReportTallies t;
  for (const auto& [row, food] : rows) t.add(row, food);
  return t;
}

QString GroupHeadingText(long double W) {
  return QStringLiteral("折合人数:") + FormatGeneral(W);
}

// Group totals (food group grams and source amounts) are divided by W here. The intake and
// standard arrays are used as they stand, already per person and day.
std::vector<ReportObjectText> GroupReportObjects(const GroupReportInput& in) {
  std::vector<ReportObjectText> out;
  out.reserve(260);
  auto set = [&](const QString& name, const QString& text) { out.push_back({name, text}); };
  // Every numeric object goes through FormatFixed2, so it prints with two decimals.
  auto num = [&](const QString& name, long double v) { set(name, FormatFixed2(v)); };
  const auto& intake = in.intake;
  // A ratio without a standard has no meaning.
  auto ratio = [&](int n) {
    return in.defined[n] ? in.ratio[n] : std::numeric_limits<long double>::quiet_NaN();
  };

  set(QStringLiteral("STime"), in.heading);
  set(QStringLiteral("Memo38"), FormatFixed2(Div(in.totalCost, in.W)) + QStringLiteral("/元"));
  for (int i = 0; i < kReportFoodGroups; ++i)
    num(QStringLiteral("jsl%1").arg(i + 1), Div(in.tallies.groupGrams[i], in.W));

  // Writes row k as intake, standard (or empty text) and percent of standard. scale multiplies
  // intake and standard but not the percent, so the kJ row shows the same percent as the kcal row.
  auto srl = [&](int k, int n, long double scale, bool withStandard) {
    num(QStringLiteral("srl%1").arg(k), intake[n] * scale);
    if (withStandard)
      num(QStringLiteral("srdrls%1").arg(k), in.standard[n] * scale);
    else
      set(QStringLiteral("srdrls%1").arg(k), QString());
    num(QStringLiteral("srbj%1").arg(k), ratio(n) * 100);
  };
  srl(1, kEnergy, 1, true);
  srl(2, kEnergy, kKjPerKcal, true);
  srl(3, kProtein, 1, true);
  // Fat gets an empty standard cell, yet its ratio is still printed when defined.
  srl(4, kFat, 1, false);
  num(QStringLiteral("srl5"), in.retinolIntake);
  srl(6, kVitaminA, 1, true);
  num(QStringLiteral("srl7"), in.caroteneIntake);
  srl(8, kThiamin, 1, true);
  srl(9, kRiboflavin, 1, true);
  srl(10, kVitaminC, 1, true);
  srl(11, kCalcium, 1, true);
  srl(12, kZinc, 1, true);
  srl(13, kIron, 1, true);

    // Each nutrient gets four objects by its letter: standard, intake, percent, and intake minus
    // standard, which is negative when short.
    for (int n = 0; n < kNutrientCount; ++n) {
    num(ReportLetter(n) + "1", in.standard[n]);
    num(ReportLetter(n) + "2", intake[n]);
    num(ReportLetter(n) + "3", ratio(n) * 100);
    num(ReportLetter(n) + "4", intake[n] - in.standard[n]);
  }

  static const char* const kSourceLetters[kSourceNutrientCount] = {"O", "P", "Q", "R", "S", "T"};
  // The four source totals print raw, not per head, and as shares of their own sum. Totals 30, 10,
  // 60 and 0 give 30.00, 10.00, 60.00 and 0.00 percent; an all-zero nutrient prints 0 rather than
  // NaN.
  for (int s = 0; s < kSourceNutrientCount; ++s) {
    const QString L = QLatin1String(kSourceLetters[s]);
    const auto& totals = in.tallies.sources[s];
    long double sum = 0;
    for (long double v : totals) sum += v;
    for (int k = 0; k < kReportSources; ++k) num(L + QString::number(k + 1), totals[k]);
    for (int k = 0; k < kReportSources; ++k) {
      // The first protein share is spelled with a lower-case letter in the template.
      const QString name = (s == 0 && k == 0) ? QStringLiteral("o1%") : L + QString::number(k + 1) + "%";
      num(name, sum == 0 ? 0.0L : totals[k] * 100 / sum);
    }
  }

  // rl2 to rl8 start from the intake as printed with two decimals, so fat 35.456 becomes 35.46 and
  // 319.14 kcal, matching a hand check of the page. rl9 and rl10 use the unrounded intake.
  const long double proteinPrinted = Rounded2(intake[kProtein]);
  const long double fatPrinted = Rounded2(intake[kFat]);
  num(QStringLiteral("rl2"), fatPrinted * 9);
  num(QStringLiteral("rl4"), proteinPrinted * 4);
  num(QStringLiteral("rl6"), fatPrinted * 9 * kKjPerKcal);
  num(QStringLiteral("rl8"), proteinPrinted * 4 * kKjPerKcal);
  num(QStringLiteral("rl9"), Div(intake[kFat] * 9 * 100, intake[kEnergy]));
  num(QStringLiteral("rl10"), Div(intake[kProtein] * 4 * 100, intake[kEnergy]));

  // Sources 0 and 1 of protein are group totals; divided by W they become per-head amounts, and
  // divided again by the protein intake they become a percentage of it.
  const long double animalProtein = in.tallies.sources[0][0];
  const long double legumeProtein = in.tallies.sources[0][1];
  num(QStringLiteral("dbzly2"), Div(animalProtein, in.W));
  num(QStringLiteral("dbzly3"), Div(legumeProtein, in.W));
  num(QStringLiteral("dbzly4"), Div(Div(animalProtein * 100, in.W), intake[kProtein]));
  num(QStringLiteral("dbzly5"), Div(Div(legumeProtein * 100, in.W), intake[kProtein]));
  // Their sum, the high-quality protein of the diet norm check, from the unrounded parts.
  num(QStringLiteral("dbzly6"), Div(animalProtein + legumeProtein, in.W));
  num(QStringLiteral("dbzly7"), Div(Div((animalProtein + legumeProtein) * 100, in.W), intake[kProtein]));

  // Energy prints in kcal and as shares of the three-part sum; a zero sum gives NaN through Div,
  // unlike the source shares above.
  const long double energy[3] = {in.tallies.energyFromProtein, in.tallies.energyFromFat,
                            in.tallies.energyFromCarbohydrate};
  const long double energySum = energy[0] + energy[1] + energy[2];
  for (int k = 0; k < 3; ++k) num(QStringLiteral("AA%1").arg(k + 1), energy[k]);
  for (int k = 0; k < 3; ++k) num(QStringLiteral("BB%1").arg(k + 1), Div(energy[k] * 100, energySum));

  set(QStringLiteral("Memo41"), QStringLiteral("填报人:") + in.operatorName);

  for (int n = 0; n < kNutrientCount; ++n) {
    const QString M = QStringLiteral("M") + ReportLetter(n);
    num(M + "1", in.standard[n]);
    num(M + "2", intake[n]);
    // Prints the ratio itself, not multiplied by 100 as the objects numbered 3 above.
    num(M + "3", ratio(n));
    // Without a bar there is no advice: the template keeps its own text.
    if (in.shownRatio[n] != 0) set(M + "4", in.advice[n]);
  }
  set(QStringLiteral("SPeriod"), ReportPeriodText(in.periodStart, in.periodEnd));
  set(QStringLiteral("SAges"), ReportAgesText(in.youngestAge, in.oldestAge));
  return out;
}

QString PeriodNoteHeading(const ReportPeriodNote& note, long double W) {
  return PeriodNoteCaption(note) + QStringLiteral("　") + GroupHeadingText(W);
}

// Dates print as yyyy-MM-dd; childDays fills %4 through a second arg call.
QString PeriodNoteCaption(const ReportPeriodNote& note) {
  return QStringLiteral("膳食调查（%1）%2至%3，人日数 %4")
      .arg(note.method, note.from.toString(Qt::ISODate), note.to.toString(Qt::ISODate))
      .arg(note.childDays);
}

// Reads input.W, so W must be set first; ages and tallies stay as they are.
void ApplyPeriodNote(GroupReportInput& input, const ReportPeriodNote& note) {
  input.heading = PeriodNoteHeading(note, input.W);
  input.periodStart = note.from;
  input.periodEnd = note.to;
}

QString ReportPeriodText(const QDate& start, const QDate& end) {
  const QString f = QStringLiteral("yyyy-MM-dd");
  return QStringLiteral("分析时间:") + start.toString(f) + QStringLiteral("至") + end.toString(f);
}

// The same age for both bounds prints one age instead of a range.
QString ReportAgesText(int youngest, int oldest) {
  if (youngest == oldest) return QStringLiteral("年龄:%1岁").arg(youngest);
  return QStringLiteral("年龄:%1岁至%2岁").arg(youngest).arg(oldest);
}

std::vector<ReportObjectText> StatisticsReportObjects(const QString& heading, const QString& operatorName) {
  return {{QStringLiteral("memo2"), heading}, {QStringLiteral("Memo6"), QStringLiteral("填报人:") + operatorName}};
}
