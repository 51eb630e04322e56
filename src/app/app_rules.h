#pragma once
#include <QDateTime>
#include <QString>

// Status-bar clock text: 2024年03月05日 9:07:03 (hour without a leading zero).
QString ClockText(const QDateTime& t);

// Navigation tree codes. Folder nodes carry 0; a code that is a multiple of 10 never acts.
namespace TreeCode {
enum : int {
  ChildRegister = 11,
  Promotion = 12,
  Examination = 13,
  ExaminationStatistics = 14,
  ChildrenAtRisk = 15,
  AttendanceRegister = 16,
  AttendanceSheet = 17,
  SickLeaveFollowUp = 18,
  FoodMaintenance = 21,
  RecipeTemplates = 22,
  RecommendedRecipes = 23,
  NutrientQuery = 24,
  MenuDesign = 25,
  DishLibrary = 26,
  KitchenSheet = 27,
  StoreRoom = 28,
  RestoreBackup = 29,
  GroupAnalysis = 31,
  IndividualAnalysis = 32,
  DietNormSettings = 33,
  DietSurvey = 34,
  Backup = 41,
  RestoreFolder = 42,
  OperatorMaintenance = 43,
  ChangePassword = 44,
  DatabaseKey = 45,
  OperationLog = 46,
  Help = 51,
  About = 52,
  WebSite = 53,
};
}

// The tree click rule: the left button, on a node's icon or label, and a code that
// is not a multiple of 10.
bool TreeClickActs(bool leftButton, bool onIconOrLabel, int code);
