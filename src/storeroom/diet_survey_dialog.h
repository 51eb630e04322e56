#pragma once
#include <QDialog>

#include "storeroom/diet_survey.h"

class DateBox;
class GroupAnalysisForm;

// "膳食调查（记账法）": asks for the period; on "确定" the survey is read (its refusals
// shown) and the group analysis window opens with its head counts and food list filled.
class DietSurveyDialog : public QDialog {
  Q_OBJECT
 public:
  explicit DietSurveyDialog(QWidget* parent = nullptr);
  DateBox* fromBox() const { return fromBox_; }
  DateBox* toBox() const { return toBox_; }
  const DietSurvey& survey() const { return survey_; }

 public Q_SLOTS:
  void onOkClicked();

 private:
  DateBox* fromBox_ = nullptr;
  DateBox* toBox_ = nullptr;
  DietSurvey survey_;
};

// Fills a shown group analysis window with the survey and goes to its intake page.
void FillGroupAnalysisFromSurvey(GroupAnalysisForm& form, const DietSurvey& survey);
// The menu entry: the period, then the group analysis window.
void OpenDietSurvey(QWidget* main);
