#pragma once
#include <QString>
#include <functional>

class QWidget;

// Result of the food picker: both empty after "取消" or closing the window.
struct PickedFood {
  QString id;
  QString name;
  bool chosen() const { return !id.isEmpty(); }
};

// The last result of the picker, as the windows that open it read it.
extern QString PickedFoodId;
extern QString PickedFoodName;

using FoodPickerFn = std::function<PickedFood(QWidget* parent)>;
// The picker window installs itself here at start; tests install a stand-in.
void SetFoodPicker(FoodPickerFn picker);
// Shows the picker modally and returns its result (also left in PickedFoodId/Name).
PickedFood PickFood(QWidget* parent);
