#include "analysis/number_text.h"
#include "analysis/nutrient_evaluation_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include "analysis/advice_rules.h"
#include "analysis/nutrient_rules.h"
#include "app/form_registry.h"

namespace {
AnalysisDialogRunner& runner() {
  static AnalysisDialogRunner r;
  return r;
}
}  // namespace

void SetAnalysisDialogRunnerForTests(AnalysisDialogRunner r) { runner() = std::move(r); }

int RunAnalysisDialog(QDialog* dialog) { return runner() ? runner()(dialog) : dialog->exec(); }

TjieguoForm::TjieguoForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("营养素评价"));
  setFixedSize(506, 290);
  auto* outer = new QVBoxLayout(this);
  StaticText1 = new QLabel(QStringLiteral("营养素评价"), this);
  StaticText1->setStyleSheet(QStringLiteral("color: red; font-size: 18px; font-weight: bold;"));
  StaticText1->setAlignment(Qt::AlignCenter);
  outer->addWidget(StaticText1);

  auto* grid = new QGridLayout;
  auto blue = [this](const QString& text) {
    auto* l = new QLabel(text, this);
    l->setStyleSheet(QStringLiteral("color: blue;"));
    return l;
  };
  Label2 = blue(QString());
  Label4 = blue(QString());
  Label6 = blue(QString());
  Label8 = blue(QString());
  grid->addWidget(blue(QStringLiteral("营养素名称：")), 0, 0);
  grid->addWidget(Label2, 0, 1);
  grid->addWidget(blue(QStringLiteral("含量：")), 0, 2);
  grid->addWidget(Label4, 0, 3);
  grid->addWidget(blue(QStringLiteral("标准：")), 1, 0);
  grid->addWidget(Label6, 1, 1);
  grid->addWidget(blue(QStringLiteral("比值：")), 1, 2);
  grid->addWidget(Label8, 1, 3);
  outer->addLayout(grid);

  RichEdit1 = new QTextEdit(this);
  RichEdit1->setReadOnly(true);
  RichEdit1->setFixedSize(393, 121);
  outer->addWidget(RichEdit1, 0, Qt::AlignHCenter);

  BitBtn1 = new QPushButton(QStringLiteral("关闭"), this);
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
  outer->addWidget(BitBtn1, 0, Qt::AlignHCenter);
}

void TjieguoForm::fill(int n, const NutrientEvaluationValues& v) {
  Label2->setText(QString::fromUtf8(NutrientSet()[n].dialogName));
  Label4->setText(FormatFixed2(v.intake));
  Label6->setText(FormatFixed2(v.standard));
  Label8->setText(v.defined ? FormatFixed2(v.ratio) : QStringLiteral("—"));
  RichEdit1->clear();
  const QString advice = v.defined ? AdviceFor(n, v.shownRatio) : QString();
  if (!advice.isEmpty()) RichEdit1->setPlainText(advice);
}

void ShowNutrientEvaluation(QWidget* parent, int n, const NutrientEvaluationValues& v) {
  if (n < 0 || n >= kNutrientCount) return;
  TjieguoForm* dialog = SharedForm<TjieguoForm>(parent);
  dialog->fill(n, v);
  RunAnalysisDialog(dialog);
}

void ShowNutrientEvaluation(QWidget* parent, int n, long double ratio, long double standard, long double shownRatio) {
  ShowNutrientEvaluation(parent, n, NutrientEvaluationValues{ratio * standard, standard, ratio, shownRatio, true});
}
