/*
 * Turns a nutrient's bar value into an advice sentence and a bar width in pixels. The kAdvice
 * table is indexed by nutrient number and holds, for each nutrient, two thresholds and four
 * sentences. AdviceFor rounds the value to hundredths and picks a sentence by comparing it with
 * those thresholds, and the two limit getters expose the thresholds to other code.
 */
#include "analysis/advice_rules.h"

#include <cmath>

#include "analysis/nutrient_rules.h"

namespace {
// One nutrient's row. low and shortLimit are on the bar value's scale, where 1 is the top of the
// normal band. They separate the four bands whose sentences follow.
struct AdviceRow {
  double low;
  double shortLimit;
  const char* whenLow;
  const char* whenShort;
  const char* whenNormal;
  const char* whenAmple;
};

// The texts keep their differing blanks after the colon.
const AdviceRow kAdvice[kNutrientCount] = {
    {0.7, 0.8, "摄入低下,建议增加以下食物:鱿鱼、豆腐丝、腐竹、鱼片干、牛肉干、猪胆肝。",
     "摄入不足,建议增加以下食物:鱿鱼、豆腐丝、腐竹、鱼片干、牛肉干、猪胆肝。",
     "蛋白质摄入正常。", "蛋白质摄入充裕。"},
    {0.6, 0.8, "摄入低下,建议增加以下食物:肥猪肉、奶油、松子、芝麻酱、火腿、葵花子、花生。",
     "摄入不足,建议增加以下食物: 肥猪肉、奶油、松子、芝麻酱、火腿、葵花子、花生。",
     "脂肪摄入正常。", "脂肪摄入充裕。"},
    {0.6, 0.8, "摄入低下,建议增加以下食物: 白砂糖、橘子、红塘、鸡汤、米花糖、粉条。",
     "摄入不足,建议增加以下食物: 白砂糖、橘子、红塘、鸡汤、米花糖、粉条。",
     "摄入正常。", "摄入充裕。"},
    {0.8, 0.9, "摄入低下,建议增加以下食物:   猪排骨肉、花生油、芝麻酱、巧克力、VC饼干、苦杏仁、牛肉干、火腿、麻花。",
     "摄入不足,建议增加以下食物:  猪排骨肉、花生油、芝麻酱、巧克力、VC饼干、苦杏仁、牛肉干、火腿、麻花。",
     "摄入正常。", "摄入充裕。"},
    {0.6, 0.8, "摄入低下,建议增加以下食物:白菜(脱水)、奶酪、芝麻、胡萝卜、豆腐干。",
     "摄入不足,建议增加以下食物:白菜(脱水)、奶酪、芝麻、胡萝卜、豆腐干。",
     "摄入正常。", "摄入充裕。"},
    {0.6, 0.8, "摄入低下,建议增加以下食物:猪胆肝、鱿鱼、鸡、腊羊肉、松子、酱牛肉、芝麻、核桃。",
     "摄入不足,建议增加以下食物: 猪胆肝、鱿鱼、鸡、腊羊肉、松子、酱牛肉、芝麻、核桃。",
     "摄入正常。", "摄入充裕。"},
    {0.6, 0.8, "摄入低下,建议增加以下食物:猪胆肝、木耳、紫菜、豆腐皮、扁豆、牛肉干、白菜、虾米。",
     "摄入不足,建议增加以下食物:  猪胆肝、木耳、紫菜、豆腐皮、扁豆、牛肉干、白菜、虾米。",
     "摄入正常。", "摄入充裕。"},
    {0.6, 0.8, "摄入低下,建议增加以下食物:猪肝、牛肝、鸭蛋黄、奶油、鹌鹑蛋、红皮鸡蛋、鸡翅。",
     "摄入不足,建议增加以下食物:猪肝、牛肝、鸭蛋黄、奶油、鹌鹑蛋、红皮鸡蛋、鸡翅。",
     "摄入正常。", "摄入充裕。"},
    {0.6, 0.8, "摄入低下,建议增加以下食物:枣(鲜)、白菜、油菜、菜花、菠菜、大蒜、橘子、苦瓜、萝卜、豆角。",
     "摄入不足,建议增加以下食物:枣(鲜)、白菜、油菜、菜花、菠菜、大蒜、橘子、苦瓜、萝卜、豆角。",
     "摄入正常。", "摄入充裕。"},
    {0.6, 0.8, "摄入低下,建议增加以下食物:葵花子、排骨、花生、芝麻、豌豆、面粉、松子、鸡。",
     "摄入不足,建议增加以下食物:葵花子、排骨、花生、芝麻、豌豆、面粉、松子、鸡。",
     "摄入正常。", "摄入充裕。"},
    {0.6, 0.8, "摄入低下,建议增加以下食物: 猪胆肝、牛肝、杏仁、紫菜、面包(麦维)、胡萝卜、豆腐丝(干)。",
     "摄入不足,建议增加以下食物:猪胆肝、牛肝、杏仁、紫菜、面包(麦维)、胡萝卜、豆腐丝(干)。",
     "摄入正常。", "摄入充裕。"},
    {0.6, 0.8, "摄入低下,建议增加以下食物:蘑菇、花生、牛肉干、鸡、油菜、肠、黑米、紫菜。",
     "摄入不足,建议增加以下食物: 蘑菇、花生、牛肉干、鸡、油菜、肠、黑米、紫菜。",
     "摄入正常。", "摄入充裕。"},
    {0.6, 0.8, "摄入低下,建议增加以下食物豆油、葵花子、松子、豆腐卷、黄豆、杏仁、豆浆、江米条。",
     "摄入不足,建议增加以下食物:豆油、葵花子、松子、豆腐卷、黄豆、杏仁、豆浆、江米条。",
     "摄入正常。", "摄入充裕。"},
    {0.6, 0.8, "摄入低下,建议增加海味品。",
     "摄入不足,建议增加肉类。",
     "摄入正常。", "摄入充裕。"},
};
}  // namespace

// Out-of-range nutrient numbers give 0 instead of reading past the table.
double AdviceLowLimit(int n) { return n >= 0 && n < kNutrientCount ? kAdvice[n].low : 0; }
double AdviceShortLimit(int n) { return n >= 0 && n < kNutrientCount ? kAdvice[n].shortLimit : 0; }

QString AdviceFor(int n, long double v) {
  // Returns an empty string for a bad nutrient number and for zero or negative values. Because the
  // test is !(v > 0), NaN also gives an empty string.
  if (n < 0 || n >= kNutrientCount || !(v > 0)) return QString();
  // Compare at two decimals: the bar value is the rounded caption.
  const long double r = std::round(v * 100);
  const AdviceRow& a = kAdvice[n];
  const char* text = nullptr;
  // Both sides are whole hundredths. For protein (low 0.7, short 0.8): v = 0.7 gives r = 70, which
  // is low; 0.75 gives 75, short; 1.004 gives 100, normal; 1.006 gives 101, ample.
  if (r <= std::round(a.low * 100))
    text = a.whenLow;
  else if (r <= std::round(a.shortLimit * 100))
    text = a.whenShort;
  else if (r <= 100)
    text = a.whenNormal;
  else
    text = a.whenAmple;
  return QString::fromUtf8(text);
}

int BarWidthFor(long double v) {
  // NaN and non-positive values give no bar, and from 2 up the width is capped at 200.
  if (!(v > 0)) return 0;
  if (v >= 2) return 200;
  // Below 2 the width is the value in hundredths, so 0.856 gives 86 pixels. Values under 0.005
  // round to 0.
  return static_cast<int>(std::lround(static_cast<double>(v * 100)));
}
