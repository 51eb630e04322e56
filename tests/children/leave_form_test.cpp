/*
 * Drives LeaveForm through its three tasks against a temporary database: promoting the whole
 * kindergarten, promoting a chosen class or child, and transferring a child. Each test checks the
 * messages recorded in `sink`, the resulting class and status of each child, and the transfer
 * letter. The clock is fixed with setNow. The preview hook keeps the letter instead of showing it.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include "children/leave_form.h"
#include "children_test_support.h"
#include "data/clock.h"
#include "export/print_preview.h"
#include "export/report_template.h"
#include "support/window_test.h"

namespace {

class LeaveTest : public WindowTestFor<LeaveForm> {
 protected:
  LeaveTest() {
    // September 1 is used so that the whole-kindergarten promotion does not ask about the month.
    setToday(QDate(2025, 9, 1));
    SetPreviewHookForTests([this](std::shared_ptr<PagedDocument> doc, const QString&) {
      // The cast leaves `letter` null if the previewed document is not a ReportTemplate.
      letter = std::dynamic_pointer_cast<ReportTemplate>(doc);
    });
  }
  void setToday(QDate d) { setNow(QDateTime(d, QTime(10, 0))); }
  void chooseTask(const char* caption) {
    // Checks every radio button whose caption matches, so an unknown caption changes nothing.
    for (QRadioButton* r : form.findChildren<QRadioButton*>())
      if (r->text() == caption) r->setChecked(true);
  }
  QLineEdit* edit(const char* name) { return form.findChild<QLineEdit*>(name); }
  QComboBox* classBox() { return form.findChild<QComboBox*>("classBox"); }
  // An empty number promotes the whole chosen class, and a number promotes only that child.
  void promote(const QString& category, const QString& number = {}) {
    chooseTask("选择升班");
    classBox()->setCurrentText(category);
    edit("numberEdit")->setText(number);
    ASSERT_TRUE(click(&form, "确定(&O)"));
  }
  void transfer(const QString& number, const QString& kindergarten) {
    chooseTask("转园");
    edit("numberEdit")->setText(number);
    edit("kindergartenEdit")->setText(kindergarten);
    ASSERT_TRUE(click(&form, "确定(&O)"));
  }

  // `form` refers to the fixture's window, and `letter` stays null until something is previewed.
  Database& db = home.db();
  LeaveForm& form = *window;
  std::shared_ptr<ReportTemplate> letter;
};

}  // namespace

TEST_F(LeaveTest, ControlsFollowTheChoice) {
  const struct {
    const char* choice;
    bool number, category, kindergarten;
  } cases[] = {{"全部升班", false, false, false}, {"转园", true, false, true}, {"选择升班", true, true, false}};
  for (const auto& c : cases) {
    chooseTask(c.choice);
    EXPECT_EQ(edit("numberEdit")->isEnabled(), c.number) << c.choice;
    EXPECT_EQ(classBox()->isEnabled(), c.category) << c.choice;
    EXPECT_EQ(edit("kindergartenEdit")->isEnabled(), c.kindergarten) << c.choice;
  }
  // The class box holds 45 entries, one more than ClassCategories, and does not accept typed text.
  EXPECT_EQ(classBox()->count(), 45);
  EXPECT_FALSE(classBox()->isEditable());
}

TEST_F(LeaveTest, PromotingAClassMovesItOnceAndClosingEndsStatusThree) {
  AddChild(db, "0001", "a", "托3");
  AddChild(db, "0002", "b", "托3");
  AddChild(db, "0003", "c", "小班");
  AddChild(db, "0004", "d", "托班");
  AddChild(db, "0005", "e", "托3", ChildStatus::Left);
  promote("托3");
  EXPECT_EQ(sink.last(), "升园成功！");
  EXPECT_EQ(ClassOf(db, "0001"), "小3");
  EXPECT_EQ(StatusOf(db, "0001"), ChildStatus::Promoted);
  promote("托3");
  // The success message appears even when no child moved.
  EXPECT_EQ(sink.last(), "升园成功！");  // shown although nobody moved
  EXPECT_EQ(ClassOf(db, "0005"), "托3");
  // The children who just became 小3 have status 3 and are skipped, so they do not move again.
  promote("小3");  // the children just promoted are not promoted again
  EXPECT_EQ(ClassOf(db, "0002"), "小3");
  promote("小班");
  promote("托班");
  EXPECT_EQ(ClassOf(db, "0003"), "中班");
  EXPECT_EQ(ClassOf(db, "0004"), "小班");
  form.reject();
  // Closing the form leaves no child with status 3.
  EXPECT_EQ(db.scalar("select count(*) from StudentInfo where 状态=3").toInt(), 0);
}

TEST_F(LeaveTest, ChosenClassErrorsOneChildAndTheOldestGrade) {
  AddChild(db, "0001", "a", "小1");
  AddChild(db, "0002", "b", "小1");
  AddChild(db, "0003", "c", "大1");
  AddChild(db, "0004", "d", "大2");
  // Promoting with an empty class is refused before the database is touched.
  promote("");
  EXPECT_EQ(sink.last(), "班级类别不能为空");
  promote("中5");
  // A class with no present children gives this message.
  EXPECT_EQ(sink.last(), "不存在此条件信息!");
  for (const char* typed : {"%", "_", "000%"}) {
    promote("小1", typed);
    EXPECT_EQ(sink.last(), "不存在此条件信息!") << typed;
  }
  // Only the child with number 0002 moves; 0001 stays in 小1.
  promote("小1", "0002");
  EXPECT_EQ(ClassOf(db, "0001"), "小1");
  EXPECT_EQ(ClassOf(db, "0002"), "中1");
  sink.clear();
  promote("大1");
  // A 大 class cannot move up: a warning, then its present children leave. 大2 is a different class
  // and stays.
  EXPECT_EQ(sink.texts(), QStringList({"大班不能升班,只能离园！", "大班离园成功！"}));
  EXPECT_EQ(StatusOf(db, "0003"), ChildStatus::Left);
  EXPECT_EQ(StatusOf(db, "0004"), ChildStatus::Present);  // only the chosen class leaves
}

TEST_F(LeaveTest, WholeKindergartenAsksByMonthAndRunsCompletely) {
  AddChild(db, "0001", "a", "托班");
  AddChild(db, "0002", "b", "中2");
  AddChild(db, "0003", "c", "大1");
  chooseTask("全部升班");
  ASSERT_TRUE(click(&form, "确定(&O)"));
  // The prompts in order: the confirmation, the warning about 大 classes, and the success message.
  EXPECT_EQ(sink.texts(), QStringList({"执行此操作，所有幼儿的班级类别都将改变,执行幼儿升班操作吗？",
                                       "如果以前大班有儿童不能升班,只能离园！", "全部升园成功！"}));
  EXPECT_EQ(ClassOf(db, "0001"), "小班");
  EXPECT_EQ(ClassOf(db, "0002"), "大2");
  EXPECT_EQ(StatusOf(db, "0002"), ChildStatus::Promoted);
  EXPECT_EQ(StatusOf(db, "0003"), ChildStatus::Left);
  // The form is closed and reopened so the same window can run a second promotion.
  form.reject();
  form.show();

  setToday(QDate(2025, 3, 1));
  sink.clear();
  // The queued answer declines the month question, so nothing changes.
  sink.answers.enqueue(false);
  chooseTask("全部升班");
  ASSERT_TRUE(click(&form, "确定(&O)"));
  EXPECT_EQ(sink.texts(), QStringList({"现在的时间不是9月,您真的要执行幼儿升班操作吗？"}));
  EXPECT_EQ(ClassOf(db, "0001"), "小班");
}

TEST_F(LeaveTest, AFailedWholePromotionChangesNoClass) {
  AddChild(db, "0001", "a", "托班");
  AddChild(db, "0002", "b", "小2");
  AddChild(db, "0003", "c", "大1");
  // The trigger makes the 小2 step fail. The form reports a database error, and no class or status
  // changes.
  db.exec("create trigger refuse_step before update on StudentInfo when new.班级类别='中2' "
          "begin select raise(abort, 'refused'); end");
  chooseTask("全部升班");
  ASSERT_TRUE(click(&form, "确定(&O)"));
  EXPECT_EQ(sink.last(), "更新幼儿信息时数据库出错！");
  EXPECT_EQ(ClassOf(db, "0001"), "托班");
  EXPECT_EQ(StatusOf(db, "0003"), ChildStatus::Present);
}

TEST_F(LeaveTest, TransferWithLetterAndItsErrors) {
  AddChild(db, "0001", "王小明", "中1");
  AddChild(db, "0002", "李小红", "大1", ChildStatus::Left);
  transfer("", "");
  EXPECT_EQ(sink.last(), "编号不能为空");
  for (const char* typed : {"0009", "%", "_"}) {
    transfer(typed, "x");
    EXPECT_EQ(sink.last(), "不存在此小朋友信息!") << typed;
  }
  // The refused transfers changed no status; only 0002 has left.
  EXPECT_EQ(db.scalar("select count(*) from StudentInfo where 状态=2").toInt(), 1);

  sink.clear();
  transfer("0001", " 阳光幼儿园 ");
  EXPECT_EQ(sink.texts(), QStringList({"您要打印转园介绍单吗？", "转园成功！"}));
  EXPECT_EQ(StatusOf(db, "0001"), ChildStatus::Left);
  ASSERT_TRUE(letter);
  // The kindergarten name is trimmed and followed by a colon. The letter also shows the child's
  // name and the default birth date.
  EXPECT_EQ(letter->text("Memo13"), "阳光幼儿园:");
  EXPECT_TRUE(letter->plainText().contains("王小明"));
  EXPECT_TRUE(letter->plainText().contains("2021-03-05"));

  letter.reset();
  sink.clear();
  // A child who has already left can still be transferred and given a letter.
  transfer("0002", "x");  // had already left
  EXPECT_EQ(StatusOf(db, "0002"), ChildStatus::Left);
  EXPECT_EQ(sink.texts(), QStringList({"您要打印转园介绍单吗？", "转园成功！"}));
  EXPECT_TRUE(letter);

  QFile::remove(home.home() + "打印模板/转园单.html");
  sink.clear();
  transfer("0002", "x");
  // Without the template file, the message replaces the letter.
  EXPECT_EQ(sink.texts(), QStringList({"您要打印转园介绍单吗？", "未加载打印模板"}));
}
