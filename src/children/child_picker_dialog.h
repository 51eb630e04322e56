#pragma once
#include <QDialog>
#include <QString>
#include <functional>
#include <optional>

#include "data/database.h"

class QLineEdit;
class DataGrid;

// Finds a child of the kindergarten by part of the name, the name's pinyin initials or
// the number, and hands the chosen child's number back.
class ChildPickerDialog : public QDialog {
  Q_OBJECT
 public:
  explicit ChildPickerDialog(QWidget* parent = nullptr);

  // Lists the children matching the text (every child when empty), best first.
  void start(const QString& typed);
  // The chosen child's number once the dialog was accepted.
  const QString& chosenNumber() const { return chosen_; }
  int matchCount() const;

 private:
  void filter();
  void onOkClicked();

  QLineEdit* searchEdit_ = nullptr;
  DataGrid* grid_ = nullptr;
  Rows children_;
  QString chosen_;
};

// Asks for a child with the picker, starting from what was typed; the number, or none
// after cancel. A number or a name only one child answers needs no list; a text no
// child answers is refused with a message (FailWith).
std::optional<QString> PickChildNumber(QWidget* parent, const QString& typed);

// The number the box names: a text without letters (a number) stays as it is; a name,
// part of one or pinyin initials open the picker and the chosen number is written into
// the box.
// False when the user cancelled the picker.
bool ResolveChildNumberBox(class QLineEdit* box);

// Places a "查找…" button that opens the picker from what the box holds.
class QPushButton* MakeChildFinderButton(QLineEdit* box, QWidget* parent);
