#include "food/food_picker_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>

#include "widgets/shared_form.h"
#include "data/data_module.h"
#include "data/messages.h"
#include "data/user_action.h"
#include "food/food_grid_widget.h"
#include "food/food_rules.h"
#include "food/food_search_rules.h"
#include "food/food_store.h"
#include "widgets/data_grid.h"
#include "widgets/navigator_bar.h"
#include "widgets/remembered_choice.h"

namespace {
const QString kCategoryChoice = QStringLiteral("category");
}  // namespace

FoodPickerForm::FoodPickerForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("选择食品(点击一个营养素名 使其右边小三角朝下 食物按此营养素含量大小排序)"));
  setModal(true);
  resize(900, 560);

  searchEdit_ = new QLineEdit(this);
  searchEdit_->setObjectName(QStringLiteral("searchEdit"));
  searchEdit_->setMaxLength(60);
  fuzzyCheck_ = new QCheckBox(QStringLiteral("模糊查询"), this);
  fuzzyCheck_->setObjectName(QStringLiteral("fuzzyCheck"));
  fuzzyCheck_->setChecked(true);
  categoryBox_ = new QComboBox(this);
  categoryBox_->setObjectName(QStringLiteral("categoryBox"));
  categoryBox_->addItems(FoodCategoryList());
  categoryBox_->setCurrentIndex(kFoodCategoryCount);
  okButton_ = new QPushButton(QStringLiteral("确定"), this);
  cancelButton_ = new QPushButton(QStringLiteral("取消"), this);
  okButton_->setAutoDefault(false);
  cancelButton_->setAutoDefault(false);

  grid_ = MakeFoodGrid(PickerGridColumns(), this);
  grid_->setObjectName(QStringLiteral("foodGrid"));
  navigator_ = new NavigatorBar(grid_, this);
  MoveThroughGridFromBox(searchEdit_, grid_);

  auto* filter = new QHBoxLayout;
  filter->addWidget(new QLabel(QStringLiteral("食物简拼或名称"), this));
  filter->addWidget(searchEdit_, 1);
  filter->addWidget(new QLabel(QStringLiteral("(选模糊查询 如白菜 输入bc或白菜即可)"), this));
  filter->addWidget(fuzzyCheck_);
  filter->addSpacing(12);
  filter->addWidget(new QLabel(QStringLiteral("食物类别"), this));
  filter->addWidget(categoryBox_);
  filter->addSpacing(12);
  filter->addWidget(okButton_);
  filter->addWidget(cancelButton_);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(filter);
  layout->addWidget(grid_, 1);
  layout->addWidget(navigator_);

  // The list follows every keystroke, tick and category change.
  connectAction(searchEdit_, &QLineEdit::textChanged, this, &FoodPickerForm::search);
  connectAction(fuzzyCheck_, &QCheckBox::toggled, this, &FoodPickerForm::search);
  connectAction(categoryBox_, &QComboBox::currentIndexChanged, this, [this](int index) {
    categoryPattern_ = CategoryPattern(index);
    if (!resetting_) KeepChoice(categoryBox_, kCategoryChoice);
    search();
  });
  // Enter in the search box takes the highlighted food, the best match after each keystroke.
  connectAction(searchEdit_, &QLineEdit::returnPressed, this, &FoodPickerForm::onOkClicked);
  connectAction(grid_, &DataGrid::rowDoubleClicked, this, &FoodPickerForm::onRowDoubleClicked);
  connectAction(okButton_, &QPushButton::clicked, this, &FoodPickerForm::onOkClicked);
  connectAction(cancelButton_, &QPushButton::clicked, this, &FoodPickerForm::reject);
}

PickedFood FoodPickerForm::pick() {
  exec();
  return result_;
}

void FoodPickerForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Only a new showing resets the window; the window system showing it again after
  // minimizing must leave filters and an unsaved entry alone.
  if (!e->spontaneous()) runUserAction([&] { onOpened(); });
}

void FoodPickerForm::onOpened() {
  // Reset the filters without a search per change, then search once.
  wholeList_.reset();
  resetting_ = true;
  // The category of the last choice stays: a cook picks the vegetables of a menu in a row.
  if (!RestoreChoice(categoryBox_, kCategoryChoice)) categoryBox_->setCurrentIndex(kFoodCategoryCount);
  searchEdit_->clear();
  categoryPattern_ = CategoryPattern(categoryBox_->currentIndex());
  fuzzyCheck_->setChecked(true);
  resetting_ = false;
  result_ = {};
  PickedFoodId.clear();
  PickedFoodName.clear();
  searchEdit_->setFocus();
  search();
}

void FoodPickerForm::search() {
  if (resetting_) return;
  const QString pattern = NamePattern(searchEdit_->text(), fuzzyCheck_->isChecked());
  listLoaded_ = false;
  const QString typed = searchEdit_->text();
  const bool wholeCategory = typed.trimmed().isEmpty();
  grid_->setRowsOrFail(
      [&] {
        if (!wholeCategory) return RankFoods(typed, PickerSearchFoods(Db(), pattern, categoryPattern_));
        if (!wholeList_ || wholeListCategory_ != categoryPattern_) {
          wholeList_ = PickerSearchFoods(Db(), pattern, categoryPattern_);
          wholeListCategory_ = categoryPattern_;
        }
        return *wholeList_;
      },
      QStringLiteral("数据库连接出错,请检查网络"));
  // Each keystroke's list starts at its best match: "确定" and Enter take the row the
  // user sees highlighted at the top, not whatever sat at the old position.
  grid_->setCurrentRow(0);
  listLoaded_ = true;
}

void FoodPickerForm::choose(const Row& row) {
  result_ = {row.text("foodid"), row.text("foodname")};
  PickedFoodId = result_.id;
  PickedFoodName = result_.name;
  accept();
}

void FoodPickerForm::onRowDoubleClicked() {
  if (grid_->rowCount() == 0) return;
  if (const auto row = grid_->current()) choose(*row);
}

void FoodPickerForm::onOkClicked() {
  const auto row = grid_->current();
  if (!row || row->text("foodid").isEmpty() || row->text("foodname").isEmpty())
    FailWith(QStringLiteral("你未选择食品"));
  choose(*row);
}

void FoodPickerForm::done(int r) {
  // Cancel, Escape and the title-bar button all leave no choice.
  if (r != QDialog::Accepted) {
    result_ = {};
    PickedFoodId.clear();
    PickedFoodName.clear();
  }
  QDialog::done(r);
}

void InstallFoodPickerWindow() {
  SetFoodPicker([](QWidget* parent) {
    QWidget* owner = parent ? parent->window() : nullptr;
    return SharedForm<FoodPickerForm>(owner)->pick();
  });
}
