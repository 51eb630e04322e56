// Every free-text box of every window gets quotes, LIKE wildcards, an injection attempt
// and a long Chinese text; the window's own search and save actions then run. Nothing
// may crash, hang, show engine text alone, touch the schema, or change a table the
// window has no business writing.
#include <gtest/gtest.h>

#include <QDateEdit>
#include <QDialog>
#include <QTest>
#include <QDir>
#include <QPushButton>
#include <QSet>
#include <functional>
#include <iostream>
#include <memory>

#include "analysis/diet_norm_settings_dialog.h"
#include "analysis/group_analysis_form.h"
#include "analysis/group_report_preview.h"
#include "analysis/individual_analysis_form.h"
#include "analysis/nutrient_evaluation_dialog.h"
#include "children/leave_form.h"
#include "children/student_info_form.h"
#include "app/backup_dialog.h"
#include "data/desktop.h"
#include "export/print_preview.h"
#include "food/food_maintenance_form.h"
#include "food/food_picker.h"
#include "food/food_picker_form.h"
#include "attendance/attendance_register_form.h"
#include "attendance/attendance_sheet_form.h"
#include "attendance/sick_leave_form.h"
#include "food/nutrient_query_form.h"
#include "food/recipe_template_form.h"
#include "food/recommended_recipe_form.h"
#include "growth/at_risk_form.h"
#include "growth/examination_form.h"
#include "growth/examination_number_dialog.h"
#include "growth/growth_statistics_form.h"
#include "growth/growth_window.h"
#include "menu/diet_dialog.h"
#include "widgets/date_box.h"
#include "menu/meal_list_widget.h"
#include "menu/weekly_menu_form.h"
#include "menu/purchase_form.h"
#include "operators/database_key_dialog.h"
#include "operators/login_form.h"
#include "operators/operation_log_form.h"
#include "operators/operator_login.h"
#include "operators/operator_maintenance_form.h"
#include "operators/operator_store.h"
#include "operators/password_change_form.h"
#include "menu/dish_library_form.h"
#include "menu/kitchen_sheet_form.h"
#include "safety_support.h"
#include "storeroom/store_room_form.h"
#include "support/window_test.h"
#include "widgets/data_grid.h"

namespace {

struct WindowCase {
  const char* title;
  std::function<QDialog*()> make;
  QStringList before;     // clicked before a box gets its text (e.g. "增加")
  QStringList actions;    // clicked after: the window's search, query and save
  QStringList after;      // clicked to leave the box's round (e.g. "取消")
  QStringList writable;   // tables the window may change
  std::function<void(QDialog*)> prepare = {};  // before each round, as a user would get there
  std::function<void(QDialog*)> run = {};      // actions without a button of their own
};

const QStringList kMenuTables = {"zaocan", "zaodian", "wucan", "wudian", "wancan", "wandian",
                                 "caipu",  "renshu",  "food",  "foodre", "fooddbz", "foodyou"};
const QStringList kAnalysisTables = {"food", "foodre", "fooddbz", "foodyou", "cood"};

QList<WindowCase> Windows() {
  return {
      {"幼儿信息查询", [] { return new StudentInfoForm; }, {}, {"查询(&Q)"}, {}, {}},
      {"幼儿信息增加", [] { return new StudentInfoForm; }, {"增加"}, {" 保存"}, {"取消"}, {"StudentInfo", "OperationLog"}},
      {"幼儿信息修改", [] { return new StudentInfoForm; }, {"修改"}, {" 保存"}, {"取消"}, {"StudentInfo", "OperationLog"}},
      {"升班", [] { return new LeaveForm; }, {}, {"确定(&O)"}, {}, {"StudentInfo", "OperationLog"}},
      {"转园", [] { return new LeaveForm; }, {"转园"}, {"确定(&O)"}, {}, {"StudentInfo", "OperationLog"}},
      {"食物查询", [] { return new FoodMaintenanceForm; }, {}, {"查询(&Q)"}, {}, {}},
      {"食物增加", [] { return new FoodMaintenanceForm; }, {"增加"}, {" 保存"}, {"取消"}, {"FoodNutrition", "OperationLog"}},
      {"食物修改", [] { return new FoodMaintenanceForm; }, {"修改"}, {" 保存"}, {"取消"}, {"FoodNutrition", "OperationLog"}},
      {"营养素查询", [] { return new NutrientQueryForm; }, {}, {"查询(&Q)"}, {}, {}},
      {"食物选择", [] { return new FoodPickerForm; }, {}, {}, {}, {}},
      {"食谱模板", [] { return new RecipeTemplateForm; }, {}, {}, {}, {}},
      {"推荐食谱", [] { return new RecommendedRecipeForm; }, {}, {}, {}, {}},
      {"体检查询", [] { return new ExaminationForm; }, {}, {"查询(&Q)"}, {}, {}},
      {"体检编辑",
       [] { return new ExaminationForm; },
       {"编辑"},
       {" 保存"},
       {"取消"},
       {"TGFY", "TWRSF", "OperationLog"},
       [](QDialog* d) {
         auto* w = static_cast<ExaminationForm*>(d);
         w->search();
         w->examinationList()->setCurrentRow(0);
         w->showDetailPage();
       }},
      {"体检编号", [] { return new ExaminationNumberDialog; }, {}, {"确定(&O)"}, {}, {}},
      {"体检统计", [] { return new GrowthStatisticsForm; }, {}, {"统计"}, {}, {"zpj"}},
      {"体弱儿管理", [] { return new AtRiskForm; }, {}, {"查询", "添加随访记录"}, {}, {"TWRSF"}},
      {"数据备份",
       [] {
         auto* d = new BackupDialog;
         d->setWindowTitle(QStringLiteral("数据备份"));
         return d;
       },
       {},
       {"开始(&S)"},
       {},
       {"OperationLog"},
       [](QDialog* d) {
         // A folder and a name to start from, so that each box alone decides the outcome.
         auto* destination = d->findChild<QLineEdit*>(QStringLiteral("destinationEdit"));
         auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
         if (destination->text().isEmpty()) destination->setText(QDir::currentPath() + QStringLiteral("/备份"));
         if (name->text().isEmpty()) name->setText(QStringLiteral("周五"));
       }},
      {"数据恢复",
       [] {
         auto* d = new BackupDialog;
         d->setWindowTitle(QStringLiteral("数据恢复"));
         return d;
       },
       {},
       {"开始(&S)"},
       {},
       {"OperationLog"}},
      {"操作员添加", [] { return new OperatorMaintenanceForm; }, {"添加(&A)"}, {" 保存(&S)"}, {"取消(&C)"}, {"Operator", "OperationLog"}},
      {"操作员修改", [] { return new OperatorMaintenanceForm; }, {"修改(&M)"}, {" 保存(&S)"}, {"取消(&C)"}, {"Operator", "OperationLog"}},
      {"修改密码", [] { return new PasswordChangeForm; }, {}, {"确定(&O)"}, {}, {"Operator", "OperationLog"}},
      {"登录", [] { return new LoginForm; }, {}, {"确 定"}, {}, {"OperationLog"}},
      // The key's boxes take any text; "修改" is not pressed (it would back up and rekey).
      {"数据库密码", [] { return new DatabaseKeyDialog; }, {}, {}, {}, {}},
      {"操作记录", [] { return new OperationLogForm; }, {}, {"查询"}, {}, {}},
      {"菜谱设计", [] { return new WeeklyMenuForm; }, {}, {"保存人数"}, {}, kMenuTables},
      {"菜谱设计配料行",
       [] { return new WeeklyMenuForm; },
       {},
       {},
       {},
       kMenuTables + QStringList{"OperationLog"},
       [](QDialog* d) {
         MealListWidget* lunch = static_cast<WeeklyMenuForm*>(d)->mealList(kLunch);
         if (lunch->mode() != RecordEditor::State::Adding) lunch->onAddClicked();
       },
       [](QDialog* d) {
         MealListWidget* lunch = static_cast<WeeklyMenuForm*>(d)->mealList(kLunch);
         SetFoodPicker([](QWidget*) { return PickedFood{QStringLiteral("011101"), QStringLiteral("稻米")}; });
         if (lunch->mode() == RecordEditor::State::Adding) lunch->onCellDoubleClicked(lunch->currentRow(), 1);
         SetFoodPicker([](QWidget*) { return PickedFood{}; });
         lunch->setGrams(QStringLiteral("20"));
         lunch->onSaveClicked();
       }},
      {"采购单", [] { return new PurchaseListForm; }, {}, {"生成采购单", "保存单价"}, {}, {"FoodPrice"}},
      {"过敏与饮食", [] { return new DietDialog; }, {}, {"保存幼儿", "保存食物过敏原"}, {}, {"ChildDiet", "FoodAllergen"}},
      {"菜品库", [] { return new DishLibraryForm; }, {"新建"}, {"保存"}, {}, {"Dish", "DishIngredient", "DishSubstitute", "OperationLog"}},
      {"厨房备餐单", [] { return new KitchenSheetForm; }, {}, {"生成"}, {}, {}},
      {"群体分析", [] { return new GroupAnalysisForm; }, {}, {"下一步"}, {}, kAnalysisTables},
      {"个体分析编号", [] { return new IndividualNumberDialog; }, {}, {"确定(&O)"}, {}, kAnalysisTables},
      {"个体分析",
       [] {
         auto* w = new IndividualAnalysisForm;
         w->setChild({QStringLiteral("0001"), QStringLiteral("王小明"), QStringLiteral("男"), 4});
         return w;
       },
       {},
       {"增加"},
       {"取消"},
       kAnalysisTables},
      {"膳食评价标准", [] { return new DietNormSettingsDialog; }, {}, {"保存"}, {}, {"DietNorm"}},
      {"出勤登记", [] { return new AttendanceRegisterForm; }, {}, {"全部出勤", "保存"}, {}, {"Attendance", "OperationLog"}},
      {"出勤月报", [] { return new AttendanceSheetForm; }, {}, {}, {}, {}},
      {"因病缺勤追踪", [] { return new SickLeaveForm; }, {}, {"查询"}, {}, {}},
      {"库房管理",
       [] { return new StoreRoomForm; },
       {},
       {"查询"},
       {},
       {"StoreReceipt", "StoreIssue", "StockCount", "FoodFeeRate", "FoodIncome", "OperationLog"},
       {},
       [](QDialog* d) {
         // A receipt of the typed texts, the typed fee and the typed income; each saved or refused alone.
         auto* w = static_cast<StoreRoomForm*>(d);
         w->tabs()->setCurrentIndex(StoreRoomForm::ReceiptTab);
         w->setEntryFood(StoreRoomForm::ReceiptTab, QStringLiteral("011101"), QStringLiteral("稻米"));
         runUserAction([&] { w->onSaveClicked(); });
         runUserAction([&] { w->onSaveFeeClicked(); });
         runUserAction([&] { w->onAddIncomeClicked(); });
       }},
  };
}

// Where box b of `first` is in `now`: the box of the same name and the same rank among
// the boxes of that name; -1 when there is none.
int SameBox(const QList<TextTarget>& now, const QList<TextTarget>& first, int b) {
  int rank = 0;
  for (int i = 0; i < b; ++i) rank += first[i].name == first[b].name ? 1 : 0;
  for (int i = 0; i < now.size(); ++i)
    if (now[i].name == first[b].name && rank-- == 0) return i;
  return -1;
}

class WindowSweep : public WindowTest, public ::testing::WithParamInterface<int> {
 protected:
  WindowSweep() {
    Database& db = home.db();
    db.exec(QStringLiteral("insert into StudentInfo (编号, 幼儿姓名, 班级类别, 性别, 出生年月, 入园日期, 状态) "
                           "values ('0001', '王小明', '中1', '男', '2020-03-05', '2023-09-01', 1)"));
    db.exec(QStringLiteral("insert into StudentInfo (编号, 幼儿姓名, 班级类别, 性别, 出生年月, 入园日期, 状态) "
                           "values ('0002', '李小红', '小1', '女', '2021-01-05', '2024-09-01', 1)"));
    db.exec(QStringLiteral("insert into TGFY (编号, TJRQ, SG, TZ, XSS) values ('0001', '2024-03-01', 105, 17, 120)"));
    db.exec(QStringLiteral("insert into TGFY (编号, TJRQ, SG, TZ, XSS, HAZ, WAZ, WHZ) "
                           "values ('0002', '2024-03-01', 80, 9, 90, -3.1, -3.2, -2.5)"));
    // Backups of the sweep land in the test's own home.
    previousFolder_ = QDir::currentPath();
    QDir::setCurrent(home.home());
    CurrentOperator = *FindOperator(db, QStringLiteral("001"));
    SetPreviewHookForTests([](std::shared_ptr<PagedDocument>, const QString&) {});
    SetDesktopOpenerForTests([](const QString&) { return true; });
    SetFoodPicker([](QWidget*) { return PickedFood{}; });
    SetAnalysisDialogRunnerForTests([](QDialog*) { return 0; });
    SetGroupFileDialogForTests([](bool, const QString&, const QString&) { return QString(); });
    SetGrowthDialogHookForTests([](QDialog&) {});
  }
  ~WindowSweep() override {
    CurrentOperator = {};
    QDir::setCurrent(previousFolder_);
  }
  QString previousFolder_;

  // Clicks the enabled buttons with these captions; a caption the window lacks is a fault
  // of the table above, a disabled one is what the window's state allows.
  void press(QWidget* window, const QStringList& captions) {
    for (const QString& caption : captions) {
      QAbstractButton* b = findButton(window, caption);
      EXPECT_NE(b, nullptr) << "no button " << caption.toStdString();
      if (b && b->isEnabled()) {
        Reveal(b);
        click(b);
      }
    }
  }
};

// A case's window, shown, with its stray modal boxes closed for as long as it is open.
struct OpenedCase {
  explicit OpenedCase(const WindowCase& c) : window(c.make()), closer(window.get()) {
    window->show();
    QApplication::processEvents();
  }
  std::unique_ptr<QDialog> window;
  ModalCloser closer;
};

TEST_P(WindowSweep, EveryDateBoxTakesADateAsAPersonTypesIt) {
  const WindowCase c = Windows()[GetParam()];
  SCOPED_TRACE(c.title);
  OpenedCase opened(c);
  QDialog* const window = opened.window.get();
  if (c.prepare) act([&] { c.prepare(window); });
  // Dates are typed through the one date box; a sectioned date editor turns 2023-03-15
  // into 2023-12-03.
  EXPECT_TRUE(window->findChildren<QDateEdit*>().isEmpty());
  const QString shots = qEnvironmentVariable("NUTRITION_SCREENSHOT_DIR");
  const char* forms[] = {"2023-03-15", "2023/3/15", "2023年3月15日", "20230315"};
  const QList<DateBox*> boxes = window->findChildren<DateBox*>();
  for (DateBox* box : boxes) {
    for (int f = 0; f < 4; ++f) {
      Reveal(box);
      for (QWidget* w = box; w && w != window; w = w->parentWidget()) w->setEnabled(true);
      box->setDate(QDate(2020, 1, 2));
      box->setFocus(Qt::TabFocusReason);
      QApplication::processEvents();
      box->selectAll();
      typeKeys(box, QString::fromUtf8(forms[f]));
      if (!shots.isEmpty()) {
        QWidget* around = box->parentWidget();
        const QRect r = box->geometry().adjusted(-110, -6, 90, 6).intersected(around->rect());
        around->grab(r).save(QStringLiteral("%1/%2_%3_%4.png").arg(shots, QString::fromUtf8(c.title), box->objectName()).arg(f));
      }
      Q_EMIT box->editingFinished();
      EXPECT_EQ(box->date(), QDate(2023, 3, 15)) << box->objectName().toStdString() << " " << forms[f];
      EXPECT_EQ(box->text(), "2023-03-15") << box->objectName().toStdString() << " " << forms[f];
    }
  }
  std::cout << "[ dates ] " << c.title << ": " << boxes.size() << " date boxes" << std::endl;
}

TEST_P(WindowSweep, HostileTextLeavesSchemaAndOtherTablesAlone) {
  const WindowCase c = Windows()[GetParam()];
  SCOPED_TRACE(c.title);
  OpenedCase opened(c);
  QDialog* const window = opened.window.get();
  ModalCloser& closer = opened.closer;
  if (c.prepare) act([&] { c.prepare(window); });
  const auto before = SnapshotTables(home.db());

  press(window, c.before);
  const QList<TextTarget> targets = TextTargets(window);
  press(window, c.after);
  int driven = 0;
  QSet<QString> refused, messages;
  for (int b = 0; b < targets.size(); ++b) {
    for (const QString& text : HostileTexts()) {
      if (!window->isVisible()) {  // a save may close the window; the next round opens it again
        window->show();
        QApplication::processEvents();
      }
      if (c.prepare) act([&] { c.prepare(window); });
      press(window, c.before);
      const QList<TextTarget> now = TextTargets(window);
      // The box is found again by its name (the n-th of that name): a window that raises
      // one of its pages changes the order of its boxes, not their names.
      const int at = SameBox(now, targets, b);
      if (at < 0) continue;  // counted below as a miss
      const TextTarget& target = now[at];
      const QString original = target.text();
      target.setText(text);
      // A box may cut the text at its length or refuse characters its field cannot hold;
      // what it shows is what the actions below work on.
      if (target.text() != text) refused.insert(target.name);
      sink.clear();
      press(window, c.actions);
      if (c.run) act([&] { c.run(window); });
      for (const RecordingSink::Box& m : sink.boxes) messages.insert(m.text.trimmed());
      for (const RecordingSink::Box& m : sink.boxes)
        EXPECT_TRUE(ReadableMessage(m.text)) << target.name.toStdString() << " / " << text.left(30).toStdString()
                                             << ": " << m.text.toStdString();
      const QList<TextTarget> still = TextTargets(window);
      if (const int again = SameBox(still, targets, b); again >= 0) still[again].setText(original);
      press(window, c.after);
      ++driven;
    }
  }
  const auto after = SnapshotTables(home.db());
  EXPECT_EQ(SchemaDamage(before, after), QStringList());
  EXPECT_TRUE(after.contains(QStringLiteral("Operator")));
  EXPECT_EQ(OverlongValues(home.db()), QStringList());
  EXPECT_EQ(UnexpectedChanges(before, after, c.writable), QStringList());
  EXPECT_EQ(driven, targets.size() * HostileTexts().size()) << "every box gets every text";
  std::cout << "[ boxes ] " << c.title << ": " << targets.size() << " boxes, " << driven << " rounds:";
  for (const TextTarget& t : targets) std::cout << ' ' << t.name.toStdString();
  if (!refused.isEmpty()) std::cout << " (cut or filtered: " << QStringList(refused.values()).join(',').toStdString() << ')';
  if (!messages.isEmpty()) std::cout << " (messages: " << QStringList(messages.values()).join('|').toStdString() << ')';
  if (!closer.closed.isEmpty()) std::cout << " (closed: " << closer.closed.join(',').toStdString() << ')';
  std::cout << std::endl;
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, WindowSweep, ::testing::Range(0, int(Windows().size())));

}  // namespace
