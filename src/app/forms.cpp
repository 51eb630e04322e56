/*
 * Fills the form registry with one opener per navigation code, so that every menu entry and tree
 * leaf whose code appears here can be enabled and opened. Most openers ignore the code they are
 * given, fetch the window's shared form for the main window through SharedForm and run it modally
 * with exec. The restore dialog is the exception: it is shown without exec, so its opener returns
 * at once. The database-key and operation-log openers run RequireAdministrator before creating
 * their dialog. InstallFoodPickerWindow and InstallGroupReportActions are called partway through
 * the registration.
 */
#include "analysis/diet_norm_settings_dialog.h"
#include "analysis/group_analysis_form.h"
#include "analysis/group_report_preview.h"
#include "analysis/individual_analysis_form.h"
#include "app/app_rules.h"
#include "app/form_registry.h"
#include "attendance/attendance_register_form.h"
#include "attendance/attendance_sheet_form.h"
#include "attendance/sick_leave_form.h"
#include "children/leave_form.h"
#include "children/student_info_form.h"
#include "app/backup_dialog.h"
#include "food/food_maintenance_form.h"
#include "food/food_picker_form.h"
#include "food/nutrient_query_form.h"
#include "food/recipe_template_form.h"
#include "food/recommended_recipe_form.h"
#include "growth/at_risk_form.h"
#include "growth/examination_form.h"
#include "growth/growth_statistics_form.h"
#include "menu/dish_library_form.h"
#include "menu/kitchen_sheet_form.h"
#include "menu/weekly_menu_form.h"
#include "data/data_module.h"
#include "data/messages.h"
#include "data/user_action.h"
#include "operators/database_key_dialog.h"
#include "operators/operation_log_form.h"
#include "operators/operator_maintenance_form.h"
#include "operators/operator_store.h"
#include "operators/password_change_form.h"
#include "storeroom/diet_survey_dialog.h"
#include "storeroom/store_room_form.h"

namespace {
// The database key and the operation log are the administrators' alone.
void RequireAdministrator(const QString& refusal) {
  // FailOnDbError runs the query and reports a database failure with the given message, so a
  // broken connection is not mistaken for a plain refusal.
  const bool administrator =
      FailOnDbError(QStringLiteral("查询操作员信息时数据库出错！"), [] { return CurrentOperatorIsAdministrator(Db()); });
  // The refusal text is the caller's, so each guarded window names what the operator may not do.
  if (!administrator) FailWith(refusal);
}
}  // namespace

// Each subsystem's windows, by navigation code. A code without an entry leaves its
// menu entry and tree leaf disabled.
void RegisterAllForms() {
  // MainWindow's constructor calls this on every construction; the flag makes later calls return
  // before anything is registered or installed a second time.
  static bool done = false;
  if (done) return;
  // Set before the registrations rather than after, so a call made while registering is still in
  // progress also returns at once.
  done = true;

  // Each opener receives the main window as the form's owner; the int parameter, the code itself,
  // is not used by most openers.
  RegisterFormOpener(TreeCode::ChildRegister,
                     [](QWidget* main, int) { SharedForm<StudentInfoForm>(main)->exec(); });
  RegisterFormOpener(TreeCode::Promotion, [](QWidget* main, int) { SharedForm<LeaveForm>(main)->exec(); });
  RegisterFormOpener(TreeCode::AttendanceRegister,
                     [](QWidget* main, int) { SharedForm<AttendanceRegisterForm>(main)->exec(); });
  RegisterFormOpener(TreeCode::AttendanceSheet,
                     [](QWidget* main, int) { SharedForm<AttendanceSheetForm>(main)->exec(); });
  RegisterFormOpener(TreeCode::SickLeaveFollowUp, [](QWidget* main, int) { SharedForm<SickLeaveForm>(main)->exec(); });
  RegisterFormOpener(TreeCode::FoodMaintenance,
                     [](QWidget* main, int) { SharedForm<FoodMaintenanceForm>(main)->exec(); });
  RegisterFormOpener(TreeCode::RecipeTemplates, [](QWidget* main, int) { SharedForm<RecipeTemplateForm>(main)->exec(); });
  RegisterFormOpener(TreeCode::RecommendedRecipes, [](QWidget* main, int) { SharedForm<RecommendedRecipeForm>(main)->exec(); });
  RegisterFormOpener(TreeCode::NutrientQuery, [](QWidget* main, int) { SharedForm<NutrientQueryForm>(main)->exec(); });
  RegisterFormOpener(TreeCode::StoreRoom, [](QWidget* main, int) { SharedForm<StoreRoomForm>(main)->exec(); });
  // The diet survey is opened through its own function rather than through a shared form.
  RegisterFormOpener(TreeCode::DietSurvey, [](QWidget* main, int) { OpenDietSurvey(main); });
  InstallFoodPickerWindow();
  InstallGroupReportActions();
  RegisterFormOpener(TreeCode::Examination, [](QWidget* main, int) { SharedForm<ExaminationForm>(main)->exec(); });
  RegisterFormOpener(TreeCode::ExaminationStatistics,
                     [](QWidget* main, int) { SharedForm<GrowthStatisticsForm>(main)->exec(); });
  RegisterFormOpener(TreeCode::ChildrenAtRisk, [](QWidget* main, int) { SharedForm<AtRiskForm>(main)->exec(); });
  // One dialog for both: its caption decides; the restore is not modal and, when it
  // replaced the database, closes the main window so the program ends.
  RegisterFormOpener(TreeCode::Backup, [](QWidget* main, int) {
    // The same shared dialog serves backup and restore, so it may still be showing modelessly from
    // a restore.
    auto* dialog = SharedForm<BackupDialog>(main);
    // Hidden first so that the modal exec below applies to a freshly shown window; Qt does not
    // change the modality of a window that is already visible.
    dialog->hide();
    dialog->setWindowTitle(QStringLiteral("数据备份"));
    dialog->exec();
  });
  RegisterFormOpener(TreeCode::RestoreBackup, [](QWidget* main, int) {
    auto* dialog = SharedForm<BackupDialog>(main);
    // The connection is made on every opening of the shared dialog; UniqueConnection keeps
    // repeated openings from stacking several close calls.
    QObject::connect(dialog, &BackupDialog::restoreCompleted, main, &QWidget::close, Qt::UniqueConnection);
    dialog->hide();
    dialog->setWindowTitle(QStringLiteral("数据恢复"));
    // show rather than exec: the opener returns while the restore dialog is still open, so
    // MainWindow's refresh after opening runs immediately.
    dialog->show();
  });
  RegisterFormOpener(TreeCode::OperatorMaintenance,
                     [](QWidget* main, int) { SharedForm<OperatorMaintenanceForm>(main)->exec(); });
  RegisterFormOpener(TreeCode::ChangePassword, [](QWidget* main, int) { SharedForm<PasswordChangeForm>(main)->exec(); });
  RegisterFormOpener(TreeCode::DatabaseKey, [](QWidget* main, int) {
    // Checked before SharedForm is called, so a refused operator does not cause the dialog to be
    // created.
    RequireAdministrator(QStringLiteral("只有管理员才能修改数据库密码"));
    SharedForm<DatabaseKeyDialog>(main)->exec();
  });
  RegisterFormOpener(TreeCode::OperationLog, [](QWidget* main, int) {
    RequireAdministrator(QStringLiteral("只有管理员才能查看操作记录"));
    SharedForm<OperationLogForm>(main)->exec();
  });
  RegisterFormOpener(TreeCode::MenuDesign, [](QWidget* main, int) { SharedForm<WeeklyMenuForm>(main)->exec(); });
  RegisterFormOpener(TreeCode::DishLibrary, [](QWidget* main, int) { SharedForm<DishLibraryForm>(main)->exec(); });
  RegisterFormOpener(TreeCode::KitchenSheet, [](QWidget* main, int) { SharedForm<KitchenSheetForm>(main)->exec(); });
  RegisterFormOpener(TreeCode::GroupAnalysis, [](QWidget* main, int) { SharedForm<GroupAnalysisForm>(main)->exec(); });
  RegisterFormOpener(TreeCode::DietNormSettings, [](QWidget* main, int) { SharedForm<DietNormSettingsDialog>(main)->exec(); });
  // The individual-analysis code opens IndividualNumberDialog, not the analysis form itself.
  RegisterFormOpener(TreeCode::IndividualAnalysis, [](QWidget* main, int) { SharedForm<IndividualNumberDialog>(main)->exec(); });
}
