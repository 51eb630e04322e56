/*
 * Runs a growth dialog with exec, or hands it to a hook a test has set; an empty hook means exec.
 */
#include "growth/growth_window.h"

namespace {
std::function<void(QDialog&)>& hook() {
  static std::function<void(QDialog&)> h;
  return h;
}
}  // namespace

void ShowGrowthDialog(QDialog& dialog) {
  if (hook())
    hook()(dialog);
  else
    dialog.exec();
}

void SetGrowthDialogHookForTests(std::function<void(QDialog&)> h) { hook() = std::move(h); }
