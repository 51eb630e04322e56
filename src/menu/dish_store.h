#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "data/database.h"
#include "menu/dish_rules.h"

// The SQL of the dish library (tables Dish, DishIngredient, DishSubstitute). Every
// function throws DbError.

// Every dish with its ingredients and substitutes, by name. A food no longer in the
// composition table keeps its stored name and is marked foodDeleted.
std::vector<Dish> LoadDishLibrary(Database& db);
std::optional<Dish> LoadDish(Database& db, qint64 id);
// Every dish's name, kind, spell code and notes, without foods (what a search needs).
std::vector<Dish> LoadDishList(Database& db);
// The dishes of these names, whole, and the dishes they name as substitutes.
std::vector<Dish> LoadDishesNamed(Database& db, const QStringList& names);
// Writes a new dish (returns its id) or replaces a saved one's fields, ingredients and
// substitutes; one transaction with its log line.
qint64 SaveDish(Database& db, const Dish& dish);
// The same without the log line (the demo kindergarten's library).
qint64 WriteDish(Database& db, const Dish& dish);
// Removes the dish and every substitute naming it; menu lines stay.
void DeleteDish(Database& db, qint64 id);
// Menu lines (all meals, days and groups) whose caiming is the name.
int MenuLinesNamed(Database& db, const QString& name);

// Energy standard of each age 2 … 6 (AgeEnergyOf of its YYbz row).
std::array<long double, kDishAgeCount> ReadAgeEnergies(Database& db);
// Children registered in renshu per age 2 … 6 (boys + girls).
std::array<long double, kDishAgeCount> ReadRegisteredByAge(Database& db);
// Composition and price (yuan per 公斤) of each ingredient.
DishFigures ReadDishFigures(Database& db, const Dish& dish, int ageIndex);
// The allergens of the dish's foods, each once, in the fixed list's order.
QStringList ReadDishAllergens(Database& db, const Dish& dish);

// Writes a dish's lines into a meal of a day; returns the lines written.
int AddDishToMeal(Database& db, int meal, const QString& weekday, const QString& ageGroup, const Dish& dish,
                  const DishPersons& weights);
// Recomputes the grams of the day's lines made from library dishes; returns the lines changed.
int RecountDishLinesOfDay(Database& db, const QString& weekday, const QString& ageGroup, const DishPersons& weights);

// The substitutes of a day's allergy warnings whose dish is in the library (or "无替代"),
// one sentence per child, allergen and dish; empty without such a meeting.
QStringList ReadSubstituteLines(Database& db, const QString& weekday, const QString& ageGroup, const QDate& day);
