#include "app/app_rules.h"
#include "app/form_registry.h"
#include "analysis/group_analysis_form.h"

// Each subsystem's windows, by navigation code. A code without an entry leaves its
// menu entry and tree leaf disabled.
void RegisterAllForms() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterFormOpener(TreeCode::GroupAnalysis, [](QWidget* w, int) { SharedForm<TselectForm>(w)->exec(); });
}
