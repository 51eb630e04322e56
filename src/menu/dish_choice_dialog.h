#pragma once
#include <QDialog>
#include <optional>
#include <vector>

#include "menu/dish_rules.h"

class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QListWidget;
class WeeklyMenuForm;

// "添加菜品": a dish of the library (searched by name, spell code and kind) and the meal
// it goes into.
class DishChoiceDialog : public QDialog {
  Q_OBJECT
 public:
  DishChoiceDialog(const std::vector<Dish>& library, const std::vector<int>& meals, QWidget* parent = nullptr);
  QLineEdit* searchEdit() const { return searchEdit_; }
  QComboBox* kindBox() const { return kindBox_; }
  QComboBox* mealBox() const { return mealBox_; }
  QListWidget* dishList() const { return list_; }
  std::optional<qint64> chosenDish() const;
  int chosenMeal() const;
  void filter();

 private:
  const std::vector<Dish>& library_;
  QLineEdit* searchEdit_ = nullptr;
  QComboBox* kindBox_ = nullptr;
  QComboBox* mealBox_ = nullptr;
  QListWidget* list_ = nullptr;
};

// The menu window's dish buttons "添加菜品", "按人数重算", "存为菜品", "菜品库", "厨房备餐单",
// connected to the functions below.
QHBoxLayout* MakeMenuDishButtons(WeeklyMenuForm* form);

// The persons per age the menu window's grams are for; "没有加入人数…" (FailWith) when none.
DishPersons MenuWeightsOf(WeeklyMenuForm* form);
// Puts a dish of the library into a meal of the window's day and age group and shows
// it (re-analysed when the analysis is open). Refuses a dish without ingredients
// ("菜品没有配料") or with a deleted food. Returns the lines written.
int AddDishToMenu(WeeklyMenuForm* form, int meal, qint64 dishId);
// "按人数重算": the day's dish-made lines for the present head counts; returns the lines changed.
int RecountMenuDishes(WeeklyMenuForm* form);
// "存为菜品": the lines of one dish name of a meal ÷ persons become the amounts of the
// window's age group; a dish of that name already in the library is asked about and
// gets those amounts. Returns the dish's id, nullopt when declined.
std::optional<qint64> SaveMenuDish(WeeklyMenuForm* form, int meal, const QString& caiming);

// The allergy line of the menu window: the warnings, then for the library's dishes their
// substitutes ("替代：王小明（鸡蛋）— 番茄炒蛋 → 番茄炒西葫芦").
QString MenuAllergyText(WeeklyMenuForm* form);
