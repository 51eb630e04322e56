#pragma once
#include <QDate>
#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

#include "data/database.h"
#include "menu/allergy_rules.h"

// The SQL of allergens and diets. Every function throws DbError.

// The food's allergens as the kitchen set them, else the obvious ones of its number and name.
QStringList ReadFoodAllergens(Database& db, const QString& foodid, const QString& foodname);
void SaveFoodAllergens(Database& db, const QString& foodid, const QStringList& allergens);

DietChild ReadChildDiet(Database& db, const QString& number);
void SaveChildDiet(Database& db, const DietChild& child);

// Children present in the kindergarten (状态 1) of an age group at the day, with their diets;
// "全部": every present child.
std::vector<DietChild> LoadGroupDietChildren(Database& db, const QString& ageGroup, const QDate& day);
// Children present, as "编号 姓名" for a drop-down, by number.
QStringList PresentChildChoices(Database& db);

// The warnings of a weekday's menu of an age group.
std::vector<AllergenWarning> ReadMenuAllergenWarnings(Database& db, const QString& weekday, const QString& ageGroup,
                                                      const QDate& day);
