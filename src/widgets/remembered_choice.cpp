/*
 * Stores and restores a combo box's chosen item in the window settings file. The key is the
 * window's settings key plus the name given, e.g. windows/<class>/<name>.
 */
#include "widgets/remembered_choice.h"

#include <QComboBox>
#include <QSettings>
#include <QString>

#include "widgets/window_placement.h"

namespace {
QString KeyOf(const QComboBox* box, const QString& name) {
  return WindowSettingsKey(box->window()) + QLatin1Char('/') + name;
}
}  // namespace

bool RestoreChoice(QComboBox* box, const QString& name) {
  const QString kept =
      QSettings(WindowSettingsFile(), QSettings::IniFormat).value(KeyOf(box, name)).toString();
  if (kept.isEmpty()) return false;
  // Data is tried first and text only when no item's data matches, so a kept text also restores a
  // box without data.
  int index = box->findData(kept);
  if (index < 0) index = box->findText(kept);
  if (index < 0) return false;
  box->setCurrentIndex(index);
  return true;
}

void KeepChoice(const QComboBox* box, const QString& name) {
  // With no current item nothing is written, and an earlier kept choice stays.
  if (box->currentIndex() < 0) return;
  const QVariant data = box->currentData();
  QSettings s(WindowSettingsFile(), QSettings::IniFormat);
  s.setValue(KeyOf(box, name), data.isValid() ? data.toString() : box->currentText());
}
