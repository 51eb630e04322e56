#pragma once
#include <QDialog>
#include <QList>

#include "widgets/working_window.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// "过敏与特殊饮食": a child's allergens (the fixed list and free words) and diet note,
// and the allergens of a food (the obvious ones until the kitchen changes them).
class DietDialog : public QDialog {
  Q_OBJECT
 public:
  explicit DietDialog(QWidget* parent = nullptr);

  QComboBox* childBox() const { return childBox_; }
  QList<QCheckBox*> childChecks() const { return childChecks_; }  // AllergenList order
  QLineEdit* otherEdit() const { return otherEdit_; }
  QLineEdit* noteEdit() const { return noteEdit_; }
  QList<QCheckBox*> foodChecks() const { return foodChecks_; }
  QString foodId() const { return foodId_; }

 public Q_SLOTS:
  void onChildChanged();
  void onSaveChildClicked();  // "保存幼儿"
  void onPickFoodClicked();   // "选择食物"
  void onSaveFoodClicked();   // "保存食物过敏原"

 protected:
  void showEvent(QShowEvent* e) override;
  // 返  回 and the title-bar close ask about changed ticks or notes.
  void done(int result) override;

 private:
  QString childNumber() const;
  // What the child's part and the food's part show now, to compare with what was read.
  QStringList childState() const;
  QStringList foodState() const;
  bool edited() const;
  UnsavedWork unsavedWork();
  void saveChild(const QString& number);

  QComboBox* childBox_ = nullptr;
  QList<QCheckBox*> childChecks_;
  QLineEdit* otherEdit_ = nullptr;
  QLineEdit* noteEdit_ = nullptr;
  QLabel* foodLabel_ = nullptr;
  QList<QCheckBox*> foodChecks_;
  QString foodId_, foodName_;
  QString shownChild_;  // the number whose entries the child's part shows
  QStringList shownChildState_, shownFoodState_;
};
