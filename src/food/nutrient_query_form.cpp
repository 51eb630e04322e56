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

  ComboBox1 = new QComboBox(this);
  for (const QueryNutrient& n : QueryNutrients()) ComboBox1->addItem(n.name);
  ComboBox1->setCurrentIndex(-1);
  ComboBox2 = new QComboBox(this);
  for (const QueryCondition& c : QueryConditions()) ComboBox2->addItem(c.name);
  ComboBox2->setCurrentIndex(-1);
  Edit1 = new QLineEdit(QStringLiteral("0"), this);
  Edit1->installEventFilter(this);
  Label4 = new QLabel(this);
  Label4->setMinimumWidth(64);
  BitBtn1 = new QPushButton(QStringLiteral("查询(&Q)"), this);
  BitBtn2 = new QPushButton(QStringLiteral("返回(&B)"), this);
  BitBtn1->setAutoDefault(false);
  BitBtn2->setAutoDefault(false);
  DBGrid1 = MakeFoodGrid(NutrientQueryGridColumns(), this);
  navigator = new NavigatorBar(DBGrid1, this);
  ToolButtonPrint = navigator->addButton(QStringLiteral("打印"));

  auto* filter = new QHBoxLayout;
  filter->addWidget(new QLabel(QStringLiteral("营养素名称："), this));
  filter->addWidget(ComboBox1);
  filter->addSpacing(12);
  filter->addWidget(new QLabel(QStringLiteral("条件(每100克)："), this));
  filter->addWidget(ComboBox2);
  filter->addSpacing(12);
  filter->addWidget(new QLabel(QStringLiteral("值："), this));
  filter->addWidget(Edit1);
  filter->addWidget(Label4);
  filter->addStretch();
  filter->addWidget(BitBtn1);
  filter->addWidget(BitBtn2);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(filter);
  layout->addWidget(DBGrid1, 1);
  layout->addWidget(navigator);

  connect(ComboBox1, &QComboBox::currentIndexChanged, this, &NutrientQueryForm::ComboBox1Change);
  connect(ComboBox2, &QComboBox::currentIndexChanged, this, &NutrientQueryForm::ComboBox2Change);
  connectAction(BitBtn1, &QPushButton::clicked, this, &NutrientQueryForm::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
  connectAction(ToolButtonPrint, &QAction::triggered, this, &NutrientQueryForm::ToolButtonPrintClick);
  KeepOpenOnEscape(this);
}

void NutrientQueryForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Only a new showing resets the window; the window system showing it again after
  // minimizing must leave filters and an unsaved entry alone.
  if (!e->spontaneous()) runUserAction([&] { FormShow(); });
}

bool NutrientQueryForm::eventFilter(QObject* watched, QEvent* event) {
  // Only digits, "." and backspace can be typed; editing keys and shortcuts (paste)
  // still work, and a pasted value is checked when the query runs.
  if (watched == Edit1 && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    const bool printable = text.size() == 1 && text.at(0).isPrint() &&
                           !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (printable && !IsNutrientValueChar(text.at(0))) return true;
  }
  return QDialog::eventFilter(watched, event);
}

void NutrientQueryForm::FormShow() {
  // The value text is kept between showings, but one the last query refused would
  // greet every later opening with an error: the window opens with the initial value.
  if (!ParseNutrientValue(Edit1->text())) Edit1->setText(QStringLiteral("0"));
  ComboBox1->setCurrentIndex(0);  // 蛋白质
  ComboBox2->setCurrentIndex(0);  // 含量大于
  ComboBox1Change(0);
  ComboBox2Change(0);
  BitBtn1Click();
}

void NutrientQueryForm::ComboBox1Change(int index) {
  const auto nutrient = FindQueryNutrient(ComboBox1->itemText(index));
  column_ = nutrient ? nutrient->column : QString();
  Label4->setText(nutrient ? nutrient->unit : QString());
}

void NutrientQueryForm::ComboBox2Change(int index) { op_ = ConditionOperator(ComboBox2->itemText(index)); }

void NutrientQueryForm::BitBtn1Click() {
  if (ComboBox1->currentText().isEmpty()) FailWith(QStringLiteral("营养素不能为空"));
  if (ComboBox2->currentText().isEmpty() || Edit1->text().trimmed().isEmpty())
    FailWith(QStringLiteral("条件不能为空"));
  const std::optional<double> value = ParseNutrientValue(Edit1->text());
  listLoaded_ = false;
  DBGrid1->setRowsOrFail(
      [&] {
        // A value that is no number fails as the query would.
        if (!value) throw DbError(1, QStringLiteral("not a number"));
        return QueryFoodsByNutrient(Db(), column_, op_, *value);
      },
      QStringLiteral("查询食物信息时出错!"));
  DBGrid1->setCurrentRow(0);  // a new result starts at its first food
  listLoaded_ = true;
}

void NutrientQueryForm::ToolButtonPrintClick() { PrintFoodGrid(DBGrid1, listLoaded_, this); }
