// Every free-text box of every window gets quotes, LIKE wildcards, an injection attempt
// and a long Chinese text; the window's own search and save actions then run. Nothing
// may crash, hang, show engine text alone, touch the schema, or change a table the
// window has no business writing.
#include <gtest/gtest.h>

#include <QDialog>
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
#include "data/desktop.h"
#include "export/print_preview.h"
#include "food/food_maintenance_form.h"
#include "food/food_picker.h"
#include "food/food_picker_form.h"
#include "food/nutrient_query_form.h"
#include "food/recipe_template_form.h"
#include "food/recommended_recipe_form.h"
#include "growth/at_risk_form.h"
#include "growth/examination_form.h"
#include "growth/examination_number_dialog.h"
#include "growth/growth_statistics_form.h"
#include "growth/growth_window.h"
#include "menu/diet_dialog.h"
#include "menu/menu_form.h"
#include "menu/purchase_form.h"
#include "operators/login_form.h"
#include "operators/operator_login.h"
#include "operators/operator_maintenance_form.h"
#include "operators/operator_store.h"
#include "operators/password_change_form.h"
#include "safety_support.h"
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
};

const QStringList kMenuTables = {"zaocan", "zaodian", "wucan", "wudian", "wancan", "wandian",
                                 "caipu",  "renshu",  "food",  "foodre", "fooddbz", "foodyou"};
const QStringList kAnalysisTables = {"food", "foodre", "fooddbz", "foodyou", "cood"};

QList<WindowCase> Windows() {
  return {
      {"幼儿信息查询", [] { return new TStudentInfoFrm; }, {}, {"查询(&Q)"}, {}, {}},
      {"幼儿信息增加", [] { return new TStudentInfoFrm; }, {"增加"}, {" 保存"}, {"取消"}, {"StudentInfo"}},
      {"幼儿信息修改", [] { return new TStudentInfoFrm; }, {"修改"}, {" 保存"}, {"取消"}, {"StudentInfo"}},
      {"升班与转园", [] { return new TLeaveFrm; }, {}, {"确定(&O)"}, {}, {"StudentInfo"}},
      {"食物查询", [] { return new TmainenanceFrm; }, {}, {"查询(&Q)"}, {}, {}},
      {"食物增加", [] { return new TmainenanceFrm; }, {"增加"}, {" 保存"}, {"取消"}, {"FoodNutrition"}},
      {"食物修改", [] { return new TmainenanceFrm; }, {"修改"}, {" 保存"}, {"取消"}, {"FoodNutrition"}},
      {"营养素查询", [] { return new TchaxunFrm; }, {}, {"查询(&Q)"}, {}, {}},
      {"食物选择", [] { return new TbangzhuFrm; }, {}, {}, {}, {}},
      {"食谱模板", [] { return new TTemplateFrm; }, {}, {}, {}, {}},
      {"推荐食谱", [] { return new TReMenuFrm; }, {}, {}, {}, {}},
      {"体检查询", [] { return new TXTJFrm; }, {}, {"查询(&Q)"}, {}, {}},
      {"体检编辑",
       [] { return new TXTJFrm; },
       {"编辑"},
       {" 保存"},
       {"取消"},
       {"TGFY", "TWRSF"},
       [](QDialog* d) {
         auto* w = static_cast<TXTJFrm*>(d);
         w->search();
         w->examinationList()->setCurrentRow(0);
         w->showDetailPage();
       }},
      {"体检编号", [] { return new TtishiForm; }, {}, {"确定(&O)"}, {}, {}},
      {"体检统计", [] { return new TTjtjForm; }, {}, {"统计"}, {}, {"zpj"}},
      {"体弱儿管理", [] { return new TTrxForm; }, {}, {"查询"}, {}, {"TWRSF"}},
      {"操作员添加", [] { return new TUserManageFrm; }, {"添加(&A)"}, {" 保存(&S)"}, {"取消(&C)"}, {"Operator"}},
      {"操作员修改", [] { return new TUserManageFrm; }, {"修改(&M)"}, {" 保存(&S)"}, {"取消(&C)"}, {"Operator"}},
      {"修改密码", [] { return new TChgPwdFrm; }, {}, {"确定(&O)"}, {}, {"Operator"}},
      {"登录", [] { return new TUserlogyfForm1; }, {}, {"确 定"}, {}, {}},
      {"菜谱设计", [] { return new Tcaipuform; }, {}, {"保存人数"}, {}, kMenuTables},
      {"采购单", [] { return new PurchaseListForm; }, {}, {"生成采购单", "保存单价"}, {}, {"FoodPrice"}},
      {"过敏与饮食", [] { return new DietDialog; }, {}, {"保存幼儿", "保存食物过敏原"}, {}, {"ChildDiet", "FoodAllergen"}},
      {"群体分析", [] { return new TselectForm; }, {}, {"下一步"}, {}, kAnalysisTables},
      {"个体分析编号", [] { return new TGerenForm; }, {}, {"确定(&O)"}, {}, kAnalysisTables},
      {"个体分析",
       [] {
         auto* w = new TgerenfenForm;
         w->setChild({QStringLiteral("0001"), QStringLiteral("王小明"), QStringLiteral("男"), 4});
         return w;
       },
       {},
       {"增加"},
       {"取消"},
       kAnalysisTables},
      {"膳食评价标准", [] { return new TDietNormFrm; }, {}, {"保存"}, {}, {"DietNorm"}},
  };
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
    CurrentOperator = *FindOperator(db, QStringLiteral("001"));
    SetPreviewHookForTests([](std::shared_ptr<PagedDocument>, const QString&) {});
    SetDesktopOpenerForTests([](const QString&) { return true; });
    SetFoodPicker([](QWidget*) { return PickedFood{}; });
    SetAnalysisDialogRunnerForTests([](QDialog*) { return 0; });
    SetGroupFileDialogForTests([](bool, const QString&, const QString&) { return QString(); });
    SetGrowthDialogHookForTests([](QDialog&) {});
  }
  ~WindowSweep() override { CurrentOperator = {}; }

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

TEST_P(WindowSweep, HostileTextLeavesSchemaAndOtherTablesAlone) {
  const WindowCase c = Windows()[GetParam()];
  SCOPED_TRACE(c.title);
  std::unique_ptr<QDialog> window(c.make());
  window->show();
  QApplication::processEvents();
  ModalCloser closer(window.get());
  if (c.prepare) act([&] { c.prepare(window.get()); });
  const auto before = SnapshotTables(home.db());

  press(window.get(), c.before);
  const QList<QWidget*> boxes = TextBoxes(window.get());
  press(window.get(), c.after);
  int driven = 0;
  QSet<QString> refused;
  for (int b = 0; b < boxes.size(); ++b) {
    for (const QString& text : HostileTexts()) {
      if (!window->isVisible()) {  // a save may close the window; the next round opens it again
        window->show();
        QApplication::processEvents();
      }
      if (c.prepare) act([&] { c.prepare(window.get()); });
      press(window.get(), c.before);
      QWidget* box = TextBoxes(window.get()).value(b);
      if (!box) continue;
      const QString original = BoxText(box);
      SetBoxText(box, text);
      // A box may cut the text at its length or refuse characters its field cannot hold;
      // what it shows is what the actions below work on.
      if (BoxText(box) != text) refused.insert(BoxName(box));
      sink.clear();
      press(window.get(), c.actions);
      for (const RecordingSink::Box& m : sink.boxes)
        EXPECT_TRUE(ReadableMessage(m.text)) << BoxName(box).toStdString() << " / " << text.left(30).toStdString()
                                             << ": " << m.text.toStdString();
      if (QWidget* again = TextBoxes(window.get()).value(b); again && again == box) SetBoxText(box, original);
      press(window.get(), c.after);
      ++driven;
    }
  }
  const auto after = SnapshotTables(home.db());
  EXPECT_EQ(SchemaDamage(before, after), QStringList());
  EXPECT_TRUE(after.contains(QStringLiteral("Operator")));
  EXPECT_EQ(UnexpectedChanges(before, after, c.writable), QStringList());
  RecordProperty("boxes", int(boxes.size()));
  std::cout << "[ boxes ] " << c.title << ": " << boxes.size() << " boxes, " << driven << " rounds";
  for (QWidget* box : boxes) std::cout << ' ' << BoxName(box).toStdString();
  if (!refused.isEmpty()) std::cout << " (cut or filtered: " << QStringList(refused.values()).join(',').toStdString() << ')';
  if (!closer.closed.isEmpty()) std::cout << " (closed: " << closer.closed.join(',').toStdString() << ')';
  std::cout << std::endl;
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, WindowSweep, ::testing::Range(0, int(Windows().size())));

}  // namespace
