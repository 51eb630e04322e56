/*
 * Gives the age steps of the recipe windows, in a fixed order, and turns a step index into its
 * menu picture file, its report picture object or a status line for the template list.
 */
#include "food/recipe_template_rules.h"

namespace {
struct Step {
  const char* name;
  const char* picture;
};
// One entry per radio button, in button order, so an index from the age-step widget picks both the
// name and the picture.
const Step kSteps[] = {
    {"1-2岁", "age1-2_menu.jpg"},  {"2岁", "age2_menu.jpg"},       {"2岁半", "age2half_menu.jpg"},
    {"3岁", "age3_menu.jpg"},      {"3岁半", "age3half_menu.jpg"}, {"4岁", "age4_menu.jpg"},
    {"4岁半", "age4half_menu.jpg"}, {"5岁", "age5_menu.jpg"},       {"5岁半", "age5half_menu.jpg"},
    {"6岁", "age6_menu.jpg"},
};
// Every range check on a step index uses this count, so a new entry in kSteps is picked up without
// further changes.
constexpr int kStepCount = sizeof(kSteps) / sizeof(kSteps[0]);
}  // namespace

QStringList RecipeAgeSteps() {
  QStringList steps;
  for (const Step& s : kSteps) steps << QString::fromUtf8(s.name);
  return steps;
}

QString RecipePictureFile(int step) {
  if (step < 0 || step >= kStepCount) return {};
  return QString::fromUtf8(kSteps[step].picture);
}

// Has no range check and counts from 1: step 0 gives "Picture1" and step 9 gives "Picture10".
QString RecipePictureObject(int step) { return QStringLiteral("Picture%1").arg(step + 1); }

QString TemplateStatusText(int rowCount) {
  // A count of zero, or a negative one, gives the no-record text; 3 gives "当前查询共有3条纪录".
  if (rowCount <= 0) return QStringLiteral("无此条件纪录");
  return QStringLiteral("当前查询共有%1条纪录").arg(rowCount);
}
