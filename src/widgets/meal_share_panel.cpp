/*
 * A group box holding a tick box and a 0-100 percentage spin box for each meal, plus a read-only
 * box that shows what MealRemainder computes from the current shares. Ticking enables a meal's
 * spin box, and unticking disables it and sets it to zero. Each value change runs
 * ApplyRemainderRule, which may push the value back, before the remainder is refreshed and
 * shareChanged is emitted. setSharesSilently loads a whole set with signals blocked, so no handler
 * or signal runs during the load.
 */
#include "widgets/meal_share_panel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

MealSharePanel::MealSharePanel(QWidget* parent) : QGroupBox(QStringLiteral("配餐系数(%) (任意选择几餐几点)"), parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(6, 2, 6, 2);
  row->setSpacing(3);
  for (int m = 0; m < kMealCount; ++m) {
    CheckBox[m] = new QCheckBox(MealName(m), this);
    CheckBox[m]->setObjectName(QStringLiteral("CheckBox%1").arg(m + 1));
    SpinEdit[m] = new QSpinBox(this);
    SpinEdit[m]->setObjectName(QStringLiteral("SpinEdit%1").arg(m + 1));
    SpinEdit[m]->setRange(0, 100);
    SpinEdit[m]->setSingleStep(1);
    SpinEdit[m]->setFixedWidth(52);
    // Arrows only: the text cannot be typed.
    if (auto* text = SpinEdit[m]->findChild<QLineEdit*>()) text->setReadOnly(true);
    row->addWidget(CheckBox[m]);
    row->addWidget(SpinEdit[m]);
    row->addSpacing(6);
    // clicked fires on user clicks but not on setChecked, which is why setTicked calls
    // onTickClicked itself.
    connect(CheckBox[m], &QCheckBox::clicked, this, [this] { onTickClicked(); });
    connect(SpinEdit[m], &QSpinBox::valueChanged, this, [this, m] { onSpinChanged(m); });
  }
  auto* label = new QLabel(QStringLiteral("剩余"), this);
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->setReadOnly(true);
  Edit1->setFixedWidth(44);
  row->addWidget(label);
  row->addWidget(Edit1);
  row->addStretch();
  setSharesSilently(DefaultGroupMealShares());
}

MealShares MealSharePanel::shares() const {
  MealShares s;
  for (int m = 0; m < kMealCount; ++m) {
    s.ticked[m] = CheckBox[m]->isChecked();
    s.percent[m] = SpinEdit[m]->value();
  }
  return s;
}

void MealSharePanel::setSharesSilently(const MealShares& s) {
  for (int m = 0; m < kMealCount; ++m) {
    // Blocking both widgets stops onSpinChanged from running the remainder rule on a half-loaded
    // set; the remainder is computed once, after the loop.
    const QSignalBlocker b1(CheckBox[m]), b2(SpinEdit[m]);
    CheckBox[m]->setChecked(s.ticked[m]);
    SpinEdit[m]->setValue(s.percent[m]);
    SpinEdit[m]->setEnabled(s.ticked[m]);
  }
  updateRemainder();
}

int MealSharePanel::remainder() const { return MealRemainder(shares()); }
// This is whatever the box shows, which setRemainderText may have overwritten until the next
// updateRemainder; remainder() always recomputes from the widgets.
QString MealSharePanel::remainderText() const { return Edit1->text(); }
void MealSharePanel::setRemainderText(const QString& text) { Edit1->setText(text); }
void MealSharePanel::updateRemainder() { Edit1->setText(QString::number(remainder())); }

void MealSharePanel::setTicked(int meal, bool ticked) {
  if (meal < 0 || meal >= kMealCount) return;
  CheckBox[meal]->setChecked(ticked);
  onTickClicked();
}

void MealSharePanel::setPercent(int meal, int percent) {
  if (meal < 0 || meal >= kMealCount) return;
  // setValue emits valueChanged only when the value differs, and that emission runs onSpinChanged
  // and the remainder rule.
  SpinEdit[meal]->setValue(percent);
}

void MealSharePanel::setMeal(int meal, int percent) {
  if (meal < 0 || meal >= kMealCount) return;
  // Zero or less unticks the meal, which zeroes it. A positive value ticks the meal first, so its
  // spin box is enabled before the value is set.
  if (percent <= 0) {
    setTicked(meal, false);
  } else {
    if (!CheckBox[meal]->isChecked()) setTicked(meal, true);
    setPercent(meal, percent);
  }
}

void MealSharePanel::onTickClicked() {
  applyTicks();
  Q_EMIT ticksChanged();
}

void MealSharePanel::applyTicks() {
  for (int m = 0; m < kMealCount; ++m) {
    const bool ticked = CheckBox[m]->isChecked();
    SpinEdit[m]->setEnabled(ticked);
    if (!ticked) SpinEdit[m]->setValue(0);  // runs the remainder rule through its change
  }
  updateRemainder();
}

void MealSharePanel::onSpinChanged(int meal) {
  MealShares s = shares();
  const int before = s.percent[meal];
  ApplyRemainderRule(s, meal);
  if (s.percent[meal] != before) {
    // The step back changes the box again, which runs this rule once more.
    SpinEdit[meal]->setValue(s.percent[meal]);
    return;
  }
  // Reached only once the value passes the rule, so each settled change refreshes the remainder
  // and emits shareChanged once.
  updateRemainder();
  Q_EMIT shareChanged(meal);
}
