/*
 * A dialog to edit one child's allergens and diet note, and one food's allergen ticks. Each part
 * keeps the state it last read or saved (shownChildState_, shownFoodState_) and compares it with
 * the widgets to detect edits. Switching child, picking another food and closing the dialog all
 * pass through SettleUnsavedWork first. The child list is refilled in showEvent with signals
 * blocked, and onChildChanged is then called once explicitly.
 */
#include "menu/diet_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/data_module.h"
#include "data/messages.h"
#include "data/user_action.h"
#include "food/food_picker.h"
#include "menu/allergy_store.h"
#include "widgets/working_window.h"

namespace {
// Lays the names out five per row starting at the given row. The nine names take two rows, which
// is why the widgets after them start at row 3.
QList<QCheckBox*> AddAllergenChecks(QWidget* box, QGridLayout* layout, int row) {
  QList<QCheckBox*> checks;
  for (int i = 0; i < AllergenList().size(); ++i) {
    auto* c = new QCheckBox(AllergenList()[i], box);
    layout->addWidget(c, row + i / 5, i % 5);
    checks << c;
  }
  return checks;
}
QStringList Ticked(const QList<QCheckBox*>& checks) {
  QStringList out;
  for (QCheckBox* c : checks)
    if (c->isChecked()) out << c->text();
  return out;
}
// Ticks exactly the boxes whose text is among the names; names outside the fixed list are ignored.
void Tick(const QList<QCheckBox*>& checks, const QStringList& names) {
  for (QCheckBox* c : checks) c->setChecked(names.contains(c->text()));
}
}  // namespace

DietDialog::DietDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("过敏与特殊饮食"));
  KeepOpenOnEscape(this);
  auto* outer = new QVBoxLayout(this);

  auto* childGroup = new QGroupBox(QStringLiteral("幼儿"), this);
  auto* cl = new QGridLayout(childGroup);
  childBox_ = new QComboBox(childGroup);
  // A whole kindergarten's children: measuring every entry for the box's width costs more
  // than the rest of the opening.
  childBox_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  childBox_->setMinimumContentsLength(16);
  cl->addWidget(new QLabel(QStringLiteral("幼儿"), childGroup), 0, 0);
  cl->addWidget(childBox_, 0, 1, 1, 4);
  childChecks_ = AddAllergenChecks(childGroup, cl, 1);
  otherEdit_ = new QLineEdit(childGroup);
  otherEdit_->setPlaceholderText(QStringLiteral("其他过敏食物，用“、”分隔，如：芒果、菠萝"));
  noteEdit_ = new QLineEdit(childGroup);
  noteEdit_->setPlaceholderText(QStringLiteral("如：清真、少盐"));
  cl->addWidget(new QLabel(QStringLiteral("其他过敏"), childGroup), 3, 0);
  cl->addWidget(otherEdit_, 3, 1, 1, 4);
  cl->addWidget(new QLabel(QStringLiteral("饮食说明"), childGroup), 4, 0);
  cl->addWidget(noteEdit_, 4, 1, 1, 4);
  auto* saveChild = new QPushButton(QStringLiteral("保存幼儿"), childGroup);
  cl->addWidget(saveChild, 5, 4);
  outer->addWidget(childGroup);

  auto* foodGroup = new QGroupBox(QStringLiteral("食物的过敏原"), this);
  auto* fl = new QGridLayout(foodGroup);
  auto* pick = new QPushButton(QStringLiteral("选择食物"), foodGroup);
  foodLabel_ = new QLabel(QStringLiteral("（未选择）"), foodGroup);
  fl->addWidget(pick, 0, 0);
  fl->addWidget(foodLabel_, 0, 1, 1, 4);
  foodChecks_ = AddAllergenChecks(foodGroup, fl, 1);
  auto* saveFood = new QPushButton(QStringLiteral("保存食物过敏原"), foodGroup);
  fl->addWidget(saveFood, 3, 4);
  outer->addWidget(foodGroup);

  auto* close = new QPushButton(QStringLiteral("返  回"), this);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  bottom->addWidget(close);
  outer->addStretch(1);  // a taller window keeps the boxes' lines together
  outer->addLayout(bottom);

  connectAction(childBox_, &QComboBox::currentIndexChanged, this, &DietDialog::onChildChanged);
  connectAction(saveChild, &QPushButton::clicked, this, &DietDialog::onSaveChildClicked);
  connectAction(pick, &QPushButton::clicked, this, &DietDialog::onPickFoodClicked);
  connectAction(saveFood, &QPushButton::clicked, this, &DietDialog::onSaveFoodClicked);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

void DietDialog::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // The present children are read again each time the dialog is shown.
  runUserAction([&] {
    const QStringList choices =
        FailOnDbError(QStringLiteral("打开幼儿库出错"), [&] { return PresentChildChoices(Db()); });
    // Blocking stops clear and addItems from calling onChildChanged on a half-filled box; it is
    // called once after the box is complete.
    const QSignalBlocker block(childBox_);
    childBox_->clear();
    childBox_->addItems(choices);
    onChildChanged();
  });
}

// The number is the text before the first space of "编号 姓名".
QString DietDialog::childNumber() const { return childBox_->currentText().section(QLatin1Char(' '), 0, 0); }

QStringList DietDialog::childState() const {
  // The ticks are joined into one string so that the whole state is a three-item list compared
  // with ==.
  return {Ticked(childChecks_).join(QLatin1Char(',')), otherEdit_->text(), noteEdit_->text()};
}

QStringList DietDialog::foodState() const { return Ticked(foodChecks_); }

// A part counts as edited only once something has been shown in it; an empty shownChild_ or
// foodId_ means there is nothing to compare.
bool DietDialog::edited() const {
  return (!shownChild_.isEmpty() && childState() != shownChildState_) ||
         (!foodId_.isEmpty() && foodState() != shownFoodState_);
}

// The save callback writes the shown child, not whichever child the box now selects. The third
// callback takes the current widgets as the new baselines, so the same edits are not reported
// again.
UnsavedWork DietDialog::unsavedWork() {
  return {[this] { return edited(); },
          [this] {
            if (!shownChild_.isEmpty() && childState() != shownChildState_) saveChild(shownChild_);
            if (!foodId_.isEmpty() && foodState() != shownFoodState_) onSaveFoodClicked();
          },
          [this] {
            shownChildState_ = childState();
            shownFoodState_ = foodState();
          }};
}

void DietDialog::done(int result) {
  // The dialog closes only when SettleUnsavedWork returns true; otherwise it stays open with its
  // entries.
  if (SettleUnsavedWork(unsavedWork())) QDialog::done(result);
}

void DietDialog::onChildChanged() {
  // An emptied box (index −1) leaves the shown entries alone.
  if (childBox_->currentIndex() < 0) return;
  // Another child would replace the entries typed for the one shown.
  if (!SettleUnsavedWork({[this] { return !shownChild_.isEmpty() && childState() != shownChildState_; },
                          [this] { saveChild(shownChild_); }, [] {}})) {
    // When settling fails, the box is moved back to the shown child's item. Signals are blocked so
    // this handler does not run again.
    const QSignalBlocker block(childBox_);
    for (int i = 0; i < childBox_->count(); ++i)
      if (childBox_->itemText(i).section(QLatin1Char(' '), 0, 0) == shownChild_) childBox_->setCurrentIndex(i);
    return;
  }
  const DietChild c = FailOnDbError(QStringLiteral("打开幼儿库出错"), [&] { return ReadChildDiet(Db(), childNumber()); });
  Tick(childChecks_, c.allergens);
  otherEdit_->setText(JoinAllergens(c.other));
  noteEdit_->setText(c.note);
  // The baseline is taken after the widgets are filled, so freshly read entries do not count as
  // edits.
  shownChild_ = childNumber();
  shownChildState_ = childState();
}

void DietDialog::onSaveChildClicked() {
  if (childBox_->currentIndex() < 0) FailWith(QStringLiteral("请先选择幼儿"));
  saveChild(childNumber());
}

// Saves the widgets under the given number; when settling a switch, that is the previously shown
// child. The free words are split here and joined again on storing.
void DietDialog::saveChild(const QString& number) {
  DietChild c;
  c.number = number;
  c.allergens = Ticked(childChecks_);
  c.other = SplitAllergens(otherEdit_->text());
  c.note = noteEdit_->text();
  FailOnDbError(QStringLiteral("保存过敏信息出错"), [&] { SaveChildDiet(Db(), c); });
  // Only a save of the shown child moves its baseline.
  if (number == shownChild_) shownChildState_ = childState();
  ShowInfo(QStringLiteral("已保存"));
}

void DietDialog::onPickFoodClicked() {
  // Before another food is picked, unsaved ticks of the current food are settled.
  if (!SettleUnsavedWork({[this] { return !foodId_.isEmpty() && foodState() != shownFoodState_; },
                          [this] { onSaveFoodClicked(); }, [] {}}))
    return;
  const PickedFood f = PickFood(this);
  if (!f.chosen()) return;
  foodId_ = f.id;
  foodName_ = f.name;
  foodLabel_->setText(f.id + QLatin1Char(' ') + f.name);
  // Ticks what ReadFoodAllergens returns: the stored list, or the defaults when none is stored.
  Tick(foodChecks_, FailOnDbError(QStringLiteral("打开食物库出错"), [&] { return ReadFoodAllergens(Db(), f.id, f.name); }));
  // Taking the baseline after ticking means the defaults count as unchanged, so they are stored
  // only by an explicit save.
  shownFoodState_ = foodState();
}

void DietDialog::onSaveFoodClicked() {
  if (foodId_.isEmpty()) FailWith(QStringLiteral("请先选择食物"));
  FailOnDbError(QStringLiteral("保存过敏信息出错"), [&] { SaveFoodAllergens(Db(), foodId_, Ticked(foodChecks_)); });
  shownFoodState_ = foodState();
  ShowInfo(QStringLiteral("已保存"));
}
