/*
 * Shows the names from RecipeAgeSteps as radio buttons in one exclusive QButtonGroup. Each
 * button's id is its index in that list, so current, currentText, setCurrent and stepClicked all
 * use list indices.
 */
#include "food/age_step_widget.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

#include "food/recipe_template_rules.h"

AgeStepWidget::AgeStepWidget(QWidget* parent) : QGroupBox(parent), steps_(new QButtonGroup(this)) {
  setObjectName(QStringLiteral("ageSteps"));
  auto* grid = new QGridLayout(this);
  const QStringList names = RecipeAgeSteps();
  constexpr int kColumns = 5;
  for (int i = 0; i < names.size(); ++i) {
    auto* button = new QRadioButton(names[i], this);
    steps_->addButton(button, i);
    // Buttons fill the grid row by row, five per row; index 7 lands at row 1, column 2.
    grid->addWidget(button, i / kColumns, i % kColumns);
  }
  connect(steps_, &QButtonGroup::idClicked, this, &AgeStepWidget::stepClicked);
}

int AgeStepWidget::current() const { return steps_->checkedId(); }

QString AgeStepWidget::currentText() const {
  const int id = current();
  return id < 0 ? QString() : steps_->button(id)->text();
}

void AgeStepWidget::setCurrent(int step) {
  if (QAbstractButton* b = steps_->button(step)) b->setChecked(true);
}
