#pragma once
#include <QDialog>

#include "menu/week_evaluation_store.h"

class QBoxLayout;
class QTableWidget;
class WeeklyMenuForm;

// "本周评价": an age group's saved week, each day's intake per child and the week's average
// per child and day, with the diet norm check applied to the average.
class WeekEvaluationDialog : public QDialog {
  Q_OBJECT
 public:
  WeekEvaluationDialog(StoredWeekJudgement judgement, QWidget* parent = nullptr);
  const StoredWeekJudgement& judgement() const { return judgement_; }

 private:
  void onPrintClicked();

  StoredWeekJudgement judgement_;
  QTableWidget* daysTable_ = nullptr;
  QTableWidget* normTable_ = nullptr;
};

// The weekly menu's buttons of attendance and the week: "按出勤估计人数" (the chosen age
// group's boys and girls from the last four weeks' attendance, typed into the boxes) and
// "本周评价", added to the given row.
void AddWeekButtons(WeeklyMenuForm& form, QBoxLayout* row);
// "按出勤估计人数" of the form's age group.
void ProposeHeadCountsFromAttendance(WeeklyMenuForm& form);
// "本周评价" of the form's age group (modal).
void ShowWeekEvaluation(WeeklyMenuForm& form);
// Tests: receive the dialog before it runs instead of running it.
void SetWeekEvaluationHookForTests(std::function<void(WeekEvaluationDialog&)> hook);
