#pragma once
#include <QGroupBox>
#include <array>

#include "analysis/meal_rules.h"

class QCheckBox;
class QLineEdit;
class QSpinBox;

// The six meals with a tick and a share in percent each, and the remainder
// "剩余" (100 minus the ticked shares). The shares change only through the arrows,
// in steps of 1; a step past 100 is taken back. Used by the group analysis set-up
// and the weekly menu.
class MealSharePanel : public QGroupBox {
  Q_OBJECT
 public:
  explicit MealSharePanel(QWidget* parent = nullptr);

  MealShares shares() const;
  // Sets ticks and shares without running the rules (the caller recomputes).
  void setSharesSilently(const MealShares& shares);
  // A share of 0 or less unticks the meal; a greater one ticks it and sets the share.
  // Runs the meal update and the remainder rule as a click and arrow steps would.
  void setMeal(int meal, int percent);
  void setTicked(int meal, bool ticked);  // as a click on the meal's box
  void setPercent(int meal, int percent); // as arrow steps (runs the remainder rule)

  int remainder() const;
  QString remainderText() const;
  void setRemainderText(const QString& text);  // shown as read from a file
  void updateRemainder();

  // A meal's tick and share box, for tests.
  QCheckBox* mealTick(int meal) const { return ticks_[meal]; }
  QSpinBox* shareSpin(int meal) const { return shareSpins_[meal]; }

 Q_SIGNALS:
  // A meal's share changed and the remainder rule ran.
  void shareChanged(int meal);
  // The ticks changed and the meal update ran (unticked shares are 0, their boxes disabled).
  void ticksChanged();

 private:
  void onTickClicked();
  void onSpinChanged(int meal);
  void applyTicks();
  std::array<QCheckBox*, kMealCount> ticks_{};
  std::array<QSpinBox*, kMealCount> shareSpins_{};
  QLineEdit* remainderEdit_ = nullptr;  // "剩余"
};
