/*
 * Holds one process-wide map from navigation code to opener; registering a code again replaces its
 * opener, and opening an unregistered code does nothing.
 */
#include "app/form_registry.h"

#include <QMap>

namespace {
QMap<int, FormOpener>& openers() {
  static QMap<int, FormOpener> map;
  return map;
}
}  // namespace

void RegisterFormOpener(int code, FormOpener opener) { openers().insert(code, std::move(opener)); }
bool HasFormOpener(int code) { return openers().contains(code); }
bool OpenFormByCode(int code, QWidget* mainWindow) {
  auto it = openers().find(code);
  if (it == openers().end()) return false;
  (*it)(mainWindow, code);
  return true;
}
