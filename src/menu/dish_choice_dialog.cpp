/*
 * Dish actions of the weekly menu form. A chooser dialog lists the dish library filtered by search
 * text and kind. The form's button row starts the operations: adding a dish to a meal, recounting
 * dish grams by persons, saving a meal's lines as a dish, plus the allergy text. Each operation
 * first refuses to run while a menu line is being typed. Where grams depend on persons it computes
 * the weights, then writes through the stores and reloads the day's view, redoing the analysis if
 * it was open.
 */
#include "menu/dish_choice_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "analysis/meal_rules.h"
#include "data/clock.h"
#include "data/data_module.h"
#include "data/messages.h"
#include "data/user_action.h"
#include "menu/allergy_store.h"
#include "menu/dish_library_form.h"
#include "menu/dish_store.h"
#include "menu/kitchen_sheet_form.h"
#include "menu/meal_list_widget.h"
#include "menu/menu_store.h"
#include "menu/weekly_menu_form.h"
#include "analysis/meal_share_panel.h"

// The library is copied into library_, and meals gives the meal numbers offered in the meal box.
// The closing filter() fills the list before the dialog is shown.
DishChoiceDialog::DishChoiceDialog(const std::vector<Dish>& library, const std::vector<int>& meals, QWidget* parent)
    : QDialog(parent), library_(library) {
  setWindowTitle(QStringLiteral("添加菜品"));
  auto* layout = new QGridLayout(this);
  searchEdit_ = new QLineEdit(this);
  searchEdit_->setPlaceholderText(QStringLiteral("名称或拼音码"));
  searchEdit_->setMaxLength(kDishNameLength);
  kindBox_ = new QComboBox(this);
  // The "全部类别" item carries an empty kind as its data, and filter passes that on to DishMatches.
  kindBox_->addItem(QStringLiteral("全部类别"), QString());
  for (const QString& k : DishKinds()) kindBox_->addItem(k, k);
  mealBox_ = new QComboBox(this);
  for (int m : meals) mealBox_->addItem(MealName(m), m);
  list_ = new QListWidget(this);
  layout->addWidget(new QLabel(QStringLiteral("查找"), this), 0, 0);
  layout->addWidget(searchEdit_, 0, 1);
  layout->addWidget(kindBox_, 0, 2);
  layout->addWidget(list_, 1, 0, 1, 3);
  layout->addWidget(new QLabel(QStringLiteral("加入"), this), 2, 0);
  layout->addWidget(mealBox_, 2, 1, 1, 2);
  auto* buttons = new QDialogButtonBox(this);
  auto* ok = buttons->addButton(QStringLiteral("添加"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
  layout->addWidget(buttons, 3, 0, 1, 3);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // A double-click accepts the dialog, like the 添加 button.
  connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
  connectAction(searchEdit_, &QLineEdit::textChanged, this, &DishChoiceDialog::filter);
  connectAction(kindBox_, &QComboBox::currentIndexChanged, this, &DishChoiceDialog::filter);
  ok->setDefault(true);
  resize(420, 480);
  filter();
}

// Rebuilds the whole list on each search or kind change. Each item keeps the dish id under
// Qt::UserRole, and the first match is preselected so 添加 works without a click.
void DishChoiceDialog::filter() {
  list_->clear();
  const QString kind = kindBox_->currentData().toString();
  for (const Dish& d : library_) {
    if (!DishMatches(d, searchEdit_->text(), kind)) continue;
    auto* item = new QListWidgetItem(QStringLiteral("%1　（%2）").arg(d.name, d.kind), list_);
    item->setData(Qt::UserRole, d.id);
  }
  if (list_->count() > 0) list_->setCurrentRow(0);
}

// Empty when the filter left no item.
std::optional<qint64> DishChoiceDialog::chosenDish() const {
  if (!list_->currentItem()) return std::nullopt;
  return list_->currentItem()->data(Qt::UserRole).toLongLong();
}

int DishChoiceDialog::chosenMeal() const { return mealBox_->currentData().toInt(); }

namespace {

// Operations that rewrite the day's lines run only when no meal list holds an unsaved line.
void RequireNoLineBeingTyped(WeeklyMenuForm* form) {
  for (int m = 0; m < kMealCount; ++m)
    if (form->mealList(m)->hasUnsavedLine()) FailWith(QStringLiteral("请先保存或取消正在编辑的食谱行"));
}

// Shows the stored lines again, and the analysis anew when it is open.
void ShowDayAgain(WeeklyMenuForm* form) {
  // The flag is read before reloading, so the analysis is redone only if it was showing.
  const bool analysed = form->analysisShown();
  form->onWeekdayChanged();
  if (analysed) form->onAnalyseClicked();
}

// The dialog offers the meals ticked in the share panel; when none is ticked, every meal is
// offered.
std::vector<int> TickedMeals(WeeklyMenuForm* form) {
  std::vector<int> meals;
  const MealShares shares = form->sharePanel()->shares();
  for (int m = 0; m < kMealCount; ++m)
    if (shares.ticked[m]) meals.push_back(m);
  if (meals.empty())
    for (int m = 0; m < kMealCount; ++m) meals.push_back(m);
  return meals;
}

void OnAddDish(WeeklyMenuForm* form) {
  RequireNoLineBeingTyped(form);
  // The library is loaded fresh each time, and an empty one fails before the dialog opens.
  const std::vector<Dish> library =
      FailOnDbError(QStringLiteral("打开菜品库出错"), [] { return LoadDishList(Db()); });
  if (library.empty()) FailWith(QStringLiteral("菜品库中还没有菜品，请先在“食物信息 → 菜品库”中录入"));
  DishChoiceDialog dialog(library, TickedMeals(form), form);
  if (dialog.exec() != QDialog::Accepted) return;
  const std::optional<qint64> dish = dialog.chosenDish();
  if (!dish) FailWith(QStringLiteral("请选择菜品"));
  AddDishToMenu(form, dialog.chosenMeal(), *dish);
}

void OnRecount(WeeklyMenuForm* form) {
  // Zero changed lines means the grams already match the persons.
  const int changed = RecountMenuDishes(form);
  ShowInfo(changed == 0 ? QStringLiteral("菜品克数已与人数一致，没有需要重算的配料")
                        : QStringLiteral("已按人数重算 %1 行配料").arg(changed));
}

void OnSaveDish(WeeklyMenuForm* form) {
  // The dialog lists only meals that have lines. For the chosen meal it lists the distinct trimmed
  // dish names, refreshed whenever the meal changes.
  QDialog ask(form);
  ask.setWindowTitle(QStringLiteral("存为菜品"));
  auto* layout = new QGridLayout(&ask);
  auto* mealBox = new QComboBox(&ask);
  auto* dishBox = new QComboBox(&ask);
  for (int m = 0; m < kMealCount; ++m)
    if (!form->mealList(m)->lines().empty()) mealBox->addItem(MealName(m), m);
  if (mealBox->count() == 0) FailWith(QStringLiteral("本日食谱没有配料，不能存为菜品"));
  auto fillDishes = [&] {
    dishBox->clear();
    QStringList names;
    for (const MenuLine& l : form->mealList(mealBox->currentData().toInt())->lines())
      if (!l.dish.trimmed().isEmpty() && !names.contains(l.dish.trimmed())) names << l.dish.trimmed();
    dishBox->addItems(names);
  };
  fillDishes();
  QObject::connect(mealBox, &QComboBox::currentIndexChanged, &ask, fillDishes);
  layout->addWidget(new QLabel(QStringLiteral("餐次"), &ask), 0, 0);
  layout->addWidget(mealBox, 0, 1);
  layout->addWidget(new QLabel(QStringLiteral("食谱名"), &ask), 1, 0);
  layout->addWidget(dishBox, 1, 1);
  auto* buttons = new QDialogButtonBox(&ask);
  buttons->addButton(QStringLiteral("存为菜品"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
  layout->addWidget(buttons, 2, 0, 1, 2);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &ask, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &ask, &QDialog::reject);
  // Cancelling or an empty dish name ends quietly. SaveMenuDish returns empty when replacing is
  // declined, and then no message is shown.
  if (ask.exec() != QDialog::Accepted || dishBox->currentText().isEmpty()) return;
  if (SaveMenuDish(form, mealBox->currentData().toInt(), dishBox->currentText()))
    ShowInfo(QStringLiteral("已存入菜品库：%1").arg(dishBox->currentText()));
}

}  // namespace

QHBoxLayout* MakeMenuDishButtons(WeeklyMenuForm* form) {
  // The buttons are parented to the form and returned in a stretch-ended row for the caller to
  // place. The dish library and the kitchen sheet open as modal dialogs.
  auto* row = new QHBoxLayout;
  row->setSpacing(4);
  auto button = [&](const QString& caption, const QString& name) {
    auto* b = new QPushButton(caption, form);
    b->setObjectName(name);
    row->addWidget(b);
    return b;
  };
  connectAction(button(QStringLiteral("添加菜品"), QStringLiteral("addDishButton")), &QPushButton::clicked, form,
                [form] { OnAddDish(form); });
  connectAction(button(QStringLiteral("按人数重算"), QStringLiteral("recountButton")), &QPushButton::clicked, form,
                [form] { OnRecount(form); });
  connectAction(button(QStringLiteral("存为菜品"), QStringLiteral("saveDishButton")), &QPushButton::clicked, form,
                [form] { OnSaveDish(form); });
  connectAction(button(QStringLiteral("菜品库"), QStringLiteral("dishLibraryButton")), &QPushButton::clicked, form,
                [form] {
                  DishLibraryForm library(form);
                  library.exec();
                });
  connectAction(button(QStringLiteral("厨房备餐单"), QStringLiteral("kitchenSheetButton")), &QPushButton::clicked, form,
                [form] {
                  KitchenSheetForm sheet(form);
                  sheet.exec();
                });
  row->addStretch(1);
  return row;
}

// Per-age person weights come from the form's age group, its boy and girl equivalents and the
// registered counts. When they sum to zero or less there is no one to scale grams by, so the
// action fails.
DishPersons MenuWeightsOf(WeeklyMenuForm* form) {
  const auto registered =
      FailOnDbError(QStringLiteral("打开人数库出错"), [] { return ReadRegisteredByAge(Db()); });
  const DishPersons w = MenuDishWeights(form->ageGroup(), form->boyEquivalent(), form->girlEquivalent(), registered);
  long double sum = 0;
  for (long double v : w) sum += v;
  if (sum <= 0) FailWith(QStringLiteral("没有加入人数，不能按人数计算菜品克数"));
  return w;
}

// The checks run in order: no line being typed, the dish still exists, it has ingredients, none of
// its foods was deleted, and then the weights. Only after all of them is anything written. Returns
// the number of lines AddDishToMeal wrote.
int AddDishToMenu(WeeklyMenuForm* form, int meal, qint64 dishId) {
  RequireNoLineBeingTyped(form);
  const std::optional<Dish> dish =
      FailOnDbError(QStringLiteral("打开菜品库出错"), [&] { return LoadDish(Db(), dishId); });
  if (!dish) FailWith(QStringLiteral("菜品已被删除"));
  if (dish->ingredients.empty()) FailWith(QStringLiteral("菜品没有配料"));
  for (const DishIngredient& i : dish->ingredients)
    if (i.foodDeleted)
      FailWith(QStringLiteral("菜品“%1”的配料“%2”已从食物库删除（食物已删除），请先在菜品库中修改")
                   .arg(dish->name, i.foodname));
  const DishPersons weights = MenuWeightsOf(form);
  const int written = FailOnDbError(QStringLiteral("保存食谱时数据库出错"), [&] {
    return AddDishToMeal(Db(), meal, form->weekday(), form->ageGroup(), *dish, weights);
  });
  ShowDayAgain(form);
  return written;
}

// The day is reloaded only when some line changed, and the count is returned for the caller's
// message.
int RecountMenuDishes(WeeklyMenuForm* form) {
  RequireNoLineBeingTyped(form);
  const DishPersons weights = MenuWeightsOf(form);
  const int changed = FailOnDbError(QStringLiteral("保存食谱时数据库出错"), [&] {
    return RecountDishLinesOfDay(Db(), form->weekday(), form->ageGroup(), weights);
  });
  if (changed > 0) ShowDayAgain(form);
  return changed;
}

std::optional<qint64> SaveMenuDish(WeeklyMenuForm* form, int meal, const QString& caiming) {
  RequireNoLineBeingTyped(form);
  // A dish stores grams per person for each age, so one age from 2 to 6 is required. The meal's
  // lines are turned into those grams using the boy plus girl equivalents.
  const std::optional<int> age = DishAgeIndexOf(form->ageGroup());
  if (!age) FailWith(QStringLiteral("请先选择年龄段（2～6岁），菜品按每个年龄的每人克数保存"));
  const long double persons = form->boyEquivalent() + form->girlEquivalent();
  if (persons <= 0) FailWith(QStringLiteral("没有加入人数，不能按人数计算菜品克数"));
  const Dish fromMenu = DishFromMenuLines(form->mealList(meal)->lines(), caiming, *age, persons);
  if (fromMenu.ingredients.empty()) FailWith(QStringLiteral("菜品没有配料"));
  // The dish of that name whole: the other ages' grams stay.
  const std::vector<Dish> library =
      FailOnDbError(QStringLiteral("打开菜品库出错"), [&] { return LoadDishesNamed(Db(), {fromMenu.name}); });
  Dish dish = fromMenu;
  // A new dish gets the last kind of DishKinds. For a library dish of the same trimmed name, the
  // user is asked first: declining saves nothing and returns empty. Accepting merges, replacing
  // only this age's amounts.
  dish.kind = DishKinds().back();
  for (const Dish& d : library) {
    if (d.name.trimmed() != fromMenu.name) continue;
    if (!AskYesNoDefaultNo(QStringLiteral("菜品库中已有“%1”，是否用本食谱的克数替换它%2的每人克数？")
                               .arg(d.name, DishAgeName(*age))))
      return std::nullopt;
    dish = MergeAgeAmounts(d, fromMenu, *age);
  }
  return FailOnDbError(QStringLiteral("保存菜品时数据库出错"), [&] { return SaveDish(Db(), dish); });
}

// Children's age groups are computed at Today(), whatever weekday the form shows.
QString MenuAllergyText(WeeklyMenuForm* form) {
  const auto warnings = FailOnDbError(QStringLiteral("打开幼儿库出错"), [&] {
    return ReadMenuAllergenWarnings(Db(), form->weekday(), form->ageGroup(), Today());
  });
  const QStringList substitutes = FailOnDbError(QStringLiteral("打开菜品库出错"), [&] {
    return ReadSubstituteLines(Db(), form->weekday(), form->ageGroup(), Today());
  });
  QString text = AllergenWarningText(warnings);
  // Substitutes go on their own line after "替代：". With no warnings the text starts with that line
  // break, and with neither part it is empty.
  if (!substitutes.isEmpty()) text += QStringLiteral("\n替代：") + substitutes.join(QStringLiteral("；"));
  return text;
}
