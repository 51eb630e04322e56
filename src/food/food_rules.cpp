/*
 * Holds the fixed tables and small text rules behind the food screens: the FoodNutrition column
 * list with captions, edit labels and text widths, the column order of each grid, the food
 * categories, the nutrient query's nutrients and comparison operators, and the LIKE pattern
 * builders and number parsers. FoodColumns builds its list from kColumns on the first call and
 * returns that same list afterwards. FindFoodColumn, FoodColumnCaption and FoodEditColumns all
 * read that list. The pattern builders run the user's text through EscapeLike before adding their
 * own "%" wildcards.
 */
#include "food/food_rules.h"

#include <QLocale>
#include <QRegularExpression>

#include "data/text_rules.h"

namespace {

// One entry of kColumns. A textWidth above zero marks a text column and is its maximum length;
// FoodColumns derives isText from textWidth > 0.
struct ColumnDef {
  const char* column;
  const char* caption;
  const char* label;
  int textWidth;  // 0 for numbers
};

// FoodNutrition in table order.
constexpr ColumnDef kColumns[] = {
    {"foodid", "食物编号", "食物编号：", 8},
    {"foodname", "食物名称", "食物名称：", 60},
    {"foodish", "食部(%)", "食部：", 0},
    {"water", "水(g)", "水：", 0},
    {"energy", "热量(千卡)", "热量(千卡)：", 0},
    {"Energy_kJ", "Energy_kJ(千焦)", "热量(千焦)：", 0},
    {"protein", "蛋白质(g)", "蛋白质：", 0},
    {"fat", "脂肪(g)", "脂肪：", 0},
    {"carbohydra", "碳水化合物(g)", "碳水化合物：", 0},
    {"fiber", "纤维(g)", "膳食纤维：", 0},
    {"Cholesterol", "胆固醇", "胆固醇：", 0},
    {"Ash", "Ash(g)", "灰分：", 0},
    {"vita", "VA(μgRE)", "维生素A：", 0},
    {"carotene", "胡萝卜素(μg)", "胡萝卜素：", 0},
    {"Retinol", "视黄醇", "视黄醇：", 0},
    {"Thiamin", "硫胺素(mg)", "硫胺素(vb1)：", 0},
    {"Riboflavin", "核黄素(mg)", "核黄素(vb2)：", 0},
    {"Niacin", "尼克酸(mg)", "尼克酸(vpp)：", 0},
    {"VitC", "VC(mg)", "维生素C", 0},
    {"vite", "VE(mg)", "维生素E：", 0},
    {"a_Vit_E", "a_Vit_E(mg)", "α-E", 0},
    {"ca", "钙(mg)", "钙：", 0},
    {"p", "磷(mg)", "磷：", 0},
    {"k", "钾(mg)", "钾：", 0},
    {"na", "钠(mg)", "钠：", 0},
    {"mg", "镁(mg)", "镁", 0},
    {"fe", "铁(mg)", "铁：", 0},
    {"zn", "锌(mg)", "锌：", 0},
    {"se", "硒(μg)", "硒：", 0},
    {"cu", "铜(mg)", "铜：", 0},
    {"mn", "锰(mg)", "锰：", 0},
    {"Remark", "Remark", "", 255},
    {"Spell", "简拼", "名称简拼：", 30},
};

// Splits a space-separated column list, skipping empty pieces so that doubled or trailing blanks
// add no empty column names.
QStringList split(const char* spaced) { return QString::fromLatin1(spaced).split(' ', Qt::SkipEmptyParts); }

}  // namespace

// The lambda runs once, as a static local's initialiser, so every caller gets the same list and
// its entries never move; FindFoodColumn hands out pointers into it.
const QList<FoodColumnInfo>& FoodColumns() {
  static const QList<FoodColumnInfo> columns = [] {
    QList<FoodColumnInfo> list;
    for (const ColumnDef& d : kColumns)
      list.append({QString::fromUtf8(d.column), QString::fromUtf8(d.caption), QString::fromUtf8(d.label),
                   d.textWidth > 0, d.textWidth});
    return list;
  }();
  return columns;
}

// Linear search with letter case ignored: "ENERGY" finds the energy entry, and c->column gives
// back the table's own spelling. The returned pointer stays valid for the whole run because it
// points into the static list.
const FoodColumnInfo* FindFoodColumn(const QString& name) {
  for (const FoodColumnInfo& c : FoodColumns())
    if (c.column.compare(name, Qt::CaseInsensitive) == 0) return &c;
  return nullptr;
}

QString FoodColumnCaption(const QString& name) {
  const FoodColumnInfo* c = FindFoodColumn(name);
  // An unknown name comes back unchanged, so a column such as "row_key" keeps its own name as its
  // title.
  return c ? c->caption : name;
}

QStringList FoodEditColumns() {
  QStringList out;
  for (const FoodColumnInfo& c : FoodColumns())
    if (!c.label.isEmpty()) out << c.column;
  return out;
}

QStringList MaintenanceGridColumns() {
  return split(
      "foodid foodname foodish water energy protein fat carbohydra fiber Cholesterol vita carotene Retinol "
      "Thiamin Riboflavin Niacin VitC vite ca p k na mg fe zn se cu mn Spell");
}

// This list also builds the column list of PickerSearchFoods' SELECT, so every name in it must be
// a real FoodNutrition column.
QStringList PickerGridColumns() {
  return split(
      "foodid foodname foodish energy protein fat fiber carbohydra ca fe zn vite vita Riboflavin carotene VitC "
      "se Thiamin Niacin Retinol cu Cholesterol a_Vit_E mn na mg k p water Spell Remark");
}

QStringList NutrientQueryGridColumns() {
  return split(
      "foodid foodname foodish water energy protein fat fiber carbohydra vita VitC vite ca p k na mg fe zn se "
      "cu mn Spell");
}

// The list has 22 entries. "全部" sits at index 21, which equals kFoodCategoryCount, so
// CategoryPattern turns it into "%".
QStringList FoodCategoryList() {
  return {QStringLiteral("谷类及制品"),     QStringLiteral("薯类、淀粉及制品"), QStringLiteral("干豆类及制品"),
          QStringLiteral("蔬菜类及制品"),   QStringLiteral("菌藻类"),           QStringLiteral("水果类及制品"),
          QStringLiteral("坚果、种子类"),   QStringLiteral("畜肉类及制品"),     QStringLiteral("禽肉类及制品"),
          QStringLiteral("乳类及制品"),     QStringLiteral("蛋类及制品"),       QStringLiteral("鱼虾蟹贝类"),
          QStringLiteral("婴幼儿食品"),     QStringLiteral("小吃、甜饼"),       QStringLiteral("速食食品"),
          QStringLiteral("饮料类"),         QStringLiteral("含酒精饮料"),       QStringLiteral("糖、蜜饯类"),
          QStringLiteral("油脂类"),         QStringLiteral("调味品类"),         QStringLiteral("药食两用食物及其它"),
          QStringLiteral("全部")};
}

QString CategoryPattern(int index) {
  // The two digits as a prefix: SQLite's LIKE has no bracket classes.
  if (index < 0 || index >= kFoodCategoryCount) return QStringLiteral("%");
  // The pattern is position plus one, padded to two digits, followed by "%": index 4 gives "05%"
  // and index 20 gives "21%".
  return QStringLiteral("%1%").arg(index + 1, 2, 10, QLatin1Char('0'));
}

// Splits at "%", escapes each piece and joins the pieces again with "%", so only the typed "%"
// signs stay wildcards. For example " 01%3 " becomes the escaped "01", then "%", then the escaped
// "3".
QString FoodNumberPattern(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return QStringLiteral("%");
  const QStringList parts = t.split(QLatin1Char('%'));
  QStringList escaped;
  for (const QString& p : parts) escaped << EscapeLike(p);
  return escaped.join(QLatin1Char('%'));
}

QString NamePattern(const QString& text, bool fuzzy) {
  const QString t = text.trimmed();
  // The fuzzy test comes before the empty test, so a fuzzy search with an empty box gives "%%",
  // which in SQL matches every non-null value just as "%" does.
  if (fuzzy) return QStringLiteral("%") + EscapeLike(t) + QStringLiteral("%");
  if (t.isEmpty()) return QStringLiteral("%");
  return EscapeLike(t);
}

// The column names follow their own spelling here ("vitc" where kColumns has "VitC").
// QueryFoodsByNutrient compares them with case ignored, and checkedColumn then returns the table's
// spelling.
const QList<QueryNutrient>& QueryNutrients() {
  static const QList<QueryNutrient> list = {
      {QStringLiteral("蛋白质"), QStringLiteral("protein"), QStringLiteral("g")},
      {QStringLiteral("脂肪"), QStringLiteral("fat"), QStringLiteral("g")},
      {QStringLiteral("碳水化合物"), QStringLiteral("carbohydra"), QStringLiteral("g")},
      {QStringLiteral("热量"), QStringLiteral("energy"), QStringLiteral("kcal")},
      {QStringLiteral("钙"), QStringLiteral("ca"), QStringLiteral("mg")},
      {QStringLiteral("铁"), QStringLiteral("fe"), QStringLiteral("mg")},
      {QStringLiteral("锌"), QStringLiteral("zn"), QStringLiteral("mg")},
      {QStringLiteral("磷"), QStringLiteral("p"), QStringLiteral("mg")},
      {QStringLiteral("VA"), QStringLiteral("vita"), QStringLiteral("微克当量")},
      {QStringLiteral("VC"), QStringLiteral("vitc"), QStringLiteral("mg")},
      {QStringLiteral("硒"), QStringLiteral("se"), QStringLiteral("微克当量")},
  };
  return list;
}

// Matches the display name exactly, with case significant, and returns a copy of the entry.
std::optional<QueryNutrient> FindQueryNutrient(const QString& name) {
  for (const QueryNutrient& n : QueryNutrients())
    if (n.name == name) return n;
  return std::nullopt;
}

const QList<QueryCondition>& QueryConditions() {
  static const QList<QueryCondition> list = {
      {QStringLiteral("含量大于"), QStringLiteral(">")},      {QStringLiteral("含量小于"), QStringLiteral("<")},
      {QStringLiteral("含量等于"), QStringLiteral("=")},      {QStringLiteral("含量大于等于"), QStringLiteral(">=")},
      {QStringLiteral("含量小于等于"), QStringLiteral("<=")}, {QStringLiteral("含量不等于"), QStringLiteral("<>")},
  };
  return list;
}

QString ConditionOperator(const QString& name) {
  for (const QueryCondition& c : QueryConditions())
    if (c.name == name) return c.op;
  // An empty operator is not on the operator list, so QueryFoodsByNutrient refuses it.
  return {};
}

bool IsQueryOperator(const QString& op) {
  for (const QueryCondition& c : QueryConditions())
    if (c.op == op) return true;
  return false;
}

std::optional<double> ParseNutrientValue(const QString& text) {
  // A plain decimal literal (a pasted sign is still a number).
  static const QRegularExpression number(QStringLiteral("^[-+]?(\\d+\\.?\\d*|\\.\\d+)$"));
  const QString t = text.trimmed();
  if (!number.match(t).hasMatch()) return std::nullopt;
  bool ok = false;
  const double v = t.toDouble(&ok);
  if (!ok) return std::nullopt;
  return v;
}

bool IsNutrientValueChar(QChar c) {
  // No sign characters are allowed, so "-" cannot be typed into the value box, even though
  // ParseNutrientValue accepts a pasted "-3".
  return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.');
}

bool ParseFoodNumber(const QString& text, QVariant* value) {
  const QString t = text.trimmed();
  // An empty box is valid and gives a null value. On a refusal, *value is left as it was.
  if (t.isEmpty()) {
    *value = QVariant();
    return true;
  }
  static const QRegularExpression number(QStringLiteral("^[-+]?(\\d+\\.?\\d*|\\.\\d+)$"));
  bool ok = false;
  const double v = t.toDouble(&ok);
  if (!ok || !number.match(t).hasMatch()) return false;
  *value = v;
  return true;
}

QString FoodNumberText(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return {};
  bool ok = false;
  const double v = value.toDouble(&ok);
  if (!ok) return value.toString();
  // Uses up to 15 significant digits in 'g' format: 0.5 gives "0.5", 18.0 gives "18", and 1e20
  // gives "1e+20". A value that does not convert is shown as its plain text.
  return QString::number(v, 'g', 15);
}
