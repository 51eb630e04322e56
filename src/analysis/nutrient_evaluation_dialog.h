#pragma once
#include <QDialog>
#include <functional>

class QLabel;
class QTextEdit;

// Runs an analysis window modally. Tests replace the runner so that nothing blocks.
using AnalysisDialogRunner = std::function<int(QDialog*)>;
void SetAnalysisDialogRunnerForTests(AnalysisDialogRunner runner);  // empty restores exec()
int RunAnalysisDialog(QDialog* dialog);

// What the evaluation dialog shows for one nutrient.
struct NutrientEvaluationValues {
  long double intake = 0;      // per person and day
  long double standard = 0;
  long double ratio = 0;       // uncapped
  long double shownRatio = 0;  // capped and rounded: picks the advice
  bool defined = true;         // false: no standard, the ratio shows "—"
};

// The nutrient evaluation dialog "营养素评价": name, intake, standard, ratio and
// one advice sentence.
class NutrientEvaluationDialog : public QDialog {
  Q_OBJECT
 public:
  explicit NutrientEvaluationDialog(QWidget* parent = nullptr);

  void fill(int nutrient, const NutrientEvaluationValues& v);

  // What the dialog shows.
  QString nutrientName() const;
  QString intakeText() const;
  QString standardText() const;
  QString ratioText() const;
  QString adviceText() const;

 private:
  QLabel* nameLabel_ = nullptr;      // Label2
  QLabel* intakeLabel_ = nullptr;    // Label4
  QLabel* standardLabel_ = nullptr;  // Label6
  QLabel* ratioLabel_ = nullptr;     // Label8
  QTextEdit* adviceBox_ = nullptr;   // RichEdit1
};

// Fills the shared dialog and shows it modally: intake = ratio × standard.
void ShowNutrientEvaluation(QWidget* parent, int nutrient, long double ratio, long double standard,
                            long double shownRatio);
void ShowNutrientEvaluation(QWidget* parent, int nutrient, const NutrientEvaluationValues& v);
