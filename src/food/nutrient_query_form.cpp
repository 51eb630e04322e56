#include "food/nutrient_query_form.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "data/data_module.h"
#include "data/messages.h"
#include "data/user_action.h"
#include "food/food_grid_widget.h"
#include "food/food_rules.h"
#include "food/food_store.h"
#include "widgets/data_grid.h"
#include "widgets/navigator_bar.h"
#include "widgets/working_window.h"

NutrientQueryForm::NutrientQueryForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("营养素查询"));
  setModal(true);
  resize(1000, 600);

  nutrientBox_ = new QComboBox(this);
  for (const QueryNutrient& n : QueryNutrients()) nutrientBox_->addItem(n.name);
  nutrientBox_->setCurrentIndex(-1);
  conditionBox_ = new QComboBox(this);
  for (const QueryCondition& c : QueryConditions()) conditionBox_->addItem(c.name);
  conditionBox_->setCurrentIndex(-1);
  valueEdit_ = new QLineEdit(QStringLiteral("0"), this);
  valueEdit_->installEventFilter(this);
  unitLabel_ = new QLabel(this);
  unitLabel_->setMinimumWidth(64);
  searchButton_ = new QPushButton(QStringLiteral("查询(&Q)"), this);
  backButton_ = new QPushButton(QStringLiteral("返回(&B)"), this);
  searchButton_->setAutoDefault(false);
  backButton_->setAutoDefault(false);
  foodGrid_ = MakeFoodGrid(NutrientQueryGridColumns(), this);
  navigator_ = new NavigatorBar(foodGrid_, this);
  printAction_ = navigator_->addButton(QStringLiteral("打印"));

  auto* filter = new QHBoxLayout;
  filter->addWidget(new QLabel(QStringLiteral("营养素名称："), this));
  filter->addWidget(nutrientBox_);
  filter->addSpacing(12);
  filter->addWidget(new QLabel(QStringLiteral("条件(每100克)："), this));
  filter->addWidget(conditionBox_);
  filter->addSpacing(12);
  filter->addWidget(new QLabel(QStringLiteral("值："), this));
  filter->addWidget(valueEdit_);
  filter->addWidget(unitLabel_);
  filter->addStretch();
  filter->addWidget(searchButton_);
  filter->addWidget(backButton_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(filter);
  layout->addWidget(foodGrid_, 1);
  layout->addWidget(navigator_);

  connect(nutrientBox_, &QComboBox::currentIndexChanged, this, &NutrientQueryForm::onNutrientChanged);
  connect(conditionBox_, &QComboBox::currentIndexChanged, this, &NutrientQueryForm::onConditionChanged);
  connectAction(searchButton_, &QPushButton::clicked, this, &NutrientQueryForm::onSearchClicked);
  connect(backButton_, &QPushButton::clicked, this, &QDialog::reject);
  connectAction(printAction_, &QAction::triggered, this, &NutrientQueryForm::onPrintClicked);
  KeepOpenOnEscape(this);
}

void NutrientQueryForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Only a new showing resets the window; the window system showing it again after
  // minimizing must leave filters and an unsaved entry alone.
  if (!e->spontaneous()) runUserAction([&] { onShown(); });
}

bool NutrientQueryForm::eventFilter(QObject* watched, QEvent* event) {
  // Only digits, "." and backspace can be typed; editing keys and shortcuts (paste)
  // still work, and a pasted value is checked when the query runs.
  if (watched == valueEdit_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    const bool printable = text.size() == 1 && text.at(0).isPrint() &&
                           !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (printable && !IsNutrientValueChar(text.at(0))) return true;
  }
  return QDialog::eventFilter(watched, event);
}

void NutrientQueryForm::onShown() {
  // The value text is kept between showings, but one the last query refused would
  // greet every later opening with an error: the window opens with the initial value.
  if (!ParseNutrientValue(valueEdit_->text())) valueEdit_->setText(QStringLiteral("0"));
  nutrientBox_->setCurrentIndex(0);  // 蛋白质
  conditionBox_->setCurrentIndex(0);  // 含量大于
  onNutrientChanged(0);
  onConditionChanged(0);
  onSearchClicked();
}

void NutrientQueryForm::onNutrientChanged(int index) {
  const auto nutrient = FindQueryNutrient(nutrientBox_->itemText(index));
  column_ = nutrient ? nutrient->column : QString();
  unitLabel_->setText(nutrient ? nutrient->unit : QString());
}

void NutrientQueryForm::onConditionChanged(int index) { op_ = ConditionOperator(conditionBox_->itemText(index)); }

void NutrientQueryForm::onSearchClicked() {
  if (nutrientBox_->currentText().isEmpty()) FailWith(QStringLiteral("营养素不能为空"));
  if (conditionBox_->currentText().isEmpty() || valueEdit_->text().trimmed().isEmpty())
    FailWith(QStringLiteral("条件不能为空"));
  const std::optional<double> value = ParseNutrientValue(valueEdit_->text());
  listLoaded_ = false;
  foodGrid_->setRowsOrFail(
      [&] {
        // A value that is no number fails as the query would.
        if (!value) throw DbError(1, QStringLiteral("not a number"));
        return QueryFoodsByNutrient(Db(), column_, op_, *value);
      },
      QStringLiteral("查询食物信息时出错!"));
  foodGrid_->setCurrentRow(0);  // a new result starts at its first food
  listLoaded_ = true;
}

void NutrientQueryForm::onPrintClicked() { PrintFoodGrid(foodGrid_, listLoaded_, this); }
