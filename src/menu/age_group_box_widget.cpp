/*
 * Fills and reads a drop-down of menu age groups in which each item shows a label and carries the
 * stored group value as its data.
 */
#include "menu/age_group_box_widget.h"

#include <QComboBox>

#include "menu/age_group_labels.h"
#include "menu/menu_rules.h"

void FillAgeGroupBox(QComboBox* box) {
  for (const QString& group : MenuAgeGroups()) box->addItem(AgeGroupLabel(group), group);
}

QString ChosenAgeGroup(const QComboBox* box) {
  const QVariant data = box->currentData();
  // With no item chosen, or an item without data, the trimmed visible text is returned instead.
  return data.isValid() ? data.toString() : box->currentText().trimmed();
}

bool ChooseAgeGroup(QComboBox* box, const QString& group) {
  int index = box->findData(group.trimmed());
  if (index < 0) index = box->findText(group.trimmed());
  if (index < 0) return false;
  box->setCurrentIndex(index);
  return true;
}
