#pragma once
#include <QDialog>
#include <optional>

#include "data/database.h"

class QLineEdit;

// "体检": asks for the number of the child to examine.
class ExaminationNumberDialog : public QDialog {
  Q_OBJECT
 public:
  explicit ExaminationNumberDialog(QWidget* parent = nullptr);

  // Clears the number box and the chosen child, then shows the dialog modally.
  int exec() override;
  bool childChosen() const { return child_.has_value(); }
  const std::optional<Row>& child() const { return child_; }

 public Q_SLOTS:
  void onOkClicked();

 private:
  QLineEdit* numberBox_;
  std::optional<Row> child_;
};
