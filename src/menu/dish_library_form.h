#pragma once
#include <QDialog>
#include <vector>

#include "menu/dish_rules.h"
#include "widgets/working_window.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;

// "菜品库": the kitchen's dishes, each with its foods and grams per child of every age
// 2岁 … 6岁, its figures per child, allergens, cost and the substitutes for allergic
// children.
class DishLibraryForm : public QDialog {
  Q_OBJECT
 public:
  explicit DishLibraryForm(QWidget* parent = nullptr);

  QLineEdit* searchEdit() const { return searchEdit_; }
  QComboBox* kindFilterBox() const { return kindFilterBox_; }
  QListWidget* dishList() const { return dishList_; }
  QLineEdit* nameEdit() const { return nameEdit_; }
  QComboBox* kindBox() const { return kindBox_; }
  QLineEdit* spellEdit() const { return spellEdit_; }
  QLineEdit* notesEdit() const { return notesEdit_; }
  QTableWidget* ingredientGrid() const { return ingredients_; }
  QTableWidget* substituteGrid() const { return substitutes_; }
  QComboBox* ageBox() const { return ageBox_; }
  QString figuresText() const;
  QString allergensText() const;
  const std::vector<Dish>& library() const { return library_; }
  // The dish as the editors show it.
  Dish shownDish() const;
  // Shows the dish of that id (after settling unsaved work); false when declined.
  bool showDish(qint64 id);
  // Reads the library again and filters it.
  void reload();

 public Q_SLOTS:
  void onSearchChanged();
  void onDishChosen();
  void onNewClicked();           // "新建"
  void onCopyClicked();          // "复制"
  void onDeleteClicked();        // "删除"
  void onSaveClicked();          // "保存"
  void onAddFoodClicked();       // "增加配料" (the food picker)
  void onRemoveFoodClicked();    // "删除配料"
  void onFillClicked();          // "按能量比例": from the age chosen in ageBox
  void onAddSubstituteClicked();
  void onRemoveSubstituteClicked();
  void onAgeChanged();
  void onEdited();

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int result) override;

 private:
  UnsavedWork unsavedWork();
  // The editors as a dish; *problem names the first cell that is no number.
  Dish readEditors(QString* problem) const;
  void showEditors(const Dish& dish);
  void addIngredientRow(const DishIngredient& ingredient);
  void addSubstituteRow(const DishSubstitute& substitute);
  void updateFigures();
  void save();

  std::vector<Dish> library_;
  Dish current_;
  QString typedName_;  // the name before the last keystroke (the spell code follows it)
  bool dirty_ = false;
  bool filling_ = false;
  QLineEdit* searchEdit_ = nullptr;
  QComboBox* kindFilterBox_ = nullptr;
  QListWidget* dishList_ = nullptr;
  QLineEdit* nameEdit_ = nullptr;
  QComboBox* kindBox_ = nullptr;
  QLineEdit* spellEdit_ = nullptr;
  QLineEdit* notesEdit_ = nullptr;
  QTableWidget* ingredients_ = nullptr;
  QTableWidget* substitutes_ = nullptr;
  QComboBox* ageBox_ = nullptr;
  QLabel* figuresLabel_ = nullptr;
  QLabel* allergensLabel_ = nullptr;
};
