/*
 * Looks up rows of the in-memory rating tables and turns one examination's measures into its
 * rating words and z-scores. It also holds the fixed lists of clinical findings. RateExamination
 * picks each table name from sex (and, for weight for height, from height) and fetches the row
 * with ageRow or heightRow. It passes the row to the rating functions, which clear their words
 * when no row is found.
 */
#include "growth/examination_rules.h"

#include <cmath>

std::optional<ReferenceRow> GrowthReference::ageRow(const QString& table, const QString& nl) const {
  auto t = ageRows.find(table);
  // Names are tried as given, then in upper case, since the map keys are upper case; the NL code
  // itself must match exactly.
  if (t == ageRows.end()) t = ageRows.find(table.toUpper());
  if (t == ageRows.end()) return std::nullopt;
  auto r = t->find(nl);
  if (r == t->end()) return std::nullopt;
  return *r;
}

std::optional<ReferenceRow> GrowthReference::heightRow(const QString& table, double sg) const {
  if (!std::isfinite(sg)) return std::nullopt;
  auto t = heightRows.find(table);
  if (t == heightRows.end()) t = heightRows.find(table.toUpper());
  if (t == heightRows.end()) return std::nullopt;
  // The height is keyed in whole tenths. 85.3 gives 853 and finds that row. 85.35 gives 853.5,
  // which lies 0.5 from its rounded key 854, so nothing is returned rather than the nearest row.
  const double tenths = sg * 10.0;
  const qint64 key = std::llround(tenths);
  if (std::abs(tenths - double(key)) > 1e-6) return std::nullopt;  // the match is exact
  auto r = t->find(key);
  if (r == t->end()) return std::nullopt;
  return r->second;
}

ExaminationRating RateExamination(const GrowthReference& ref, const ExaminationMeasures& m, const QString& ageCode) {
  ExaminationRating out;
  out.words.age = ageCode;
  out.words.XSZPJ = HaemoglobinRating(m.haemoglobin);
  std::optional<ReferenceRow> none;
  // An empty age code means no lookup at all: nullopt makes the two age ratings clear their words.
  RateHeightForAge(out.words, m.height, ageCode.isEmpty() ? none : ref.ageRow(HeightForAgeTable(m.sex), ageCode));
  RateWeightForAge(out.words, m.weight, ageCode.isEmpty() ? none : ref.ageRow(WeightForAgeTable(m.sex), ageCode));
  // The weight-for-height table depends on the height itself, below 55 cm the ones ending in 1.
  RateWeightForHeight(out.words, m.weight, ref.heightRow(WeightForHeightTable(m.sex, m.height), m.height));
  out.z = ComputeZScores(ref.lms, m.sex, m.birth, m.exam, m.height, m.weight);
  return out;
}

const QList<FindingList>& ExaminationFindings() {
  // Built on the first call and returned by reference afterwards; L converts one column, label and
  // its items from UTF-8.
  static const QList<FindingList> lists = [] {
    auto L = [](const char* column, const char* label, std::initializer_list<const char*> items) {
      FindingList f{QString::fromUtf8(column), QString::fromUtf8(label), {}};
      for (const char* i : items) f.items << QString::fromUtf8(i);
      return f;
    };
    return QList<FindingList>{
        L("MS", "面色：", {"红润", "苍白", "苍黄", "发绀"}),
        L("PF", "皮肤：", {"正常", "多汗", "粗糙", "黄染", "皮疹", ""}),
        L("MF", "毛发：", {"润泽", "干枯", "枕秃", ""}),
        L("YY", "营养：", {"好", "上等", "中等", "下等"}),
        L("SY", "食欲：", {"良好", "中等", "较差", ""}),
        L("SM", "睡眠：", {"良好", "中等", "较差"}),
        L("TL", "头颅：", {"正常", "头皮血肿", "头皮脂痂", "方颅", "鞍形颅", ""}),
        L("QX", "前囟：", {"闭合", "凹陷", "膨隆", "紧张 "}),
        L("EYE", "眼：", {"正常", "斜视", "充血", "出血", "黄染", "麦粒肿", "结膜炎"}),
        L("ER", "耳：", {"正常", "耳廓畸形", "中耳炎", "湿疹"}),
        L("BI", "鼻：", {"正常", "鼻塞", "流涕", "鼻衄"}),
        L("YAN", "咽：", {"正常", "充血", "扁桃体肿大", "疱疹"}),
        L("XIN", "心：", {"正常", "心动过速", "心动过缓", "心率不齐", "心脏杂音", ""}),
        L("FEI", "肺：", {"正常", "呼吸急促", "干性罗音", "湿性罗音", ""}),
        L("GAN", "肝：", {"未及", "触及", "肿大", "压痛", "质硬"}),
        L("PI", "脾：", {"未及", "触及", "肿大", ""}),
        L("LBJ", "淋巴结：", {"正常", "肿大", "压痛"}),
        L("WSZQ", "外生殖器：", {"正常", "不正常", ""}),
        L("GLB", "佝偻病：", {"无", "有", ""}),
        L("JKXJ", "健康小结：", {"健康", "疾病", "健康/缺点", "较好", "一般", "较差", ""}),
    };
  }();
  return lists;
}

