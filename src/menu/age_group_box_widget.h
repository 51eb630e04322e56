#pragma once
#include <QString>

class QComboBox;

// A drop-down of the menus' age groups: the labels shown (AgeGroupLabel), the stored
// values as the items' data.
void FillAgeGroupBox(QComboBox* box);
// The stored value of the chosen group ("" when none).
QString ChosenAgeGroup(const QComboBox* box);
// Chooses the group with this stored value (a label is accepted too); false when absent.
bool ChooseAgeGroup(QComboBox* box, const QString& group);
