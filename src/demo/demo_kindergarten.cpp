/*
 * Builds a repeatable example kindergarten in an open database and writes two saved analyses from
 * it. FillDemoKindergarten draws children from a fixed-seed generator across the classes by weight
 * and adds them. Then, in one transaction, it writes rated examinations, per-age head counts, a
 * five-day menu scaled by group size and portion, food prices, a dish library read back from those
 * menus, two children with allergies, attendance and the store room. WriteDemoAnalyses reads the
 * menus and head counts back into a group file for last week and one child's file.
 * CreateDemoFolder seeds a new database file, runs both, and closes it.
 */
#include "demo_kindergarten.h"

#include "attendance/attendance_demo.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <cmath>
#include <map>

#include "analysis/group_file_rules.h"
#include "analysis/group_setup_rules.h"
#include "analysis/individual_rules.h"
#include "children/child_store.h"
#include "data/database.h"
#include "data/seed.h"
#include "demo/demo_store_room.h"
#include "growth/examination_rules.h"
#include "growth/growth_rules.h"
#include "growth/growth_store.h"
#include "food/spell_rules.h"
#include "menu/allergy_store.h"
#include "menu/dish_rules.h"
#include "menu/dish_store.h"
#include "menu/menu_rules.h"
#include "menu/menu_store.h"
#include "menu/purchase_store.h"

namespace {

// A fixed seed, so the same size and day give the same children and measures; the attendance gets
// kDemoSeed + 1 so it draws its own sequence.
constexpr quint32 kDemoSeed = 20240901;

// The classes, youngest first, and the share of the children in each.
struct DemoClass {
  const char* category;
  int grade;  // 0 托 … 3 大
  // Relative share of the children; the seven weights add up to 20.
  int weight;
};
constexpr DemoClass kClasses[] = {{"托班", 0, 2}, {"小1", 1, 3}, {"小2", 1, 3}, {"中1", 2, 3},
                                  {"中2", 2, 3},  {"大1", 3, 3}, {"大2", 3, 3}};

// Children's and parents' names are drawn from these pools with replacement, so two children can
// share a name.
const char* const kSurnames[] = {"王", "李", "张", "刘", "陈", "杨", "赵", "黄", "周", "吴",
                                 "徐", "孙", "胡", "朱", "高", "林", "何", "郭", "马", "罗"};
const char* const kGiven[] = {"子涵", "欣怡", "梓轩", "浩然", "雨桐", "一诺", "宇航", "诗琪", "俊杰", "思远",
                              "可馨", "明轩", "佳怡", "天佑", "若曦", "嘉豪", "语嫣", "博文", "紫萱", "晨阳",
                              "梦瑶", "子墨", "安琪", "睿泽", "静怡"};
const char* const kEmployers[] = {"市第一医院", "青禾小学", "区税务局", "电力公司", "食品厂", "个体经营"};
const char* const kStreets[] = {"青禾路", "春晖街", "东湖路", "杏林巷", "和平大道", "文化路"};

// One dish: its name and the grams each child eats of each ingredient (food number).
struct DemoIngredient {
  const char* foodid;
  // Grams for one child at portion 1.0, which is the 5-year group and the all-ages group; the
  // 2-year group gets 0.7 of it.
  double grams;
};
struct DemoDish {
  const char* name;
  std::vector<DemoIngredient> ingredients;
};

// Meals in MealTable order: 早餐, 早点, 午餐, 午点, 晚餐, 晚点; dishes change by weekday.
std::vector<DemoDish> DishesOf(int meal, int day) {
  // meal runs 0 to 5 and day 0 to 4 in the caller, Monday to Friday.
  switch (meal) {
    case 0: {
      static const std::vector<DemoDish> breakfasts[] = {
          {{"牛奶", {{"101101x", 150}}}, {"馒头", {{"011404x", 40}}}, {"煮鸡蛋", {{"111101x", 40}}}},
          {{"小米粥", {{"015101", 20}}}, {"鸡蛋饼", {{"011201x", 30}, {"111101x", 25}, {"192007", 3}}}},
          {{"牛奶", {{"101101x", 150}}}, {"花卷", {{"011201x", 35}}}, {"拌黄瓜", {{"043208", 30}}}},
          {{"大米粥", {{"012001x", 20}}}, {"肉包", {{"011201x", 35}, {"081101x", 15}}}},
          {{"牛奶", {{"101101x", 150}}}, {"蒸南瓜", {{"043213", 50}}}, {"鸡蛋羹", {{"111101x", 40}}}}};
      // day % 5 picks the weekday's breakfast, so day 0 and day 5 would get the same one.
      return breakfasts[day % 5];
    }
    case 1:
      // Odd days get the banana and its food, even days the apple, e.g. day 1 gives 香蕉 with
      // "065031".
      return {{day % 2 ? "香蕉" : "苹果", {{day % 2 ? "065031" : "061101x", 80}}}};
    case 2: {
      static const std::vector<DemoDish> lunches[] = {
          {{"米饭", {{"012001x", 60}}},
           {"番茄炒蛋", {{"043106", 60}, {"111101x", 30}, {"192007", 5}}},
           {"白菜肉片", {{"045101x", 60}, {"081101x", 25}, {"192007", 3}}}},
          {{"米饭", {{"012001x", 60}}},
           {"土豆烧鸡", {{"021101", 50}, {"091101x", 40}, {"192007", 5}}},
           {"清炒西兰花", {{"045217", 60}, {"192007", 3}}}},
          {{"肉末面条", {{"011305x", 60}, {"081101x", 20}, {"045301", 40}, {"192007", 3}}},
           {"红烧豆腐", {{"031301x", 50}, {"192007", 4}}}},
          {{"米饭", {{"012001x", 60}}},
           {"清蒸带鱼", {{"121203", 50}}},
           {"胡萝卜炒蛋", {{"041201", 50}, {"111101x", 25}, {"192007", 4}}}},
          {{"米饭", {{"012001x", 60}}},
           {"菠菜猪肝汤", {{"045301", 50}, {"192007", 2}}},
           {"土豆烧肉", {{"021101", 50}, {"081101x", 30}, {"192007", 4}}}}};
      return lunches[day % 5];
    }
    case 3:
      // The same afternoon snack on each day.
      return {{"牛奶", {{"101101x", 120}}}, {"蛋糕", {{"011201x", 20}, {"111101x", 10}}}};
    case 4: {
      static const std::vector<DemoDish> suppers[] = {
          {{"米饭", {{"012001x", 50}}}, {"黄瓜炒肉", {{"043208", 50}, {"081101x", 20}, {"192007", 3}}}},
          {{"菜肉包", {{"011201x", 40}, {"045101x", 40}, {"081101x", 15}}}, {"小米粥", {{"015101", 15}}}},
          {{"米饭", {{"012001x", 50}}}, {"南瓜炒蛋", {{"043213", 50}, {"111101x", 20}, {"192007", 3}}}},
          {{"鸡蛋面", {{"011305x", 50}, {"111101x", 20}, {"045301", 30}}}},
          {{"米饭", {{"012001x", 50}}}, {"豆腐鸡块", {{"031301x", 40}, {"091101x", 25}, {"192007", 3}}}}};
      return suppers[day % 5];
    }
    default:
      // Meal 5 (晚点) and any other index get the apple.
      return {{"苹果", {{"061101x", 60}}}};
  }
}

// The kitchen's prices of the demo's foods, yuan per 公斤 bought (a market's, not a rule).
const std::pair<const char*, double> kDemoPrices[] = {
    {"101101x", 12.0}, {"011404x", 6.0}, {"111101x", 11.0}, {"015101", 10.0},  {"011201x", 5.0},
    {"192007", 14.0},  {"043208", 5.0},  {"012001x", 6.0},  {"081101x", 28.0}, {"043213", 3.0},
    {"065031", 7.0},   {"061101x", 9.0}, {"043106", 6.0},   {"045101x", 2.5},  {"021101", 4.0},
    {"091101x", 20.0}, {"045217", 9.0},  {"011305x", 7.0},  {"045301", 6.0},   {"031301x", 6.0},
    {"121203", 36.0},  {"041201", 4.0}};

// A plausible height (cm) and weight (kg) at 2 to 7 years (close to the WHO medians),
// with the child's own offset.
double DemoHeight(double months, double offset) { return 72.7 + 0.6 * months + offset; }
double DemoWeight(double months, double offset) { return 8.1 + 0.17 * months + offset; }

QString FoodName(Database& db, const QString& foodid) {
  const Rows rows = db.query(QStringLiteral("SELECT foodname FROM FoodNutrition WHERE foodid = ?"), {foodid});
  // An empty name means the seed has no such food; callers skip that food.
  return rows.empty() ? QString() : rows.front().text(QStringLiteral("foodname"));
}

// Children of an age group ("2" … "6") counted on a day, by sex.
std::map<int, std::pair<int, int>> HeadCountsByAge(Database& db, const QDate& day) {
  // Keyed by age 2 to 6; first counts boys (性别 男), second everyone else.
  std::map<int, std::pair<int, int>> counts;
  for (const Row& child : ListPresentChildren(db)) {
    const QDate born = StoredDate(child.value(QStringLiteral("出生年月")));
    // A child without a readable birth date is left out of every count.
    if (!born.isValid()) continue;
    // Ages outside 2 to 6 join the nearest group, e.g. a 7-year-old is counted at 6.
    const int age = std::clamp(CalendarYearAge(born, day), 2, 6);
    auto& c = counts[age];
    (child.text(QStringLiteral("性别")) == QStringLiteral("男") ? c.first : c.second)++;
  }
  return counts;
}

// The kind of a demo dish, by its name.
QString DemoDishKind(const QString& name) {
  // Order matters: staples are tested first, so 肉包 and 鸡蛋饼 are 主食. 菠菜猪肝汤 is 汤 because soup is
  // tested before meat. 鸡蛋羹 is 荤菜 for its 蛋, and 蒸南瓜 falls through to 素菜.
  for (const char* staple : {"米饭", "馒头", "花卷", "包", "面", "粥", "饼"})
    if (name.contains(QString::fromUtf8(staple))) return QStringLiteral("主食");
  if (name == QStringLiteral("牛奶") || name == QStringLiteral("豆浆")) return QStringLiteral("饮品");
  if (name == QStringLiteral("苹果") || name == QStringLiteral("香蕉") || name == QStringLiteral("蛋糕"))
    return QStringLiteral("点心");
  if (name.endsWith(QStringLiteral("汤"))) return QStringLiteral("汤");
  for (const char* meat : {"肉", "鸡", "鱼", "蛋", "肝"})
    if (name.contains(QString::fromUtf8(meat))) return QStringLiteral("荤菜");
  return QStringLiteral("素菜");
}

// The library of the dishes the menus use, each made from its menu lines as "存为菜品"
// makes it (the lines of one dish name ÷ the persons of the age group), and dishes for
// children who cannot eat egg or milk. Returns the dishes written.
int FillDemoDishLibrary(Database& db) {
  // dishes holds one entry per trimmed dish name, and byName maps that name to its index in
  // dishes.
  std::vector<Dish> dishes;
  QHash<QString, size_t> byName;
  for (const QString& group : MenuAgeGroups()) {
    const std::optional<int> age = DishAgeIndexOf(group);
    const auto counts = ReadHeadCount(db, group);
    // An age group with no dish age index or no stored head count gives no dishes.
    if (!age || !counts) continue;
    const MealShares shares = DefaultGroupMealShares();
    // Meal-equivalent persons of boys and girls under the default meal shares. The group's grams
    // are divided by this to get one person's grams.
    const long double persons = MealEquivalent(counts->first, shares) + MealEquivalent(counts->second, shares);
    if (persons <= 0) continue;
    QSet<QString> seen;  // a dish served twice keeps its first serving
    for (const QString& day : MenuWeekdays())
      for (int meal = 0; meal < kMealCount; ++meal) {
        const std::vector<MenuLine> lines = LoadMealLines(db, meal, day, group);
        for (const MenuLine& line : lines) {
          const QString name = line.dish.trimmed();
          // seen is per age group, so a dish gets amounts once from each group, from the first
          // meal that serves it.
          if (seen.contains(name)) continue;
          seen.insert(name);
          const Dish made = DishFromMenuLines(lines, name, *age, persons);
          // A dish already made for another group gets this group's amounts merged in at *age;
          // kind and spell code are set only on first sight.
          if (byName.contains(name)) {
            Dish& d = dishes[byName.value(name)];
            d = MergeAgeAmounts(d, made, *age);
          } else {
            Dish d = made;
            d.kind = DemoDishKind(name);
            d.spell = MakeSpellCode(name, 30);
            byName.insert(name, dishes.size());
            dishes.push_back(d);
          }
        }
      }
  }
  // No age group had both menus and head counts, so nothing is written.
  if (dishes.empty()) return 0;
  // The stored ids are kept so the substitute lookup and the substitute entries below can point at
  // these dishes.
  for (Dish& d : dishes) d.id = WriteDish(db, d);

  // Substitutes: grams for a four-year-old, the other ages by their energy standards.
  const auto energy = ReadAgeEnergies(db);
  // Builds a substitute from grams given only at index 2; FillByEnergyRatio fills the other ages
  // from the energy standards. It returns 0 when the seed has none of its foods. A name already in
  // the library returns that dish's id, e.g. 蒸南瓜 is a Friday breakfast, so the milk substitute for
  // 蛋糕 reuses it rather than writing a second dish.
  auto substitute = [&](const char* name, const char* kind, std::vector<DemoIngredient> foods) -> qint64 {
    Dish d;
    d.name = QString::fromUtf8(name);
    d.kind = QString::fromUtf8(kind);
    d.spell = MakeSpellCode(d.name, 30);
    for (const DemoIngredient& f : foods) {
      const QString id = QString::fromLatin1(f.foodid);
      const QString foodname = FoodName(db, id);
      if (foodname.isEmpty()) continue;
      DishAmounts grams{};
      grams[2] = f.grams;
      d.ingredients.push_back({id, foodname, FillByEnergyRatio(grams, 2, energy), false});
    }
    if (d.ingredients.empty()) return 0;
    const auto known = byName.find(d.name);
    if (known != byName.end()) return dishes[known.value()].id;
    return WriteDish(db, d);
  };
  // Building this array calls substitute four times in the order listed, writing any new
  // substitute dishes at once.
  const struct {
    const char* dish;
    const char* allergen;
    qint64 instead;
  } substitutes[] = {
      {"番茄炒蛋", "鸡蛋", substitute("番茄炒西葫芦", "素菜", {{"043106", 60}, {"043218", 40}, {"192007", 5}})},
      {"胡萝卜炒蛋", "鸡蛋", substitute("胡萝卜炒西葫芦", "素菜", {{"041201", 50}, {"043218", 30}, {"192007", 4}})},
      {"牛奶", "牛奶", substitute("豆浆", "饮品", {{"031405", 150}})},
      {"蛋糕", "牛奶", substitute("蒸南瓜", "素菜", {{"043213", 50}})},
  };
  for (const auto& s : substitutes) {
    const auto it = byName.find(QString::fromUtf8(s.dish));
    // Skipped when the menus never serve the dish or its substitute could not be made.
    if (it == byName.end() || s.instead == 0) continue;
    Dish& d = dishes[it.value()];
    d.substitutes.push_back({QString::fromUtf8(s.allergen), s.instead, {}});
    // The dish is written again with its new substitute entry.
    WriteDish(db, d);
  }
  // Counts every row of Dish, not only the rows written here.
  return db.scalar(QStringLiteral("select count(*) from Dish")).toInt();
}

// Two four-year-olds the kitchen cooks for apart: one without egg, one without milk.
void AddDemoAllergies(Database& db, const QDate& today) {
  // The first present child of age group 4, by number, gets 鸡蛋 and the second gets 牛奶.
  const char* const allergens[] = {"鸡蛋", "牛奶"};
  int next = 0;
  for (const Row& r : db.query(QStringLiteral("select 编号, 幼儿姓名, 出生年月 from StudentInfo where 状态 = 1 order by 编号"))) {
    // Stops once both allergens are given; fewer than two 4-year-olds give fewer diets.
    if (next == 2) break;
    const QDate birth = r.value(QStringLiteral("出生年月")).toDate();
    if (!birth.isValid() || AgeGroupAt(birth, today) != QStringLiteral("4")) continue;
    DietChild c;
    c.number = r.text(QStringLiteral("编号")).trimmed();
    c.name = r.text(QStringLiteral("幼儿姓名")).trimmed();
    c.allergens = {QString::fromUtf8(allergens[next++])};
    SaveChildDiet(db, c);
  }
}

// Steps back to this week's Monday and then 7 days more: a Wednesday (dayOfWeek 3) goes back 2 + 7
// = 9 days, and a Sunday goes back 6 + 7 = 13.
QDate MondayOfLastWeek(const QDate& today) { return today.addDays(-(today.dayOfWeek() - 1) - 7); }

void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  // An open failure or a short write becomes a DbError, so the callers' database error path
  // reports it.
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
    throw DbError(1, QStringLiteral("无法写入文件 %1").arg(QDir::toNativeSeparators(path)));
}

}  // namespace

DemoSummary FillDemoKindergarten(Database& db, const QDate& today, const DemoSize& size) {
  // Every draw comes from this one generator in a fixed order. Adding or moving a draw changes
  // every child and measure after it.
  QRandomGenerator rng(kDemoSeed);
  DemoSummary summary;
  // Needed to rate each examination below.
  const GrowthReference reference = LoadGrowthReference(db);

  // The school year began on the last 1 September; a grade's children were 2 + grade
  // to 3 + grade years old then.
  const QDate yearStart(today.month() >= 9 ? today.year() : today.year() - 1, 9, 1);
  int totalWeight = 0;
  for (const DemoClass& c : kClasses) totalWeight += c.weight;
  // Each class its share, rounded down; the youngest class takes what the rounding left.
  int othersTotal = 0;
  for (const DemoClass& c : kClasses)
    if (&c != &kClasses[0]) othersTotal += size.children * c.weight / totalWeight;
  QList<ChildRecord> children;
  int index = 0;
  for (const DemoClass& c : kClasses) {
    // With 120 children each weight-3 class gets 120 × 3 / 20 = 18, six of them 108, and 托班 takes
    // 12. With 50, each gets 7 (7.5 rounded down), 42 in all, and 托班 takes 8.
    const int inClass = &c == &kClasses[0] ? size.children - othersTotal : size.children * c.weight / totalWeight;
    for (int k = 0; k < inClass; ++k, ++index) {
      ChildRecord r;
      r.name = QString::fromUtf8(kSurnames[rng.bounded(int(std::size(kSurnames)))]) +
               QString::fromUtf8(kGiven[rng.bounded(int(std::size(kGiven)))]);
      r.sex = rng.bounded(2) ? QStringLiteral("女") : QStringLiteral("男");
      r.classCategory = QString::fromUtf8(c.category);
      // bounded(364) gives 0 to 363, so birth falls 1 to 364 days after the date 3 + grade years
      // before the school year began. A grade-0 child was thus 2 to 3 years old at that start.
      r.born = yearStart.addYears(-(3 + c.grade)).addDays(1 + rng.bounded(364));
      // Entered on 1 September of the year its grade began, grade years before this school year.
      r.entered = QDate(yearStart.year() - c.grade, 9, 1);
      const QString surname = r.name.left(1);
      // The father shares the child's surname; the mother's surname is drawn on its own.
      r.father = surname + QString::fromUtf8(kGiven[rng.bounded(int(std::size(kGiven)))]).left(1) + QStringLiteral("伟");
      r.mother = QString::fromUtf8(kSurnames[rng.bounded(int(std::size(kSurnames)))]) + QStringLiteral("丽");
      r.fatherEmployer = QString::fromUtf8(kEmployers[rng.bounded(int(std::size(kEmployers)))]);
      r.motherEmployer = QString::fromUtf8(kEmployers[rng.bounded(int(std::size(kEmployers)))]);
      r.address = QString::fromUtf8(kStreets[rng.bounded(int(std::size(kStreets)))]) +
                  QStringLiteral("%1号").arg(1 + rng.bounded(200));
      r.nativePlace = QStringLiteral("本市");
      // bounded(10000000, 99999999) stays within eight digits, so each phone is 139 and eight
      // more.
      r.phone = QStringLiteral("139%1").arg(rng.bounded(10000000, 99999999));
      children << r;
    }
  }
  QStringList numbers;
  // Every result other than Added is reported as numbers used up.
  if (AddChildren(db, children, &numbers) != AddChildrenResult::Added) throw DbError(1, QStringLiteral("幼儿编号已用完"));
  // numbers[i] is used below as children[i]'s number, so the order of the returned numbers is
  // relied on.
  summary.children = int(numbers.size());
  // The children are added in a transaction of their own; the rest in this one.
  Transaction tx(db);

  // A year of examinations, each rated as the examination window rates it.
  for (int i = 0; i < children.size(); ++i) {
    const ChildRecord& child = children[i];
    // Per-child offsets keep one child on its own track over every examination: height −4 to +4
    // cm, weight −1.2 to +1.8 kg.
    const double heightOffset = rng.bounded(8.0) - 4;
    const double weightOffset = rng.bounded(3.0) - 1.2;
    for (int e = 0; e < size.examinationsEach; ++e) {
      // Three months apart, ending near today: with 4 examinations they fall 12, 9, 6 and 3 months
      // back, each plus 0 to 9 days.
      const QDate exam = today.addMonths(-3 * (size.examinationsEach - e)).addDays(rng.bounded(10));
      const int months = MonthCount(*child.born, exam);
      const QString ageCode = AgeCode(months);
      // An examination at an age AgeCode does not cover is left out and not counted.
      if (ageCode.isEmpty()) continue;
      ExaminationMeasures m;
      m.sex = child.sex;
      m.birth = *child.born;
      m.exam = exam;
      // Up to 1 cm and 0.6 kg more of jitter per examination, rounded to 0.1 cm and 0.01 kg.
      m.height = std::round(DemoHeight(months, heightOffset + rng.bounded(1.0)) * 10) / 10;
      m.weight = std::round(DemoWeight(months, weightOffset + rng.bounded(0.6)) * 100) / 100;
      // Haemoglobin is drawn from 105 to 139.
      m.haemoglobin = 105 + int(rng.bounded(35));
      const ExaminationRating rating = RateExamination(reference, m, ageCode);
      // The rating's own columns come first; the number, date, measures and unit are added to
      // them.
      QHash<QString, QVariant> values = RatingValues(rating);
      values.insert(QStringLiteral("编号"), numbers[i]);
      values.insert(QStringLiteral("TJRQ"), exam.toString(Qt::ISODate));
      values.insert(QStringLiteral("SG"), m.height);
      values.insert(QStringLiteral("TZ"), m.weight);
      values.insert(QStringLiteral("XSS"), m.haemoglobin);
      values.insert(QStringLiteral("tjdw"), QStringLiteral("区妇幼保健院"));
      InsertExamination(db, values);
      ++summary.examinations;
    }
  }

  // Head counts and a week (Monday to Friday) of menus for every age group; the grams
  // are for the whole group.
  const auto counts = HeadCountsByAge(db, today);
  std::pair<qint64, qint64> all{0, 0};
  for (const QString& group : MenuAgeGroups()) {
    // The all-ages group gets no head count here; its persons are the sum built in all.
    if (IsAllAges(group)) continue;
    const auto it = counts.find(group.toInt());
    // A group with no children still gets a zero head count saved.
    const std::pair<qint64, qint64> c = it == counts.end() ? std::pair<qint64, qint64>{0, 0}
                                                            : std::pair<qint64, qint64>(it->second);
    SaveHeadCount(db, group, c.first, c.second);
    all.first += c.first;
    all.second += c.second;
  }
  QHash<QString, QString> names;
  for (const QString& group : MenuAgeGroups()) {
    const qint64 persons = IsAllAges(group) ? all.first + all.second : [&] {
      const auto it = counts.find(group.toInt());
      return it == counts.end() ? qint64(0) : qint64(it->second.first + it->second.second);
    }();
    // No menu is written for a group without children.
    if (persons == 0) continue;
    // Younger children eat less.
    const double portion = IsAllAges(group) ? 1.0 : 0.7 + 0.1 * (group.toInt() - 2);
    for (int day = 0; day < 5; ++day)
      for (int meal = 0; meal < kMealCount; ++meal)
        for (const DemoDish& dish : DishesOf(meal, day))
          for (const DemoIngredient& ing : dish.ingredients) {
            const QString id = QString::fromLatin1(ing.foodid);
            // Empty results are cached too, so a food the seed lacks is queried once and then
            // skipped.
            if (!names.contains(id)) names.insert(id, FoodName(db, id));
            if (names.value(id).isEmpty()) continue;
            MenuLine line;
            line.dish = QString::fromUtf8(dish.name);
            line.ingredient = names.value(id);
            line.id = id;
            // Grams for the whole group: 60 g of rice at portion 0.9 for 20 children gives 1080 g.
            line.grams = std::round(ing.grams * portion * persons);
            SaveMenuLine(db, meal, MenuWeekdays()[day], group, line);
            ++summary.menuLines;
          }
  }
  for (const auto& [foodid, price] : kDemoPrices)
    if (!names.value(QString::fromLatin1(foodid)).isEmpty()) SaveFoodPrice(db, QString::fromLatin1(foodid), price);
  // Runs after the menus and head counts are written, since it reads both back.
  FillDemoDishLibrary(db);
  AddDemoAllergies(db, today);
  // Attendance draws from kDemoSeed + 1, apart from this function's generator.
  summary.attendanceDays = FillDemoAttendance(db, today, size.attendanceMonths, kDemoSeed + 1);
  // Reads back the menus written above.
  const DemoStoreRoom store = FillDemoStoreRoom(db, today);
  summary.storeLines = store.receipts + store.issues + store.counts;
  tx.commit();
  return summary;
}

QStringList WriteDemoAnalyses(Database& db, const QString& folder, const QDate& today) {
  // Creates the folder and any missing parents.
  QDir().mkpath(folder);
  const QDate monday = MondayOfLastWeek(today);
  // The whole kindergarten's menu of the week, each food's grams added up.
  std::vector<GroupFileFoodRow> foods;
  QHash<QString, size_t> rowOf;
  // The all-ages group's lines for Monday to Friday, summed per food. Rows are numbered 1, 2, … in
  // the order foods first appear.
  for (int day = 0; day < 5; ++day)
    for (int meal = 0; meal < kMealCount; ++meal)
      for (const MenuLine& line : LoadMealLines(db, meal, MenuWeekdays()[day], AllAgesGroup())) {
        if (!rowOf.contains(line.id)) {
          rowOf.insert(line.id, foods.size());
          GroupFileFoodRow row;
          row.foodid = line.id;
          row.foodname = line.ingredient;
          row.id = QString::number(foods.size() + 1);
          foods.push_back(row);
        }
        foods[rowOf.value(line.id)].grams += line.grams;
      }
  GroupFileSetup setup;
  setup.startDate = QDateTime(monday, QTime(0, 0));
  const MealShares shares = DefaultGroupMealShares();
  // An unticked meal gets 0 percent.
  for (int m = 0; m < kMealCount; ++m) setup.mealPercent[m] = shares.ticked[m] ? shares.percent[m] : 0;
  setup.remainder = QString::number(MealRemainder(shares));
  // The head counts as the window fills the grid: each day and meal typed, the totals
  // and equivalents worked out by the window's own rule.
  HeadCountCells cells;
  WriteGridLabels(cells, monday);
  // Ages are taken as of last week's Monday, the period the file covers.
  for (const auto& [age, sexes] : HeadCountsByAge(db, monday)) {
    const int persons = sexes.first + sexes.second;
    for (int d = 0; d < kPeriodDays; ++d)
      for (int m = 0; m < kMealCount; ++m)
        if (shares.ticked[m]) cells[6 * age + d][kFirstMealColumn + m] = QString::number(persons);
  }
  // Fills the totals and equivalents from the typed cells.
  RecomputeGrid(cells, shares, true, true);
  for (int r = 0; r < kGridRows; ++r)
    for (int c = kGroupFirstSavedColumn; c < kGridColumns; ++c) setup.grid[c][r] = cells[r][c];
  QStringList written;
  const QString groupPath = QDir(folder).filePath(ProposedGroupFileName(monday));
  WriteFile(groupPath, GroupFileBytes(setup, foods));
  written << groupPath;

  // One child's day: the first child's share of Monday's menu of its age group.
  const Rows present = ListPresentChildren(db);
  // Without present children the list holds the group file alone.
  if (!present.empty()) {
    const Row& first = present.front();
    ChildData child;
    child.number = first.text(QStringLiteral("编号"));
    child.name = first.text(QStringLiteral("幼儿姓名"));
    child.sex = first.text(QStringLiteral("性别"));
    child.age = CalendarYearAge(StoredDate(first.value(QStringLiteral("出生年月"))), today);
    // The child's menu group is its age kept within 2 to 6.
    const QString group = QString::number(std::clamp(child.age, 2, 6));
    const auto persons = ReadHeadCount(db, group);
    // At least 1, so a missing or zero head count leaves the group's grams undivided.
    const qint64 divisor = persons ? std::max<qint64>(1, persons->first + persons->second) : 1;
    std::vector<GroupFileFoodRow> eaten;
    for (int meal = 0; meal < kMealCount; ++meal)
      for (const MenuLine& line : LoadMealLines(db, meal, MenuWeekdays()[0], group)) {
        GroupFileFoodRow row;
        row.foodid = line.id;
        row.foodname = line.ingredient;
        // The group's grams over its head count: 1080 g for 20 children gives 54 g.
        row.grams = std::round(line.grams / double(divisor));
        row.id = QString::number(eaten.size() + 1);
        eaten.push_back(row);
      }
    const QString childPath = QDir(folder).filePath(ProposedSingleFileName(child.name));
    WriteFile(childPath, SingleFileBytes(child, 1, eaten));
    written << childPath;
  }
  return written;
}

// The saved analyses go in the 食谱资料 subfolder.
QString DemoAnalysisFolder(const QString& folder) { return QDir(folder).filePath(QStringLiteral("食谱资料")); }

DemoSummary CreateDemoFolder(const QString& folder, const QString& password, const QString& seedDir,
                             const QDate& today, const DemoSize& size) {
  const QString path = QDir(folder).filePath(QStringLiteral("data1/Nutrition.mdb"));
  // Checked before seeding, so an existing database is left untouched.
  if (QFileInfo::exists(path))
    throw DbError(1, QStringLiteral("文件夹中已有数据库，不会覆盖：%1").arg(QDir::toNativeSeparators(path)));
  // The seeded file is opened only after BuildSeedDatabase has written it.
  BuildSeedDatabase(path, password, seedDir);
  Database db(path, password);
  DemoSummary summary = FillDemoKindergarten(db, today, size);
  summary.savedFiles = WriteDemoAnalyses(db, DemoAnalysisFolder(folder), today);
  // Closed after the analyses, which still read from it.
  db.close();
  return summary;
}
