/*
 * Holds the fixed table of fourteen nutrients and turns a YYbz row into daily standards: for one
 * sex, for boys and girls of one age mixed by their numbers, or for several standards mixed by
 * weight. Every function indexes the table by Nutrient value, so the table's row order and the
 * enum's order must stay the same. Both mixing functions return nullopt when their weights add up
 * to zero.
 */
#include "analysis/nutrient_rules.h"

const NutrientSetTable& NutrientSet() {
  // A function-local static is built once, on the first call, and every call returns a reference
  // to that same array.
  static const NutrientSetTable table{{
      {"蛋白质", "蛋白质", "protein", "dbzn", "dbzv", "Panel6", 40, true, "A"},
      {"脂肪", "脂肪", "fat", "zfn", "zfv", "Panel7", 8, false, "B"},
      {"碳水化合物", "碳水化合物", "carbohydra", "tshhwn", "tshhwv", "Panel8", 70, true, "c"},
      {"能量", "能量", "energy", "nlkn", "nlkv", "Panel9", 100, true, "D"},
      {"钙", "钙", "ca", "ca", "ca", "Panel10", 130, true, "E"},
      {"铁", "铁", "fe", "fe", "fe", "Panel11", 160, true, "F"},
      {"锌", "锌", "zn", "zn", "zn", "Panel12", 190, true, "G"},
      {"维生素A", " va", "vita", "va", "va", "Panel13", 220, true, "H"},
      {"维生素C", "vc", "VitC", "vc", "vc", "Panel14", 250, true, "I"},
      {"硫胺素(VB1)", "vb1", "Thiamin", "vb1", "vb1", "Panel15", 280, true, "J"},
      {"核黄素(VB2)", " vb2", "Riboflavin", "vb2", "vb2", "Panel16", 310, true, "K"},
      {"尼克酸(VPP)", " vpp", "Niacin", "vpp", "vpp", "Panel17", 340, true, "L"},
      {"维生素E", " ve", "vite", "ve", "ve", "Panel18", 370, true, "M"},
      {"硒", " se", "se", "se", "se", "Panel19", 403, true, "N"},
  }};
  return table;
}

int NutrientOfPanel(const QString& panelName) {
  // Linear scan with an exact, case-sensitive match; for example "Panel9" gives 3 (energy), and an
  // unknown name gives -1.
  for (int n = 0; n < kNutrientCount; ++n)
    if (panelName == QLatin1String(NutrientSet()[n].barPanel)) return n;
  return -1;
}

long double StandardRow::value(const char* column) const {
  // The column is lower-cased because ReadStandardRow stores keys in lower case; a missing key
  // reads as 0, the same as an absent row or a null field.
  return values.value(QString::fromLatin1(column).toLower(), 0.0L);
}

bool IsSexSplit(int nutrient) {
  // For the other ten nutrients the table gives the same column for boys and girls.
  return nutrient == kProtein || nutrient == kFat || nutrient == kCarbohydrate || nutrient == kEnergy;
}

NutrientStandard StandardForSex(const StandardRow& row, const QString& sex) {
  // Any text other than exactly "女", including an empty one, reads the boys columns.
  const bool girl = sex == QStringLiteral("女");
  NutrientStandard s{};
  for (int n = 0; n < kNutrientCount; ++n) {
    const NutrientInfo& info = NutrientSet()[n];
    s[n] = row.value(girl ? info.girlsColumn : info.boysColumn);
  }
  return s;
}

NutrientStandard StandardForBoys(const StandardRow& row) { return StandardForSex(row, QStringLiteral("男")); }

std::optional<NutrientStandard> MixBySex(const StandardRow& row, long double boys, long double girls) {
  const long double total = boys + girls;
  // A zero total would divide by zero below.
  if (total == 0) return std::nullopt;
  NutrientStandard s{};
  for (int n = 0; n < kNutrientCount; ++n) {
    const NutrientInfo& info = NutrientSet()[n];
    if (IsSexSplit(n))
      s[n] = (row.value(info.boysColumn) * boys + row.value(info.girlsColumn) * girls) / total;
    else
      s[n] = row.value(info.boysColumn);
  }
  return s;
}

std::optional<NutrientStandard> MixByWeights(const std::vector<std::pair<long double, NutrientStandard>>& parts) {
  long double total = 0;
  for (const auto& p : parts) total += p.first;
  if (total == 0) return std::nullopt;
  // One taking-part age gives its own values exactly (w × v / w may round).
  const std::pair<long double, NutrientStandard>* only = nullptr;
  int weighted = 0;
  for (const auto& p : parts)
    if (p.first != 0) ++weighted, only = &p;
  // A copy of that part's values is returned, so a single age is not put through w × v / w.
  if (weighted == 1) return only->second;
  NutrientStandard s{};
  for (int n = 0; n < kNutrientCount; ++n) {
    long double sum = 0;
    // Example: weights 2 and 1 with values 30 and 60 give (60 + 60) / 3 = 40; a part with weight 0
    // adds nothing.
    for (const auto& p : parts) sum += p.first * p.second[n];
    s[n] = sum / total;
  }
  return s;
}
