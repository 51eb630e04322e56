// Takes a picture of every window over the data folder in use (the demo kindergarten:
// NUTRITION_DATA=DIR) and writes them as PNG files into OUT_DIR.
// Usage: make_screenshots OUT_DIR [--maximized] [--standard-dialogs]
//   --maximized         every window filling the screen, as a user maximises it
//   --standard-dialogs  also the file-save and print dialogs (not for the help pages)
// (run by tools/make_screenshots.sh under Xvfb)
#include <QApplication>
#include <QComboBox>
#include <QTabWidget>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPushButton>
#include <QTimer>
#include <QPrinter>
#include <QScreen>
#include <QTreeView>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QWidget>
#include <cstdio>
#include <functional>
#include <memory>

#include "analysis/diet_norm_settings_dialog.h"
#include "analysis/group_analysis_form.h"
#include "analysis/group_report_preview.h"
#include "analysis/individual_analysis_form.h"
#include "app/application.h"
#include "widgets/window_placement.h"
#include "app/main_window.h"
#include "children/child_picker_dialog.h"
#include "children/leave_form.h"
#include "children/student_info_form.h"
#include "data/backup_archive.h"
#include "app/backup_dialog.h"
#include "data/data_module.h"
#include "data/clock.h"
#include "data/operation_log.h"
#include "data/paths.h"
#include "data/settings.h"
#include "data/user_action.h"
#include "demo/demo_kindergarten.h"
#include "food/food_maintenance_form.h"
#include "food/food_picker_form.h"
#include "food/nutrient_query_form.h"
#include "food/recipe_template_form.h"
#include "food/recommended_recipe_form.h"
#include "growth/at_risk_form.h"
#include "growth/examination_form.h"
#include "growth/growth_chart_form.h"
#include "growth/growth_statistics_form.h"
#include "growth/growth_store.h"
#include "growth/rating_distribution_form.h"
#include "attendance/attendance_register_form.h"
#include "attendance/attendance_sheet_form.h"
#include "attendance/sick_leave_form.h"
#include "menu/diet_dialog.h"
#include "menu/week_evaluation_dialog.h"
#include "menu/weekly_menu_form.h"
#include "menu/purchase_form.h"
#include "menu/dish_library_form.h"
#include "menu/kitchen_sheet_form.h"
#include "widgets/date_box.h"
#include "data/clock.h"
#include <QListWidget>
#include "operators/database_key_dialog.h"
#include "operators/login_form.h"
#include "operators/operation_log_form.h"
#include "storeroom/store_room_form.h"
#include "widgets/date_box.h"
#include "operators/operator_login.h"
#include "operators/operator_maintenance_form.h"
#include "operators/operator_store.h"
#include "operators/password_change_form.h"

namespace {

// Runs the event loop for about ms milliseconds in slices of at most 20 ms, so repaints, timers
// and queued loading have run before a picture is taken.
void Settle(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Set once in main from --maximized; it is Save's default for maximized.
bool gMaximized = false;

// Returns whether the PNG was written and prints a wrote or FAILED line with the widget's size.
// The widget is hidden afterwards.
bool Save(QWidget* w, const QString& file, bool maximized = gMaximized) {
  // Every window a user can make larger, as large as the screen; a fixed one as it is.
  if (maximized && w->minimumSize() != w->maximumSize()) {
    w->showMaximized();
    // Without a window manager "maximised" is only a state: give it the screen's size.
    if (QScreen* s = QGuiApplication::primaryScreen()) w->setGeometry(s->availableGeometry());
  }
  w->show();
  w->raise();
  Settle(400);
  // grab renders only the widget itself, without the window frame.
  const bool ok = w->grab().save(file, "PNG");
  std::printf("%s %s (%dx%d)\n", ok ? "wrote" : "FAILED", file.toUtf8().constData(), w->width(), w->height());
  w->hide();
  return ok;
}

// The window is shown first: showing starts some windows afresh, so the preparation
// (a child chosen, a file opened) comes after it.
template <class W>
bool Shot(const QString& out, const QString& name, const std::function<void(W&)>& prepare = {}) {
  // The window lives on the stack and is destroyed when Shot returns, so each picture comes from a
  // newly built window.
  W window;
  window.show();
  Settle(200);
  // prepare is optional and runs inside runUserAction after the window has been shown and has
  // settled.
  if (prepare) runUserAction([&] { prepare(window); });
  // The file is OUT_DIR/<name>.png.
  return Save(&window, QDir(out).filePath(name + ".png"));
}

}  // namespace

int main(int argc, char* argv[]) {
  // PrepareApplication runs before the QApplication exists; SetUpApplication receives the new
  // application.
  PrepareApplication();
  QApplication app(argc, argv);
  SetUpApplication(app);
  InstallWindowPlacement();
  QStringList args = app.arguments().mid(1);
  // removeAll takes a flag out wherever it appears and returns how many copies it removed, leaving
  // only OUT_DIR. A remaining argument that starts with '-' is an unknown option, so the program
  // prints usage and exits with 2.
  gMaximized = args.removeAll(QStringLiteral("--maximized")) > 0;
  const bool standardDialogs = args.removeAll(QStringLiteral("--standard-dialogs")) > 0;
  if (args.size() != 1 || args.front().startsWith(QLatin1Char('-'))) {
    std::fprintf(stderr, "usage: make_screenshots OUT_DIR [--maximized] [--standard-dialogs]\n");
    return 2;
  }
  const QString out = args.front();
  // Creates OUT_DIR together with any missing parent folders.
  QDir().mkpath(out);
  if (standardDialogs) {
    // A folder with a subfolder and a file, so that every column of the list has a value.
    QTemporaryDir folder;
    QDir(folder.path()).mkdir(QStringLiteral("备份"));
    QFile file(QDir(folder.path()).filePath(QStringLiteral("体检.pdf")));
    // 1234 and 300 bytes give the two files different values in the size column.
    if (file.open(QIODevice::WriteOnly)) file.write(QByteArray(1234, 'x'));
    file.close();
    QFile small(QDir(folder.path()).filePath(QStringLiteral("名单.csv")));
    if (small.open(QIODevice::WriteOnly)) small.write(QByteArray(300, 'x'));
    small.close();
    QFileDialog save(nullptr, QStringLiteral("保存为PDF"), folder.path(), QStringLiteral("PDF 文件 (*.pdf)"));
    // Uses the non-native dialog, which is a Qt widget that grab can picture.
    save.setOption(QFileDialog::DontUseNativeDialog);
    save.setAcceptMode(QFileDialog::AcceptSave);
    save.setViewMode(QFileDialog::Detail);
    save.show();
    Settle(800);
    // The dialogs are pictured at their own size even with --maximized.
    Save(&save, QDir(out).filePath(QStringLiteral("file_save_dialog.png")), false);
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog print(&printer);
    print.show();
    Settle(200);
    // Returns the first push button whose text contains text, or null. Each caller checks for
    // null, so a missing button only skips that step.
    auto button = [&](const QString& text) -> QPushButton* {
      for (QPushButton* b : print.findChildren<QPushButton*>())
        if (b->text().contains(text)) return b;
      return nullptr;
    };
    if (QPushButton* options = button(QStringLiteral("选项"))) options->click();
    // Save hides the dialog, so the dialog is shown again below before its properties button is
    // used.
    Save(&print, QDir(out).filePath(QStringLiteral("print_dialog.png")), false);
    // The printer's properties open modally: taken and closed from inside their loop.
    print.show();
    Settle(200);
    if (QPushButton* properties = button(QStringLiteral("属性"))) {
      // The timer is set before the click, because click opens a modal dialog whose own event loop
      // does not return until the dialog closes. After 600 ms the timer fires inside that loop,
      // pictures the active modal widget and closes it, so click can return.
      QTimer::singleShot(600, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
          Save(modal, QDir(out).filePath(QStringLiteral("print_properties_dialog.png")), false);
          modal->close();
        }
      });
      properties->click();
    }
  }
  // frmDM points to this data module on the stack and is cleared at the end, before dm is
  // destroyed.
  TfrmDM dm;
  frmDM = &dm;
  dm.DataModuleCreate();
  // Exits with 1 when there is no database connection; pictures already written remain.
  if (!dm.connected()) return 1;
  // Sets the current operator directly, so the windows below open without going through the login
  // form.
  CurrentOperator = {"001", "", "管理员", 1, 1};
  // child is the lowest 编号 in StudentInfo, and exam is that child's highest TGFY id.
  const QString child = dm.db().query("SELECT 编号 FROM StudentInfo ORDER BY 编号 LIMIT 1").front().text("编号");
  const qint64 exam = dm.db().query("SELECT max(id) AS id FROM TGFY WHERE 编号 = ?", {child}).front().value("id").toLongLong();

  // Each result is combined with &=, so one failed picture makes the exit code 1 while every later
  // picture is still taken.
  bool ok = true;
  ok &= Shot<LoginForm>(out, "login");
  {
    // The scope destroys the main window before the next picture.
    MainWindow main;
    main.setCompactOnClose(false);
    main.resize(1000, 680);
    main.navigationTree()->expandAll();
    main.navigationTree()->setCurrentItem(main.navigationTree()->findNode(QStringLiteral("基本信息维护")));
    ok &= Save(&main, QDir(out).filePath("main.png"));
  }
  ok &= Shot<StudentInfoForm>(out, "children");
  ok &= Shot<LeaveForm>(out, "promotion");
  ok &= Shot<ExaminationForm>(out, "examination");
  ok &= Shot<GrowthChartForm>(out, "growth_chart", [&](GrowthChartForm& w) { w.load(0, child, exam); });
  ok &= Shot<RatingDistributionForm>(out, "rating_distribution",
                       [&](RatingDistributionForm& w) { w.showTally(1, TallyRatings(dm.db(), ExaminationSearch{}, false)); });
  ok &= Shot<GrowthStatisticsForm>(out, "growth_statistics", [](GrowthStatisticsForm& w) { w.waitUntilLoaded(); });
  ok &= Shot<AtRiskForm>(out, "at_risk", [](AtRiskForm& w) { w.waitUntilLoaded(); });
  ok &= Shot<FoodMaintenanceForm>(out, "foods");
  ok &= Shot<NutrientQueryForm>(out, "nutrient_query");
  ok &= Shot<RecipeTemplateForm>(out, "recipe_templates");
  ok &= Shot<RecommendedRecipeForm>(out, "recommended_recipes");
  // The picker as a user types: the best match first and highlighted.
  ok &= Shot<FoodPickerForm>(out, "food_picker", [](FoodPickerForm& w) {
    if (auto* search = w.findChild<QLineEdit*>(QStringLiteral("searchEdit"))) search->setText(QStringLiteral("鸡蛋"));
  });
  ok &= Shot<ChildPickerDialog>(out, "child_picker", [](ChildPickerDialog& w) { w.start(QStringLiteral("z")); });
  ok &= Shot<WeeklyMenuForm>(out, "menu", [](WeeklyMenuForm& w) {
    w.setWeekday(QStringLiteral("星期一"));
    w.setAgeGroup(QStringLiteral("4"));
  });
  // Maximised with the analysis beside the lists: the lunch's grams stay in view.
  ok &= Shot<WeeklyMenuForm>(out, "menu_analysis", [](WeeklyMenuForm& w) {
    w.setAgeGroup(QStringLiteral("4"));
    w.showMaximized();
    Settle(200);
    w.onAnalyseClicked();
  });
  ok &= Shot<PurchaseListForm>(out, "purchase_list");
  ok &= Shot<StoreRoomForm>(out, "store_room",
                           [](StoreRoomForm& w) { w.tabs()->setCurrentIndex(StoreRoomForm::StockTab); });
  ok &= Shot<StoreRoomForm>(out, "store_room_accounts", [](StoreRoomForm& w) {
    // Picks the previous month before opening the accounts tab and running its report.
    w.monthBox()->setDate(Today().addMonths(-1));
    w.tabs()->setCurrentIndex(StoreRoomForm::AccountsTab);
    w.onAccountsClicked();
  });
  ok &= Shot<DietDialog>(out, "diet");
  ok &= Shot<DishLibraryForm>(out, "dish_library", [](DishLibraryForm& w) {
    const auto found = w.dishList()->findItems(QStringLiteral("番茄炒蛋"), Qt::MatchStartsWith);
    if (!found.isEmpty()) w.showDish(found.first()->data(Qt::UserRole).toLongLong());
  });
  ok &= Shot<KitchenSheetForm>(out, "kitchen_sheet", [](KitchenSheetForm& w) {
    // Today().addDays(1 − dayOfWeek) is the Monday of this week: dayOfWeek is 1 for Monday through
    // 7 for Sunday, so a Thursday (4) moves back 3 days.
    w.dateBox()->setDate(Today().addDays(1 - Today().dayOfWeek()));
    w.onMakeClicked();
  });
  ok &= Shot<DietNormSettingsDialog>(out, "diet_norm");
  ok &= Shot<AttendanceRegisterForm>(out, "attendance", [](AttendanceRegisterForm& w) {
    w.findChild<QComboBox*>(QStringLiteral("classBox"))->setCurrentText(QStringLiteral("中1"));
  });
  ok &= Shot<AttendanceSheetForm>(out, "attendance_sheet",
                                  [](AttendanceSheetForm& w) { w.setClass(QStringLiteral("中1")); });
  ok &= Shot<SickLeaveForm>(out, "sick_leave");
  runUserAction([&] {
    // The picture is taken only when JudgeStoredWeek returns a week; otherwise ok is unchanged.
    if (const auto week = JudgeStoredWeek(dm.db(), QStringLiteral("4"))) {
      WeekEvaluationDialog dialog(*week);
      ok &= Save(&dialog, QDir(out).filePath(QStringLiteral("week_evaluation.png")));
    }
  });
  // The demo's saved group analysis: its set-up page, then its results.
  const QDir saved(DemoAnalysisFolder(DataHome()));
  // Takes the first entry matching 2*.txt in entryList order, or an empty path when nothing
  // matches.
  const QStringList groupFiles = saved.entryList({QStringLiteral("2*.txt")});
  const QString groupFile = groupFiles.isEmpty() ? QString() : saved.filePath(groupFiles.first());
  InstallGroupReportActions();
  // The replacement file dialog returns an empty path for a save and the demo file for an open, so
  // OpenGroupAnalysis loads that file without asking. groupFile is captured by reference and lives
  // until main returns.
  SetGroupFileDialogForTests([&](bool save, const QString&, const QString&) { return save ? QString() : groupFile; });
  ok &= Shot<GroupAnalysisForm>(out, "group_analysis", [](GroupAnalysisForm& w) { OpenGroupAnalysis(w); });
  ok &= Shot<GroupAnalysisForm>(out, "group_analysis_result", [](GroupAnalysisForm& w) {
    OpenGroupAnalysis(w);
    w.nextStep();
  });
  // The set-up page filled from the demo's weekly menus.
  ok &= Shot<GroupAnalysisForm>(out, "group_analysis_from_menus", [](GroupAnalysisForm& w) {
    // Imports the menus of the age groups "2" to "6" for the first five entries of MenuWeekdays.
    w.importMenus({{"2", "3", "4", "5", "6"}, MenuWeekdays().mid(0, 5)});
    w.showSetupPage();
  });
  ok &= Shot<IndividualNumberDialog>(out, "individual_analysis", [&](IndividualNumberDialog& w) { w.setNumber(child); });
  ok &= Shot<BackupDialog>(out, "backup");
  ok &= Shot<OperatorMaintenanceForm>(out, "operators");
  ok &= Shot<PasswordChangeForm>(out, "password");
  ok &= Shot<DatabaseKeyDialog>(out, "database_key");
  // A few lines of a morning's work for the log's picture: a mistyped and a good login, a backup.
  runUserAction([&] { CheckOperatorLogin(dm.db(), QStringLiteral("001"), QStringLiteral("x")); });
  runUserAction([&] { CheckOperatorLogin(dm.db(), QStringLiteral("001"), QString()); });
  {
    QTemporaryDir backups;
    const QString archive = backups.filePath(QStringLiteral("Nutrition.zip"));
    // The archive lives in a temporary folder removed at the end of the block; only the log entry
    // naming it stays.
    WriteBackupArchive(dm.db(), archive, DatabasePassword());
    TryLogOperation(dm.db(), QString::fromUtf8(LoggedAction::kBackup), archive);
  }
  ok &= Shot<OperationLogForm>(out, "operation_log");
  // Cleared before dm goes out of scope, so the global never points to a destroyed data module.
  frmDM = nullptr;
  return ok ? 0 : 1;
}
