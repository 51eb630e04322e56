/*
 * Tests the recipe template and recommended recipe windows together with their rule helpers. The
 * template fixture adds seven MenuTemplate rows across the age steps. Tests choose a step by
 * clicking its radio button, then read the grid and status line. Print previews and spreadsheet
 * opening are caught by test hooks instead of opening windows.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QRadioButton>

#include "data/desktop.h"
#include "export/print_preview.h"
#include "export/report_template.h"
#include "food/recipe_template_form.h"
#include "food/recipe_template_rules.h"
#include "food/recommended_recipe_form.h"
#include "support/window_test.h"
#include "widgets/data_grid.h"

namespace {

// Receives the previewed report instead of a window.
struct PreviewCatcher {
  // The hook keeps the previewed document cast to ReportTemplate, and leaves report null for any
  // other type. The destructor clears the hook so later tests get the default preview.
  PreviewCatcher() {
    SetPreviewHookForTests([this](std::shared_ptr<PagedDocument> doc, const QString& c) {
      report = std::dynamic_pointer_cast<ReportTemplate>(doc);
      caption = c;
    });
  }
  ~PreviewCatcher() { SetPreviewHookForTests({}); }
  std::shared_ptr<ReportTemplate> report;
  QString caption;
};

// Clicks every radio button whose text equals the step exactly. If none matches, nothing happens.
void clickStep(QWidget* form, const QString& step) {
  for (QRadioButton* b : form->findChildren<QRadioButton*>())
    if (b->text() == step) b->click();
}

// There are ten age steps. Picture files follow the step index, and one past the last step gives
// an empty name. Picture objects number from one, so index 9 gives Picture10. Zero rows gets its
// own status text.
TEST(RecipeTemplateRules, StepsPicturesAndStatusLine) {
  EXPECT_EQ(RecipeAgeSteps().size(), 10);
  EXPECT_EQ(RecipeAgeSteps().at(2), QString("2岁半"));
  EXPECT_EQ(RecipePictureFile(2), QString("age2half_menu.jpg"));
  EXPECT_EQ(RecipePictureFile(9), QString("age6_menu.jpg"));
  EXPECT_EQ(RecipePictureFile(10), QString());
  EXPECT_EQ(RecipePictureObject(9), QString("Picture10"));
  EXPECT_EQ(TemplateStatusText(0), QString("无此条件纪录"));
  EXPECT_EQ(TemplateStatusText(3), QString("当前查询共有3条纪录"));
}

// The Name column holds the step. 1-2岁 has two positive weights. 2岁半 has one positive row, a
// zero-weight row, and a row whose step text ends with a space. 2岁 has two rows.
struct TemplateFixture : WindowTestFor<RecipeTemplateForm> {
  TemplateFixture() {
    const struct {
      const char *id, *name, *step;
      double kg;
    } rows[] = {
        {"101101x", "纯牛奶", "1-2岁", 0.275}, {"011206", "小麦粉", "1-2岁", 0.0228},
        {"081110", "猪肉（瘦）", "2岁半", 0.15}, {"045120", "小白菜", "2岁半", 0},
        {"045121", "菠菜", "2岁半 ", 0.05},     {"011207", "大米", "2岁", 0.1},
        {"192004", "豆油", "2岁", 0.0151},
    };
    for (const auto& r : rows)
      home.db().exec("insert into MenuTemplate (foodid, foodName, Name, foodgross) values (?,?,?,?)",
                     {r.id, r.name, r.step, r.kg});
  }
  // Clears anything reported while the window opened, so each test reads only its own messages.
  void SetUp() override {
    WindowTestFor::SetUp();
    sink.clear();
  }
  DataGrid* grid() { return form.findChild<DataGrid*>("templateGrid"); }
  QString status() { return form.findChild<QLabel*>("statusLine")->text(); }
  RecipeTemplateForm& form = *window;
};

TEST_F(TemplateFixture, ShowingListsTheFirstStepAndAStepListsOnlyItsPositiveRows) {
  EXPECT_EQ(form.windowTitle(), QString("食谱模板"));
  EXPECT_EQ(grid()->rowCount(), 2);
  EXPECT_EQ(status(), QString("当前查询共有2条纪录"));
  clickStep(&form, "2岁半");
  ASSERT_EQ(grid()->rowCount(), 1);
  EXPECT_EQ(grid()->cellText(0, 0), QString("2岁半"));
  EXPECT_EQ(grid()->cellText(0, 1), QString("猪肉（瘦）"));
  EXPECT_EQ(grid()->cellText(0, 2), QString("150"));
  EXPECT_EQ(status(), QString("当前查询共有1条纪录"));
  // Kilograms times 1000 without a binary-fraction tail.
  clickStep(&form, "2岁");
  ASSERT_EQ(grid()->rowCount(), 2);
  EXPECT_EQ(grid()->cellText(1, 2), QString("15.1"));
}

// Printing puts the step into STime and fills in the rows, so 0.0228 kg appears as 22.8. Print is
// then disabled until 浏览 lists the step again. Once the template file is removed, printing reports
// it and previews nothing.
TEST_F(TemplateFixture, PrintFillsTheTemplateAndWaitsForTheNextBrowse) {
  PreviewCatcher preview;
  QAbstractButton* print = findButton(&form, "打印");
  ASSERT_TRUE(print->isEnabled());
  click(print);
  ASSERT_TRUE(preview.report);
  EXPECT_EQ(preview.report->text("STime"), QString("1-2岁"));
  const QString text = preview.report->plainText();
  EXPECT_TRUE(text.contains("纯牛奶")) << text.toStdString();
  EXPECT_TRUE(text.contains("275")) << text.toStdString();
  EXPECT_TRUE(text.contains("22.8")) << text.toStdString();
  EXPECT_FALSE(print->isEnabled());
  click(&form, "浏览");
  EXPECT_TRUE(print->isEnabled());

  // A missing template: nothing is previewed.
  preview.report.reset();
  QFile::remove(home.home() + "打印模板/食物模版.html");
  click(print);
  EXPECT_EQ(sink.last(), QString("未加载打印模板"));
  EXPECT_FALSE(preview.report);
}

// Deleting the first step's rows between hide and show leaves that step empty. Print is disabled
// and the spreadsheet export is refused.
TEST_F(TemplateFixture, AStepWithoutRowsRefusesPrintAndSpreadsheet) {
  form.hide();
  home.db().exec("delete from MenuTemplate where Name='1-2岁'");
  form.show();
  EXPECT_EQ(status(), QString("无此条件纪录"));
  EXPECT_FALSE(findButton(&form, "打印")->isEnabled());
  findAction(&form, "表格")->trigger();
  EXPECT_EQ(sink.last(), QString("没有可导出的数据！"));
}

// The export writes an .xlsx file and hands its path to the desktop opener hook. No message is
// shown, and the file exists afterward.
TEST_F(TemplateFixture, SpreadsheetWritesTheListUnderItsTitle) {
  QString opened;
  SetDesktopOpenerForTests([&](const QString& path) {
    opened = path;
    return true;
  });
  findAction(&form, "表格")->trigger();
  SetDesktopOpenerForTests({});
  EXPECT_TRUE(sink.boxes.isEmpty()) << sink.last().toStdString();
  EXPECT_TRUE(opened.endsWith(".xlsx")) << opened.toStdString();
  EXPECT_TRUE(QFile::exists(opened));
}

struct RecommendedFixture : WindowTestFor<RecommendedRecipeForm> {
  void SetUp() override {
    WindowTestFor::SetUp();
    sink.clear();
  }
  RecommendedRecipeForm& form = *window;
};

// On opening, the window shows the first step's picture from PICTURES. Clicking 6岁 switches to
// age6_menu.jpg. The printed report holds exactly one image, the chosen step's, and print is
// disabled afterward.
TEST_F(RecommendedFixture, PrintShowsOnlyThePictureOfTheChosenStep) {
  EXPECT_EQ(form.windowTitle(), QString("推荐食谱"));
  EXPECT_TRUE(form.shownPicture().endsWith("PICTURES/age1-2_menu.jpg"));
  EXPECT_FALSE(form.findChild<QLabel*>("pictureArea")->pixmap().isNull());
  clickStep(&form, "6岁");
  EXPECT_TRUE(form.shownPicture().endsWith("age6_menu.jpg"));
  PreviewCatcher preview;
  QAbstractButton* print = findButton(&form, "打印");
  click(print);
  ASSERT_TRUE(preview.report) << sink.last().toStdString();
  EXPECT_EQ(preview.report->text("Memo1"), QString("打印时间"));
  const QString html = preview.report->renderHtml();
  EXPECT_EQ(html.count("<img"), 1);
  EXPECT_TRUE(html.contains("age6_menu.jpg"));
  EXPECT_FALSE(print->isEnabled());
}

// When a step's picture file is missing, the message names the file, the previous picture stays
// shown, and print stays enabled.
TEST_F(RecommendedFixture, AMissingPictureSaysSoAndKeepsThePreviousOne) {
  QFile::remove(home.home() + "PICTURES/age2_menu.jpg");
  clickStep(&form, "2岁");
  EXPECT_TRUE(sink.last().startsWith("无法打开推荐食谱图片")) << sink.last().toStdString();
  EXPECT_TRUE(sink.last().contains("age2_menu.jpg"));
  EXPECT_TRUE(form.shownPicture().endsWith("age1-2_menu.jpg"));
  EXPECT_TRUE(findButton(&form, "打印")->isEnabled());
}

}  // namespace
