/*
 * Holds one replaceable picker function. PickFood calls it when one is set and otherwise yields an
 * empty result; either way it copies the result into the two globals.
 */
#include "food/food_picker.h"

QString PickedFoodId;
QString PickedFoodName;

namespace {
FoodPickerFn& picker() {
  static FoodPickerFn fn;
  return fn;
}
}  // namespace

void SetFoodPicker(FoodPickerFn fn) { picker() = std::move(fn); }

PickedFood PickFood(QWidget* parent) {
  PickedFood result;
  if (picker()) result = picker()(parent);
  PickedFoodId = result.id;
  PickedFoodName = result.name;
  return result;
}
