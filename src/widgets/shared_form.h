#pragma once
#include <QPointer>
#include <QWidget>

// One instance per window class for the whole run, created on first use with the
// main window as parent: a window keeps its field values between showings.
template <class Form>
Form* SharedForm(QWidget* parent) {
  static QPointer<Form> form;
  if (!form) form = new Form(parent);
  return form;
}
