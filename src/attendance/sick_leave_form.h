#pragma once
#include <QDialog>
#include <vector>

#include "attendance/sick_leave_rules.h"

class DateBox;
class QLabel;
class QTableWidget;

// "因病缺勤追踪": the sick-leave absences and morning-check fevers of a period by class and
// symptom, the outbreak warnings, and each child's days away sick.
class SickLeaveForm : public QDialog {
  Q_OBJECT
 public:
  explicit SickLeaveForm(QWidget* parent = nullptr);
  void setPeriod(const QDate& from, const QDate& to);  // and shows it
  const std::vector<OutbreakSignal>& outbreaks() const { return outbreaks_; }

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void onShowClicked();

  DateBox* fromBox_ = nullptr;
  DateBox* toBox_ = nullptr;
  QLabel* warning_ = nullptr;
  QTableWidget* records_ = nullptr;
  QTableWidget* children_ = nullptr;
  std::vector<OutbreakSignal> outbreaks_;
};
