/*
 * Exercises the child register window through its widgets, as a user would. The fixture fixes the
 * clock at 2025-03-10 09:00 and captures file opening and print preview in fields instead of
 * showing them. Each test seeds rows with AddChild into home.db() and calls open() so the form
 * loads. It then drives the filters, grid, detail tab, buttons and popup menu, and checks the
 * grid's numbers, the stored rows and the messages recorded by sink.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include "widgets/date_box.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTimer>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "children/roster_file.h"
#include "children/student_info_form.h"
#include "children_test_support.h"
#include "data/clock.h"
#include "data/desktop.h"
#include "data/schema.h"
#include "data/text_rules.h"
#include "export/print_preview.h"
#include "export/report_template.h"
#include "support/window_test.h"
#include "widgets/data_grid.h"

namespace {

class RegisterTest : public WindowTestFor<StudentInfoForm> {
 protected:
  // Reads the "编号" column in the grid's current row order, so each comparison also checks the
  // order in which the rows are shown.
  static QStringList ShownNumbers(const DataGrid* grid) { return gridValues(grid, "编号"); }
  RegisterTest() {
    // Every date default and age below depends on this moment: bornToEdit starts at 2025-03-10,
    // and a new child's birth date is 731 days earlier, 2023-03-10.
    setNow(QDateTime(QDate(2025, 3, 10), QTime(9, 0)));
    // Exported files are recorded in `opened` rather than handed to the desktop, and returning
    // true reports the opening as successful.
    SetDesktopOpenerForTests([this](const QString& path) {
      opened << path;
      return true;
    });
    // dynamic_pointer_cast yields null for a document that is not a ReportTemplate, so the print
    // test's ASSERT_TRUE(previewed) also checks the document's type.
    SetPreviewHookForTests([this](std::shared_ptr<PagedDocument> doc, const QString& caption) {
      previewed = std::dynamic_pointer_cast<ReportTemplate>(doc);
      previewCaption = caption;
    });
  }
  void open() {
    // Hiding first makes the next show() a real show even when the window is already visible, so
    // whatever the form does on showing runs on each open().
    form.hide();
    form.show();
  }
  template <class W>
  W* child(const char* name) {
    // A widget missing under that object name fails the test with its name, but the failure is
    // non-fatal and nullptr is still returned.
    W* w = form.findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  DataGrid* grid() { return child<DataGrid>("childGrid"); }
  // The first tab widget under the form; index 0 holds the list and index 1 the detail page.
  QTabWidget* tabs() { return form.findChild<QTabWidget*>(); }
  void search() { ASSERT_TRUE(click(&form, "查询(&Q)")); }
  // indexOf gives -1 for a number that is not shown, and that -1 is then passed on as the current
  // row.
  void select(const QString& number) { grid()->setCurrentRow(ShownNumbers(grid()).indexOf(number)); }
  void detail() { tabs()->setCurrentIndex(1); }
  QAction* popup(const char* caption) {
    // Emitting the grid's signal makes the form build its menu; the search then looks through
    // every menu under the form for that caption. Each menu is hidden so none stays open between
    // calls, and the last match wins or nullptr comes back.
    Q_EMIT grid()->contextMenuRequested(QPoint(0, 0));
    QAction* a = nullptr;
    for (QMenu* m : form.findChildren<QMenu*>()) {
      for (QAction* x : m->actions())
        if (x->text() == caption) a = x;
      m->hide();
    }
    return a;
  }
  void fill(const QString& category, const QString& name) {
    child<QComboBox>("classEdit")->setCurrentText(category);
    // Goes through type() rather than setText, so the name field's input filtering applies, as the
    // add test shows.
    type(child<QLineEdit>("nameEdit"), name);
  }

  // Refers to the window that the WindowTestFor base creates; the helpers all act on it.
  StudentInfoForm& form = *window;
  QStringList opened;
  std::shared_ptr<ReportTemplate> previewed;
  QString previewCaption;
};

}  // namespace

TEST_F(RegisterTest, OpeningResetsPromotedChildrenAndListsThoseInTheKindergarten) {
  AddChild(home.db(), "0001", "王小明", "小1");
  AddChild(home.db(), "0002", "李小红", "中1", ChildStatus::Promoted);
  AddChild(home.db(), "0003", "张三", "大1", ChildStatus::Left);
  open();
  // A promoted child is listed again and stored as present, while the child who has left is not
  // listed.
  EXPECT_EQ(ShownNumbers(grid()), QStringList({"0001", "0002"}));
  EXPECT_EQ(StatusOf(home.db(), "0002"), ChildStatus::Present);
  EXPECT_EQ(child<DateBox>("bornToEdit")->date(), QDate(2025, 3, 10));
  EXPECT_FALSE(child<DateBox>("bornFromEdit")->isEnabled());
  EXPECT_EQ(grid()->frozenColumns(), 2);
  EXPECT_EQ(grid()->columns().size(), 16);
  EXPECT_EQ(grid()->columns()[15].title, "离园日期");
  // With the first row current, the move-to-first action is off and the move-to-last action is on.
  EXPECT_FALSE(findAction(&form, "首笔")->isEnabled());
  EXPECT_TRUE(findAction(&form, "末笔")->isEnabled());

  select("0002");
  // A double click opens the detail tab with the row loaded; the fields stay disabled while
  // browsing, and no message box appears.
  Q_EMIT grid()->rowDoubleClicked(1);
  EXPECT_EQ(tabs()->currentIndex(), 1);
  EXPECT_EQ(child<QLineEdit>("nameEdit")->text(), "李小红");
  EXPECT_EQ(child<QComboBox>("classEdit")->currentText(), "中1");
  EXPECT_EQ(child<DateBox>("bornEdit")->date(), QDate(2021, 3, 5));
  EXPECT_FALSE(child<QLineEdit>("nameEdit")->isEnabled());
  EXPECT_TRUE(sink.boxes.isEmpty());
}

TEST_F(RegisterTest, SearchBySexClassGradeAndBirthRange) {
  AddChild(home.db(), "0001", "王小明", "小1", 1, "男", QDate(2021, 3, 5));
  AddChild(home.db(), "0002", "李小红", "小10", 1, "女", QDate(2021, 6, 1));
  AddChild(home.db(), "0003", "张大山", "中1", 1, "男", QDate(2020, 2, 1));
  open();
  auto* male = child<QCheckBox>("maleCheck");
  auto* female = child<QCheckBox>("femaleCheck");
  male->setChecked(false);
  search();
  // With boys unchecked, only the girl 0002 is listed.
  EXPECT_EQ(ShownNumbers(grid()), QStringList({"0002"}));
  female->setChecked(false);  // at least one stays checked
  EXPECT_TRUE(male->isChecked());
  female->setChecked(true);
  // The grade filter "小班" matches both "小1" and "小10" but not "中1".
  child<QComboBox>("classFilterBox")->setCurrentText("小班");
  search();
  EXPECT_EQ(ShownNumbers(grid()), QStringList({"0001", "0002"}));

  child<QCheckBox>("birthRangeCheck")->setChecked(true);
  child<DateBox>("bornFromEdit")->setDate(QDate(2021, 6, 2));
  child<DateBox>("bornToEdit")->setDate(QDate(2021, 6, 1));
  search();
  // A start date later than the end date is refused with a message and no new search.
  EXPECT_EQ(sink.last(), "初始时间不能大于截止时间！");
  EXPECT_EQ(ShownNumbers(grid()), QStringList({"0001", "0002"}));  // the list stays
  child<DateBox>("bornFromEdit")->setDate(QDate(2021, 6, 1));
  search();
  // The range is inclusive: from and to both at 2021-06-01 still list the child born that day.
  EXPECT_EQ(ShownNumbers(grid()), QStringList({"0002"}));
}

TEST_F(RegisterTest, AddingNumbersAfterTheTextMaximumAndSavingChecksInOrder) {
  open();
  detail();
  ASSERT_TRUE(click(&form, "增加"));
  EXPECT_EQ(form.state(), RecordEditor::State::Adding);
  // With no children the proposed number is "0001", four digits and zero-padded, and it cannot be
  // edited while adding.
  EXPECT_EQ(child<QLineEdit>("numberEdit")->text(), "0001");
  EXPECT_TRUE(child<QLineEdit>("numberEdit")->isReadOnly());
  EXPECT_EQ(child<DateBox>("bornEdit")->date(), QDate(2025, 3, 10).addDays(-731));
  EXPECT_FALSE(findButton(&form, "增加")->isEnabled());
  // Saving checks the class before the name, so an empty form reports the class first and the
  // state stays Adding.
  ASSERT_TRUE(click(&form, " 保存"));
  EXPECT_EQ(sink.last(), "班级类别不能为空!");
  fill("小2", "");
  ASSERT_TRUE(click(&form, " 保存"));
  EXPECT_EQ(sink.last(), "幼儿姓名不能为空");
  EXPECT_EQ(form.state(), RecordEditor::State::Adding);
  fill("小2", "O'Brien (王)");
  // Apostrophes, spaces and brackets are dropped, while Latin letters and Han characters are kept.
  EXPECT_EQ(child<QLineEdit>("nameEdit")->text(), "OBrien王");  // typed characters dropped
  child<QRadioButton>("femaleRadio")->setChecked(true);
  ASSERT_TRUE(click(&form, " 保存"));
  EXPECT_EQ(form.state(), RecordEditor::State::Browse);
  const Row saved = *home.db().queryOne("select * from StudentInfo where 编号='0001'");
  EXPECT_EQ(saved.text("幼儿姓名"), "OBrien王");
  EXPECT_EQ(saved.text("班级类别"), "小2");
  EXPECT_EQ(saved.text("性别"), "女");
  EXPECT_EQ(saved.text("出生年月"), "2023-03-10");
  EXPECT_EQ(saved.integer("状态"), 1);
  EXPECT_EQ(ShownNumbers(grid()), QStringList({"0001"}));

  // "12" was typed by hand; the next proposal is 12+1 padded, "0013", because the highest number
  // is taken by value.
  AddChild(home.db(), "12", "b", "小1");
  ASSERT_TRUE(click(&form, "增加"));
  EXPECT_EQ(child<QLineEdit>("numberEdit")->text(), "0013");
  // Cancel removes the appended row. "12" is not listed because the grid was not searched again.
  ASSERT_TRUE(click(&form, "取消"));
  EXPECT_EQ(ShownNumbers(grid()), QStringList({"0001"}));  // the appended row is gone

  AddChild(home.db(), "9999", "c", "小1");
  sink.clear();
  ASSERT_TRUE(click(&form, "增加"));
  // With 9999 in use no number is left, so adding is refused and the form stays in Browse.
  EXPECT_EQ(sink.last(), "幼儿编号已用到9999，无法再增加新的幼儿编号！");
  EXPECT_EQ(form.state(), RecordEditor::State::Browse);
}

TEST_F(RegisterTest, ModifyingRefusesADuplicateNumberAndReturnsALeftChild) {
  AddChild(home.db(), "0001", "王小明", "小1");
  AddChild(home.db(), "0002", "李小红", "中1", ChildStatus::Left);
  open();
  // Picks the filter for children who have left, so only 0002 is found.
  for (QRadioButton* r : form.findChildren<QRadioButton*>())
    if (r->text() == "已离园") r->setChecked(true);
  search();
  ASSERT_EQ(ShownNumbers(grid()), QStringList({"0002"}));
  detail();
  ASSERT_TRUE(click(&form, "修改"));
  auto* number = child<QLineEdit>("numberEdit");
  EXPECT_FALSE(number->isReadOnly());
  type(child<QLineEdit>("nameEdit"), "李晓红");
  type(child<QLineEdit>("numberEdit"), "0001");
  // Leaving the number field checks it against stored numbers at once. A duplicate brings back the
  // old number and cancels every edit in the row, the name included.
  Q_EMIT number->editingFinished();
  EXPECT_EQ(sink.last(), "相同编号已存在!");
  EXPECT_EQ(number->text(), "0002");
  EXPECT_EQ(child<QLineEdit>("nameEdit")->text(), "李小红");  // the row's edit is cancelled
  type(child<QLineEdit>("numberEdit"), "ab12");
  EXPECT_EQ(number->text(), "0002");  // digits only
  type(child<QLineEdit>("numberEdit"), "0007");
  ASSERT_TRUE(click(&form, " 保存"));
  // Saving under a new number moves the row rather than copying it, and puts the child back as
  // present.
  EXPECT_EQ(StatusOf(home.db(), "0007"), ChildStatus::Present);
  EXPECT_EQ(home.db().scalar("select count(*) from StudentInfo where 编号='0002'").toInt(), 0);
}

TEST_F(RegisterTest, PopupEntriesFollowTheSelectionAndDeleteOneOrSeveral) {
  open();
  // With an empty list only refresh is offered; modify needs exactly one selected row, while
  // delete takes one or several.
  EXPECT_FALSE(popup("修改")->isEnabled());
  EXPECT_FALSE(popup("删除")->isEnabled());
  EXPECT_TRUE(popup("刷新")->isEnabled());
  for (int i = 1; i <= 4; ++i) AddChild(home.db(), QString("000%1").arg(i), QString("孩子%1").arg(i), "小1");
  popup("刷新")->trigger();
  ASSERT_EQ(grid()->rowCount(), 4);
  EXPECT_TRUE(popup("修改")->isEnabled());
  grid()->selectRows({1, 3});
  EXPECT_FALSE(popup("修改")->isEnabled());
  EXPECT_TRUE(popup("删除")->isEnabled());
  // The queued false answers the confirmation question, so nothing is deleted.
  sink.answers.enqueue(false);
  popup("删除")->trigger();
  EXPECT_EQ(sink.last(), "确认要注销所选中的项吗");
  EXPECT_EQ(grid()->rowCount(), 4);
  grid()->selectRows({1, 3});
  popup("删除")->trigger();
  EXPECT_EQ(ShownNumbers(grid()), QStringList({"0001", "0003"}));

  select("0003");
  detail();
  sink.clear();
  // The detail tab's delete asks with No as the default and writes "number name" into
  // OperationLog.
  ASSERT_TRUE(click(&form, "删除"));
  EXPECT_EQ(sink.texts(), QStringList({"您确认要删除名字为'孩子3'的资料吗"}));
  EXPECT_TRUE(sink.boxes.last().defaultNo);
  EXPECT_EQ(ShownNumbers(grid()), QStringList({"0001"}));
  EXPECT_EQ(home.db().scalar("SELECT record FROM OperationLog WHERE what='删除幼儿' ORDER BY id DESC LIMIT 1").toString(), "0003 孩子3");

  // A row appended but never saved.
  ASSERT_TRUE(click(&form, "增加"));
  tabs()->setCurrentIndex(0);
  popup("删除")->trigger();
  // A row that was appended but never saved is not deleted from the database; the form only says
  // so.
  EXPECT_TRUE(sink.texts().contains("你的数据还未保存不用删除"));
  EXPECT_EQ(home.db().scalar("select count(*) from StudentInfo").toInt(), 1);
}

TEST_F(RegisterTest, PhotosAreJpegOnlyAndKeptWhenNotReloaded) {
  QTemporaryDir dir;
  ASSERT_TRUE(WriteJpeg(dir.filePath("a.jpg")));
  QFile notPicture(dir.filePath("b.jpg"));
  ASSERT_TRUE(notPicture.open(QIODevice::WriteOnly));
  notPicture.write("text");
  notPicture.close();
  open();
  detail();
  // loadPhotoFile does nothing in Browse, not even a message.
  act([&] { form.loadPhotoFile(dir.filePath("a.jpg")); });  // ignored while browsing
  EXPECT_TRUE(sink.boxes.isEmpty());
  ASSERT_TRUE(click(&form, "增加"));
  fill("中1", "王小明");
  act([&] { form.loadPhotoFile(dir.filePath("b.jpg")); });
  // The check is on the content, not the extension: b.jpg holds text and is refused.
  EXPECT_EQ(sink.last(), "所选文件不是可以读取的JPEG照片！");
  act([&] { form.loadPhotoFile(dir.filePath("a.jpg")); });
  ASSERT_TRUE(click(&form, " 保存"));
  QFile jpeg(dir.filePath("a.jpg"));
  ASSERT_TRUE(jpeg.open(QIODevice::ReadOnly));
  const QByteArray bytes = jpeg.readAll();
  // The stored photo is the file's bytes unchanged.
  EXPECT_EQ(home.db().scalar("select photo from StudentInfo where 编号='0001'").toByteArray(), bytes);
  ASSERT_TRUE(click(&form, "修改"));
  type(child<QLineEdit>("phoneEdit"), "010-1234");
  ASSERT_TRUE(click(&form, " 保存"));
  // Saving a change without loading a photo again keeps the stored photo.
  EXPECT_EQ(home.db().scalar("select photo from StudentInfo where 编号='0001'").toByteArray(), bytes);
}

TEST_F(RegisterTest, PrintAndSpreadsheetUseTheListAsShown) {
  open();
  ASSERT_TRUE(findAction(&form, "打印"));
  findAction(&form, "打印")->trigger();
  // An empty list blocks both print and spreadsheet export with the same message.
  EXPECT_EQ(sink.last(), "没有可导出的数据！");
  findAction(&form, "表格")->trigger();
  EXPECT_EQ(sink.last(), "没有可导出的数据！");
  AddChild(home.db(), "0013", "王'小明", "小1");
  AddChild(home.db(), "0002", "李小红", "中1");
  search();
  grid()->sortByColumn(1);  // by name
  findAction(&form, "打印")->trigger();
  ASSERT_TRUE(previewed);
  EXPECT_EQ(previewCaption, "幼儿信息");
  const QString text = previewed->plainText();
  EXPECT_TRUE(text.contains("幼儿信息"));
  // Print follows the grid's order after sortByColumn(1), and the apostrophe in the name survives.
  EXPECT_LT(text.indexOf("李小红"), text.indexOf("王'小明"));
  EXPECT_TRUE(text.contains("2021-03-05"));

  findAction(&form, "表格")->trigger();
  ASSERT_EQ(opened.size(), 1);
  QString problem;
  // The spreadsheet goes through the desktop opener hook, so its path is the one recorded.
  const auto sheet = ReadXlsxFirstSheet(opened.first(), &problem);
  ASSERT_TRUE(sheet) << problem.toStdString();
  ASSERT_GE(sheet->rows.size(), 4);
  // Row 0 holds the title, row 1 the headers, and data starts at row 2 in the grid's order.
  EXPECT_EQ(sheet->rows[0].value(0), "幼儿基本信息");
  EXPECT_EQ(sheet->rows[1].mid(0, 3), QStringList({"编号", "幼儿姓名", "班级类别"}));
  EXPECT_EQ(sheet->rows[2].mid(0, 2), QStringList({"0002", "李小红"}));
  EXPECT_EQ(sheet->rows[3].value(0), "0013");  // kept as text, leading zeros and all
  EXPECT_EQ(sheet->rows[3].value(13), "2021-03-05");
}

TEST_F(RegisterTest, SearchingOrClosingWithUnsavedWorkAsksFirst) {
  open();
  detail();
  ASSERT_TRUE(click(&form, "增加"));
  tabs()->setCurrentIndex(0);
  QTest::keyClick(&form, Qt::Key_Escape);  // the unsaved row stays
  EXPECT_TRUE(form.isVisible());
  EXPECT_TRUE(sink.boxes.isEmpty());
  sink.saveAnswers.enqueue(SaveAnswer::Cancel);
  // A search with an unsaved row asks first, and Cancel keeps the row and the Adding state.
  search();
  EXPECT_EQ(sink.last(), "数据尚未保存，是否保存？");
  EXPECT_EQ(form.state(), RecordEditor::State::Adding);
  EXPECT_EQ(grid()->rowCount(), 1);
  sink.saveAnswers.enqueue(SaveAnswer::Cancel);
  // Closing asks the same question. Cancel keeps the window open; Discard closes it without
  // writing the row.
  form.reject();
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(form.state(), RecordEditor::State::Adding);
  sink.saveAnswers.enqueue(SaveAnswer::Discard);
  form.reject();
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(home.db().scalar("select count(*) from StudentInfo").toInt(), 0);
}

TEST_F(RegisterTest, AfterAHandTypedNumberAddingProposesAFreeNumberAndSavingRefusesOneInUse) {
  AddChild(home.db(), "0001", "王小明", "小1");
  AddChild(home.db(), "0013", "李小红", "小1");
  AddChild(home.db(), "12", "张小华", "小1");  // typed by hand
  open();
  detail();
  ASSERT_TRUE(click(&form, "增加"));
  EXPECT_EQ(child<QLineEdit>("numberEdit")->text(), "0014");  // "0013" is taken
  ASSERT_TRUE(click(&form, "取消"));

  tabs()->setCurrentIndex(0);
  search();
  select("0001");
  detail();
  ASSERT_TRUE(click(&form, "修改"));
  type(child<QLineEdit>("numberEdit"), "13");  // the value of "0013"
  sink.clear();
  ASSERT_TRUE(click(&form, " 保存"));
  // Numbers are compared by value, so "13" clashes with "0013"; the state stays Changing and 0001
  // is not touched.
  EXPECT_EQ(sink.last(), "相同编号已存在!");
  EXPECT_EQ(form.state(), RecordEditor::State::Changing);
  EXPECT_EQ(home.db().scalar("select count(*) from StudentInfo where 编号='0001'").toInt(), 1);
  type(child<QLineEdit>("numberEdit"), "0020");
  ASSERT_TRUE(click(&form, " 保存"));
  EXPECT_EQ(form.state(), RecordEditor::State::Browse);
  EXPECT_EQ(home.db().scalar("select 幼儿姓名 from StudentInfo where 编号='0020'").toString(), "王小明");
}

TEST_F(RegisterTest, NumbersSharedByTwoChildrenAreNamedAboveTheList) {
  // Dropping the unique index lets two rows share 0003, which inserts would otherwise refuse.
  home.db().exec(QStringLiteral("DROP INDEX %1").arg(QString::fromUtf8(kChildNumberIndex)));
  AddChild(home.db(), "0003", "王小明", "小1");
  AddChild(home.db(), "0003", "李小红", "小2");
  AddChild(home.db(), "0004", "张小华", "小2");
  open();
  QLabel* label = child<QLabel>("duplicateNumbersLabel");
  EXPECT_FALSE(label->isHidden());
  EXPECT_EQ(label->text(),
            "以下编号被多名幼儿共用：0003。体检记录按编号对应幼儿，请用“修改”为其中的幼儿改用未被使用的编号。");
  home.db().exec("update StudentInfo set 编号='0005' where 幼儿姓名='李小红'");
  search();
  // Each search works out the shared numbers again and hides the label when none are left.
  EXPECT_TRUE(label->isHidden());
}

TEST_F(RegisterTest, TheAgeStandsBesideTheBirthDateAndFollowsWhatIsTyped) {
  AddChild(home.db(), "0001", "王小明", "小1", ChildStatus::Present, "男", QDate(2021, 10, 11));
  open();
  detail();
  QLabel* age = child<QLabel>("ageLabel");
  // From 2021-10-11 to 2025-03-10 is 3 years (to 2024-10-11) and 4 whole months (to 2025-02-11);
  // the remaining 27 days are dropped.
  EXPECT_EQ(age->text(), "3岁4月");  // on 2025-03-10
  ASSERT_TRUE(click(&form, "修改"));
  // The age follows each typed text; 2022-03-10 is exactly 3 years back, so it shows 0 months.
  type(child<DateBox>("bornEdit"), "2022年3月10日");
  EXPECT_EQ(age->text(), "3岁0月");
  type(child<DateBox>("bornEdit"), "20250401");
  EXPECT_EQ(age->text(), "出生日期晚于今天");
  type(child<DateBox>("bornEdit"), "2022-13-01");
  sink.clear();
  ASSERT_TRUE(click(&form, " 保存"));
  // Month 13 cannot be read, so saving stops with the message and the stored birth date stays as
  // it was.
  EXPECT_EQ(sink.last(), UnreadableDateText("2022-13-01"));
  EXPECT_EQ(home.db().scalar("select substr(出生年月,1,10) from StudentInfo where 编号='0001'").toString(), "2021-10-11");
}

TEST_F(RegisterTest, ThePhotoDialogListsJpegFilesAndLoadsThePickedOne) {
  QTemporaryDir dir;
  ASSERT_TRUE(WriteJpeg(dir.filePath("child.jpg")));
  ASSERT_TRUE(WriteJpeg(dir.filePath("SECOND.JPEG"), 60, 70, Qt::darkRed));
  QFile notes(dir.filePath("notes.txt"));
  ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
  notes.close();
  open();
  detail();
  ASSERT_TRUE(click(&form, "增加"));
  fill("中1", "王小明");
  QStringList listed;
  QString filter;  // the dialog's, read when it comes up
  // click() returns only once the file dialog closes, so a timer firing every 20 ms drives the
  // dialog from inside its own event loop.
  QTimer poll;
  QElapsedTimer waited;
  waited.start();
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QFileDialog* dialog = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) dialog = d;
    if (!dialog) return;
    auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
    // The first tick that finds the dialog notes its name filter, points it at the temporary
    // folder, and restarts the wait for the listing.
    if (filter.isEmpty()) {
      filter = dialog->selectedNameFilter();
      dialog->setDirectory(dir.path());
      waited.restart();
      return;
    }
    const QModelIndex root = list->rootIndex();
    if (list->model()->rowCount(root) < 2 && waited.elapsed() < 3000) return;  // the folder is read in the background
    for (int r = 0; r < list->model()->rowCount(root); ++r) listed << list->model()->index(r, 0, root).data().toString();
    poll.stop();
    if (listed.contains("child.jpg")) {
      // Picked as a person does: the name in the file name box, then "打开".
      dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("child.jpg"));
      static_cast<QDialog*>(dialog)->done(QDialog::Accepted);  // as its "打开" button would
    } else {
      // Without child.jpg listed, rejecting still ends the dialog, so click() returns and the
      // checks below report the failure.
      dialog->reject();
    }
  });
  poll.start(20);
  ASSERT_TRUE(click(&form, "载入照片"));
  listed.sort();
  EXPECT_EQ(filter, "照片 (*.jpg *.jpeg *.JPG *.JPEG)");
  // The filter's upper-case patterns let SECOND.JPEG appear, while notes.txt stays hidden.
  EXPECT_EQ(listed, QStringList({"SECOND.JPEG", "child.jpg"}));
  ASSERT_TRUE(click(&form, " 保存"));
  QFile jpeg(dir.filePath("child.jpg"));
  ASSERT_TRUE(jpeg.open(QIODevice::ReadOnly));
  EXPECT_EQ(home.db().scalar("select photo from StudentInfo where 幼儿姓名='王小明'").toByteArray(), jpeg.readAll());
}

TEST_F(RegisterTest, PartOfANameFindsTheChildAsTypedAndOnEnter) {
  AddChild(home.db(), "0001", "张浩然", "小1");
  AddChild(home.db(), "0002", "王浩", "中1");
  AddChild(home.db(), "0003", "张浩", "大1");
  open();
  auto* name = child<QLineEdit>("nameFilterEdit");
  name->setFocus();
  typeKeys(name, QStringLiteral("张浩"));  // the list follows each character
  // Each typed character runs the search again, matching part of the name.
  EXPECT_EQ(ShownNumbers(grid()), (QStringList{"0001", "0003"}));
  typeKeys(name, QStringLiteral("然"));
  EXPECT_EQ(ShownNumbers(grid()), QStringList{"0001"});
  // Enter runs the search too (a name set without typing, as pasted).
  name->setText(QStringLiteral("浩"));
  // setText sends no key events, so only Return runs this search; "浩" then matches all three
  // children.
  QTest::keyClick(name, Qt::Key_Return);
  EXPECT_EQ(ShownNumbers(grid()), (QStringList{"0001", "0002", "0003"}));
  EXPECT_TRUE(sink.boxes.isEmpty());
}
