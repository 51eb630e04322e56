/*
 * Declares the daily attendance register dialog: boxes for class and day, per-meal served ticks, a
 * list with a fixed column order, and buttons to mark all present, save and close. The columns are
 * number, name, present tick, one column per meal, then absence reason, symptom, temperature and
 * morning-check finding.
 */
#pragma once
#include <QDialog>
#include <array>
#include <vector>

#include "analysis/meal_rules.h"
#include "attendance/attendance_store.h"

class DateBox;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

// "出勤登记": a class's children on one day, present by default, with the meals they ate,
// the reason of an absence and the morning check.
class AttendanceRegisterForm : public QDialog {
  Q_OBJECT
 public:
  explicit AttendanceRegisterForm(QWidget* parent = nullptr);

  // Columns of the list.
  enum Column { kNumberColumn, kNameColumn, kPresentColumn, kFirstMealColumnOfList };
  // The meal columns start at kFirstMealColumnOfList (3) and take kMealCount columns, so the
  // reason column comes right after the last meal. Each later column follows by one, and
  // kColumnCount is one past the finding column.
  static constexpr int kReasonColumn = kFirstMealColumnOfList + kMealCount;
  static constexpr int kSymptomColumn = kReasonColumn + 1;
  static constexpr int kTemperatureColumn = kSymptomColumn + 1;
  static constexpr int kFindingColumn = kTemperatureColumn + 1;
  static constexpr int kColumnCount = kFindingColumn + 1;

 public Q_SLOTS:
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void onOpened();
  void onDayOrClassChosen();
  void onAllPresentClicked();
  void onSaveClicked();
  void onServedMealsChanged();
  void onCellChanged(int row, int column);
  void load();
  void save();
  void showRow(int row, const AttendanceEntry& entry);
  void applyPresence(int row, bool fromPresentTick);
  void markTemperature(int row);
  std::vector<AttendanceEntry> entries() const;  // FailWith on a bad temperature
  bool pending() const { return dirty_; }

  QComboBox* classBox_ = nullptr;
  DateBox* dayBox_ = nullptr;
  std::array<QCheckBox*, kMealCount> servedBoxes_{};
  QTableWidget* list_ = nullptr;
  QLabel* summary_ = nullptr;
  QPushButton* allPresentButton_ = nullptr;
  QPushButton* saveButton_ = nullptr;
  QPushButton* closeButton_ = nullptr;
  QString shownClass_;
  QDate shownDay_;
  bool dirty_ = false;
  bool filling_ = false;
};
