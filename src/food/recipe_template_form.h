#pragma once
#include <QDialog>

class QAction;
class QLabel;
class QPushButton;
class AgeStepWidget;
class DataGrid;
class NavigatorBar;

// "食谱模板": the model diet of an age step, printed or exported.
class RecipeTemplateForm : public QDialog {
  Q_OBJECT
 public:
  explicit RecipeTemplateForm(QWidget* parent = nullptr);

 public Q_SLOTS:
  void FormShow();
  void onBrowseClicked();  // "浏览" and a click on an age step
  void onPrintClicked();   // "打印", button and tool button
  void onSpreadsheetClicked();  // "表格"

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void checkListForExport() const;

  AgeStepWidget* ageSteps_ = nullptr;
  QPushButton* browseButton_ = nullptr;
  QPushButton* printButton_ = nullptr;
  QPushButton* returnButton_ = nullptr;
  QLabel* statusLine_ = nullptr;
  DataGrid* templateGrid_ = nullptr;
  NavigatorBar* navigator_ = nullptr;
  QAction* printTool_ = nullptr;
  QAction* spreadsheetTool_ = nullptr;
  bool listOpen_ = false;
};
