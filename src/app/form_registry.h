#pragma once
#include <QWidget>
#include <functional>

#include "widgets/shared_form.h"

// Windows open by their navigation code (app_rules.h). Each subsystem registers the
// windows it has; menu entries and tree leaves of unregistered codes stay disabled.
using FormOpener = std::function<void(QWidget* mainWindow, int code)>;

void RegisterFormOpener(int code, FormOpener opener);
bool HasFormOpener(int code);
// Runs the opener of the code; false when there is none.
bool OpenFormByCode(int code, QWidget* mainWindow);
// Registers every window the program has (forms.cpp).
void RegisterAllForms();
