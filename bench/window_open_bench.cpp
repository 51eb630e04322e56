// Opening each window on the large fixture: the first opening builds the
// window and shows it; opening it again shows the same window (windows are kept for
// the whole run). Target: 50 ms each.
#include <benchmark/benchmark.h>

#include "bench_support.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "analysis/group_analysis_form.h"
#include "app/application.h"
#include "app/main_window.h"
#include "data/data_module.h"
#include "data/paths.h"
#include "data/seed.h"
#include "data/settings.h"
#include "food/food_maintenance_form.h"
#include "food/food_picker_form.h"
#include "food/nutrient_query_form.h"
#include "menu/weekly_menu_form.h"
#include "operators/login_form.h"
#include "operators/operator_store.h"
#include "analysis/diet_norm_settings_dialog.h"
#include "analysis/individual_analysis_form.h"
#include "children/leave_form.h"
#include "children/student_info_form.h"
#include "app/backup_dialog.h"
#include "food/recipe_template_form.h"
#include "food/recommended_recipe_form.h"
#include "growth/at_risk_form.h"
#include "growth/examination_form.h"
#include "growth/growth_statistics_form.h"
#include "menu/diet_dialog.h"
#include "menu/purchase_form.h"
#include "operators/operator_maintenance_form.h"
#include "operators/password_change_form.h"

namespace {

struct Home : LargeBenchHome {
  // Every window opened here sees this current operator: "001", an empty second field, "管理员", and
  // both last fields set to 1.
  Home() { CurrentOperator = {"001", "", "管理员", 1, 1}; }
};
// Set and dropped by the callables main passes to RunBenchmarks.
std::unique_ptr<Home> home;

void show(QWidget* w) {
  w->show();
  // Events queued by show() are handled before returning, so the work they trigger falls inside
  // the timed span.
  QApplication::processEvents();
}

// Builds and shows a new window per iteration; closing it is not timed.
void openFirst(benchmark::State& state, const std::function<QWidget*()>& make) {
  for (auto _ : state) {
    // make() hands over a new window that nothing else owns. The unique_ptr deletes it before the
    // next iteration, so each iteration builds a new one.
    std::unique_ptr<QWidget> w(make());
    show(w.get());
    state.PauseTiming();
    w->hide();
    w.reset();
    // Events left by hiding and deleting the window are handled while timing is paused.
    QApplication::processEvents();
    state.ResumeTiming();
  }
}

// Shows the same window again per iteration (each showing resets it and reads anew).
void openAgain(benchmark::State& state, const std::function<QWidget*()>& make) {
  // The window is built and shown once, before the loop and outside timing, so each iteration
  // times only showing it again.
  std::unique_ptr<QWidget> w(make());
  show(w.get());
  for (auto _ : state) {
    state.PauseTiming();
    w->hide();
    QApplication::processEvents();
    state.ResumeTiming();
    show(w.get());
  }
}

// One of two factories that change the window before returning it (Backup sets a title):
// compact-on-close is turned off.
QWidget* mainWindow() {
  auto* w = new MainWindow;
  w->setCompactOnClose(false);
  return w;
}

// Each use defines and registers a pair, BM_Open_<Name>_First and BM_Open_<Name>_Again, each run
// for 10 iterations in 5 repetitions; make is wrapped in a std::function for each call.
#define WINDOW_BENCH(Name, make)                                                                \
  void BM_Open_##Name##_First(benchmark::State& s) { openFirst(s, make); }                     \
  void BM_Open_##Name##_Again(benchmark::State& s) { openAgain(s, make); }                     \
  BENCHMARK(BM_Open_##Name##_First)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5); \
  BENCHMARK(BM_Open_##Name##_Again)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5);

// E.g. this line gives BM_Open_MainWindow_First and BM_Open_MainWindow_Again, both built by
// mainWindow().
WINDOW_BENCH(MainWindow, mainWindow)
WINDOW_BENCH(Login, [] { return new LoginForm; })
WINDOW_BENCH(FoodMaintenance, [] { return new FoodMaintenanceForm; })
WINDOW_BENCH(NutrientQuery, [] { return new NutrientQueryForm; })
WINDOW_BENCH(FoodPicker, [] { return new FoodPickerForm; })
WINDOW_BENCH(GroupAnalysis, [] { return new GroupAnalysisForm; })
WINDOW_BENCH(MenuDesign, [] { return new WeeklyMenuForm; })
WINDOW_BENCH(ChildRegister, [] { return new StudentInfoForm; })
WINDOW_BENCH(Promotion, [] { return new LeaveForm; })
WINDOW_BENCH(RecipeTemplates, [] { return new RecipeTemplateForm; })
WINDOW_BENCH(RecommendedRecipes, [] { return new RecommendedRecipeForm; })
WINDOW_BENCH(Examination, [] { return new ExaminationForm; })
WINDOW_BENCH(ExaminationStatistics, [] { return new GrowthStatisticsForm; })
WINDOW_BENCH(ChildrenAtRisk, [] { return new AtRiskForm; })
WINDOW_BENCH(Backup, [] {
  auto* w = new BackupDialog;
  // The backup dialog gets its title here, as part of the timed build.
  w->setWindowTitle(QStringLiteral("数据备份"));
  return w;
})
WINDOW_BENCH(OperatorMaintenance, [] { return new OperatorMaintenanceForm; })
WINDOW_BENCH(ChangePassword, [] { return new PasswordChangeForm; })
WINDOW_BENCH(DietNormSettings, [] { return new DietNormSettingsDialog; })
WINDOW_BENCH(IndividualAnalysis, [] { return new IndividualNumberDialog; })
WINDOW_BENCH(PurchaseList, [] { return new PurchaseListForm; })
WINDOW_BENCH(Diets, [] { return new DietDialog; })

}  // namespace

// The callables build home and drop it, so no Home exists at static-initialisation time.
int main(int argc, char** argv) {
  // The home is made after the application exists (fonts, styles) and before the runs.
  return RunBenchmarks(argc, argv, [] { home.reset(); }, [] { home = std::make_unique<Home>(); });
}
