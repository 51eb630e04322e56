/*
 * Runs the dish-library dialog: a list on the left, filtered by search text and kind, and editors
 * on the right for one dish's head fields, ingredient grams per age and allergy substitutes.
 * reload fills library_ from the database and onSearchChanged rebuilds the list from it. Choosing
 * a dish goes through showDish, which settles unsaved work before showEditors loads the dish into
 * the widgets and records it in current_. User edits set dirty_ through onEdited, while filling_
 * marks programmatic writes so they leave dirty_ alone. save reads the editors back through
 * shownDish, checks and stores the dish, then reloads both the library and the dish.
 */
#include "menu/dish_library_form.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include "data/data_module.h"
#include "data/messages.h"
#include "data/user_action.h"
#include "food/food_picker.h"
#include "food/spell_rules.h"
#include "menu/allergy_rules.h"
#include "menu/dish_store.h"

namespace {
// Layout of the ingredient grid: the food name, then one grams column per age, then the state
// column. With kDishAgeCount of 5 the state column is 6 and the grid has 7 columns.
constexpr int kFoodColumn = 0;
constexpr int kFirstGramsColumn = 1;
constexpr int kStateColumn = kFirstGramsColumn + kDishAgeCount;
// Serves both as the spell editor's max length and as the length MakeSpellCode is asked for, so a
// generated code always fits the editor.
constexpr int kSpellLimit = 30;

// 'g' with 10 significant digits drops trailing zeros: 12.5 shows as "12.5" and 100.0 as "100".
// Exponent form only appears from 1e10 on.
QString GramsText(double g) { return QString::number(g, 'g', 10); }
}  // namespace

DishLibraryForm::DishLibraryForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("菜品库"));
  resize(1000, 700);
  KeepOpenOnEscape(this);
  auto* outer = new QHBoxLayout(this);

  auto* left = new QVBoxLayout;
  searchEdit_ = new QLineEdit(this);
  searchEdit_->setObjectName(QStringLiteral("searchEdit"));
  searchEdit_->setPlaceholderText(QStringLiteral("名称或拼音码"));
  searchEdit_->setMaxLength(kDishNameLength);
  kindFilterBox_ = new QComboBox(this);
  // The "all kinds" entry carries an empty string as its data, and each other entry carries its
  // kind text. onSearchChanged passes this data to DishMatches, not the shown text.
  kindFilterBox_->addItem(QStringLiteral("全部类别"), QString());
  for (const QString& k : DishKinds()) kindFilterBox_->addItem(k, k);
  dishList_ = new QListWidget(this);
  dishList_->setMaximumWidth(260);
  auto* listButtons = new QHBoxLayout;
  auto* newButton = new QPushButton(QStringLiteral("新建"), this);
  auto* copyButton = new QPushButton(QStringLiteral("复制"), this);
  auto* deleteButton = new QPushButton(QStringLiteral("删除"), this);
  for (QPushButton* b : {newButton, copyButton, deleteButton}) listButtons->addWidget(b);
  left->addWidget(searchEdit_);
  left->addWidget(kindFilterBox_);
  left->addWidget(dishList_, 1);
  left->addLayout(listButtons);
  outer->addLayout(left);

  auto* right = new QVBoxLayout;
  auto* head = new QGridLayout;
  nameEdit_ = new QLineEdit(this);
  nameEdit_->setObjectName(QStringLiteral("nameEdit"));
  nameEdit_->setMaxLength(kDishNameLength);
  kindBox_ = new QComboBox(this);
  kindBox_->addItems(DishKinds());
  spellEdit_ = new QLineEdit(this);
  spellEdit_->setObjectName(QStringLiteral("spellEdit"));
  spellEdit_->setMaxLength(kSpellLimit);
  notesEdit_ = new QLineEdit(this);
  notesEdit_->setObjectName(QStringLiteral("notesEdit"));
  notesEdit_->setMaxLength(200);
  head->addWidget(new QLabel(QStringLiteral("菜品名称"), this), 0, 0);
  head->addWidget(nameEdit_, 0, 1);
  head->addWidget(new QLabel(QStringLiteral("类别"), this), 0, 2);
  head->addWidget(kindBox_, 0, 3);
  head->addWidget(new QLabel(QStringLiteral("拼音码"), this), 0, 4);
  head->addWidget(spellEdit_, 0, 5);
  head->addWidget(new QLabel(QStringLiteral("备注"), this), 1, 0);
  head->addWidget(notesEdit_, 1, 1, 1, 5);
  right->addLayout(head);

  auto* foods = new QGroupBox(QStringLiteral("配料（每人克数）"), this);
  auto* foodsLayout = new QVBoxLayout(foods);
  ingredients_ = new QTableWidget(0, kStateColumn + 1, foods);
  ingredients_->setObjectName(QStringLiteral("ingredientGrid"));
  QStringList titles{QStringLiteral("食物")};
  for (int a = 0; a < kDishAgeCount; ++a) titles << DishAgeName(a);
  titles << QStringLiteral("状态");
  ingredients_->setHorizontalHeaderLabels(titles);
  ingredients_->setColumnWidth(kFoodColumn, 180);
  for (int a = 0; a < kDishAgeCount; ++a) ingredients_->setColumnWidth(kFirstGramsColumn + a, 62);
  ingredients_->horizontalHeader()->setStretchLastSection(true);
  foodsLayout->addWidget(ingredients_);
  auto* foodButtons = new QHBoxLayout;
  auto* addFoodButton = new QPushButton(QStringLiteral("增加配料"), foods);
  auto* removeFoodButton = new QPushButton(QStringLiteral("删除配料"), foods);
  auto* fillButton = new QPushButton(QStringLiteral("按能量比例"), foods);
  fillButton->setToolTip(QStringLiteral("按各年龄能量标准，从所选年龄的克数算出其他年龄的克数（取整克）"));
  ageBox_ = new QComboBox(foods);
  for (int a = 0; a < kDishAgeCount; ++a) ageBox_->addItem(DishAgeName(a));
  // Starts on the third age. The fill button and the figures both work from this age.
  ageBox_->setCurrentIndex(2);
  foodButtons->addWidget(addFoodButton);
  foodButtons->addWidget(removeFoodButton);
  foodButtons->addStretch(1);
  foodButtons->addWidget(new QLabel(QStringLiteral("年龄"), foods));
  foodButtons->addWidget(ageBox_);
  foodButtons->addWidget(fillButton);
  foodsLayout->addLayout(foodButtons);
  figuresLabel_ = new QLabel(foods);
  figuresLabel_->setWordWrap(true);
  allergensLabel_ = new QLabel(foods);
  allergensLabel_->setStyleSheet(QStringLiteral("color: #b00000;"));
  foodsLayout->addWidget(figuresLabel_);
  foodsLayout->addWidget(allergensLabel_);
  right->addWidget(foods, 3);

  auto* subs = new QGroupBox(QStringLiteral("过敏替代菜品"), this);
  auto* subsLayout = new QVBoxLayout(subs);
  substitutes_ = new QTableWidget(0, 2, subs);
  substitutes_->setObjectName(QStringLiteral("substituteGrid"));
  substitutes_->setHorizontalHeaderLabels({QStringLiteral("过敏原"), QStringLiteral("替代菜品")});
  substitutes_->setColumnWidth(0, 120);
  substitutes_->horizontalHeader()->setStretchLastSection(true);
  subsLayout->addWidget(substitutes_);
  auto* subButtons = new QHBoxLayout;
  auto* addSubButton = new QPushButton(QStringLiteral("增加替代"), subs);
  auto* removeSubButton = new QPushButton(QStringLiteral("删除替代"), subs);
  subButtons->addWidget(addSubButton);
  subButtons->addWidget(removeSubButton);
  subButtons->addStretch(1);
  subsLayout->addLayout(subButtons);
  right->addWidget(subs, 1);

  auto* bottom = new QHBoxLayout;
  auto* saveButton = new QPushButton(QStringLiteral("保存"), this);
  auto* closeButton = new QPushButton(QStringLiteral("返  回"), this);
  bottom->addStretch(1);
  bottom->addWidget(saveButton);
  bottom->addWidget(closeButton);
  right->addLayout(bottom);
  outer->addLayout(right, 1);

  connectAction(searchEdit_, &QLineEdit::textChanged, this, &DishLibraryForm::onSearchChanged);
  connectAction(kindFilterBox_, &QComboBox::currentIndexChanged, this, &DishLibraryForm::onSearchChanged);
  connectAction(dishList_, &QListWidget::itemClicked, this, &DishLibraryForm::onDishChosen);
  connectAction(newButton, &QPushButton::clicked, this, &DishLibraryForm::onNewClicked);
  connectAction(copyButton, &QPushButton::clicked, this, &DishLibraryForm::onCopyClicked);
  connectAction(deleteButton, &QPushButton::clicked, this, &DishLibraryForm::onDeleteClicked);
  connectAction(saveButton, &QPushButton::clicked, this, &DishLibraryForm::onSaveClicked);
  connectAction(addFoodButton, &QPushButton::clicked, this, &DishLibraryForm::onAddFoodClicked);
  connectAction(removeFoodButton, &QPushButton::clicked, this, &DishLibraryForm::onRemoveFoodClicked);
  connectAction(fillButton, &QPushButton::clicked, this, &DishLibraryForm::onFillClicked);
  connectAction(addSubButton, &QPushButton::clicked, this, &DishLibraryForm::onAddSubstituteClicked);
  connectAction(removeSubButton, &QPushButton::clicked, this, &DishLibraryForm::onRemoveSubstituteClicked);
  connectAction(ageBox_, &QComboBox::currentIndexChanged, this, &DishLibraryForm::onAgeChanged);
  // Runs on textEdited, which fires only for user typing, so showEditors' setText does not trigger
  // it. The spell code is replaced only while it is empty or still equals the code made from
  // typedName_. Example: typing "番茄" into "番" replaces the code made from "番", but a code the user
  // typed by hand stays. typedName_ is updated after the comparison so it keeps the pre-keystroke
  // name.
  connectAction(nameEdit_, &QLineEdit::textEdited, this, [this] {
    // The spell code follows the name while it is the name's own.
    if (spellEdit_->text().isEmpty() || spellEdit_->text() == MakeSpellCode(typedName_.trimmed(), kSpellLimit))
      spellEdit_->setText(MakeSpellCode(nameEdit_->text().trimmed(), kSpellLimit));
    typedName_ = nameEdit_->text();
    onEdited();
  });
  connectAction(spellEdit_, &QLineEdit::textEdited, this, &DishLibraryForm::onEdited);
  connectAction(notesEdit_, &QLineEdit::textEdited, this, &DishLibraryForm::onEdited);
  // activated fires only for a user choice, not for setCurrentIndex in showEditors.
  connectAction(kindBox_, &QComboBox::activated, this, &DishLibraryForm::onEdited);
  // itemChanged also fires for programmatic setItem and setText calls. filling_ skips those, so
  // loading or filling the grid neither marks the dish dirty nor recomputes figures once per cell.
  connectAction(ingredients_, &QTableWidget::itemChanged, this, [this] {
    if (filling_) return;
    onEdited();
    updateFigures();
  });
  // accept ends in the done override below, so closing this way also settles unsaved work.
  connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
  showEditors(Dish{});
}

// The library is read again on every showing, so dishes changed elsewhere appear.
void DishLibraryForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  runUserAction([&] { reload(); });
}

// Every close path that reaches done is stopped here when the user declines to settle unsaved
// work, and the dialog stays open.
void DishLibraryForm::done(int result) {
  if (!SettleUnsavedWork(unsavedWork())) return;
  QDialog::done(result);
}

// The first callback commits a cell still being typed in, so its text counts through itemChanged
// before dirty_ is read. The second saves. The third drops the edits by showing current_ again,
// which also clears dirty_.
UnsavedWork DishLibraryForm::unsavedWork() {
  return {[this] {
            CommitOpenEditor(ingredients_);
            return dirty_;
          },
          [this] { save(); },
          [this] {
            dirty_ = false;
            showEditors(current_);
          }};
}

// Only the list is refreshed. The editors keep what they show.
void DishLibraryForm::reload() {
  library_ = FailOnDbError(QStringLiteral("打开菜品库出错"), [] { return LoadDishList(Db()); });
  onSearchChanged();
}

// Signals of the list are blocked while it is cleared and rebuilt. The shown dish is selected
// again if it passes the filter. Each item keeps its dish id in Qt::UserRole, and name and kind
// are joined by a full-width space.
void DishLibraryForm::onSearchChanged() {
  const QSignalBlocker block(dishList_);
  dishList_->clear();
  const QString kind = kindFilterBox_->currentData().toString();
  for (const Dish& d : library_) {
    if (!DishMatches(d, searchEdit_->text(), kind)) continue;
    auto* item = new QListWidgetItem(QStringLiteral("%1　%2").arg(d.name, d.kind), dishList_);
    item->setData(Qt::UserRole, d.id);
    if (d.id == current_.id) dishList_->setCurrentItem(item);
  }
}

void DishLibraryForm::onDishChosen() {
  if (!dishList_->currentItem()) return;
  showDish(dishList_->currentItem()->data(Qt::UserRole).toLongLong());
}

// The same dish with nothing dirty returns at once without touching the database. Otherwise
// unsaved work is settled first. A dish deleted in the meantime ends in FailWith instead of being
// shown.
bool DishLibraryForm::showDish(qint64 id) {
  if (id == current_.id && !dirty_) return true;
  if (!SettleUnsavedWork(unsavedWork())) return false;
  const std::optional<Dish> dish = FailOnDbError(QStringLiteral("打开菜品库出错"), [&] { return LoadDish(Db(), id); });
  if (!dish) FailWith(QStringLiteral("菜品已被删除"));
  showEditors(*dish);
  return true;
}

// current_ is set before the substitute rows are built, because addSubstituteRow leaves current_
// out of the dish choices. A kind missing from DishKinds gives indexOf -1, and max turns that into
// the first kind. typedName_ restarts from the loaded name, so the spell code follows later typing
// correctly.
void DishLibraryForm::showEditors(const Dish& dish) {
  current_ = dish;
  typedName_ = dish.name;
  filling_ = true;
  nameEdit_->setText(dish.name);
  kindBox_->setCurrentIndex(std::max<qsizetype>(0, DishKinds().indexOf(dish.kind)));
  spellEdit_->setText(dish.spell);
  notesEdit_->setText(dish.notes);
  ingredients_->setRowCount(0);
  for (const DishIngredient& i : dish.ingredients) addIngredientRow(i);
  substitutes_->setRowCount(0);
  for (const DishSubstitute& s : dish.substitutes) addSubstituteRow(s);
  filling_ = false;
  dirty_ = false;
  updateFigures();
}

// filling_ is saved and restored so the call nests inside showEditors, where it is already true.
// Callers outside it set dirty_ themselves. The food cell keeps the food id in Qt::UserRole. Food
// and state cells are read-only. A non-empty state text is how readEditors recognises a deleted
// food.
void DishLibraryForm::addIngredientRow(const DishIngredient& ingredient) {
  const bool wasFilling = filling_;
  filling_ = true;
  const int row = ingredients_->rowCount();
  ingredients_->insertRow(row);
  auto* food = new QTableWidgetItem(ingredient.foodname);
  food->setData(Qt::UserRole, ingredient.foodid);
  food->setFlags(food->flags() & ~Qt::ItemIsEditable);
  ingredients_->setItem(row, kFoodColumn, food);
  for (int a = 0; a < kDishAgeCount; ++a) {
    auto* g = new QTableWidgetItem(GramsText(ingredient.grams[a]));
    g->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ingredients_->setItem(row, kFirstGramsColumn + a, g);
  }
  auto* state = new QTableWidgetItem(ingredient.foodDeleted ? QStringLiteral("食物已删除") : QString());
  state->setFlags(state->flags() & ~Qt::ItemIsEditable);
  if (ingredient.foodDeleted) state->setForeground(Qt::red);
  ingredients_->setItem(row, kStateColumn, state);
  filling_ = wasFilling;
}

// Both cells hold combo boxes instead of items, so their changes reach onEdited through activated,
// not itemChanged. The dish choices are library_ without the shown dish. When the substitute's id
// is not among them, findData gives -1 and the row has no dish, which readEditors skips. An
// allergen not in AllergenList leaves the first allergen selected.
void DishLibraryForm::addSubstituteRow(const DishSubstitute& substitute) {
  const int row = substitutes_->rowCount();
  substitutes_->insertRow(row);
  auto* allergen = new QComboBox(substitutes_);
  allergen->addItems(AllergenList());
  allergen->setCurrentText(substitute.allergen);
  auto* dish = new QComboBox(substitutes_);
  for (const Dish& d : library_)
    if (d.id != current_.id) dish->addItem(d.name, d.id);
  dish->setCurrentIndex(dish->findData(substitute.substitute));
  substitutes_->setCellWidget(row, 0, allergen);
  substitutes_->setCellWidget(row, 1, dish);
  connectAction(allergen, &QComboBox::activated, this, &DishLibraryForm::onEdited);
  connectAction(dish, &QComboBox::activated, this, &DishLibraryForm::onEdited);
}

// Unlike readEditors, this refuses the editors through FailWith when a grams cell is not a number.
Dish DishLibraryForm::shownDish() const {
  QString problem;
  Dish d = readEditors(&problem);
  if (!problem.isEmpty()) FailWith(problem);
  return d;
}

Dish DishLibraryForm::readEditors(QString* problem) const {
  Dish d;
  d.id = current_.id;
  d.name = nameEdit_->text().trimmed();
  d.kind = kindBox_->currentText();
  d.spell = spellEdit_->text().trimmed();
  d.notes = notesEdit_->text();
  for (int r = 0; r < ingredients_->rowCount(); ++r) {
    DishIngredient i;
    i.foodid = ingredients_->item(r, kFoodColumn)->data(Qt::UserRole).toString();
    i.foodname = ingredients_->item(r, kFoodColumn)->text();
    i.foodDeleted = !ingredients_->item(r, kStateColumn)->text().isEmpty();
    for (int a = 0; a < kDishAgeCount; ++a) {
      const QString text = ingredients_->item(r, kFirstGramsColumn + a)->text().trimmed();
      bool ok = text.isEmpty();
      const double g = ok ? 0 : text.toDouble(&ok);
      if (!ok && problem->isEmpty())
        *problem = QStringLiteral("“%1”的%2克数“%3”不是数字").arg(i.foodname, DishAgeName(a), text);
      i.grams[a] = g;
    }
    d.ingredients.push_back(i);
  }
  for (int r = 0; r < substitutes_->rowCount(); ++r) {
    auto* allergen = qobject_cast<QComboBox*>(substitutes_->cellWidget(r, 0));
    auto* dish = qobject_cast<QComboBox*>(substitutes_->cellWidget(r, 1));
    // A row whose dish combo has no choice is left out of the dish.
    if (!allergen || !dish || dish->currentIndex() < 0) continue;
    d.substitutes.push_back({allergen->currentText(), dish->currentData().toLongLong(), dish->currentText()});
  }
  return d;
}

void DishLibraryForm::onEdited() {
  if (!filling_) dirty_ = true;
}

void DishLibraryForm::onNewClicked() {
  if (!SettleUnsavedWork(unsavedWork())) return;
  showEditors(Dish{});
  nameEdit_->setFocus();
}

// Unsaved work is settled before copying, so the copy is taken from current_ as stored. The copy
// gets id 0, the value this form treats as "no saved dish". CopyNameOf is given the trimmed names
// of every library dish. showDish then loads the new id. The list is filtered again because reload
// ran while current_ still held the original, so the copy was not selected yet.
void DishLibraryForm::onCopyClicked() {
  if (current_.id == 0) FailWith(QStringLiteral("请先选择要复制的菜品"));
  if (!SettleUnsavedWork(unsavedWork())) return;
  QStringList names;
  for (const Dish& d : library_) names << d.name.trimmed();
  Dish copy = current_;
  copy.id = 0;
  copy.name = CopyNameOf(current_.name.trimmed(), names);
  const qint64 id = FailOnDbError(QStringLiteral("保存菜品时数据库出错"), [&] { return SaveDish(Db(), copy); });
  reload();
  showDish(id);
  onSearchChanged();
}

// The menu lines are counted by the dish's name, and the question's default answer is no. Unsaved
// edits of the shown dish are not offered for saving and are dropped by showEditors. The editors
// are emptied before reload, so the list no longer selects the deleted id.
void DishLibraryForm::onDeleteClicked() {
  if (current_.id == 0) FailWith(QStringLiteral("请先选择要删除的菜品"));
  const int used = FailOnDbError(QStringLiteral("打开食谱出错，请再查"), [&] { return MenuLinesNamed(Db(), current_.name); });
  const QString question =
      used > 0 ? QStringLiteral("菜品“%1”被食谱中的 %2 行配料使用。删除菜品后，这些食谱配料仍然保留。是否删除？")
                     .arg(current_.name)
                     .arg(used)
               : QStringLiteral("是否删除菜品“%1”？").arg(current_.name);
  if (!AskYesNoDefaultNo(question)) return;
  FailOnDbError(QStringLiteral("删除菜品时数据库出错"), [&] { DeleteDish(Db(), current_.id); });
  showEditors(Dish{});
  reload();
}

// The open cell is committed first so its typed text is read. DishProblem gets the trimmed names
// of all other dishes. Amounts judged large by DishHasLargeAmount need a yes before anything is
// written. After storing, the dish is read back so the editors show its stored form and id. The
// list is filtered again because reload ran with the old current_ id, for example 0 for a new
// dish.
void DishLibraryForm::save() {
  CommitOpenEditor(ingredients_);
  const Dish dish = shownDish();
  QStringList others;
  for (const Dish& d : library_)
    if (d.id != dish.id) others << d.name.trimmed();
  const QString problem = DishProblem(dish, others);
  if (!problem.isEmpty()) FailWith(problem);
  if (DishHasLargeAmount(dish) &&
      !AskYesNoDefaultNo(QStringLiteral("有配料的每人克数超过 %1 克，是否仍然保存？").arg(kMostDishGramsPerChild)))
    FailWith(QStringLiteral("未保存，请修改每人克数"));
  const qint64 id = FailOnDbError(QStringLiteral("保存菜品时数据库出错"), [&] { return SaveDish(Db(), dish); });
  dirty_ = false;
  reload();
  const std::optional<Dish> saved = FailOnDbError(QStringLiteral("打开菜品库出错"), [&] { return LoadDish(Db(), id); });
  if (saved) showEditors(*saved);
  onSearchChanged();
}

void DishLibraryForm::onSaveClicked() { save(); }

// Duplicates are detected by food id, not by name. Because addIngredientRow suppresses
// itemChanged, dirty_ and the figures are set here. The cursor goes to the new row's grams cell
// for the age chosen in ageBox.
void DishLibraryForm::onAddFoodClicked() {
  const PickedFood food = PickFood(this);
  if (!food.chosen()) return;
  for (int r = 0; r < ingredients_->rowCount(); ++r)
    if (ingredients_->item(r, kFoodColumn)->data(Qt::UserRole).toString() == food.id)
      FailWith(QStringLiteral("“%1”已是本菜品的配料").arg(food.name));
  DishIngredient i;
  i.foodid = food.id;
  i.foodname = food.name;
  addIngredientRow(i);
  ingredients_->setCurrentCell(ingredients_->rowCount() - 1, kFirstGramsColumn + ageBox_->currentIndex());
  dirty_ = true;
  updateFigures();
}

void DishLibraryForm::onRemoveFoodClicked() {
  const int row = ingredients_->currentRow();
  // currentRow is -1 when no row is selected.
  if (row < 0) FailWith(QStringLiteral("请先选择要删除的配料"));
  ingredients_->removeRow(row);
  dirty_ = true;
  updateFigures();
}

// The dish is read with its open cell committed, and grid row r is assumed to be
// dish.ingredients[r], which holds because readEditors reads the rows in order. The chosen age's
// energy standard must be above 0. filling_ suppresses itemChanged for each rewritten cell, so
// dirty_ and the figures are updated once at the end.
void DishLibraryForm::onFillClicked() {
  CommitOpenEditor(ingredients_);
  const Dish dish = shownDish();
  if (dish.ingredients.empty()) FailWith(QStringLiteral("菜品没有配料"));
  const int from = ageBox_->currentIndex();
  const auto energy = FailOnDbError(QStringLiteral("查询数据库出错！"), [] { return ReadAgeEnergies(Db()); });
  if (energy[from] <= 0) FailWith(QStringLiteral("%1没有能量标准，不能按能量比例计算").arg(DishAgeName(from)));
  filling_ = true;
  for (int r = 0; r < static_cast<int>(dish.ingredients.size()); ++r) {
    const DishAmounts filled = FillByEnergyRatio(dish.ingredients[r].grams, from, energy);
    for (int a = 0; a < kDishAgeCount; ++a) ingredients_->item(r, kFirstGramsColumn + a)->setText(GramsText(filled[a]));
  }
  filling_ = false;
  dirty_ = true;
  updateFigures();
}

void DishLibraryForm::onAddSubstituteClicked() {
  // A saved dish alone in the library has no other dish to offer. A new, unsaved dish (id 0) may
  // add a row while the library holds a single dish.
  if (library_.size() < 2 && current_.id != 0) FailWith(QStringLiteral("菜品库中没有其他菜品可作替代"));
  DishSubstitute s;
  // value(0) gives an empty string when AllergenList is empty.
  s.allergen = AllergenList().value(0);
  addSubstituteRow(s);
  dirty_ = true;
}

void DishLibraryForm::onRemoveSubstituteClicked() {
  // Removes the selected row, or the last row when none is selected. With no rows, row becomes -1
  // and the call is refused.
  const int row = substitutes_->currentRow() >= 0 ? substitutes_->currentRow() : substitutes_->rowCount() - 1;
  if (row < 0) FailWith(QStringLiteral("没有可删除的替代菜品"));
  substitutes_->removeRow(row);
  dirty_ = true;
}

void DishLibraryForm::onAgeChanged() { updateFigures(); }

// Figures are computed for the age chosen in ageBox. The allergen line is rebuilt only when every
// grams cell reads as a number.
void DishLibraryForm::updateFigures() {
  QString problem;
  const Dish dish = readEditors(&problem);
  if (!problem.isEmpty()) {
    // A cell that is no number yet: the figures wait for it.
    figuresLabel_->setText(problem);
    return;
  }
  const int age = ageBox_->currentIndex();
  const DishFigures f = FailOnDbError(QStringLiteral("打开食物库出错"), [&] { return ReadDishFigures(Db(), dish, age); });
  figuresLabel_->setText(QStringLiteral("每人（%1）：").arg(DishAgeName(age)) + DishFiguresText(f));
  const QStringList allergens =
      FailOnDbError(QStringLiteral("打开食物库出错"), [&] { return ReadDishAllergens(Db(), dish); });
  allergensLabel_->setText(allergens.isEmpty() ? QString() : QStringLiteral("过敏原：") + JoinAllergens(allergens));
}

// Both give the labels' current texts, so they reflect the last updateFigures.
QString DishLibraryForm::figuresText() const { return figuresLabel_->text(); }
QString DishLibraryForm::allergensText() const { return allergensLabel_->text(); }
