#pragma once
#include <QDateTime>
#include <QVariant>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One column of FoodNutrition with its list caption and edit-page label.
struct FoodColumnInfo {
  QString column;
  QString caption;    // grid title
  QString label;      // edit-page label; empty for Remark (not edited here)
  bool isText = false;
  int maxLength = 0;  // text columns only
};

// Every column of FoodNutrition in table order (Remark included).
const QList<FoodColumnInfo>& FoodColumns();
// The column of that name, letter case ignored; nullptr when there is none.
const FoodColumnInfo* FindFoodColumn(const QString& name);
// Grid title of a column ("食物编号"); the name itself when unknown.
QString FoodColumnCaption(const QString& name);
// Columns on the edit page: all but Remark, in table order.
QStringList FoodEditColumns();

// Columns each food grid shows, in its order.
QStringList MaintenanceGridColumns();
QStringList PickerGridColumns();
QStringList NutrientQueryGridColumns();

// The 21 categories in list order, followed by "全部".
QStringList FoodCategoryList();
inline constexpr int kFoodCategoryCount = 21;
// LIKE pattern of list position i: "01%" for position 0 ... "21%" for 20; "%" for
// "全部" and any position outside the list.
QString CategoryPattern(int index);

// Food number pattern: the trimmed text, "%" when empty. A typed "%" stays a
// wildcard ("01%" is a whole category); everything else matches literally.
QString FoodNumberPattern(const QString& text);
// Name/spell pattern: "%" when empty; the trimmed text (exact, case ignored) or,
// when fuzzy, "%" + text + "%" (which is "%%" for an empty edit).
QString NamePattern(const QString& text, bool fuzzy);

// Nutrient list of the nutrient query.
struct QueryNutrient {
  QString name;
  QString column;
  QString unit;
};
const QList<QueryNutrient>& QueryNutrients();
// Column and unit of a list entry; nullopt for anything not in the list.
std::optional<QueryNutrient> FindQueryNutrient(const QString& name);

struct QueryCondition {
  QString name;
  QString op;
};
const QList<QueryCondition>& QueryConditions();
// Operator of a list entry; empty for anything not in the list.
QString ConditionOperator(const QString& name);
// True for an operator of the condition list (">", "<", "=", ">=", "<=", "<>").
bool IsQueryOperator(const QString& op);

// The value of the nutrient query: a plain decimal number, or nullopt.
std::optional<double> ParseNutrientValue(const QString& text);
// Characters that can be typed into the value box.
bool IsNutrientValueChar(QChar c);

// Centre page header of printed food lists (the grid printer adds the print date).
inline const char* const kFoodPrintTitle = "食物信息";

// A number typed on the edit page. False when the text is not a number; otherwise
// value is null for an empty box (stored as no value) or the number.
bool ParseFoodNumber(const QString& text, QVariant* value);
// Text shown for a stored number: as stored, without trailing zeros ("0.5", "18").
QString FoodNumberText(const QVariant& value);
