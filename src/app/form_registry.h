#pragma once
#include <QPointer>
#include <QWidget>
#include <functional>

// Windows open by their navigation code (app_rules.h). Each subsystem registers the
// windows it has; menu entries and tree leaves of unregistered codes stay disabled.
using FormOpener = std::function<void(QWidget* mainWindow, int code)>;

void RegisterFormOpener(int code, FormOpener opener);
bool HasFormOpener(int code);
// Runs the opener of the code; false when there is none.
bool OpenFormByCode(int code, QWidget* mainWindow);
// Registers every window the program has (forms.cpp).
void RegisterAllForms();

// One instance per window class for the whole run, created on first use with the
// main window as parent: a window keeps its field values between showings.
template <class Form>
Form* SharedForm(QWidget* parent) {
  static QPointer<Form> form;
  if (!form) form = new Form(parent);
  return form;
}
