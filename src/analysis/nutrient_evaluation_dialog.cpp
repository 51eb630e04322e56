/*
 * Provides the modal nutrient evaluation dialog and a swappable runner for analysis windows.
 * RunAnalysisDialog calls the installed runner, or exec() when none is set. fill writes one
 * nutrient's name, intake, standard and ratio into labels, and writes advice into a read-only text
 * box. ShowNutrientEvaluation gets the dialog from SharedForm, fills it and runs it.
 */
#include "analysis/number_text.h"
#include "analysis/nutrient_evaluation_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include "analysis/advice_rules.h"
#include "analysis/nutrient_rules.h"
#include "widgets/shared_form.h"

namespace {
AnalysisDialogRunner& runner() {
  // A function-local static makes the runner exist on first use. It starts empty, so exec() is
  // used until tests install one.
  static AnalysisDialogRunner r;
  return r;
}
}  // namespace

void SetAnalysisDialogRunnerForTests(AnalysisDialogRunner r) { runner() = std::move(r); }

// An empty std::function tests false, so clearing the runner brings back exec().
int RunAnalysisDialog(QDialog* dialog) { return runner() ? runner()(dialog) : dialog->exec(); }

NutrientEvaluationDialog::NutrientEvaluationDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("营养素评价"));
  setFixedSize(506, 290);
  auto* outer = new QVBoxLayout(this);
  auto* title = new QLabel(QStringLiteral("营养素评价"), this);
  title->setStyleSheet(QStringLiteral("color: red; font-size: 18px; font-weight: bold;"));
  title->setAlignment(Qt::AlignCenter);
  outer->addWidget(title);

  auto* grid = new QGridLayout;
  auto blue = [this](const QString& text) {
    auto* l = new QLabel(text, this);
    l->setStyleSheet(QStringLiteral("color: blue;"));
    return l;
  };
  nameLabel_ = blue(QString());
  intakeLabel_ = blue(QString());
  standardLabel_ = blue(QString());
  ratioLabel_ = blue(QString());
  grid->addWidget(blue(QStringLiteral("营养素名称：")), 0, 0);
  grid->addWidget(nameLabel_, 0, 1);
  grid->addWidget(blue(QStringLiteral("含量：")), 0, 2);
  grid->addWidget(intakeLabel_, 0, 3);
  grid->addWidget(blue(QStringLiteral("标准：")), 1, 0);
  grid->addWidget(standardLabel_, 1, 1);
  grid->addWidget(blue(QStringLiteral("比值：")), 1, 2);
  grid->addWidget(ratioLabel_, 1, 3);
  outer->addLayout(grid);

  adviceBox_ = new QTextEdit(this);
  adviceBox_->setReadOnly(true);
  adviceBox_->setFixedSize(393, 121);
  outer->addWidget(adviceBox_, 0, Qt::AlignHCenter);

  auto* closeButton = new QPushButton(QStringLiteral("关闭"), this);
  connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
  outer->addWidget(closeButton, 0, Qt::AlignHCenter);
}

void NutrientEvaluationDialog::fill(int n, const NutrientEvaluationValues& v) {
  nameLabel_->setText(QString::fromUtf8(NutrientSet()[n].dialogName));
  intakeLabel_->setText(FormatFixed2(v.intake));
  standardLabel_->setText(FormatFixed2(v.standard));
  ratioLabel_->setText(v.defined ? FormatFixed2(v.ratio) : QStringLiteral("—"));
  // Clearing first keeps advice from a previous fill from staying when the new nutrient has none.
  adviceBox_->clear();
  // Advice is looked up from the capped, rounded shownRatio, not the raw ratio. Undefined values
  // get none.
  const QString advice = v.defined ? AdviceFor(n, v.shownRatio) : QString();
  if (!advice.isEmpty()) adviceBox_->setPlainText(advice);
}

QString NutrientEvaluationDialog::nutrientName() const { return nameLabel_->text(); }
QString NutrientEvaluationDialog::intakeText() const { return intakeLabel_->text(); }
QString NutrientEvaluationDialog::standardText() const { return standardLabel_->text(); }
QString NutrientEvaluationDialog::ratioText() const { return ratioLabel_->text(); }
QString NutrientEvaluationDialog::adviceText() const { return adviceBox_->toPlainText(); }

void ShowNutrientEvaluation(QWidget* parent, int n, const NutrientEvaluationValues& v) {
  // An out-of-range nutrient returns before any dialog is fetched or shown.
  if (n < 0 || n >= kNutrientCount) return;
  NutrientEvaluationDialog* dialog = SharedForm<NutrientEvaluationDialog>(parent);
  dialog->fill(n, v);
  RunAnalysisDialog(dialog);
}

void ShowNutrientEvaluation(QWidget* parent, int n, long double ratio, long double standard, long double shownRatio) {
  // Intake is derived from the ratio. Example: ratio 0.8 with standard 50 shows intake 40.00, and
  // the values count as defined.
  ShowNutrientEvaluation(parent, n, NutrientEvaluationValues{ratio * standard, standard, ratio, shownRatio, true});
}
