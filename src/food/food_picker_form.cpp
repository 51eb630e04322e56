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

#include "widgets/shared_form.h"
#include "data/data_module.h"
#include "data/messages.h"
#include "data/user_action.h"
#include "food/food_grid_widget.h"
#include "food/food_rules.h"
#include "food/food_store.h"
#include "widgets/data_grid.h"
#include "widgets/navigator_bar.h"

FoodPickerForm::FoodPickerForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("选择食品(点击一个营养素名 使其右边小三角朝下 食物按此营养素含量大小排序)"));
  setModal(true);
  resize(900, 560);

  Edit1 = new QLineEdit(this);
  Edit1->setMaxLength(60);
  CheckBox1 = new QCheckBox(QStringLiteral("模糊查询"), this);
  CheckBox1->setChecked(true);
  ComboBox1 = new QComboBox(this);
  ComboBox1->addItems(FoodCategoryList());
  ComboBox1->setCurrentIndex(kFoodCategoryCount);
  BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
  BitBtn2 = new QPushButton(QStringLiteral("取消"), this);
  BitBtn1->setAutoDefault(false);
  BitBtn2->setAutoDefault(false);

  DBGrid1 = MakeFoodGrid(PickerGridColumns(), this);
  navigator = new NavigatorBar(DBGrid1, this);

  auto* filter = new QHBoxLayout;
  filter->addWidget(new QLabel(QStringLiteral("食物简拼或名称"), this));
  filter->addWidget(Edit1, 1);
  filter->addWidget(new QLabel(QStringLiteral("(选模糊查询 如白菜 输入bc或白菜即可)"), this));
  filter->addWidget(CheckBox1);
  filter->addSpacing(12);
  filter->addWidget(new QLabel(QStringLiteral("食物类别"), this));
  filter->addWidget(ComboBox1);
  filter->addSpacing(12);
  filter->addWidget(BitBtn1);
  filter->addWidget(BitBtn2);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(filter);
  layout->addWidget(DBGrid1, 1);
  layout->addWidget(navigator);

  // The list follows every keystroke, tick and category change.
  connectAction(Edit1, &QLineEdit::textChanged, this, &FoodPickerForm::search);
  connectAction(CheckBox1, &QCheckBox::toggled, this, &FoodPickerForm::search);
  connectAction(ComboBox1, &QComboBox::currentIndexChanged, this, [this](int index) {
    categoryPattern_ = CategoryPattern(index);
    search();
  });
  connectAction(DBGrid1, &DataGrid::rowDoubleClicked, this, &FoodPickerForm::DBGrid1DblClick);
  connectAction(BitBtn1, &QPushButton::clicked, this, &FoodPickerForm::BitBtn1Click);
  connectAction(BitBtn2, &QPushButton::clicked, this, &FoodPickerForm::BitBtn2Click);
}

PickedFood FoodPickerForm::pick() {
  exec();
  return result_;
}

void FoodPickerForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Only a new showing resets the window; the window system showing it again after
  // minimizing must leave filters and an unsaved entry alone.
  if (!e->spontaneous()) runUserAction([&] { FormShow(); });
}

void FoodPickerForm::FormShow() {
  // Reset the filters without a search per change, then search once.
  wholeList_.reset();
  resetting_ = true;
  ComboBox1->setCurrentIndex(kFoodCategoryCount);
  Edit1->clear();
  categoryPattern_ = QStringLiteral("%");
  CheckBox1->setChecked(true);
  resetting_ = false;
  result_ = {};
  PickedFoodId.clear();
  PickedFoodName.clear();
  Edit1->setFocus();
  search();
}

void FoodPickerForm::search() {
  if (resetting_) return;
  const QString pattern = NamePattern(Edit1->text(), CheckBox1->isChecked());
  listLoaded_ = false;
  const bool wholeCategory = Edit1->text().trimmed().isEmpty();
  DBGrid1->setRowsOrFail(
      [&] {
        if (!wholeCategory) return PickerSearchFoods(Db(), pattern, categoryPattern_);
        if (!wholeList_ || wholeListCategory_ != categoryPattern_) {
          wholeList_ = PickerSearchFoods(Db(), pattern, categoryPattern_);
          wholeListCategory_ = categoryPattern_;
        }
        return *wholeList_;
      },
      QStringLiteral("数据库连接出错,请检查网络"));
  // Each keystroke's list starts at its first food: "确定" takes the row the user
  // sees highlighted at the top, not whatever sat at the old position.
  DBGrid1->setCurrentRow(0);
  listLoaded_ = true;
}

void FoodPickerForm::choose(const Row& row) {
  result_ = {row.text("foodid"), row.text("foodname")};
  PickedFoodId = result_.id;
  PickedFoodName = result_.name;
  accept();
}

void FoodPickerForm::DBGrid1DblClick() {
  if (DBGrid1->rowCount() == 0) return;
  if (const auto row = DBGrid1->current()) choose(*row);
}

void FoodPickerForm::BitBtn1Click() {
  const auto row = DBGrid1->current();
  if (!row || row->text("foodid").isEmpty() || row->text("foodname").isEmpty())
    FailWith(QStringLiteral("你未选择食品"));
  choose(*row);
}

void FoodPickerForm::BitBtn2Click() { reject(); }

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
