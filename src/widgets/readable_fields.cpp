/*
 * Overrides only the disabled colour group of the field's own palette, leaving its enabled look as
 * it was: dark text roles on a light grey base.
 */
#include "widgets/readable_fields.h"

#include <QPalette>
#include <QWidget>

void KeepReadableWhenDisabled(QWidget* field) {
  QPalette p = field->palette();
  const QColor text(0x20, 0x20, 0x20);
  for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
    p.setColor(QPalette::Disabled, role, text);
  p.setColor(QPalette::Disabled, QPalette::Base, QColor(0xEE, 0xEE, 0xEE));
  field->setPalette(p);
}
