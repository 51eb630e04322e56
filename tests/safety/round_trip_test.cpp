// Text typed into a window and saved is stored as typed (or as the box's own length
// limit and character filter leave it) and the window's search finds that row again,
// with quotes, LIKE wildcards and an injection attempt among the texts.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QListWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>

#include "children/leave_form.h"
#include "children/student_info_form.h"
#include "export/print_preview.h"
#include "export/report_template.h"
#include "data/text_rules.h"
#include "food/food_maintenance_form.h"
#include "food/food_picker.h"
#include "food/food_store.h"
#include "food/food_picker_form.h"
#include "growth/at_risk_form.h"
#include "growth/examination_form.h"
#include "menu/diet_dialog.h"
#include "menu/dish_library_form.h"
#include "menu/dish_store.h"
#include "menu/meal_list_widget.h"
#include "menu/weekly_menu_form.h"
#include "menu/menu_store.h"
#include "operators/operator_login.h"
#include "operators/login_form.h"
#include "operators/operator_maintenance_form.h"
#include "operators/operator_store.h"
#include "data/password_hash.h"
#include "safety_support.h"
#include "support/window_test.h"
#include "widgets/data_grid.h"

namespace {

// Adds a child whose 状态 is 1, the value the child test counts and the transfer test sees turn to
// 2; the number and name go in through ? placeholders, so quotes in them stay data.
void AddPresentChild(Database& db, const QString& number, const QString& name) {
  db.exec(QStringLiteral("insert into StudentInfo (编号, 幼儿姓名, 班级类别, 性别, 出生年月, 入园日期, 状态) "
                         "values (?, ?, '中1', '男', '2020-03-05', '2023-09-01', 1)"),
          {number, name});
}

// ---- Child register: name and remarks ----

class ChildRoundTrip : public WindowTestFor<StudentInfoForm> {
 protected:
  // Two children exist before any text is saved, so a search that matched too loosely would also
  // list 0001 or 0002.
  ChildRoundTrip() {
    AddPresentChild(home.db(), QStringLiteral("0001"), QStringLiteral("王小明"));
    AddPresentChild(home.db(), QStringLiteral("0002"), QStringLiteral("李小红"));
  }
  // Looks a widget up by its object name; findChild gives nullptr when no child has that name and
  // type.
  template <class W>
  W* child(const char* name) {
    return window->findChild<W*>(QString::fromLatin1(name));
  }
  // Types into the name filter, turns to tab 0 and presses the query button, then returns the 编号
  // column of every grid row, so the caller sees exactly which children the search listed.
  QStringList search(const QString& name) {
    type(child<QLineEdit>("nameFilterEdit"), name);
    window->findChild<QTabWidget*>()->setCurrentIndex(0);
    click(window.get(), QStringLiteral("查询(&Q)"));
    return gridValues(child<DataGrid>("childGrid"), QStringLiteral("编号"));
  }
};

// Each of the six hostile texts is saved as a new child's name and remarks, then searched for by
// name.
TEST_F(ChildRoundTrip, NameAndRemarksStoredAsTypedAndFoundByName) {
  for (const QString& text : HostileTexts()) {
    SCOPED_TRACE(text.left(30).toStdString());
    sink.clear();
    window->findChild<QTabWidget*>()->setCurrentIndex(1);
    ASSERT_TRUE(click(window.get(), QStringLiteral("增加")));
    // The number is read after 增加, so it is the one the form filled in; the saved row and the
    // search results are matched by it.
    const QString number = child<QLineEdit>("numberEdit")->text();
    child<QComboBox>("classEdit")->setCurrentText(QStringLiteral("小1"));
    type(child<QLineEdit>("nameEdit"), text);
    child<QPlainTextEdit>("remarksEdit")->setPlainText(text);
    // Read after typing, this is what the box kept once its limit and filter acted; storage and
    // search are checked against it, not against the raw text.
    const QString shownName = child<QLineEdit>("nameEdit")->text();
    ASSERT_TRUE(click(window.get(), QStringLiteral(" 保存")));
    // When the filter leaves nothing, saving must show exactly the one empty-name message and must
    // write no row under the new number.
    if (shownName.trimmed().isEmpty()) {
      // A lone quote is a character the name field drops: nothing is left to save.
      EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("幼儿姓名不能为空")});
      click(window.get(), QStringLiteral("取消"));
      EXPECT_EQ(home.db().scalar("select count(*) from StudentInfo where 编号=?", {number}).toInt(), 0);
      continue;
    }
    // An empty sink means the save raised no message box; on failure the last message is printed.
    EXPECT_TRUE(sink.boxes.isEmpty()) << sink.last().toStdString();
    // The box's limit (16) and its filter of quotes, separators and spaces decide what is kept.
    if (text == QStringLiteral("%") || text == QStringLiteral("_")) EXPECT_EQ(shownName, text);
    // The long text is 200 characters, so the name box keeps only its first 16.
    if (text == LongChineseText()) EXPECT_EQ(shownName, text.left(16));
    if (text.contains(QLatin1Char('\''))) EXPECT_FALSE(shownName.contains(QLatin1Char('\'')));
    const Row saved = *home.db().queryOne("select * from StudentInfo where 编号=?", {number});
    EXPECT_EQ(saved.text("幼儿姓名"), shownName);
    // The remarks box has no limit here: the full text, all 200 characters for the long one, must
    // be stored.
    EXPECT_EQ(saved.text("备注"), text);

    // The search uses the kept name, the text a user would see in the box.
    const QStringList found = search(shownName);
    EXPECT_TRUE(found.contains(number));
    // Expected count is read from the table at that moment, so it grows as the loop saves
    // children: for "%" (third text) it includes 0001, 0002 and the earlier saved ones.
    if (text == QStringLiteral("%") || text == QStringLiteral("_")) {
      // The name box takes the user's own wildcards and finds names containing what was
      // typed: "%" and "_" (any one character) each find every named child.
      EXPECT_EQ(found.size(), home.db().scalar("select count(*) from StudentInfo where 状态=1").toInt());
    } else {
      // Any other text, quote or injection attempt alike, must find this child and no other.
      EXPECT_EQ(found, QStringList{number});
    }
  }
  // The Operator table still has rows after the DROP TABLE text went through save and search.
  EXPECT_TRUE(home.db().scalar("select count(*) from Operator").toInt() > 0);
  // OverlongValues lists each VARCHAR(n) column holding a value longer than n; an empty list means
  // every box's limit fits its column.
  EXPECT_EQ(OverlongValues(home.db()), QStringList());
}

// ---- Transfer: the kindergarten's name on the transfer letter ----

class TransferRoundTrip : public WindowTestFor<LeaveForm> {
 protected:
  // One child per hostile text, numbers 0001 to 0006; the preview hook keeps the document instead
  // of showing it, cast to ReportTemplate, which is null if the document is not one.
  TransferRoundTrip() {
    for (int i = 1; i <= 6; ++i) AddPresentChild(home.db(), QStringLiteral("000%1").arg(i), QStringLiteral("王小明"));
    SetPreviewHookForTests([this](std::shared_ptr<PagedDocument> doc, const QString&) {
      letter = std::dynamic_pointer_cast<ReportTemplate>(doc);
    });
  }
  std::shared_ptr<ReportTemplate> letter;
};

// The 转园 option is chosen once; each iteration then transfers a different child.
TEST_F(TransferRoundTrip, KindergartenNamePrintedAsTyped) {
  for (QRadioButton* r : window->findChildren<QRadioButton*>())
    if (r->text() == QStringLiteral("转园")) r->setChecked(true);
  const QStringList texts = HostileTexts();
  for (int i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(texts[i].left(30).toStdString());
    sink.clear();
    // Cleared each time, so the check that a letter exists proves this iteration produced one.
    letter.reset();
    // i runs 0 to 5, so "000%1" gives 0001 to 0006, the numbers the constructor inserted.
    const QString number = QStringLiteral("000%1").arg(i + 1);
    type(window->findChild<QLineEdit*>(QStringLiteral("numberEdit")), number);
    type(window->findChild<QLineEdit*>(QStringLiteral("kindergartenEdit")), texts[i]);
    ASSERT_TRUE(click(window.get(), QStringLiteral("确定(&O)")));
    // The question comes first, then the success message, and nothing else.
    EXPECT_EQ(sink.texts(), QStringList({QStringLiteral("您要打印转园介绍单吗？"), QStringLiteral("转园成功！")}));
    // The transferred child's 状态 becomes 2.
    EXPECT_EQ(home.db().scalar("select 状态 from StudentInfo where 编号=?", {number}).toInt(), 2);
    ASSERT_TRUE(letter);
    // The box holds 50 characters; what it holds is what the letter shows.
    EXPECT_EQ(letter->text(QStringLiteral("Memo13")), texts[i].left(50) + QLatin1Char(':'));
    EXPECT_TRUE(letter->plainText().contains(texts[i].left(50) + QLatin1Char(':')));
  }
  // All six children are at 2, so each transfer changed its own child.
  EXPECT_EQ(home.db().scalar("select count(*) from StudentInfo where 状态=2").toInt(), 6);
  // Every stored text fits its column.
  EXPECT_EQ(OverlongValues(home.db()), QStringList());
}

// ---- Food maintenance: food name, found by the name search with and without "模糊查询" ----

class FoodRoundTrip : public WindowTestFor<FoodMaintenanceForm> {
 protected:
  // Clears the id box, sets the name and the fuzzy tick, sets the category box to index 21 each
  // time, presses search and returns the foodid of each listed row.
  QStringList search(const QString& name, bool fuzzy) {
    window->foodIdEdit()->setText(QString());
    window->nameEdit()->setText(name);
    window->fuzzyCheck()->setChecked(fuzzy);
    window->categoryBox()->setCurrentIndex(21);
    click(window->searchButton());
    return gridValues(window->foodGrid(), QStringLiteral("foodid"));
  }
};

// Each hostile text is saved as a food name, then searched exactly, fuzzily and through the food
// picker.
TEST_F(FoodRoundTrip, NameStoredAsTypedAndFoundAsItself) {
  // Names that hold the other texts, so that a wildcard or a loose match would show them too.
  InsertFood(home.db(), {{"foodid", "990100"}, {"foodname", QStringLiteral("百分之%百")}});
  InsertFood(home.db(), {{"foodid", "990101"}, {"foodname", QStringLiteral("下_划线")}});
  InsertFood(home.db(), {{"foodid", "990102"}, {"foodname", QStringLiteral("单引号")}});
  const QStringList texts = HostileTexts();
  for (int i = 0; i < texts.size(); ++i) {
    const QString& text = texts[i];
    SCOPED_TRACE(text.left(30).toStdString());
    sink.clear();
    // i from 0 to 5 gives ids 990000 to 990005, apart from the three seeded 9901xx foods.
    const QString id = QStringLiteral("99000%1").arg(i);
    window->pages()->setCurrentIndex(1);
    window->addButton()->click();
    type(window->field(QStringLiteral("foodid")), id);
    type(window->field(QStringLiteral("foodname")), text);
    // Read before saving: the name the box kept.
    const QString shown = window->field(QStringLiteral("foodname"))->text();
    // The change button is pressed before save, in that order.
    window->changeButton()->click();
    window->saveButton()->click();
    EXPECT_TRUE(sink.boxes.isEmpty()) << sink.last().toStdString();
    // The box cuts the text to its maxLength and keeps it otherwise unchanged.
    EXPECT_EQ(shown, text.left(window->field(QStringLiteral("foodname"))->maxLength()));
    // Looked up by its id with "%" for the other two arguments, exactly one food must come back.
    const Rows saved = SearchFoods(home.db(), id, QStringLiteral("%"), QStringLiteral("%"));
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].text("foodname"), shown);

    // Without the fuzzy tick only the new food matches.
    EXPECT_EQ(search(shown, false), QStringList{id});
    // Fuzzy: every food whose name or spell code holds the text itself, nothing else.
    QStringList holding;
    // The expected fuzzy result is computed in C++ with a case-insensitive contains over name and
    // Spell, so % and _ count only as themselves.
    for (const Row& f : ListAllFoods(home.db()))
      if (f.text("foodname").contains(shown, Qt::CaseInsensitive) || f.text("Spell").contains(shown, Qt::CaseInsensitive))
        holding << f.text("foodid");
    QStringList fuzzy = search(shown, true);
    // Both lists are sorted so the comparison ignores row order.
    fuzzy.sort();
    holding.sort();
    EXPECT_EQ(fuzzy, holding);
    EXPECT_TRUE(fuzzy.contains(id));
    // "%" is the third text, id 990002: fuzzy finds it and 百分之%百 (990100), which sort in that
    // order.
    if (text == QStringLiteral("%")) EXPECT_EQ(fuzzy, QStringList({id, QStringLiteral("990100")}));
    // "_" is the fourth text, id 990003: fuzzy finds it and 下_划线 (990101).
    if (text == QStringLiteral("_")) EXPECT_EQ(fuzzy, QStringList({id, QStringLiteral("990101")}));

    // The food picker searches the same way as the user types.
    FoodPickerForm picker;
    // A new picker each iteration sees every food saved so far.
    picker.show();
    auto* fuzzyTick = picker.findChild<QCheckBox*>(QStringLiteral("fuzzyCheck"));
    auto* pickerGrid = picker.findChild<DataGrid*>(QStringLiteral("foodGrid"));
    fuzzyTick->setChecked(false);
    // Typing alone filters the picker's grid: no button is pressed before it is read.
    type(picker.findChild<QLineEdit*>(QStringLiteral("searchEdit")), shown);
    EXPECT_EQ(gridValues(pickerGrid, QStringLiteral("foodid")), QStringList{id});
    // Ticking fuzzy refilters with the same text, and the grid must match the expected set.
    fuzzyTick->setChecked(true);
    QStringList picked = gridValues(pickerGrid, QStringLiteral("foodid"));
    picked.sort();
    EXPECT_EQ(picked, holding);
    picker.hide();
  }
  // Every stored text fits its column.
  EXPECT_EQ(OverlongValues(home.db()), QStringList());
}

// ---- Operator maintenance: operator name ----

class OperatorRoundTrip : public WindowTestFor<OperatorMaintenanceForm> {
 protected:
  // CurrentOperator is shared beyond this fixture: it is set to operator 001 here and cleared in
  // the destructor so later tests start without it.
  OperatorRoundTrip() { CurrentOperator = *FindOperator(home.db(), QStringLiteral("001")); }
  ~OperatorRoundTrip() override { CurrentOperator = {}; }
  QLineEdit* box(const char* name) { return window->findChild<QLineEdit*>(QString::fromLatin1(name)); }
  // Logs in through the login form: picks the account by item data (false if it is not listed),
  // types the password, presses 确 定; success means CurrentOperator now holds the account and no
  // message box came up.
  bool logIn(const QString& account, const QString& password) {
    LoginForm login;
    login.show();
    auto* accounts = login.findChild<QComboBox*>(QStringLiteral("accountBox"));
    const int index = accounts->findData(account);
    if (index < 0) return false;
    accounts->setCurrentIndex(index);
    type(login.findChild<QLineEdit*>(QStringLiteral("passwordEdit")), password);
    // Cleared first, so a login left from earlier cannot pass the check below.
    CurrentOperator = {};
    sink.clear();
    click(&login, QStringLiteral("确 定"));
    return CurrentOperator.Login == account && sink.boxes.isEmpty();
  }
};

TEST_F(OperatorRoundTrip, NameStoredAsTheBoxKeepsIt) {
  for (const QString& text : HostileTexts()) {
    SCOPED_TRACE(text.left(30).toStdString());
    sink.clear();
    // The window is hidden and shown again before each add.
    window->hide();
    window->show();
    ASSERT_TRUE(click(window.get(), QStringLiteral("添加(&A)")));
    // The account is the one the form filled in after 添加.
    const QString account = box("accountEdit")->text();
    type(box("nameEdit"), text);
    // The same text goes in as password and confirmation, so they agree.
    type(box("passwordEdit"), text);
    type(box("confirmEdit"), text);
    const QString shown = box("nameEdit")->text();
    ASSERT_TRUE(click(window.get(), QStringLiteral(" 保存(&S)")));
    // A name the filter emptied gives exactly this message, then the add is cancelled.
    if (shown.trimmed().isEmpty()) {
      EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("姓名不能不能为空！")});
      click(window.get(), QStringLiteral("取消(&C)"));
      continue;
    }
    EXPECT_TRUE(sink.boxes.isEmpty()) << sink.last().toStdString();
    const auto stored = FindOperator(home.db(), account);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->OperatorName, shown);
    if (text == QStringLiteral("%") || text == QStringLiteral("_")) EXPECT_EQ(shown, text);
    // The name box keeps 12 characters of the long text.
    if (text == LongChineseText()) EXPECT_EQ(shown, text.left(12));
    // The stored hash must verify against the text's first 20 characters, which is what the login
    // below types as the password.
    EXPECT_TRUE(VerifyPassword(text.left(20), stored->PWD));
    // The login takes the password as typed, and "%" or "_" match no other password.
    EXPECT_TRUE(logIn(account, text.left(20)));
    EXPECT_FALSE(logIn(account, QStringLiteral("%")) && text != QStringLiteral("%"));
    EXPECT_FALSE(logIn(account, QStringLiteral("_")) && text != QStringLiteral("_"));
    // logIn changed CurrentOperator, so operator 001 is set again for the window.
    CurrentOperator = *FindOperator(home.db(), QStringLiteral("001"));
    // The new account appears in the operator grid.
    EXPECT_EQ(rowOf(window->findChild<DataGrid*>(QStringLiteral("operatorGrid")), QStringLiteral("Login"), account) >= 0,
              true);
  }
  // Every stored text fits its column.
  EXPECT_EQ(OverlongValues(home.db()), QStringList());
}

// ---- Weekly menu: dish names ----

class MenuRoundTrip : public WindowTestFor<WeeklyMenuForm> {};

// The food picker is replaced so double-clicking the food column returns 011101 稻米 at once.
TEST_F(MenuRoundTrip, DishNameStoredAsTypedAndListedAgain) {
  window->setAgeGroup(QStringLiteral("3"));
  SetFoodPicker([](QWidget*) { return PickedFood{QStringLiteral("011101"), QStringLiteral("稻米")}; });
  MealListWidget* list = window->mealList(kLunch);
  auto* grid = list->findChild<QTableWidget*>(QStringLiteral("mealGrid"));
  QStringList expected;
  for (const QString& text : HostileTexts()) {
    sink.clear();
    act([&] { list->onAddClicked(); });
    // The row added by onAddClicked is the current one.
    const int row = list->currentRow();
    // Column 0 takes the dish name, column 1 gets the picked food on double-click, column 2 the
    // amount 50.
    TypeIntoCell(grid, row, 0, text);
    act([&] { list->onCellDoubleClicked(row, 1); });
    TypeIntoCell(grid, row, 2, QStringLiteral("50"));
    act([&] { list->onSaveClicked(); });
    EXPECT_TRUE(sink.boxes.isEmpty()) << text.left(30).toStdString() << ": " << sink.last().toStdString();
    // The dish name column holds 50 characters: the cell's editor takes no more.
    expected << text.left(50);
  }
  // Loaded back for Monday's lunch and age group 3, in saving order.
  QStringList stored;
  for (const auto& line : LoadMealLines(home.db(), kLunch, QStringLiteral("星期一"), QStringLiteral("3")))
    stored << line.dish;
  EXPECT_EQ(stored, expected);
  // Opened again, the window lists the same names.
  window->hide();
  window->show();
  window->setAgeGroup(QStringLiteral("3"));
  QStringList listed;
  for (const auto& line : window->mealList(kLunch)->lines()) listed << line.dish;
  EXPECT_EQ(listed, expected);
  // Row 5 holds the sixth text, the long one, cut to 50 characters.
  EXPECT_EQ(grid->item(5, 0)->text(), LongChineseText().left(50));
  // Every stored text fits its column.
  EXPECT_EQ(OverlongValues(home.db()), QStringList());
}

// ---- Examinations: remark and examining unit ----

class ExaminationRoundTrip : public WindowTestFor<ExaminationForm> {
 protected:
  // One child with one examination row, so the list's row 0 is always that examination.
  ExaminationRoundTrip() {
    AddPresentChild(home.db(), QStringLiteral("0001"), QStringLiteral("王小明"));
    home.db().exec(QStringLiteral("insert into TGFY (编号, TJRQ, SG, TZ, XSS) values ('0001', '2024-03-01', 105, 17, 120)"));
  }
};

TEST_F(ExaminationRoundTrip, RemarkAndUnitStoredAsTyped) {
  for (const QString& text : HostileTexts()) {
    SCOPED_TRACE(text.left(30).toStdString());
    sink.clear();
    // Search, select row 0, open the detail page and start editing, in that order, before the
    // boxes are filled.
    window->search();
    window->examinationList()->setCurrentRow(0);
    act([&] { window->showDetailPage(); });
    act([&] { window->onEditClicked(); });
    window->findChild<QPlainTextEdit*>(QStringLiteral("bz"))->setPlainText(text);
    window->findChild<QPlainTextEdit*>(QStringLiteral("tjdw"))->setPlainText(text);
    // Both bz and tjdw must be stored in full, with no cut.
    act([&] { window->onSaveClicked(); });
    EXPECT_TRUE(sink.boxes.isEmpty()) << sink.last().toStdString();
    const Row r = *home.db().queryOne(QStringLiteral("select bz, tjdw from TGFY where 编号='0001'"));
    EXPECT_EQ(r.text("bz"), text);
    EXPECT_EQ(r.text("tjdw"), text);
    // Opened again from the list, the boxes show the stored text.
    window->showSearchPage();
    window->search();
    window->examinationList()->setCurrentRow(0);
    act([&] { window->showDetailPage(); });
    EXPECT_EQ(window->findChild<QPlainTextEdit*>(QStringLiteral("bz"))->toPlainText(), text);
    // Ends on the search page, where the next iteration starts.
    window->showSearchPage();
  }
  // Every stored text fits its column.
  EXPECT_EQ(OverlongValues(home.db()), QStringList());
}

// ---- Allergies and diets: a child's diet note and other allergens ----

class DietRoundTrip : public WindowTestFor<DietDialog> {
 protected:
  // One child, so index 0 of the child box is that child.
  DietRoundTrip() { AddPresentChild(home.db(), QStringLiteral("0001"), QStringLiteral("王小明")); }
};

TEST_F(DietRoundTrip, NoteStoredAsTypedAndShownAgain) {
  for (const QString& text : HostileTexts()) {
    SCOPED_TRACE(text.left(30).toStdString());
    sink.clear();
    window->childBox()->setCurrentIndex(0);
    type(window->noteEdit(), text);
    type(window->otherEdit(), text);
    act([&] { window->onSaveChildClicked(); });
    // The save shows exactly the one message 已保存.
    EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("已保存")});
    const Row r = *home.db().queryOne(QStringLiteral("select note, other from ChildDiet where 编号='0001'"));
    // Storage holds what the note box kept, and the box kept the text cut to its maxLength.
    EXPECT_EQ(r.text("note"), window->noteEdit()->text());
    EXPECT_EQ(window->noteEdit()->text(), text.left(window->noteEdit()->maxLength()));
    window->hide();
    window->show();
    // Hidden and shown again, the box shows the stored note.
    EXPECT_EQ(window->noteEdit()->text(), r.text("note"));
  }
  // Every stored text fits its column.
  EXPECT_EQ(OverlongValues(home.db()), QStringList());
}

// ---- Children at risk: follow-up notes ----

class AtRiskRoundTrip : public WindowTestFor<AtRiskForm> {
 protected:
  // A child with one examination whose values put it in the register; an operator name is set for
  // the notes and cleared in the destructor.
  AtRiskRoundTrip() {
    AddPresentChild(home.db(), QStringLiteral("0001"), QStringLiteral("王小明"));
    // Anaemic and stunted: in the register.
    home.db().exec(QStringLiteral("insert into TGFY (编号, TJRQ, SG, TZ, XSS, HAZ, WAZ, WHZ) "
                                  "values ('0001', '2024-03-01', 80, 9, 90, -3.1, -3.2, -2.5)"));
    CurrentOperator.OperatorName = QStringLiteral("管理员");
  }
  ~AtRiskRoundTrip() override { CurrentOperator = {}; }
};

TEST_F(AtRiskRoundTrip, NoteStoredAsTypedAndListedUnderTheChild) {
  window->waitUntilLoaded();  // the register fills beside the opened window
  // Only child 0001 is in the register.
  ASSERT_EQ(gridValues(window->registerGrid(), QStringLiteral("编号")), QStringList{QStringLiteral("0001")});
  for (const QString& text : HostileTexts()) {
    SCOPED_TRACE(text.left(30).toStdString());
    sink.clear();
    // The child is selected again before each note is typed.
    window->registerGrid()->setCurrentRow(0);
    type(window->noteTextEdit(), text);
    ASSERT_TRUE(click(window.get(), QStringLiteral("添加随访记录")));
    EXPECT_TRUE(sink.boxes.isEmpty()) << sink.last().toStdString();
    // The text, bound as a parameter, matches exactly one follow-up row.
    EXPECT_EQ(home.db().scalar("select count(*) from TWRSF where SFJL=?", {text}).toInt(), 1);
    // Selected again, the child's notes grid must list the new note.
    window->registerGrid()->setCurrentRow(0);
    EXPECT_TRUE(gridValues(window->notesGrid(), QStringLiteral("SFJL")).contains(text));
  }
  // Six clicks give six notes, one per text.
  EXPECT_EQ(home.db().scalar("select count(*) from TWRSF").toInt(), HostileTexts().size());
  // Every stored text fits its column.
  EXPECT_EQ(OverlongValues(home.db()), QStringList());
}

// A dish name is kept as typed (up to the box's 50 characters) and found again by the
// library's search, wildcards and quotes as plain characters.
class DishRoundTrip : public WindowTestFor<DishLibraryForm> {};

TEST_F(DishRoundTrip, NamesStoredAsTypedAndFoundBySearch) {
  // The picker is replaced so 增加配料 adds 011101 稻米 without a dialog.
  SetFoodPicker([](QWidget*) { return PickedFood{QStringLiteral("011101"), QStringLiteral("稻米")}; });
  for (const QString& text : HostileTexts()) {
    SCOPED_TRACE(text.left(30).toStdString());
    sink.clear();
    ASSERT_TRUE(click(window.get(), QStringLiteral("新建")));
    type(window->nameEdit(), text);
    window->notesEdit()->setText(text);
    ASSERT_TRUE(click(window.get(), QStringLiteral("增加配料")));
    ASSERT_TRUE(click(window.get(), QStringLiteral("保存")));
    EXPECT_TRUE(sink.boxes.isEmpty()) << sink.last().toStdString();
    // The name box keeps 50 characters, so this is the saved name.
    const QString shown = text.left(50);
    // Exactly one dish has that name.
    EXPECT_EQ(home.db().scalar("select count(*) from Dish where name = ?", {shown}).toInt(), 1);
    // Every listed dish must contain the search text, so % and _ match only themselves; at least
    // one is listed.
    type(window->searchEdit(), shown);
    ASSERT_GE(window->dishList()->count(), 1);
    for (int i = 0; i < window->dishList()->count(); ++i)
      EXPECT_TRUE(window->dishList()->item(i)->text().contains(shown)) << window->dishList()->item(i)->text().toStdString();
    // The search box is emptied before the next text.
    type(window->searchEdit(), QString());
  }
  // The library holds six dishes, one per text.
  EXPECT_EQ(LoadDishLibrary(home.db()).size(), static_cast<size_t>(HostileTexts().size()));
}

}  // namespace
