/*
 * A Qt group box with one checkbox and one spin box per meal, plus a read-only remainder field. It
 * applies the rules of meal_rules to the widgets' current values. Clicks run applyTicks, which
 * zeros unticked spins. Each spin change runs onSpinChanged, which applies the remainder rule and
 * may set the spin again. setSharesSilently blocks these signals, so no rule runs and nothing is
 * emitted.
 */
#include "analysis/meal_share_panel.h"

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
    ticks_[m] = new QCheckBox(MealName(m), this);
    // Object names count from 1: ticks_1 … ticks_6, shareSpins_1 ….
    ticks_[m]->setObjectName(QStringLiteral("ticks_%1").arg(m + 1));
    shareSpins_[m] = new QSpinBox(this);
    shareSpins_[m]->setObjectName(QStringLiteral("shareSpins_%1").arg(m + 1));
    // Values outside 0 … 100 that are passed to setValue are clamped by the spin box.
    shareSpins_[m]->setRange(0, 100);
    shareSpins_[m]->setSingleStep(1);
    shareSpins_[m]->setFixedWidth(52);
    // Arrows only: the text cannot be typed.
    if (auto* text = shareSpins_[m]->findChild<QLineEdit*>()) text->setReadOnly(true);
    row->addWidget(ticks_[m]);
    row->addWidget(shareSpins_[m]);
    row->addSpacing(6);
    connect(ticks_[m], &QCheckBox::clicked, this, [this] { onTickClicked(); });
    connect(shareSpins_[m], &QSpinBox::valueChanged, this, [this, m] { onSpinChanged(m); });
  }
  auto* label = new QLabel(QStringLiteral("剩余"), this);
  remainderEdit_ = new QLineEdit(this);
  remainderEdit_->setObjectName(QStringLiteral("remainder"));
  remainderEdit_->setReadOnly(true);
  remainderEdit_->setFixedWidth(44);
  row->addWidget(label);
  row->addWidget(remainderEdit_);
  row->addStretch();
  // Loads the defaults without emitting, so a new panel shows remainder 10.
  setSharesSilently(DefaultGroupMealShares());
}

MealShares MealSharePanel::shares() const {
  MealShares s;
  for (int m = 0; m < kMealCount; ++m) {
    s.ticked[m] = ticks_[m]->isChecked();
    s.percent[m] = shareSpins_[m]->value();
  }
  return s;
}

void MealSharePanel::setSharesSilently(const MealShares& s) {
  for (int m = 0; m < kMealCount; ++m) {
    // The blockers keep setValue and setChecked from reaching onSpinChanged and onTickClicked
    // while the whole set is loaded.
    const QSignalBlocker b1(ticks_[m]), b2(shareSpins_[m]);
    ticks_[m]->setChecked(s.ticked[m]);
    shareSpins_[m]->setValue(s.percent[m]);
    shareSpins_[m]->setEnabled(s.ticked[m]);
  }
  updateRemainder();
}

int MealSharePanel::remainder() const { return MealRemainder(shares()); }
QString MealSharePanel::remainderText() const { return remainderEdit_->text(); }
void MealSharePanel::setRemainderText(const QString& text) { remainderEdit_->setText(text); }
void MealSharePanel::updateRemainder() { remainderEdit_->setText(QString::number(remainder())); }

void MealSharePanel::setTicked(int meal, bool ticked) {
  if (meal < 0 || meal >= kMealCount) return;
  // setChecked does not emit clicked, so the tick handler is called directly.
  ticks_[meal]->setChecked(ticked);
  onTickClicked();
}

void MealSharePanel::setPercent(int meal, int percent) {
  if (meal < 0 || meal >= kMealCount) return;
  // valueChanged fires only when the value differs, so setting the current value runs no rule and
  // emits nothing.
  shareSpins_[meal]->setValue(percent);
}

void MealSharePanel::setMeal(int meal, int percent) {
  if (meal < 0 || meal >= kMealCount) return;
  if (percent <= 0) {
    setTicked(meal, false);
  } else {
    // The meal is ticked first, so the following share change counts in the remainder.
    if (!ticks_[meal]->isChecked()) setTicked(meal, true);
    setPercent(meal, percent);
  }
}

void MealSharePanel::onTickClicked() {
  applyTicks();
  Q_EMIT ticksChanged();
}

void MealSharePanel::applyTicks() {
  for (int m = 0; m < kMealCount; ++m) {
    const bool ticked = ticks_[m]->isChecked();
    shareSpins_[m]->setEnabled(ticked);
    // Each zeroing of a non-zero spin runs onSpinChanged, so shareChanged is emitted before
    // ticksChanged.
    if (!ticked) shareSpins_[m]->setValue(0);  // runs the remainder rule through its change
  }
  updateRemainder();
}

void MealSharePanel::onSpinChanged(int meal) {
  // Reads the values from the widgets, so the spin being handled already holds its new value.
  MealShares s = shares();
  const int before = s.percent[meal];
  ApplyRemainderRule(s, meal);
  if (s.percent[meal] != before) {
    // The step back changes the box again, which runs this rule once more.
    shareSpins_[meal]->setValue(s.percent[meal]);
    // Returning here leaves updateRemainder and shareChanged to the nested call, so each is done
    // once.
    return;
  }
  updateRemainder();
  Q_EMIT shareChanged(meal);
}
