#pragma once
#include <QWidget>
#include <vector>

#include "menu/menu_rules.h"
#include "widgets/record_editor.h"

class QBoxLayout;
class QLabel;
class QTableWidget;
class QToolButton;

// One meal's editable list of ingredient lines: a title, a navigator (首笔 … 取消) and
// a grid "食谱名", "配料" (read-only, filled by the food picker on a double-click),
// "克数". Each row is written when it is saved; a new row starts with the dish name
// last saved in this list.
class MealListWidget : public QWidget {
  Q_OBJECT
 public:
  explicit MealListWidget(int meal, QWidget* parent = nullptr);

  int meal() const { return meal_; }
  // Reads the meal's lines of a weekday and age group; FailWith the meal's sentence
  // ("打开早餐表出错，请再查" …) with the list closed when it cannot.
  void load(const QString& weekday, const QString& ageGroup);
  const std::vector<MenuLine>& lines() const { return lines_; }
  // Browse, Adding a line, or Changing one.
  RecordEditor::State mode() const { return editor_->state(); }
  // A line being typed (added or changed) that is not written yet; a cell editor still
  // open counts with what it holds.
  bool hasUnsavedLine();
  // The day and age group the shown lines belong to.
  const QString& shownWeekday() const { return weekday_; }
  const QString& shownAgeGroup() const { return ageGroup_; }
  QTableWidget* grid() const { return grid_; }
  int currentRow() const;
  void setCurrentRow(int row);

  // As the user types into the current row's cells.
  void setDish(const QString& text);
  void setGrams(const QString& text);

 public Q_SLOTS:
  void onFirstClicked();
  void onPriorClicked();
  void onNextClicked();
  void onLastClicked();
  void onAddClicked();
  void onDeleteClicked();
  void onEditClicked();
  void onSaveClicked();
  void onCancelClicked();
  void onCellDoubleClicked(int row, int column);

 Q_SIGNALS:
  // The stored lines changed (a row written or deleted).
  void linesChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QBoxLayout* buildButtonRow();
  void buildGrid();
  void connectControls();
  void moveToNextCell();
  void showLines(int current);
  void beginEdit(int row);
  void save();
  QString logRecord(const MenuLine& line) const;  // the line as the operation log names it
  void updateButtons();
  void updateRowButtons();  // what needs a line, or a line before or after it
  void onItemChanged();

  int meal_;
  QString weekday_;
  QString ageGroup_;
  std::vector<MenuLine> lines_;
  QString lastDish_;
  RecordEditor* editor_ = nullptr;
  int editRow_ = -1;
  bool filling_ = false;
  QLabel* title_ = nullptr;
  QTableWidget* grid_ = nullptr;
  QToolButton* firstButton_ = nullptr;
  QToolButton* priorButton_ = nullptr;
  QToolButton* nextButton_ = nullptr;
  QToolButton* lastButton_ = nullptr;
  QToolButton* addButton_ = nullptr;
  QToolButton* deleteButton_ = nullptr;
  QToolButton* editButton_ = nullptr;
  QToolButton* saveButton_ = nullptr;
  QToolButton* cancelButton_ = nullptr;
};
