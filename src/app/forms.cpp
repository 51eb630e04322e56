#include "analysis/group_analysis_form.h"
#include "analysis/group_report_preview.h"
#include "app/app_rules.h"
#include "app/form_registry.h"
#include "food/food_maintenance_form.h"
#include "food/food_picker_form.h"
#include "food/nutrient_query_form.h"
#include "menu/menu_form.h"

// Each subsystem's windows, by navigation code. A code without an entry leaves its
// menu entry and tree leaf disabled.
void RegisterAllForms() {
  static bool done = false;
  if (done) return;
  done = true;

  RegisterFormOpener(TreeCode::FoodMaintenance,
                     [](QWidget* main, int) { SharedForm<TmainenanceFrm>(main)->exec(); });
  RegisterFormOpener(TreeCode::NutrientQuery, [](QWidget* main, int) { SharedForm<TchaxunFrm>(main)->exec(); });
  InstallFoodPickerWindow();
  InstallGroupReportActions();
  RegisterFormOpener(TreeCode::MenuDesign, [](QWidget* main, int) { SharedForm<Tcaipuform>(main)->exec(); });
  RegisterFormOpener(TreeCode::GroupAnalysis, [](QWidget* main, int) { SharedForm<TselectForm>(main)->exec(); });
}
